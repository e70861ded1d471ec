#pragma once
// The documents of the editor's pages: new projects and their generated names, the change
// marks of bases and models (" (*)" on their tabs), saving a page, saving under a new name,
// saving everything, the save question before a page is left, backups and the read-only
// question, closing the pages but the current one, and the XML export of the segment.
#include <array>
#include <optional>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/short_string.h"

namespace kv::cad {

class TFViewPanel;

// The run-time's XML writer of the current segment, bound by name; tests put their own in.
using TDoExportXml = void (*)(const ShortString* file, uint8_t points, int32_t pointsLayer, uint8_t circles,
                              int32_t circlesLayer, uint8_t contours, int32_t contoursLayer, const uint8_t* kinds);
TDoExportXml& KcadDoExportXml();

// The first "Новый проект n.sgb" (model: "Новая модель n.s") of the projects folder that is no
// file and no opened base's (model's) file, letter case ignored.
std::string MakeNewProjectName();
std::string MakeNewModelName();
bool IsNewProjectName(std::string_view name);
bool IsNewModelName(std::string_view name);
// By the page's kind: 2 model, 3 project; false for the others.
bool IsNewPageName(int32_t page);

// The read-only question: true for a file that is missing or may be written (after Yes, once
// its write bit is set again).
bool ClearReadOnly(const std::string& file);
// The file copied to the same name with ".~" and its old extension ("X.~sgb"); false when the
// backup may not be written or the copy failed.
bool BackupFile(const std::string& file);
std::string BackupName(const std::string& file);

// The change callback of every opened base and model.
void KcadModelChanged();
// A key typed into the debugger's program: the page's segment (its text changed) or model is
// marked modified, which the change callback shows on the tab.
void KcadProgramTyped();
bool HasUnsavedData();
void UpdateSaveAllState(TFViewPanel& panel);

// A new project on a new page (NewBtnClick); the new page's index.
int32_t NewProjectPage(TFViewPanel& panel);
// The page of the main form's current tab shown: the one being left stored first, a page not
// loaded yet opened (a new project made, a project or model read), a page whose file is gone
// removed. False when the page's segment could not be shown.
bool ActivateCurrentPage(TFViewPanel& panel);
// The page being left keeps what the editor holds of it: a project page its program in its
// segment, a model page the debugger's model as its text.
void StoreCurrentPage(TFViewPanel& panel);
// "Создать модель" (the button): a new model page under the first free generated name, its
// program and parameters empty; the new page's index.
int32_t NewModelPage(TFViewPanel& panel);
// "Сохранить": false when cancelled or when the file may not be written.
bool SaveCurrentPage(TFViewPanel& panel);
// "Сохранить как...": false when cancelled.
bool SaveProjectAs(TFViewPanel& panel);
// "Сохранить все": false when a dialog was cancelled (the command stops there).
bool SaveAll(TFViewPanel& panel);
// When the debugger's program changed: the question (with `ask`) and the model written, a
// new one named first. False when cancelled, the name's dialog included.
bool ModelSaveQuestion(TFViewPanel& panel, bool ask);
// Before the current page is left: false means cancelled.
bool QuerySaveCurrent(TFViewPanel& panel);
// Quitting: with any base or model modified, whether to save them all (Yes saves every one,
// No leaves them, Cancel and a cancelled save dialog refuse the quit).
bool QuerySaveAllOnQuit(TFViewPanel& panel);
// An old-format base opened as the editor's base (a stand-alone or debugging editor only; true
// elsewhere). With `askSave`, leaving the unnamed work base with elements asks whether to keep
// them under a name; the work file is deleted after. An empty `file` only leaves the work base.
// False when the base cannot be opened (its message shown) or the name's dialog was cancelled.
bool OpenOldBaseFile(TFViewPanel& panel, const std::string& file, bool askSave);
// The unnamed work base saved under a name the user chooses: its segment ended, the base
// closed and the work file copied there. False when cancelled or not copied.
bool SaveNonameBaseAs(TFViewPanel& panel);
// The name last chosen for the unnamed work base ("" when none since the last opening).
std::string& KcadNonameChosenName();
// The unnamed work base of the configuration folder.
std::string NonameBaseFile();
// Before a model page is left: its model saved with the question, then the work base opened
// again. True at once on other pages; false when the question was cancelled.
bool SaveModelPage(TFViewPanel& panel);
// "Закрыть все, кроме текущего": each changed page is asked about first; Cancel keeps that
// page and ends the command. False when cancelled.
bool CloseAllButCurrent(TFViewPanel& panel);
// A project file opened on a page (a new tab when `addTab`) at the segment of `path` ("\\" the
// root): false when it cannot be read.
bool OpenProjectFile(TFViewPanel& panel, const std::string& file, const std::string& path, bool addTab, int32_t page);
// The blocks of the current base brought up to date in the blocks folder and compiled into
// ".obj3" modules beside them: a file older than its stored block is written again with the
// stored date, a file as new only gets its missing module. A block whose stored name would
// leave that folder is skipped. The files compiled.
std::vector<std::string> CompileProjectBlocks(const std::string& blocksDir);
// "Открыть": by the dialog's filter (1 and 4 projects, 2 old bases, 3 models). False when
// cancelled or nothing opened.
bool OpenWithDialog(TFViewPanel& panel);
// "&Закрыть страницу": the last page is replaced by a new, empty project. False when cancelled.
bool CloseCurrentPage(TFViewPanel& panel);
// "Закрыть все": the other pages, then the current one; the debugger's program emptied.
bool CloseAllPages(TFViewPanel& panel);
// The recent files the "Открыть повторно" submenu shows: those open on a page leave the list.
std::vector<std::string> BuildReopenList();
// A recent file opened again: false when cancelled or missing.
bool ReopenFile(TFViewPanel& panel, const std::string& file);
// The reopen list the closing pages head (the settings' eight entries).
std::array<std::string, 8>& KcadReopenList();
// An old base named on the command line (.dog, .vez) imported into a new, unsaved project base
// named after it (".sgb" beside it) on a new page; false when it cannot be read. A file the
// run-time refuses as a base (none, or a newer one) is said with the run-time's own message, no
// page is made and `refused` is set.
bool OpenDogAsProject(TFViewPanel& panel, const std::string& file, bool* refused = nullptr);
// An old base chosen in the open dialog: the same, written at once as the project beside it
// (an existing one replaced only after Yes, and backed up).
bool ImportOldBase(TFViewPanel& panel, const std::string& file, bool quiet);
// The segment into a Windows metafile of WMF_X + 1 by WMF_Y + 1 pixels through the run-time's
// printing view; false when the run-time has no printing view.
bool ExportWMFFile(TFViewPanel& panel, const std::string& file);
// The export dialog of a format ("wmf", "xml") proposing a file name; nullopt when cancelled.
std::optional<std::string> AskExportName(const std::string& extension, const std::string& filter,
                                         const std::string& proposed = "");
// "Сохранить модель в формате Kavro" (kmd false: .kvrw in Windows-1251 by the first filter,
// .kvr in 866 by the second) and "... KMD" (a subroutine .kvr): false when cancelled or not
// written.
bool SaveModelAsProgram(TFViewPanel& panel, bool kmd);
// The segment as DXF by the run-time's writer, with the settings' option record and number of
// decimals; false when it could not be written (its message shown).
bool ExportDXFFile(const std::string& file);
// The segment as XML with the settings' option record.
void ExportXMLFile(const std::string& file);

// The project tree's writers and the DXF import, which live above the views; each stays unset
// until the editor's exchange layer is linked in.
struct TKcadExchangeCommands {
  // The IGES writer of the segment: 0 written, else the failure's code (137 not created).
  std::function<int(const std::string& file)> ExportIges;
  // The DXF import dialog and the import of the chosen file: false when cancelled or failed.
  std::function<bool()> ImportDxf;
  // The selected project tree node's text as a file name ("" when none is selected).
  std::function<std::string()> SelectedNodeFileName;
};
TKcadExchangeCommands& KcadExchangeCommands();
// The export dialog proposing the selected tree node's name; nullopt when cancelled.
std::optional<std::string> AskSegmentExportName(const std::string& extension, const std::string& filter);
// The segment as IGES by the project tree's writer; false (its warning shown) when not written.
bool ExportIGESFile(const std::string& file);
// "Импорт DXF": the import dialog and the import, then the layers form reloaded. False when
// cancelled, failed or no importer is present.
bool ImportDXFClick();

}  // namespace kv::cad
