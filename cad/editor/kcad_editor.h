#pragma once
// The editor's life: started standalone (Call_KCAD with 1, its own message loop), embedded
// (Call_KCAD with 0, the run-time's program drives it through GetCommand) or in model mode
// (StartDebug on a command line), and freed by Free_KCAD.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_desktop.h"
#include "cad/editor/kcad_ini.h"
#include "cad/editor/kcad_tool_file.h"
#include "cad/editor/tformsetup.h"
#include "graphics/kgr_view.h"
#include "platform/batch_input.h"

namespace kv::cad {

class TKavroCADAboutBox;
class TFormCopySegm;
class TDogPanel;

struct TKcadEditor {
  TKcadEditor();
  ~TKcadEditor();
  std::unique_ptr<TKavroCADAboutBox> AboutBox;
  std::unique_ptr<TFormCopySegm> CopySegmForm;
  std::unique_ptr<tKcadIni> Ini;
  std::unique_ptr<TFMod2D> Main;
  // The drawing panel, over a view of the editor's own in the main form's drawing area.
  std::unique_ptr<TDogPanel> Dog;
  std::unique_ptr<TKGRView> View;
  std::unique_ptr<TFormSetUp> SetUpForm;
  // The committed user tool panels and the settings dialog's working copy.
  std::vector<tUserPanels> Panels, WorkingPanels;
  TDesktopRecord Desktop;
  int32_t CurrentCommand = 0;  // the run-time's command while it runs
  bool PrintAndExit = false;
  // The help system's file before the editor set its own.
  std::string PreviousHelpFile;
  platform::TBatchInput Batch{"kavrocad"};
};

// The views' part of the editor's life, registered by the layers that have them: after the
// main form is made, before the forms go, and a model file opened as a page. The hooks are
// made in ascending Order and freed in descending order.
struct TKcadViewHooks {
  int Order = 0;
  std::function<void()> Created;
  std::function<void()> Freeing;
  std::function<void(const std::string& file)> ModelOpened;
  // An old base (.dog, .vez) named on the command line, taken by the views when true.
  std::function<bool(const std::string& file)> BaseOpened;
  // Before the main form closes: false keeps it open (a cancelled save question).
  std::function<bool()> QueryClose;
  // "print" on the command line, once its files are open: the current drawing printed.
  std::function<void()> PrintAndExit;
};
void KcadAddViewHooks(TKcadViewHooks hooks);
const std::vector<TKcadViewHooks>& KcadViewHookList();

// Null while the editor is not started.
TKcadEditor* KcadEditor();

// Folders, default files, settings, tool panels, desktop record, main form and page table.
void KcadInitEditor(void* hostHandle, bool standalone, bool fromStartDebug);
// Frees the forms and writes the settings file; nothing without a main form.
void KcadFreeEditor();

// The editor's loops: one message (or scripted event) at a time while `keepGoing` says so and
// the application runs.
void KcadMessageLoop(const std::function<bool()>& keepGoing);

// The command line's entries opened as pages.
void KcadProcessCommandLine(const std::vector<std::string>& words);

void KcadCall(void* host, bool standalone);
void KcadStartDebug(std::string_view commandLine);
void KcadGetCommand(int32_t type, const void* data, int32_t length);
// Saves the desktop (when asked), hides the window; standalone ends the application.
void KcadCloseEditor(bool saveDesktop);
// The page table into [TabArray] of the settings file, which is saved.
void KcadStorePageList();

// The message of a desk file that could not be read (1) or applied (2).
std::string KcadDeskErrorText(int which);

}  // namespace kv::cad
