#pragma once
// The editor's main window TFMod2D: the page tabs `TabCL` with the drawing area in the
// middle, the tool forms in the dock areas (left, right and bottom, each a page control of
// tabs) or floating as windows of their own, the tool bars in the tool-bar areas (the top
// one takes the bars tagged 1, 104 and 105, the bottom one the user tool panels tagged 10000
// to 20000), and the status bar. Its layout goes to the desk file kcad.dsk.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cad/base/kt_tab_control.h"
#include "cad/base/kt_tool_bar.h"
#include "cad/editor/kcad_desk_file.h"
#include "cad/editor/kcad_desktop.h"
#include "cad/editor/kcad_tool_file.h"
#include "cad/editor/tfinspectg.h"
#include "platform/image_list.h"
#include "platform/canvas_control.h"
#include "platform/main_window.h"
#include "platform/message_loop.h"

namespace kv::cad {

// A tool form's window in a dock area; its content is the form's own business.
struct TKcadToolForm {
  std::string Name, Caption, Button;  // class name, caption, view-panel button
  int Tag = 0;
  int Dock = -1;
  platform::TCanvasControl Content;
};

// A tool bar in a tool-bar area or floating.
struct TKcadToolBar {
  std::string Name, Caption;
  int Tag = 0;
  int Bar = -1;
  TKtToolBar Control;
};

class TFMod2D {
 public:
  TFMod2D();
  ~TFMod2D();

  platform::TMainWindow Window;
  TKtTabControl TabCL;
  platform::TCanvasControl Panel1;  // the drawing area
  // The drawing view on the drawing area, sized with it; null until the panel places one.
  platform::TCanvasControl* DrawingView = nullptr;

  // In desktop-record order: debugger, project tree, parameters, inspector, layers, library,
  // geometry inspector.
  std::array<std::unique_ptr<TKcadToolForm>, dwCount> ToolForms;
  // The geometry inspector, in the content of its tool form.
  std::unique_ptr<TFInspectG> InspectG;
  // The view panel's menu bar and its eleven tool bars.
  std::vector<std::unique_ptr<TKcadToolBar>> ToolBars;
  // The user tool panels' bars.
  std::vector<std::unique_ptr<TKcadToolBar>> UserBars;
  // The user tool buttons' images, normal, disabled and hot, filled anew whenever every user
  // tool bar is built.
  platform::TImageList funcImageList{22, 22}, funcDizImageList{22, 22}, funcHotImageList{22, 22};

  bool Standalone = false, ModelMode = false, Waiting = false, PagesPending = true, RedrawOff = false,
       TreeEditing = false;
  void* QelBus = nullptr;
  std::string DeskFile;
  // The editor's compiled help, beside the library.
  std::string HelpFile;
  int DraggedTab = -1;
  // The normal window rectangle from the desk file (left, top, right, bottom); set when read.
  std::optional<std::array<int32_t, 4>> Placement;
  std::array<TToolBarEntry, 20> ToolBarTable{};
  // The blocks of the desk file this form does not use itself, kept for the next save.
  TDeskFile DeskRest;

  // Pages.
  void AddPageTab(bool select, bool newEntry, const std::string& caption);
  int FindPageByFile(const std::string& file) const;
  bool ClosePageByFile(const std::string& file);
  void DeletePage(int index);
  void RemoveCurrentPageTab();
  void ClearPageTabs();
  // The page of the current tab shown: false when it could not be (the tab stays selected).
  bool ActivateCurrentPage();
  // The page being left keeps what the editor holds of it.
  void StoreCurrentPage();
  // The tab control's change event.
  void TabCLChange();
  // What a page switch needs of the view panel's layer, set by that layer.
  std::function<bool()> ActivatePage;
  std::function<void()> StorePage;
  // A tab dragged from one place to another moves its page entry too.
  void MoveTab(int from, int to);
  // The page entry of a tab moved from `from` to `to`; the opened bases and models showing a
  // page whose number changes, and the current page, learn its new number.
  void MovePageEntry(int from, int to);

  // The first part of the desk file, at creation.
  void ApplyDeskFile(const TDeskFile& desk);
  // Lays out tool bars and tool forms: from the desk file's state when `fromDesk`, else the
  // default layout. False when the stored state cannot be applied.
  bool RestoreDesktop(bool fromDesk, const TDesktopRecord& desktop);
  void DefaultLayout();
  // Collects the desktop record, writes the desk file.
  bool SaveDesktop(TDesktopRecord& desktop);
  void BuildUserToolBars(const std::vector<tUserPanels>& panels);
  // The click of a user tool button by its tag (the view panel's SB_SelectModeClick).
  std::function<void(int32_t tag)> UserToolClick;
  std::optional<TToolBarPlace> UserBarPlace(const tUserPanels& panel) const;
  TKcadToolBar* FindToolBarByTag(int tag);
  // The state of a tool button of the bar with that caption (see GetButtonState); -1 when
  // none answers.
  int32_t ButtonState(const std::string& caption, int32_t number, uint8_t mode, platform::TToolButton** button);

  // Message loop until `Waiting` is cleared or the application ends; waits nest.
  void WaitForUser();
  // The tool forms that float visibly are hidden.
  void HideFloatingToolForms();
  void SetStatusText(const std::string& text);
  // A tool button named by its hint is pressed ("{Press X}" of a script); false when none.
  bool PressButtonByHint(const std::string& hint);
  // The application-message hook (ApplicationEvents1's message event), set by the layer that
  // has the keyboard shortcuts, the wheel and the help contexts.
  std::function<void(platform::TMsg& msg, bool& handled)> ApplicationEventsMessage;
  // What else a script's press may name (the view panel's menu items by caption).
  std::function<bool(const std::string& caption)> PressOther;

  void BeginScreenUpdate() { RedrawOff = true; }
  void EndScreenUpdate(bool repaint);

  void LayoutClient();
  int ToolFormIndex(int dock) const;

 private:
  TKcadToolBar& AddBuiltInBar(const std::string& name, int tag, bool breakBefore = false);
};

// The status text of the main form's last panel (nothing without a main form).
void KcadSetStatusText(const std::string& text);

}  // namespace kv::cad
