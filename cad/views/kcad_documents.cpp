/*
 * Creates, opens, shows, saves, closes and exports the projects and models that stand on the
 * editor's tabbed pages. The work rests on shared state that must move together: the page table
 * KcadTabs() (Kind 3 a project, Kind 2 a model), KcadCurrentPage(), the current entry of
 * XbOpenedBases or XbOpenedModels, and the debugger's text with its ProgramChanged flag. Text
 * typed in the debugger reaches a project segment or a model when it is stored there, so saves,
 * questions and page switches store it first. InstallDocuments registers hooks at program start;
 * these later tie the view panel's commands and the tab control to the functions here.
 */
#include "cad/views/kcad_documents.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "cad/base/xb_opened_bases.h"
#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_command_line.h"
#include "cad/editor/kcad_desktop.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_model_aliases.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/tdogpanel.h"
#include "graphics/kgr_view.h"
#include "graphics/kgr_view_wmf.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_undo.h"
#include "cad/editor/kigi_tables.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/views/kcad_model_text.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tflayer_form.h"
#include "cad/views/tfviewpanel.h"
#include "core/date_time.h"
#include "core/error_byte.h"
#include "errors/vez.h"
#include "graphicsdb/statements/vez_module.h"
#include "runtime/vm/error_reports.h"
#include "graphicsdb/xml/xml_base.h"
#include "graphicsdb/xml/xb_segment_data.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/file_dialog.h"
#include "platform/file_time.h"
#include "platform/file_write.h"
#include "platform/library.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/scratch_folder.h"
#include "runtime/translator/const_blocks.h"
#include "runtime/translator/trans_errors.h"
#include "runtime/translator/translator.h"

namespace kv::cad {

using platform::FromUtf8;
namespace fs = std::filesystem;

namespace {

// Null until the Created hook looks the function up in Qel3.dll; ExportXMLFile does nothing while
// it is null.
TDoExportXml gExportXml = nullptr;

// Folds letter case for comparing file names, extensions and captions. Names are compared as text,
// so two spellings of one file, such as a relative and a full path, count as different files.
std::string DocumentsUpper(std::string_view s) { return platform::AnsiUpperCase(s); }

// Both separators cut: "D:\work\a.s" and "D:/work/a.s" give "a.s". A path that ends in a separator
// gives an empty string.
std::string NameOnly(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* const kSaveBaseFilter = "Графическая база КавроКАД 3.3 (*.sgb)|*.sgb";

// The save dialog of a base, starting with `file`; nullopt when cancelled.
std::optional<std::string> AskBaseName(const std::string& file) {
  platform::TFileDialogRequest r;
  r.Save = true;
  r.Title = FromUtf8("Запись графической базы");
  r.Filter = FromUtf8(kSaveBaseFilter);
  r.DefaultExt = "sgb";
  r.FileName = file;
  // The dialog itself asks before an existing file is chosen, so the callers do not ask about
  // overwriting again.
  r.Options |= platform::OFN_OVERWRITEPROMPT;
  return platform::RunFileDialog(r);
}

// Null while there is no editor or it has no main window yet; the callers test for it before
// touching tabs.
TFMod2D* Main() {
  TKcadEditor* e = KcadEditor();
  return e ? e->Main.get() : nullptr;
}

// The index is tested against the tab control's own list, not KcadTabs(): the two can differ in
// length for a while, as when OpenWithDialog adds a table entry before its tab exists. A page
// without a tab is passed over silently.
void SetTabCaption(int32_t page, const std::string& caption) {
  TFMod2D* m = Main();
  if (!m || page < 0 || page >= static_cast<int32_t>(m->TabCL.Tabs.size())) return;
  m->TabCL.Tabs[static_cast<size_t>(page)] = caption;
  m->TabCL.Invalidate();
}

// `current` drives the button and menu item of the shown page, `all` those that save the whole
// set. Controls are found by name, and one that the panel lacks is skipped.
void EnableSave(TFViewPanel& p, bool current, bool all) {
  if (TKtToolButton* b = p.Button("saveToolButton")) b->Enabled = current;
  if (TViewMenuItem* i = p.MenuItem("miSaveProject")) i->Enabled = current;
  if (TKtToolButton* b = p.Button("saveAllToolButton")) b->Enabled = all;
  if (TViewMenuItem* i = p.MenuItem("miSaveAll")) i->Enabled = all;
}

// Null while a model page is shown, since showing a model sets the list's current base to null.
tOpenedBase* CurrentBase() { return XbOpenedBases ? XbOpenedBases->GetCurrent() : nullptr; }

// The segment of the current project page whose program the debugger holds; null on other pages.
tXBSegmentData* ProjectPageSegment() {
  const int32_t page = KcadCurrentPage();
  if (page < 0 || page >= static_cast<int32_t>(KcadTabs().size()) || KcadTabs()[static_cast<size_t>(page)].Kind != 3)
    return nullptr;
  // The base comes from the list's current entry, not from a search by page, so code that changes
  // the page has to set the current base with it; otherwise a program would be stored into the
  // wrong segment.
  tOpenedBase* opened = CurrentBase();
  return opened ? opened->Base().CurrentSegment() : nullptr;
}

// The debugger's program differs from the one its project segment keeps (typed, imported).
bool ProgramNotStored() {
  const TFKigiDeb* deb = KigiDeb();
  const tXBSegmentData* segment = ProjectPageSegment();
  // The flag alone is not enough: a letter typed and deleted again leaves ProgramChanged set with
  // equal text, and that does not count as unsaved.
  return deb && segment && deb->ProgramChanged && deb->Lines() != segment->ProgramLines();
}

// The debugger's program into the project page's segment, the base marked changed when the
// text differs; `markSaved` clears the debugger's change flag.
void StoreProgramIntoPage(bool markSaved) {
  TFKigiDeb* deb = KigiDeb();
  tXBSegmentData* segment = ProjectPageSegment();
  if (!deb || !segment || !deb->ProgramChanged) return;
  // Equal text leaves the base's modified state alone, so an edit that was taken back does not
  // make the project ask to be saved.
  if (deb->Lines() != segment->ProgramLines()) {
    segment->ProgramLines() = deb->Lines();
    CurrentBase()->Base().MarkModified();
  }
  // Cleared in both cases, because the segment and the debugger now hold the same lines.
  segment->SetTextChanged(false);
  // The saving commands pass true. Callers that ask a question, switch pages or follow a drawing
  // step pass false, so the flag outlives a cancelled question.
  if (markSaved) deb->ProgramChanged = false;
}

// The name of the segment the base edits.
std::string SegmentCaption(const tXMLBase& base) {
  const tXBSegmentData* s = base.CurrentSegment();
  // Without a current segment the base's own name serves as the caption.
  return s ? s->Name() : base.BaseName();
}

// The base written to its file after its backup and the read-only question.
bool WriteBase(tXMLBase& base) {
  // The copy has to come before SaveToFile, while the file still holds its earlier contents. The
  // result is not tested: a base with no file yet has nothing to back up.
  BackupFile(base.FileName());
  // A refusal stops before anything is written, and the base stays modified.
  if (!ClearReadOnly(base.FileName())) return false;
  base.SaveToFile();
  return true;
}

// The pages showing the base take its file name.
void PagesTakeFile(const tOpenedBase& opened) {
  const tXMLBase& base = opened.Base();
  // LoadedSegmentHigh is the last index, hence the "<=". One base can stand on several pages with
  // different segments, and each of those pages needs the new name, because pages are later found
  // and reopened by it.
  for (int32_t i = 0; i <= opened.LoadedSegmentHigh(); ++i) {
    tLoadedSegment s;
    opened.GetLoadedSegment(i, s);
    if (s.Page >= 0 && s.Page < static_cast<int32_t>(KcadTabs().size()))
      KcadTabs()[static_cast<size_t>(s.Page)].FileName = base.FileName();
  }
}

// The recently closed files. An empty slot is unused; BuildReopenList closes the gaps.
std::array<std::string, 8> gReopen;

// The project tree of the page's base filled, its current segment loaded and shown; false when
// there is no tree.
bool RefillProjectTree() {
  const auto& refill = KcadProjectTree().Refill;
  // An unset hook means there is no tree. The false answer lets the caller do by itself what the
  // tree would have done, such as ProgramFromSegment in MakeProjectBase.
  if (!refill) return false;
  refill();
  return true;
}

}  // namespace

// Handed out by reference, so other code can read the export function or put its own in its place.
TDoExportXml& KcadDoExportXml() { return gExportXml; }

std::array<std::string, 8>& KcadReopenList() { return gReopen; }

// --- names ---

namespace {

// Tries numbers from 1 until one is free both on the disk and among the open documents. With
// "Новый проект 1.sgb" on the disk and number 2 open but not saved yet, the result ends in "Новый
// проект 3.sgb".
std::string MakeName(const char* stem, const char* ext, bool models) {
  const std::string folder = KcadIncludeBackslash(KcadFolders().ProjectsDir);
  for (int n = 1;; ++n) {
    const std::string name = folder + FromUtf8(stem) + std::to_string(n) + ext;
    if (platform::FileExists(name)) continue;
    // A new document has no file before its first save, so the disk test alone would hand the same
    // name out twice.
    bool open = false;
    if (!models && XbOpenedBases)
      for (int32_t i = 0; i <= XbOpenedBases->High() && !open; ++i)
        open = DocumentsUpper(XbOpenedBases->GetItem(i)->Base().FileName()) == DocumentsUpper(name);
    // Models are compared with models and projects with projects; their extensions differ, so a
    // name cannot clash across the two lists.
    if (models && XbOpenedModels)
      for (int32_t i = 0; i <= XbOpenedModels->High() && !open; ++i)
        open = DocumentsUpper(XbOpenedModels->GetItem(i)->FileName) == DocumentsUpper(name);
    if (!open) return name;
  }
}

// Tests the start of the full path, projects folder included, so a file of the same stem in
// another folder is not taken for a generated name. The number and the extension after the stem
// are not looked at.
bool StartsWith(std::string_view name, const char* stem) {
  const std::string head = DocumentsUpper(KcadIncludeBackslash(KcadFolders().ProjectsDir) + FromUtf8(stem));
  return DocumentsUpper(name).rfind(head, 0) == 0;
}

}  // namespace

std::string MakeNewProjectName() { return MakeName("Новый проект ", ".sgb", false); }
std::string MakeNewModelName() { return MakeName("Новая модель ", ".s", true); }
// The stem must stay the same as in MakeNewProjectName, trailing blank included. If they drift
// apart, new projects are no longer recognised and ActivateCurrentPage drops their pages as pages
// with a lost file.
bool IsNewProjectName(std::string_view name) { return StartsWith(name, "Новый проект "); }
bool IsNewModelName(std::string_view name) { return StartsWith(name, "Новая модель "); }

// Tells a page that has no file because it was never saved from one whose file has gone. Kinds
// other than model and project, and an index outside the table, give false.
bool IsNewPageName(int32_t page) {
  if (page < 0 || page >= static_cast<int32_t>(KcadTabs().size())) return false;
  const tTabArray& t = KcadTabs()[static_cast<size_t>(page)];
  return t.Kind == 2 ? IsNewModelName(t.FileName) : t.Kind == 3 ? IsNewProjectName(t.FileName) : false;
}

// --- backups and the read-only question ---

bool ClearReadOnly(const std::string& file) {
  const fs::path native = platform::NativePath(file);
  // The error_code forms report instead of throwing. A file that is missing or cannot be examined
  // is answered with true: there is no attribute to ask about.
  std::error_code ec;
  const fs::file_status st = fs::status(native, ec);
  // The owner's write bit stands for the attribute.
  if (ec || !fs::exists(st) || (st.permissions() & fs::perms::owner_write) != fs::perms::none) return true;
  const std::string text = FromUtf8("Файл ") + file + FromUtf8(" имеет атрибут \"Только для чтения\".") + "\r\n" +
                           FromUtf8("Снять атрибут \"Только для чтения\"?");
  // Closing the box or answering No refuses, and the caller must then leave the file unwritten.
  if (platform::MessageBox(text, "", platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES) return false;
  // Adds the owner's write bit and leaves the other permission bits as they are.
  fs::permissions(native, fs::perms::owner_write, fs::perm_options::add, ec);
  if (ec) {
    platform::MessageBox(FromUtf8("Не удалось снять атрибут \"Только для чтения\" для файла ") + file + "\r\n" +
                             FromUtf8("Операция отменена."),
                         "", platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  return true;
}

// The mark goes in front of the extension: "plan.sgb" gives "plan.~sgb" and "plan" gives "plan.~".
// A dot in a folder name is no extension, so "D:\v1.2\plan" gives "D:\v1.2\plan.~".
std::string BackupName(const std::string& file) {
  const size_t slash = file.find_last_of("\\/");
  const size_t dot = file.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file + ".~";
  return file.substr(0, dot) + ".~" + file.substr(dot + 1);
}

// True means that a fresh copy stands beside the file. False covers a missing source, a refused
// read-only question and a failed copy alike.
bool BackupFile(const std::string& file) {
  if (!platform::FileExists(file)) return false;
  const std::string backup = BackupName(file);
  // The question concerns the earlier backup, which is about to be replaced, not the file itself.
  if (!ClearReadOnly(backup)) return false;
  std::error_code ec;
  // One generation is kept: the new copy replaces the previous one.
  fs::copy_file(platform::NativePath(file), platform::NativePath(backup), fs::copy_options::overwrite_existing, ec);
  return !ec;
}

// --- changes ---

bool HasUnsavedData() {
  // Checked first because typed text may differ from its segment while the base itself is still
  // unmodified; the base is marked when the text is stored.
  if (ProgramNotStored()) return true;
  if (XbOpenedBases)
    for (int32_t i = 0; i <= XbOpenedBases->High(); ++i)
      if (XbOpenedBases->GetItem(i)->Base().Modified()) return true;
  if (XbOpenedModels)
    for (int32_t i = 0; i <= XbOpenedModels->High(); ++i)
      if (XbOpenedModels->GetItem(i)->Modified()) return true;
  return false;
}

// Works the state out from the open documents again, so saving one page leaves "save all" enabled
// while another project or model is still changed.
void UpdateSaveAllState(TFViewPanel& p) {
  const bool any = HasUnsavedData();
  if (TKtToolButton* b = p.Button("saveAllToolButton")) b->Enabled = any;
  if (TViewMenuItem* i = p.MenuItem("miSaveAll")) i->Enabled = any;
}

// The change callback given to the opened bases and models. It marks the page shown at that moment
// and takes no word on which document changed.
void KcadModelChanged() {
  TFViewPanel* p = KcadViewPanel();
  if (!p) return;
  EnableSave(*p, true, true);
  const int32_t page = KcadCurrentPage();
  TFMod2D* m = Main();
  if (!m || page < 0 || page >= static_cast<int32_t>(m->TabCL.Tabs.size())) return;
  tOpenedBase* base = CurrentBase();
  if (KcadXmlPage() && base && base->Base().CurrentSegment()) {
    // The caption is built from the name again instead of being extended, so repeated changes
    // leave a single " (*)".
    SetTabCaption(page, SegmentCaption(base->Base()) + " (*)");
  } else if (page < static_cast<int32_t>(KcadTabs().size()) && KcadTabs()[static_cast<size_t>(page)].Kind == 2) {
    // Models are captioned by file name without the folder; projects, above, by the name of their
    // segment.
    SetTabCaption(page, NameOnly(KcadTabs()[static_cast<size_t>(page)].FileName) + " (*)");
  }
}

// Notes that the user typed in the program. On a project page the segment's text flag is set and
// the base stays unmarked until StoreProgramIntoPage finds a difference; on a model page the model
// is marked changed at once.
void KcadProgramTyped() {
  if (tXBSegmentData* segment = ProjectPageSegment()) {
    segment->SetTextChanged(true);
    return;
  }
  const int32_t page = KcadCurrentPage();
  // FindPage answers a negative index when no opened model stands on the page.
  if (XbOpenedModels && page >= 0 && page < static_cast<int32_t>(KcadTabs().size()) &&
      KcadTabs()[static_cast<size_t>(page)].Kind == 2)
    if (const int32_t m = XbOpenedModels->FindPage(page); m >= 0) XbOpenedModels->GetItem(m)->SetModified(true);
}

// --- new project ---

namespace {

// Without a project tree to load the segment the debugger takes its program here.
void ProgramFromSegment() {
  // With a tree the refill loads the segment, and loading it here as well would do the work twice.
  if (KcadProjectTree().Refill) return;
  TFKigiDeb* deb = KigiDeb();
  tXBSegmentData* segment = ProjectPageSegment();
  if (!deb || !segment) return;
  deb->SetLines(segment->ProgramLines());
  // Both flags are cleared after the lines are set, so text that was loaded does not count as
  // typed.
  deb->ProgramChanged = false;
  segment->SetTextChanged(false);
}

// A new, empty project base for the page's file, current and shown on the page.
void MakeProjectBase(TFViewPanel& p, int32_t page) {
  // Needs a valid page index and an existing XbOpenedBases; NewProjectPage and ActivateCurrentPage
  // check both before the call. The tab's FileName must be filled in already, as the base is made
  // under it.
  tTabArray& tab = KcadTabs()[static_cast<size_t>(page)];
  // Set before the base is made, since KcadModelChanged reads it to choose between a project's and
  // a model's caption.
  KcadXmlPage() = true;
  std::vector<tXBKavroFont> fonts;
  // Fonts are numbered from 1 while the table counts from 0: font 1 takes Name[0] and font 10
  // takes Name[9].
  for (int i = 0; i < 10; ++i) fonts.push_back({i + 1, p.FontTable.Name[i].Str(), 0});
  const int32_t index = XbOpenedBases->AddNew(tab.FileName, page, nullptr, std::move(fonts));
  tOpenedBase* opened = XbOpenedBases->GetItem(index);
  XbOpenedBases->SetCurrent(opened);
  // One of the two lists has a current entry at a time, so the saving code cannot pick up a model
  // left over from another page.
  if (XbOpenedModels) XbOpenedModels->SetCurrent(nullptr);
  tXMLBase& base = opened->Base();
  // The segment must be current before the caption is made, because SegmentCaption reads it.
  if (base.SegmentCount() > 0) base.SetCurrentSegment(base.SegmentAt(0));
  SetTabCaption(page, SegmentCaption(base));
  p.DocumentName = tab.FileName;
  p.UpdateCaption();
  p.EnableProjectCommands(true);
  p.Modelling = true;
  tab.Loaded = true;
  // A project the user asked for can be saved while still empty. ActivateCurrentPage sets the
  // button back for pages nobody asked for.
  if (TKtToolButton* b = p.Button("saveToolButton")) b->Enabled = true;
  if (TKtToolButton* b = p.Button("saveAllToolButton")) b->Enabled = true;
  if (!RefillProjectTree()) ProgramFromSegment();
}

}  // namespace

// Answers the new page's index, or -1 when there is no main window or no list of bases.
int32_t NewProjectPage(TFViewPanel& p) {
  TFMod2D* m = Main();
  if (!m || !XbOpenedBases) return -1;
  p.Modelling = false;
  // Done while KcadCurrentPage() still names the page being left; after the lines below its text
  // could no longer be matched to it.
  m->StoreCurrentPage();
  const std::string file = MakeNewProjectName();
  m->AddPageTab(true, true, "");
  // The page just added is the last one in the table, and its entry is filled in below.
  const int32_t page = static_cast<int32_t>(KcadTabs().size()) - 1;
  KcadCurrentPage() = page;
  // The path "\" is the root segment. The page counts as not loaded until MakeProjectBase has
  // finished.
  KcadTabs()[static_cast<size_t>(page)] = {3, file, "\\", 0, false};
  MakeProjectBase(p, page);
  return page;
}

// --- models ---

namespace {

// The model's file named, when it has only a generated name; false when cancelled.
std::optional<std::string> AskModelName(const std::string& file) {
  platform::TFileDialogRequest r;
  r.Save = true;
  r.Title = FromUtf8("Запись модели");
  r.Filter = FromUtf8("Модель (*.s)|*.s");
  r.DefaultExt = "s";
  r.FileName = file;
  r.Options |= platform::OFN_OVERWRITEPROMPT;
  return platform::RunFileDialog(r);
}

// A model that already has a chosen name passes without a dialog. On cancel the generated name
// stays, so the next save asks again. Just the model's own FileName changes here, not the page
// table or the caption.
bool NameNewModel(tOpenedModel& model) {
  if (!IsNewModelName(model.FileName)) return true;
  const auto name = AskModelName(model.FileName);
  if (!name) return false;
  model.FileName = *name;
  return true;
}

// The debugger's program and parameters as the model's text, written whole to its file.
bool WriteModel(tOpenedModel& model, bool fromDebugger) {
  // Pass true when the debugger shows this very model. For a model on another page the debugger
  // holds foreign text, and the lines kept by StoreCurrentPage are written instead.
  if (fromDebugger)
    if (TFKigiDeb* d = KigiDeb()) model.Lines = BuildModelText(d->Parameters, d->Lines());
  if (!ClearReadOnly(model.FileName)) return false;
  // The lines go out through a replacement that takes effect with Commit. The modified flag falls
  // after that has succeeded, so a failed write leaves the model marked as changed.
  platform::TFileReplacement file(model.FileName);
  for (const std::string& line : model.Lines) {
    file.Write(line.data(), line.size());
    // Lines are kept without their ends; CR LF follows each one, the last included.
    file.Write("\r\n", 2);
  }
  if (!file.Commit()) {
    platform::MessageBox(file.Error(), "", platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  model.SetModified(false);
  return true;
}

tOpenedModel* CurrentModel() { return XbOpenedModels ? XbOpenedModels->GetCurrent() : nullptr; }

}  // namespace

// True means the caller may go on: nothing was changed, the user declined to save, or the model
// was written. False means cancelled or not written. With `ask` false a changed model is saved
// without the question.
bool ModelSaveQuestion(TFViewPanel& p, bool ask) {
  TFKigiDeb* d = KigiDeb();
  tOpenedModel* model = CurrentModel();
  if (!d || !d->ProgramChanged || !model) return true;
  if (ask) {
    const std::string text = model->FileName.empty()
                                 ? FromUtf8("Модель была изменена. Сохранить изменения?")
                                 : FromUtf8("Модель \"") + model->FileName + FromUtf8("\" была изменена. Сохранить изменения?");
    const int answer = platform::MessageBox(text, "", platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    if (answer == platform::IDCANCEL) return false;
    // ProgramChanged stays set after No, because the changes still exist in the debugger.
    if (answer == platform::IDNO) return true;
  }
  // A cancelled name means the changes are not saved: the caller keeps them.
  if (!NameNewModel(*model) || !WriteModel(*model, true)) return false;
  d->ProgramChanged = false;
  const int32_t page = KcadCurrentPage();
  if (page >= 0 && page < static_cast<int32_t>(KcadTabs().size())) {
    // NameNewModel may have given the model a new name, so the page table, the caption and the
    // panel's document name follow it.
    KcadTabs()[static_cast<size_t>(page)].FileName = model->FileName;
    SetTabCaption(page, NameOnly(model->FileName));
  }
  p.DocumentName = model->FileName;
  return true;
}

// Answers the new page's index, or -1 when there is no main window or no list of models.
int32_t NewModelPage(TFViewPanel& p) {
  TFMod2D* m = Main();
  if (!m || !XbOpenedModels) return -1;
  KcadXmlPage() = false;
  p.Modelling = true;
  const std::string file = MakeNewModelName();
  m->AddPageTab(true, true, NameOnly(file));
  const int32_t page = static_cast<int32_t>(KcadTabs().size()) - 1;
  KcadCurrentPage() = page;
  // For a model the segment name holds the bare file name, where a project page holds a path such
  // as "\".
  KcadTabs()[static_cast<size_t>(page)] = {2, file, NameOnly(file), 0, false};
  const int32_t index = XbOpenedModels->Add(file, page, KcadModelChanged, nullptr);
  XbOpenedModels->SetCurrent(XbOpenedModels->GetItem(index));
  // Without this CurrentBase() would still answer the project shown before, and project code would
  // act on it from a model page.
  if (XbOpenedBases) XbOpenedBases->SetCurrent(nullptr);
  if (TFKigiDeb* d = KigiDeb()) {
    // A new model starts with an empty debugger. The flag is cleared after the text, so the model
    // does not begin as changed.
    d->Parameters.Clear();
    d->SetLines({});
    d->ProgramChanged = false;
  }
  p.DocumentName = file;
  p.UpdateCaption();
  p.EnableProjectCommands(false);
  KcadTabs()[static_cast<size_t>(page)].Loaded = true;
  return page;
}

// --- saving ---

bool SaveCurrentPage(TFViewPanel& p) {
  const int32_t page = KcadCurrentPage();
  // No page means nothing to save, which is no failure.
  if (page < 0 || page >= static_cast<int32_t>(KcadTabs().size())) return true;
  tTabArray& tab = KcadTabs()[static_cast<size_t>(page)];
  // Must come before the Modified() test below: storing the text is what marks the base as
  // modified when just the program was edited.
  StoreProgramIntoPage(true);
  tOpenedBase* opened = CurrentBase();
  if (tab.Kind == 3 && opened && opened->Base().Modified()) {
    tXMLBase& base = opened->Base();
    // A base never written (new, or taken from an old base) is named first.
    if (base.IsNew() || !platform::FileExists(base.FileName())) {
      const auto name = AskBaseName(base.FileName());
      if (!name) return false;
      // Another name goes through SaveAs, and the pages of this base then take that name. The
      // proposed name kept as it is means a plain write, with the read-only question asked first.
      if (DocumentsUpper(*name) != DocumentsUpper(base.FileName())) {
        p.DocumentName = *name;
        bool renamed = false;
        base.SaveAs(*name, renamed);
        PagesTakeFile(*opened);
        tab.FileName = *name;
        p.UpdateCaption();
      } else if (!ClearReadOnly(base.FileName())) {
        return false;
      } else {
        base.SaveToFile();
      }
    } else if (!WriteBase(base)) {
      return false;
    }
    // Building the caption from the name again removes the " (*)" mark.
    SetTabCaption(page, SegmentCaption(base));
  } else if (tab.Kind == 2 && CurrentModel() && (CurrentModel()->Modified() || (KigiDeb() && KigiDeb()->ProgramChanged))) {
    // A model counts as changed by its own flag or by text still waiting in the debugger, so
    // typing alone is enough to have it written.
    tOpenedModel& model = *CurrentModel();
    // A new model's cancelled dialog answers false: the caller keeps the changes.
    if (!NameNewModel(model) || !WriteModel(model, true)) return false;
    if (TFKigiDeb* d = KigiDeb()) d->ProgramChanged = false;
    // The name may have been chosen a moment ago in NameNewModel.
    tab.FileName = model.FileName;
    p.DocumentName = model.FileName;
    SetTabCaption(page, NameOnly(model.FileName));
  }
  // Reached for an unchanged page too: its save controls go off, while "save all" still depends on
  // the other documents.
  if (TKtToolButton* b = p.Button("saveToolButton")) b->Enabled = false;
  if (TViewMenuItem* i = p.MenuItem("miSaveProject")) i->Enabled = false;
  UpdateSaveAllState(p);
  return true;
}

namespace {

// A model page under a new name: the page, its tab and the project tree's node take it.
bool SaveModelPageAs(TFViewPanel& p, tTabArray& tab, int32_t page) {
  tOpenedModel* model = CurrentModel();
  if (!model) return false;
  // The dialog starts from the page's present file name, and the user is asked even when the model
  // was named before.
  const auto name = AskModelName(tab.FileName);
  if (!name) return false;
  // The name has to be in the model before WriteModel, which writes to model.FileName.
  model->FileName = *name;
  tab.FileName = *name;
  tab.SegmentName = NameOnly(*name);
  SetTabCaption(page, tab.SegmentName);
  if (KcadProjectTree().Refill) KcadProjectTree().Refill();
  p.UpdateCaption();
  if (!WriteModel(*model, true)) return false;
  if (TFKigiDeb* d = KigiDeb()) d->ProgramChanged = false;
  if (TKtToolButton* b = p.Button("saveToolButton")) b->Enabled = false;
  if (TViewMenuItem* i = p.MenuItem("miSaveProject")) i->Enabled = false;
  UpdateSaveAllState(p);
  return true;
}

}  // namespace

bool SaveProjectAs(TFViewPanel& p) {
  const int32_t page = KcadCurrentPage();
  if (page < 0 || page >= static_cast<int32_t>(KcadTabs().size())) return false;
  tTabArray& tab = KcadTabs()[static_cast<size_t>(page)];
  // A model has no base to save; its own path handles naming, writing and the save controls.
  if (tab.Kind == 2) return SaveModelPageAs(p, tab, page);
  // The page's program goes with it whatever the name.
  StoreProgramIntoPage(true);
  tOpenedBase* opened = CurrentBase();
  if (tab.Kind != 3 || !opened) return false;
  const auto name = AskBaseName(tab.FileName);
  if (!name) return false;
  tXMLBase& base = opened->Base();
  // When the chosen name differs from the present one in letter case alone, DocumentName keeps its
  // earlier spelling, and SaveAs below is given that spelling.
  if (DocumentsUpper(*name) != DocumentsUpper(base.FileName())) {
    p.DocumentName = *name;
    tab.FileName = *name;
    p.UpdateCaption();
  }
  // The question concerns the target file, which may be an existing one chosen in the dialog.
  if (!ClearReadOnly(*name)) return false;
  bool renamed = false;
  base.SaveAs(p.DocumentName, renamed);
  PagesTakeFile(*opened);
  SetTabCaption(page, SegmentCaption(base));
  if (TKtToolButton* b = p.Button("saveToolButton")) b->Enabled = false;
  if (TViewMenuItem* i = p.MenuItem("miSaveProject")) i->Enabled = false;
  UpdateSaveAllState(p);
  return true;
}

bool SaveAll(TFViewPanel& p) {
  // Puts the shown page's text into its base first; otherwise that base could pass the Modified()
  // test below as unchanged.
  StoreProgramIntoPage(true);
  if (XbOpenedBases)
    for (int32_t i = 0; i <= XbOpenedBases->High(); ++i) {
      tOpenedBase& opened = *XbOpenedBases->GetItem(i);
      tXMLBase& base = opened.Base();
      if (!base.Modified()) continue;
      if (base.IsNew()) {
        const auto name = AskBaseName(base.FileName());
        if (!name) return false;  // the buttons stay as they are
        bool renamed = false;
        base.SaveAs(*name, renamed);
        // Done right after the renaming, while `opened` still lists the pages that show this base.
        PagesTakeFile(opened);
      } else {
        WriteBase(base);
      }
      for (int32_t k = 0; k <= opened.LoadedSegmentHigh(); ++k) {
        tLoadedSegment s;
        opened.GetLoadedSegment(k, s);
        // The caption is the last part of the segment's path: "\Floor\Room" gives "Room". The root
        // path "\" has nothing after its separator, so the base's name is used.
        const size_t cut = s.Path.find_last_of('\\');
        const std::string caption = cut == std::string::npos || cut + 1 == s.Path.size() ? base.BaseName()
                                                                                         : s.Path.substr(cut + 1);
        SetTabCaption(s.Page, caption);
      }
    }
  if (XbOpenedModels)
    for (int32_t i = 0; i <= XbOpenedModels->High(); ++i) {
      tOpenedModel& model = *XbOpenedModels->GetItem(i);
      if (!model.Modified()) continue;
      // A cancelled dialog ends the whole command. Documents written before it stay written, and
      // the save controls keep their state.
      if (!NameNewModel(model)) return false;
      // The model on the current page takes the editor's program first.
      if (!WriteModel(model, &model == CurrentModel())) return false;
    }
  // Reached when both loops have run to their end without a cancel, so both pairs of save controls
  // go off.
  EnableSave(p, false, false);
  return true;
}

// --- the unnamed work base ---

namespace {

// The name chosen in SaveNonameBaseAs, by which QuerySaveCurrent renames the page. OpenOldBaseFile
// clears it at its start, so an old choice is not used twice.
std::string gNonameChosen;

// Looks for the word anywhere in the full name, in either letter case, so both "noname.dog" and
// its full path match.
bool IsNonameDocument(const std::string& name) { return DocumentsUpper(name).find("NONAME") != std::string::npos; }

// The run-time's base ended and closed; the segment number the close reports.
int32_t EndAndCloseBase() {
  const TKcadRuntime& rt = KcadRuntime();
  // The segment is ended before its base is closed. Both functions are optional entries of the
  // run-time; without baseClose the answer is 0.
  if (rt.SetSegmEnd) rt.SetSegmEnd();
  return rt.baseClose ? rt.baseClose(0, 0) : 0;
}

// `ext` brings its own dot: "plan.dog" with ".~dog" gives "plan.~dog". An empty `ext` strips the
// extension, leaving "plan". A dot inside a folder name is not taken for an extension.
std::string WithExtension(const std::string& file, const char* ext) {
  const size_t slash = file.find_last_of("\\/");
  const size_t dot = file.rfind('.');
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExt ? file.substr(0, dot) : file) + ext;
}

// Zero stands for no page, so comparisons with the kinds used here simply fail and callers need no
// range check of their own.
int32_t CurrentPageKind() {
  const int32_t page = KcadCurrentPage();
  return page >= 0 && page < static_cast<int32_t>(KcadTabs().size()) ? KcadTabs()[static_cast<size_t>(page)].Kind : 0;
}

void AfterOldBaseOpened(TFViewPanel& p, const std::string& file) {
  // Fonts, layers and tree describe the opened base and are read again from it.
  p.LoadFontList();
  if (TFLayer* layers = KcadLayers()) layers->RefreshLayers();
  RefillProjectTree();
  p.DocumentName = file;
  p.UpdateCaption();
  // The undo steps belong to the base just left and would not fit the new one, so the history
  // starts afresh. A page of kind 4 keeps its history.
  if (CurrentPageKind() != 4) {
    if (ObUndo* u = KcadUndo()) u->Reset();
    p.UndoStateChanged();
  }
}

}  // namespace

std::string& KcadNonameChosenName() { return gNonameChosen; }

// The unnamed work base lives in the configuration folder. Its name contains "noname", which is
// how IsNonameDocument recognises it.
std::string NonameBaseFile() { return KcadIncludeBackslash(KcadFolders().ConfDir) + "noname.dog"; }

// False after a cancel, a refused read-only question or a failed copy; OpenOldBaseFile then keeps
// the work file.
bool SaveNonameBaseAs(TFViewPanel& p) {
  platform::TFileDialogRequest r;
  r.Save = true;
  r.Title = FromUtf8("Сохранить проект под именем...");
  r.Filter = FromUtf8("Графическая база КАВРО (*.dog)|*.dog");
  r.DefaultExt = "dog";
  r.InitialDir = p.LastProjectFolder;
  r.Options |= platform::OFN_OVERWRITEPROMPT;
  const auto name = platform::RunFileDialog(r);
  if (!name) return false;
  gNonameChosen = *name;
  // The base is closed before its file is copied, so the copy is taken of a file that the run-time
  // has finished with.
  EndAndCloseBase();
  if (!ClearReadOnly(*name)) return false;
  std::error_code ec;
  fs::copy_file(platform::NativePath(NonameBaseFile()), platform::NativePath(*name), fs::copy_options::overwrite_existing,
                ec);
  if (ec) {
    platform::MessageBox(FromUtf8("Ошибка записи файла ") + *name, "", platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  return true;
}

// Opens an old-format base through the run-time. An empty `file` means closing the work base with
// its question and opening nothing. `askSave` turns on both that question and the spare copy made
// after a successful opening.
bool OpenOldBaseFile(TFViewPanel& p, const std::string& file, bool askSave) {
  gNonameChosen.clear();
  TFMod2D* m = Main();
  // Outside the standalone and model modes there is nothing to do here, and that counts as
  // success.
  if (!m || !(m->Standalone || m->ModelMode)) return true;
  if (!file.empty() && !ClearReadOnly(file)) return false;
  const TKcadRuntime& rt = KcadRuntime();
  // The question comes up for the unnamed document alone, outside modelling, and when the run-time
  // can tell that the base is not empty. An empty drawing is passed over.
  if (askSave && !p.Modelling && IsNonameDocument(p.DocumentName) && rt.BaseIsEmpty && !rt.BaseIsEmpty()) {
    const int answer = platform::MessageBox(
        FromUtf8("Сохранить данные текущего проекта \"") + p.DocumentName + FromUtf8("\" ?"), "",
        platform::MB_YESNO | platform::MB_ICONQUESTION);
    if (answer == platform::IDYES) {
      // A cancelled or failed copy keeps the work file: its drawing is all the user has.
      if (!SaveNonameBaseAs(p)) return false;
    } else {
      // Declining to save still has to close the base, because its file is removed below. On Yes,
      // SaveNonameBaseAs has closed it already.
      EndAndCloseBase();
    }
    // Closed now, the work file goes; the next work base starts empty.
    std::error_code ec;
    fs::remove(platform::NativePath(NonameBaseFile()), ec);
  }
  if (file.empty()) return true;
  const ShortString name(file);
  // A ShortString holds at most 255 bytes. A longer path would be cut and could name another file,
  // so it is treated as a failed opening.
  const bool opened = file.size() <= 255 && rt.OpenOldBase && rt.OpenOldBase(&name) != 0;
  if (!opened) {
    platform::MessageBox(FromUtf8("Невозможно открыть проект ") + file + FromUtf8("! Файл испорчен!") + "\r\n" +
                             FromUtf8("Попробуйте восстановить проект из файла ") + WithExtension(file, ".~dog") + ".",
                         "", platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  // A base that has just opened is copied to the spare: "plan.dog" gives "plan.~dog". This is the
  // file the message above points to when a later opening fails. A failed copy is not reported.
  if (askSave && platform::FileExists(file)) {
    std::error_code ec;
    fs::copy_file(platform::NativePath(file), platform::NativePath(WithExtension(file, ".~dog")),
                  fs::copy_options::overwrite_existing, ec);
  }
  AfterOldBaseOpened(p, file);
  return true;
}

// True lets the editor close. A running command is aborted first, so the documents are at rest
// when they are examined.
bool QuerySaveAllOnQuit(TFViewPanel& p) {
  p.AbortButtonClick();
  // The debugger's flag is kept, because the user may still cancel and go on editing.
  StoreProgramIntoPage(false);
  // A model page's program changed in the debugger is its model's change.
  if (CurrentPageKind() == 2 && CurrentModel() && KigiDeb() && KigiDeb()->ProgramChanged) CurrentModel()->SetModified(true);
  if (!HasUnsavedData()) return true;
  const int answer = platform::MessageBox(FromUtf8("Один или несколько проектов модифицированы. Сохранить?"), "",
                                          platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
  if (answer == platform::IDCANCEL) return false;
  // No lets the editor close without saving. After Yes the answer is SaveAll's, so a cancelled
  // name dialog keeps the editor open.
  return answer != platform::IDYES || SaveAll(p);
}

// True means the current page may be left. A changed project is asked about as a base; while
// modelling the question is about the model; an old-format base is closed and the run-time gets
// its work base back.
bool QuerySaveCurrent(TFViewPanel& p) {
  p.AbortButtonClick();
  StoreProgramIntoPage(false);
  tOpenedBase* opened = CurrentBase();
  if (KcadXmlPage() && opened && opened->Base().Modified()) {
    const int answer = platform::MessageBox(FromUtf8("Проект был изменён. Сохранить?"), "",
                                            platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    if (answer == platform::IDCANCEL) return false;
    // No falls through to the end and the page may be left; a save that was cancelled or failed
    // keeps the page.
    if (answer == platform::IDYES && !SaveCurrentPage(p)) return false;
  } else if (p.Modelling) {
    return ModelSaveQuestion(p, true);
  } else if (!KcadXmlPage() && CurrentPageKind() != 4) {
    // An old-format base edited directly: the unnamed one may be kept under a name. A page the
    // run-time drives keeps its base.
    if (!ModelSaveQuestion(p, true)) return false;
    const int32_t page = KcadCurrentPage();
    tTabArray* tab = page >= 0 && page < static_cast<int32_t>(KcadTabs().size()) ? &KcadTabs()[static_cast<size_t>(page)]
                                                                                  : nullptr;
    if (IsNonameDocument(p.DocumentName)) {
      // The empty name asks about the unnamed base and closes it without opening another one.
      if (!OpenOldBaseFile(p, "", true)) return false;
      const std::string chosen = gNonameChosen;
      if (tab && !chosen.empty()) {
        tab->FileName = chosen;
        // The page is renamed when it still bears the work base's name: with "D:\p\plan.dog"
        // chosen, the caption becomes "plan". A segment name of its own stays.
        if (DocumentsUpper(tab->SegmentName) == "NONAME") {
          tab->SegmentName = WithExtension(NameOnly(chosen), "");
          SetTabCaption(page, tab->SegmentName);
        }
      }
    } else {
      const int32_t segment = EndAndCloseBase();
      // The number reported by the close is kept with the page, so the tab still knows its segment
      // after the base has gone.
      if (tab) tab->SegmentNumber = segment;
    }
    const TKcadRuntime& rt = KcadRuntime();
    const ShortString work(NonameBaseFile());
    // The run-time gets the work base again in place of the one that was closed.
    if (rt.OpenOldBase) rt.OpenOldBase(&work);
  }
  KcadStorePageList();
  return true;
}

// On pages that are not models this answers true without doing anything. False means the user
// cancelled or the model could not be written.
bool SaveModelPage(TFViewPanel& p) {
  if (CurrentPageKind() != 2) return true;
  const TKcadRuntime& rt = KcadRuntime();
  if (rt.SetSegmEnd) rt.SetSegmEnd();
  // ModelSaveQuestion sets DocumentName to the model's file; the name from before is put back
  // afterwards, whatever the answer.
  const std::string keep = p.DocumentName;
  const bool saved = ModelSaveQuestion(p, true);
  p.DocumentName = keep;
  if (!saved) return false;
  if (CurrentPageKind() == 2) {
    tTabArray& tab = KcadTabs()[static_cast<size_t>(KcadCurrentPage())];
    // The page's segment number is held across the opening of the work base and written back.
    const int32_t segment = tab.SegmentNumber;
    // Opened without question or spare copy, since `askSave` is false.
    OpenOldBaseFile(p, NonameBaseFile(), false);
    tab.SegmentNumber = segment;
  }
  return true;
}

// False means a question was cancelled or a save failed. Pages closed up to then stay closed.
bool CloseAllButCurrent(TFViewPanel& p) {
  TFMod2D* m = Main();
  auto& tabs = KcadTabs();
  if (!m || tabs.size() < 2) return true;
  // Goes from the last page to the first, so deleting one does not shift the indexes still to be
  // visited.
  for (int32_t i = static_cast<int32_t>(tabs.size()) - 1; i >= 0; --i) {
    if (i == KcadCurrentPage()) continue;
    // A copy, not a reference: DeletePage removes the entry, and the file name is needed after
    // that.
    const tTabArray tab = tabs[static_cast<size_t>(i)];
    // A changed page is asked about first (its base is found by the page).
    int32_t segment = -1;
    const int32_t b = XbOpenedBases ? XbOpenedBases->FindPage(i, segment) : -1;
    tOpenedBase* opened = b >= 0 ? XbOpenedBases->GetItem(b) : nullptr;
    if (opened && opened->Base().Modified()) {
      const int answer = platform::MessageBox(
          FromUtf8("Проект \"") + tab.FileName + FromUtf8("\" был изменён. Сохранить?"), "",
          platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
      if (answer == platform::IDCANCEL) return false;
      if (answer == platform::IDYES) {
        tOpenedBase* saved = CurrentBase();
        XbOpenedBases->SetCurrent(opened);
        const int32_t keep = KcadCurrentPage();
        KcadCurrentPage() = i;
        const bool ok = SaveCurrentPage(p);
        KcadCurrentPage() = keep;
        XbOpenedBases->SetCurrent(saved);
        if (!ok) return false;
      }
    }
    const int32_t mi = XbOpenedModels ? XbOpenedModels->FindPage(i) : -1;
    tOpenedModel* model = mi >= 0 ? XbOpenedModels->GetItem(mi) : nullptr;
    if (model && model->Modified()) {
      const int answer = platform::MessageBox(
          FromUtf8("Модель \"") + model->FileName + FromUtf8("\" была изменена. Сохранить изменения?"), "",
          platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
      if (answer == platform::IDCANCEL) return false;
      // False, because the debugger holds the text of the page being shown. This model's lines
      // were kept in memory when its page was left.
      if (answer == platform::IDYES && (!NameNewModel(*model) || !WriteModel(*model, false))) return false;
    }
    m->DeletePage(i);
    KcadAddToReopenList(gReopen, tab.FileName, [](const std::string& f) { return platform::FileExists(f); });
  }
  // One page is left at this point, so its index is 0.
  KcadCurrentPage() = 0;
  m->TabCL.SetTabIndex(0);
  UpdateSaveAllState(p);
  return true;
}

// --- old bases ---

bool ImportOldBase(TFViewPanel& p, const std::string& file, bool quiet) {
  TFMod2D* m = Main();
  if (!m || !XbOpenedBases) return false;
  // The new format's file beside the old one: "plan.dog" gives "plan.sgb".
  std::string target = file.substr(0, file.find_last_of('.')) + ".sgb";
  if (!quiet && platform::FileExists(target)) {
    if (platform::MessageBox(FromUtf8("Файл \"") + target + FromUtf8("\" уже существует. Заменить его?"), "",
                             platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
      return false;
    // The project about to be replaced is kept as a backup, for "plan.sgb" as "plan.~sgb".
    BackupFile(target);
  }
  // Separates a file whose refusal was already explained to the user from other failures, which
  // get the general message here.
  bool refused = false;
  if (!OpenDogAsProject(p, file, &refused)) {
    if (refused) return false;  // said already
    platform::MessageBox(FromUtf8("Возникли ошибки при импорте из старого формата базы."), "",
                         platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  // Taken from the dialog, the project is written at once.
  tXMLBase& base = XbOpenedBases->GetCurrent()->Base();
  if (!ClearReadOnly(base.FileName())) return false;
  base.SaveToFile();
  // Written now, the project loses the " (*)" that OpenDogAsProject put on its tab.
  SetTabCaption(KcadCurrentPage(), SegmentCaption(base));
  UpdateSaveAllState(p);
  return true;
}

// Converts an old-format base into a new project on a page of its own. Nothing is written to a
// project file here, so the result is left marked as changed. `refused` may be null; when given,
// it tells that a message was already shown.
bool OpenDogAsProject(TFViewPanel& p, const std::string& file, bool* refused) {
  if (refused) *refused = false;
  TFMod2D* m = Main();
  if (!m || !XbOpenedBases) return false;
  using TOpenOldBase = uint8_t (*)(const ShortString* name);
  const auto open = reinterpret_cast<TOpenOldBase>(
      platform::GetProcAddress(platform::GetModuleHandle("Qel3.dll"), "OpenOldBase"));
  // Without the run-time's function or the file, the answer is false and no message is shown;
  // explaining it is left to the caller.
  if (!open || !platform::FileExists(file)) return false;
  // The old base is only read: the run-time opens a private copy, which leaving it may compact.
  std::string copy;
  // Path conversion and scratch naming can throw; an exception is turned into the plain answer
  // false, before a page has been added.
  try {
    std::error_code ec;
    const fs::path native(platform::NativePath(file));
    // A name of its own each time: an earlier copy may still be the run-time's open base.
    static int copies = 0;
    // The counter makes the names differ: "old1-plan.dog", then "old2-plan.dog" for the same file
    // opened again.
    const fs::path scratch = platform::ScratchPath("old" + std::to_string(++copies) + "-" + native.filename().string());
    fs::copy_file(native, scratch, fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
    // Turned back into the program's own form of path text, which is what the ShortString for the
    // run-time is built from.
    copy = platform::PathTextFromNative(scratch.string());
  } catch (const std::exception&) {
    return false;
  }
  const ShortString name(copy);
  // A longer path would not fit into the ShortString whole, so it is refused before the run-time
  // sees it.
  if (copy.size() > 255) return false;
  // Cleared first, so that a code found after the call comes from this opening and not from an
  // earlier error.
  ErrorByte = 0;
  if (!open(&name)) {

    const int code = ErrorByte;
    // A file that is no graphics base, or is of a newer version, gets the run-time's own text and
    // counts as refused. Other codes leave the message to the caller.
    if (code == err::vez::NotAGraphicsBase || code == err::vez::BaseVersionNewer) {
      platform::MessageBox(QelErrorText(kVezModuleIndex, code), "", platform::MB_OK | platform::MB_ICONERROR);
      if (refused) *refused = true;
    }
    // The error has been dealt with here and must not be taken for one of a later operation.
    ErrorByte = 0;
    return false;
  }
  p.Modelling = false;
  // The page comes before the conversion, because AddFromDog needs its number; a failed conversion
  // deletes it again.
  m->AddPageTab(true, true, "");
  const int32_t page = static_cast<int32_t>(KcadTabs().size()) - 1;
  KcadCurrentPage() = page;
  int32_t index = -1;
  try {
    tXBDogConverter::TModelAliases aliases;
    for (const tModelAlias& a : ModelAliases()) aliases.push_back({a.name, a.path, a.fullPath});
    index = XbOpenedBases->AddFromDog(file, page, nullptr, aliases);
  } catch (...) {
    // An exception counts like a refusal by index, so both take the one clean-up path below.
    index = -1;
  }
  if (index < 0) {
    m->DeletePage(page);
    return false;
  }
  tOpenedBase* opened = XbOpenedBases->GetItem(index);
  XbOpenedBases->SetCurrent(opened);
  tXMLBase& base = opened->Base();
  if (base.SegmentCount() > 0) base.SetCurrentSegment(base.SegmentAt(0));
  // Ties the root segment to the page, so FindPage can lead from the page back to this base.
  opened->AddLoadedSegment({"\\", page});
  // Loaded is true from the start: the base is in memory, and a later page switch must not try to
  // read it from a project file.
  KcadTabs()[static_cast<size_t>(page)] = {3, base.FileName(), "\\", 0, true};
  KcadXmlPage() = true;
  // Marked as changed at once, since the converted project has not been saved.
  SetTabCaption(page, SegmentCaption(base) + " (*)");
  p.DocumentName = base.FileName();
  // Keeps the trailing separator: "D:\p\plan.dog" gives "D:\p\". For a bare name the search fails,
  // npos + 1 wraps to 0 and the folder becomes empty.
  p.LastProjectFolder = file.substr(0, file.find_last_of("\\/") + 1);
  p.UpdateCaption();
  p.EnableProjectCommands(true);
  EnableSave(p, true, true);
  if (TFKigiDeb* d = KigiDeb()) d->ProgramChanged = false;
  if (TFLayer* layers = KcadLayers()) layers->RefreshLayers();
  // The tree loads the segment, which shows it; without a tree the drawing is fitted here.
  if (!RefillProjectTree()) p.ShowAllBtnClick();
  return true;
}

// --- opening ---

namespace {

// A stored block name that stays inside the blocks folder: no folder part, drive or "..".
bool PlainBlockName(const std::string& name) {
  return !name.empty() && name.find_first_of("\\/:") == std::string::npos && name != "." && name != "..";
}

// Shows a base that is already in the list on the given page. XbOpenedBases must exist. Callers
// that want a certain segment make it current beforehand.
void OpenSegmentOfBase(TFViewPanel& p, tOpenedBase& opened, int32_t page) {
  tXMLBase& base = opened.Base();
  XbOpenedBases->SetCurrent(&opened);
  // A segment chosen by the caller stays; a base without one starts with its first.
  if (!base.CurrentSegment() && base.SegmentCount() > 0) base.SetCurrentSegment(base.SegmentAt(0));
  KcadXmlPage() = true;
  SetTabCaption(page, SegmentCaption(base));
  p.DocumentName = base.FileName();
  p.LastProjectFolder = base.FileName().substr(0, base.FileName().find_last_of("\\/") + 1);
  p.UpdateCaption();
  p.EnableProjectCommands(true);
  p.Modelling = true;
  if (TFLayer* layers = KcadLayers()) layers->RefreshLayers();
  // Comes last: the refill loads and shows the current segment, so the base, the page flag and the
  // document name have to be set by then.
  RefillProjectTree();
}

}  // namespace

namespace {

// The object module lies beside its source: "blocks\a.kvr" gives "blocks\a.obj3", and a name
// without extension just gets ".obj3" added.
std::string ObjectFileOf(const std::string& file) {
  const size_t dot = file.find_last_of('.');
  const size_t slash = file.find_last_of("\\/");
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExt ? file.substr(0, dot) : file) + ".obj3";
}

// The block's text translated into its object module beside it; false (no module) on errors.
bool CompileBlock(const std::string& file, const std::vector<std::string>& block) {
  // A block of bare drawing statements is a subroutine with the drawing systems; one that is a
  // subroutine already is compiled as it stands.
  std::vector<std::string> lines;
  // Blank lines at the top are skipped, so that the first line with text decides whether the block
  // is a subroutine.
  const auto first = std::find_if(block.begin(), block.end(),
                                  [](const std::string& l) { return l.find_first_not_of(" \t") != std::string::npos; });
  std::string head = first == block.end() ? std::string() : DocumentsUpper(first->substr(first->find_first_not_of(" \t")));
  while (!head.empty() && (head.back() == ' ' || head.back() == '\t' || head.back() == '\r')) head.pop_back();
  // The word must stand alone or be followed by a blank: "sub" and "Sub Wall" match, "subend" does
  // not.
  const bool isSub = head == "SUB" || head.rfind("SUB ", 0) == 0;
  // The block's own lines go between this head and the closing "subend", so drawing statements
  // alone form a complete subroutine.
  if (!isSub) lines = {"sub", "system kgr", "system gps", "system dog"};
  lines.insert(lines.end(), block.begin(), block.end());
  if (!isSub) lines.emplace_back("subend");
  CTrans constants;
  TSTR t;
  constants.SetAnalizator(&t);
  TTransErrorList errors;
  // The translator keeps pointers to the error list and the lines, both of which live in this
  // function, so they must outlast TranslateProgram.
  t.ErrorList = &errors;
  t.Prepare(&lines, NameOnly(file), "");
  t.TranslateProgram();
  // On errors nothing is written, and a module made earlier is not touched here.
  if (t.ErrorCount != 0) return false;
  return t.SaveObjectModule(ObjectFileOf(file));
}

// A time that cannot be read gives 0, which is older than a block with a positive date, so such a
// file is written again.
double FileDateOf(const std::string& file) {
  platform::TLocalTime w;
  double date = 0;
  if (platform::FileLastWriteTime(file, w)) EncodeDateTime({w.Year, w.Month, w.Day, w.Hour, w.Minute, w.Second}, date);
  return date;
}

}  // namespace

// Writes the current base's blocks into the folder as source files and compiles them. The answer
// lists the files whose module was made in this call; blocks that were up to date or did not
// compile are absent. Without a current base it is empty.
std::vector<std::string> CompileProjectBlocks(const std::string& blocksDir) {
  std::vector<std::string> compiled;
  tOpenedBase* opened = CurrentBase();
  if (!opened) return compiled;
  tXMLBase& base = opened->Base();
  for (int32_t i = 0; i <= base.BlockHigh(); ++i) {
    const tXBBlockData* b = base.GetBlock(i);
    // A name from the document may not take the file out of the blocks folder.
    if (!b || !PlainBlockName(b->Name)) continue;
    const std::string file = KcadIncludeBackslash(blocksDir) + b->Name;
    // A file as new as the stored block stays; only its missing module is made.
    if (platform::FileExists(file) && FileDateOf(file) >= b->FileDate) {
      if (!platform::FileExists(ObjectFileOf(file)) && CompileBlock(file, b->Lines)) compiled.push_back(file);
      continue;
    }
    std::string text;
    for (const std::string& line : b->Lines) text += line + "\r\n";
    platform::ForceDirectories(blocksDir);
    {
      // Binary mode, so the CR LF built above reaches the file unchanged. A file that cannot be
      // opened is skipped and the other blocks go on.
      std::FILE* f = std::fopen(platform::NativePath(file).c_str(), "wb");
      if (!f) continue;
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    TDateTimeParts d;
    // The file takes the block's stored date, so the next opening compares block dates and not the
    // moment of writing. A block without a date leaves the time of writing.
    if (b->FileDate > 0 && DecodeDateTime(b->FileDate, d))
      platform::SetFileLastWriteTime(file, {d.Year, d.Month, d.Day, d.Hour, d.Minute, d.Second});
    if (CompileBlock(file, b->Lines)) compiled.push_back(file);
  }
  return compiled;
}

namespace {

// The segment of a stored path; a path whose last parts went gives the nearest segment above
// them, the root when nothing of it is left.
tXBSegmentData* SegmentByPath(const tXMLBase& base, std::string path) {
  // A result of 0 or less means not found. For "\A\B\C" with B and C gone the loop tries "\A\B",
  // then "\A", and stops there.
  int32_t id = base.FindSegmentIdByPath(path);
  while (id <= 0) {
    const size_t cut = path.find_last_of('\\');
    if (cut == std::string::npos) {
      // A path without a separator has no level above it, so the root, id 1, is taken.
      id = 1;
      break;
    }
    path.erase(cut);
    // Cutting the last part of "\A" leaves nothing; the root is written "\", and the loop ends
    // with it at the latest.
    if (path.empty()) path = "\\";
    id = base.FindSegmentIdByPath(path);
    if (path == "\\" && id <= 0) id = 1;
  }
  return base.FindSegment(id);
}

}  // namespace

// Shows a segment of a project file on a page. The page's entry must already be in KcadTabs();
// `addTab` says whether its tab is still to be made. On false the caller undoes what it added.
bool OpenProjectFile(TFViewPanel& p, const std::string& file, const std::string& path, bool addTab, int32_t page) {
  TFMod2D* m = Main();
  if (!m || !XbOpenedBases) return false;
  const std::string segmentPath = KcadSegmentPath(path);
  // One base serves a file however many pages show it, so changes made on one page are those of
  // the other, and a second page just adds its segment to the list.
  int32_t index = XbOpenedBases->FindByFileName(file);
  if (index < 0) {
    if (!ClearReadOnly(file)) return false;
    try {
      index = XbOpenedBases->OpenFile(file, segmentPath, nullptr, page);
    } catch (...) {
      return false;
    }
    // Made current before the next line, because CompileProjectBlocks works on the current base.
    XbOpenedBases->SetCurrent(XbOpenedBases->GetItem(index));
    CompileProjectBlocks(KcadFolders().BlocksDir);
  } else {
    XbOpenedBases->GetItem(index)->AddLoadedSegment({segmentPath, page});
  }
  tOpenedBase& opened = *XbOpenedBases->GetItem(index);
  tXBSegmentData* segment = SegmentByPath(opened.Base(), segmentPath);
  // Neither the stored path nor the root led to a segment, so there is nothing to show.
  if (!segment) return false;
  opened.Base().SetCurrentSegment(segment);
  // The second argument is false where the caller has already added the page's entry to
  // KcadTabs(), unlike the calls that make a new page.
  if (addTab) m->AddPageTab(true, false, "");
  // Shown again later by its number.
  if (page >= 0 && page < static_cast<int32_t>(KcadTabs().size()))
    KcadTabs()[static_cast<size_t>(page)].SegmentNumber = segment->Id();
  OpenSegmentOfBase(p, opened, page);
  return true;
}

// False when the dialog was cancelled or the file could not be opened. A model file is handed to
// the view hooks and answered with true.
bool OpenWithDialog(TFViewPanel& p) {
  TFMod2D* m = Main();
  if (!m) return false;
  p.AbortButtonClick();
  platform::TFileDialogRequest r;
  r.Title = FromUtf8("Открытие графической базы");
  r.Filter = FromUtf8("Графическая база КавроКАД 3.3 (*.sgb)|*.sgb|Графическая база КАВРО (*.dog)|*.dog|"
                      "Модель (*.s)|*.s|Все файлы (*.*)|*.*");
  r.DefaultExt = "sgb";
  r.InitialDir = p.LastProjectFolder;
  // The filters count from 1 in the order above: 1 a project, 2 an old base, 3 a model, 4 any
  // file. The dialog changes it to the user's choice.
  int filter = 1;
  const auto file = platform::RunFileDialog(r, filter);
  if (!file) return false;
  // A name whose extension says what it is opens as that, whatever filter was shown.
  const std::string ext = DocumentsUpper(file->substr(std::min(file->size(), file->rfind('.'))));
  if (ext == ".DOG") filter = 2;
  if (ext == ".S") filter = 3;
  if (filter == 3) {
    KcadXmlPage() = false;
    for (const TKcadViewHooks& h : KcadViewHookList())
      if (h.ModelOpened) h.ModelOpened(*file);
    return true;
  }
  // The table's length and the current page are remembered so that a failed opening can be undone
  // below.
  const size_t before = KcadTabs().size();
  const int32_t remembered = KcadCurrentPage();
  bool opened = false;
  if (filter == 2) {
    opened = ImportOldBase(p, *file, false);
  } else if (const int shown = m->FindPageByFile(*file); shown >= 0) {
    // A project a page already shows (restored from the last session, or opened before) is
    // that page, not a second one beside it.
    m->TabCL.SetTabIndex(shown);
    KcadCurrentPage() = shown;
    return true;
  } else {
    // The entry goes in before the opening, since OpenProjectFile stores the segment's number in
    // it and makes just the tab.
    KcadTabs().push_back({3, *file, "\\", 0, false});
    const int32_t page = static_cast<int32_t>(KcadTabs().size()) - 1;
    KcadCurrentPage() = page;
    opened = OpenProjectFile(p, *file, "\\", true, page);
    if (opened) KcadTabs()[static_cast<size_t>(page)].Loaded = true;
  }
  if (!opened) {
    // A failed open leaves the page table and the current page as they were.
    while (KcadTabs().size() > before) m->DeletePage(static_cast<int>(KcadTabs().size()) - 1);
    KcadCurrentPage() = remembered;
    m->TabCL.SetTabIndex(remembered);
  }
  return opened;
}

// False when there is no such page or the user cancelled the question. A table of one page is not
// emptied: its entry is filled with a new project.
bool CloseCurrentPage(TFViewPanel& p) {
  TFMod2D* m = Main();
  auto& tabs = KcadTabs();
  const int32_t page = KcadCurrentPage();
  if (!m || page < 0 || page >= static_cast<int32_t>(tabs.size())) return false;
  if (!QuerySaveCurrent(p)) return false;
  // Copied now, because the entry is overwritten or removed before the name goes into the reopen
  // list.
  const std::string file = tabs[static_cast<size_t>(page)].FileName;
  // Nothing of the closing page is stored again when the next one is shown.
  if (XbOpenedBases) XbOpenedBases->SetCurrent(nullptr);
  if (tabs.size() == 1) {
    // The closed page's base leaves the list before the new one takes page 0.
    if (XbOpenedBases) XbOpenedBases->ClosePage(page);
    // The last page becomes a new, empty project.
    p.Modelling = false;
    tabs[0] = {3, MakeNewProjectName(), "\\", 0, false};
    std::vector<tXBKavroFont> fonts;
    // The same numbering as in MakeProjectBase: font 1 from Name[0] up to font 10 from Name[9].
    for (int i = 0; i < 10; ++i) fonts.push_back({i + 1, p.FontTable.Name[i].Str(), 0});
    if (XbOpenedBases) {
      const int32_t index = XbOpenedBases->AddNew(tabs[0].FileName, 0, nullptr, std::move(fonts));
      OpenSegmentOfBase(p, *XbOpenedBases->GetItem(index), 0);
    }
    tabs[0].Loaded = true;
  } else {
    m->RemoveCurrentPageTab();
    if (XbOpenedBases) {
      int32_t segment = -1;
      // Read after the removal, so this is the base of the page that has become current in place
      // of the closed one.
      const int32_t b = XbOpenedBases->FindPage(KcadCurrentPage(), segment);
      if (b >= 0) XbOpenedBases->SetCurrent(XbOpenedBases->GetItem(b));
    }
  }
  KcadAddToReopenList(gReopen, file, [](const std::string& f) { return platform::FileExists(f); });
  KcadStorePageList();
  UpdateSaveAllState(p);
  return true;
}

// The other pages go first and the current one last, which leaves one page with a new empty
// project. A cancelled question stops the sequence where it stands.
bool CloseAllPages(TFViewPanel& p) {
  if (!CloseAllButCurrent(p) || !CloseCurrentPage(p)) return false;
  if (TFKigiDeb* d = KigiDeb()) {
    d->ProgramChanged = false;
    d->SetLines({});
  }
  p.ShowAllBtnClick();
  return true;
}

std::vector<std::string> BuildReopenList() {
  // Files open on a page leave the list; the later ones move up.
  std::vector<std::string> kept;
  for (const std::string& f : gReopen) {
    if (f.empty()) continue;
    // Open pages are matched by file name without regard to letter case.
    const bool open = std::any_of(KcadTabs().begin(), KcadTabs().end(),
                                  [&](const tTabArray& t) { return DocumentsUpper(t.FileName) == DocumentsUpper(f); });
    if (!open) kept.push_back(f);
  }
  // The stored list itself is replaced, not just the answer, so a file that is open now comes back
  // into it when its page is closed.
  gReopen = {};
  for (size_t i = 0; i < kept.size() && i < gReopen.size(); ++i) gReopen[i] = kept[i];
  return kept;
}

// The question about the current page comes before the file is looked for, so a cancel leaves
// things as they are. A failed opening removes the added page and puts the current index back.
bool ReopenFile(TFViewPanel& p, const std::string& file) {
  if (!QuerySaveCurrent(p)) return false;
  if (!platform::FileExists(file)) {
    platform::MessageBox(FromUtf8("Файл \"") + file + FromUtf8("\" не найден!"), "",
                         platform::MB_OKCANCEL | platform::MB_ICONERROR);
    return false;
  }
  TFMod2D* m = Main();
  if (!m) return false;
  const std::string upper = DocumentsUpper(file);
  // Tested before ".S", because ".SGB" contains ".S" and a project would otherwise be opened as a
  // model.
  if (upper.find(".SGB") != std::string::npos) {
    const size_t before = KcadTabs().size();
    const int32_t remembered = KcadCurrentPage();
    KcadTabs().push_back({3, file, "\\", 0, false});
    const int32_t page = static_cast<int32_t>(KcadTabs().size()) - 1;
    KcadCurrentPage() = page;
    const bool ok = OpenProjectFile(p, file, "\\", true, page);
    if (ok) {
      // Indexed anew: the opening may have changed the table since the entry was added.
      KcadTabs()[static_cast<size_t>(page)].Loaded = true;
      return true;
    }
    while (KcadTabs().size() > before) m->DeletePage(static_cast<int>(KcadTabs().size()) - 1);
    KcadCurrentPage() = remembered;
    return false;
  }
  if (upper.find(".S") != std::string::npos) {
    for (const TKcadViewHooks& h : KcadViewHookList())
      if (h.ModelOpened) h.ModelOpened(file);
    return true;
  }
  return false;
}

// --- program files ---

bool SaveModelAsProgram(TFViewPanel&, bool kmd) {
  // The program and its parameters come from the debugger, whichever page it belongs to; without a
  // debugger there is nothing to write.
  TFKigiDeb* d = KigiDeb();
  if (!d) return false;
  platform::TFileDialogRequest r;
  r.Save = true;
  r.Options |= platform::OFN_OVERWRITEPROMPT;
  if (kmd) {
    r.Title = FromUtf8("Запись геометрической модели в формате KMD");
    r.Filter = "KAVRO source model file|*.kvr";
    r.DefaultExt = "kvr";
  } else {
    r.Title = FromUtf8("Запись геометрической модели в формате Kavro");
    r.Filter = "KAVRO-3 source file (*.kvrw)|*.kvrw|KAVRO-2 source file (*.kvr)|*.kvr";
    r.DefaultExt = "kvrw";
  }
  int filter = 1;
  const auto file = platform::RunFileDialog(r, filter);
  if (!file) return false;
  // A name whose extension says what it is opens as that, whatever filter was shown.
  const std::string ext = DocumentsUpper(file->substr(std::min(file->size(), file->rfind('.'))));
  if (ext == ".DOG") filter = 2;
  if (ext == ".S") filter = 3;
  TProgramFileOptions options;
  options.AsSub = kmd;
  options.KavroSub = KcadSetUp().KavroSub;
  // GetWorldWindow gives x1, x2, y1, y2, while the options keep x1, y1, x2, y2; hence the index
  // order 0, 2, 1, 3. Without a view the options keep their defaults.
  if (TKcadEditor* e = KcadEditor(); e && e->Dog && e->Dog->View)
    e->Dog->View->GetWorldWindow(options.Window[0], options.Window[2], options.Window[1], options.Window[3]);
  std::string error;
  // True for the KMD form and for the first filter, *.kvrw; the *.kvr filter gives false.
  const bool wide = kmd || filter == 1;
  if (!WriteProgramFile(*file, d->Parameters, d->Lines(), options, wide, error)) {
    platform::MessageBox(error, "", platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  return true;
}

// --- export ---

std::optional<std::string> AskExportName(const std::string& extension, const std::string& filter,
                                         const std::string& proposed) {
  platform::TFileDialogRequest r;
  r.FileName = proposed;
  r.Save = true;
  r.Title = FromUtf8("Имя экспортируемого файла");
  r.Filter = filter;
  r.DefaultExt = extension;
  r.Options |= platform::OFN_OVERWRITEPROMPT;
  return platform::RunFileDialog(r);
}

bool ExportWMFFile(TFViewPanel& p, const std::string& file) {
  platform::HMODULE lib = platform::GetModuleHandle("Qel3.dll");
  // Without the library each lookup gives null, so the single test below covers a missing library
  // and a missing function.
  const auto fn = [lib](const char* name) { return lib ? platform::GetProcAddress(lib, name) : nullptr; };
  const auto getPrintGr = reinterpret_cast<void* (*)()>(fn("GetPrintGr"));
  const auto getPrintTr = reinterpret_cast<void* (*)()>(fn("GetPrintTr"));
  const auto getWmfGr = reinterpret_cast<void* (*)()>(fn("GetWMFGr"));
  const auto initPrint = reinterpret_cast<void (*)()>(fn("ApIInit_Print"));
  const auto initKcad = reinterpret_cast<void (*)()>(fn("ApIInit_KCAD"));
  const auto toWmf = reinterpret_cast<void (*)(void*, const char*, int32_t, int32_t)>(fn("QELSwithToWMF"));
  const TKcadRuntime& rt = KcadRuntime();
  // Tested before the run-time's printing state is touched, so a missing function leaves the
  // screen set-up as it was.
  if (!getPrintGr || !getPrintTr || !getWmfGr || !initPrint || !initKcad || !toWmf || !rt.OutSegmToKCAD) return false;
  // The printing view's metafile twin records.
  auto* view = static_cast<TKGRView*>(getWmfGr());
  getPrintTr();
  if (!view) return false;
  // Switches the run-time to printing; initKcad near the end switches it back. A return added
  // between the two would leave the editor in the printing state.
  initPrint();
  const tSetUpRec& s = KcadSetUp();
  view->SetSize(s.WMF_X + 1, s.WMF_Y + 1);
  view->ResetViewport();
  // The height goes before the width here, the reverse of SetSize above.
  toWmf(view, file.c_str(), s.WMF_Y + 1, s.WMF_X + 1);
  // The settings' colour output and line widths of the four line types.
  view->colorOutput = s.WMF_InColor;
  // The pen widths exist in the metafile view alone, so another kind of view keeps its own lines.
  if (auto* wmf = dynamic_cast<TKGRViewWMF*>(view))
    for (int i = 0; i < 4; ++i) wmf->metafilePenWidths[i] = s.WMF_Lines[static_cast<size_t>(i)];
  view->RebindBufferPen();
  view->SetPenColorIndex(0);
  view->LockScreen();
  // The window used when no drawing view is there to ask: 420 wide and 300 high from the origin.
  double x1 = 0, x2 = 420, y1 = 0, y2 = 300;
  if (TKcadEditor* e = KcadEditor(); e && e->Dog && e->Dog->View) e->Dog->View->GetWorldWindow(x1, x2, y1, y2);
  // Takes both coordinates of one corner, then of the other, where GetWorldWindow fills x1, x2,
  // y1, y2.
  view->SetWindowKeepAspect(x1, y1, x2, y2);
  view->UnlockScreen();
  // Draws the segment into the prepared view; size, colours, pens and window have to be set by
  // now.
  rt.OutSegmToKCAD(0, 0, -1, {});
  toWmf(view, "", 0, 0);
  getPrintGr();
  getPrintTr();
  initKcad();
  p.ButtonRefreshClick();
  platform::MessageBox(FromUtf8("Экспорт закончен."), "", platform::MB_OK | platform::MB_ICONINFORMATION);
  return true;
}

// --- export ---

namespace {

// The graphics flags in the option record's order: PF .. Sher, Cut, Crk, Arc, Box, spare, Text,
// Hatch.
void OptionKinds(const tSetUpRec& s, uint8_t* kinds) {
  // F_Dog's first three flags move behind the next ten: kinds[0] comes from F_Dog[3], kinds[9]
  // from F_Dog[12], kinds[10] from F_Dog[0], and from 13 on the indexes agree. `kinds` must have
  // room for 17 bytes.
  static constexpr int kOrder[17] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 1, 2, 13, 14, 15, 16};
  for (int i = 0; i < 17; ++i) kinds[i] = s.F_Dog[static_cast<size_t>(kOrder[i])] ? 1 : 0;
}

}  // namespace

bool ExportDXFFile(const std::string& file) {
  using TDoExportDxf = int32_t (*)(const ShortString*, const ShortString*, uint8_t, double, double, double, double,
                                   int32_t, uint8_t, int32_t, uint8_t, int32_t, uint8_t, int32_t, const uint8_t*);
  // The cast takes the signature on trust: the parameter list above has to match the library's
  // function in order and width, and the compiler cannot check it.
  const auto dxf = reinterpret_cast<TDoExportDxf>(
      platform::GetProcAddress(platform::GetModuleHandle("Qel3.dll"), "doExportDXF"));
  if (!dxf) return false;
  const tSetUpRec& s = KcadSetUp();
  uint8_t kinds[17];
  OptionKinds(s, kinds);
  const ShortString name(file), none("");
  // A result of 0 is success; another value brings up the message and false.
  const int32_t code = dxf(&name, &none, 0, 0, 0, 0, 0, s.dxfExpTol, s.F_KigiPoint, s.C_KigiPoint, s.F_KigiCrk,
                           s.C_KigiCrk, s.F_KigiPF, s.C_KigiPF, kinds);
  if (code != 0) {
    platform::MessageBox(FromUtf8("Ошибка экспорта в файл ") + file, "", platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  return true;
}

// Built at its first use, so handlers can be put in during static initialisation, whatever the
// order of the source files.
TKcadExchangeCommands& KcadExchangeCommands() {
  static TKcadExchangeCommands commands;
  return commands;
}

std::optional<std::string> AskSegmentExportName(const std::string& extension, const std::string& filter) {
  // The proposed name comes from the tree's selected node; without that handler the dialog starts
  // with an empty name.
  const auto& proposed = KcadExchangeCommands().SelectedNodeFileName;
  return AskExportName(extension, filter, proposed ? proposed() : std::string());
}

bool ExportIGESFile(const std::string& file) {
  const auto& iges = KcadExchangeCommands().ExportIges;
  // A missing exporter is given the code that selects the file-creation message below; other codes
  // except 0 bring the message about an undefined error.
  const int code = iges ? iges(file) : 137;
  if (code == 0) return true;
  platform::MessageBox(code == 137 ? FromUtf8("Ошибка создания файла экспорта!") : FromUtf8("Неопределённая ошибка экспорта!"),
                       "", platform::MB_OK | platform::MB_ICONWARNING);
  return false;
}

bool ImportDXFClick() {
  const auto& import = KcadExchangeCommands().ImportDxf;
  // Without an installed importer the command does nothing and shows no message.
  if (!import) return false;
  const bool done = import();
  // The import may define layers; the form shows them even when the run stopped half way.
  if (TFLayer* f = KcadLayers()) f->RefreshLayers();
  return done;
}

void ExportXMLFile(const std::string& file) {
  // Without the library's function the command does nothing. The call reports no result, so
  // nothing is shown to the user about its outcome.
  if (!gExportXml) return;
  const tSetUpRec& s = KcadSetUp();
  uint8_t kinds[17];
  OptionKinds(s, kinds);
  const ShortString name(file);
  gExportXml(&name, s.F_KigiPoint, s.C_KigiPoint, s.F_KigiCrk, s.C_KigiCrk, s.F_KigiPF, s.C_KigiPF, kinds);
}

// --- switching pages ---

namespace {

// The segment the page shows by its number (the tab's segment id), else by the path the base
// keeps for the page; false when the base has no such segment.
bool OpenPageSegment(TFViewPanel& p, tOpenedBase& opened, int32_t loaded, int32_t page) {
  tXMLBase& base = opened.Base();
  const tTabArray& tab = KcadTabs()[static_cast<size_t>(page)];
  // Segment ids are positive, so 0 in the tab means that none was stored. The id is tried first
  // because OpenProjectFile recorded it for this page.
  tXBSegmentData* segment = tab.SegmentNumber > 0 ? base.FindSegment(tab.SegmentNumber) : nullptr;
  if (!segment && loaded >= 0) {
    tLoadedSegment s;
    opened.GetLoadedSegment(loaded, s);
    const int32_t id = base.FindSegmentIdByPath(s.Path);
    segment = id > 0 ? base.FindSegment(id) : nullptr;
    // When the stored path leads nowhere either, the base's first segment is shown instead of
    // failing the page.
    if (!segment && base.SegmentCount() > 0) segment = base.SegmentAt(0);
  }
  if (!segment) return false;
  base.SetCurrentSegment(segment);
  OpenSegmentOfBase(p, opened, page);
  return true;
}

// The model's text into the debugger: the one kept in memory since the page was left, else the
// file's.
void ShowModel(TFViewPanel& p, tOpenedModel& model) {
  TFKigiDeb* d = KigiDeb();
  bool opener = false;
  // True when at least one hook can open a model file; it decides whether the file has to be read
  // here.
  for (const TKcadViewHooks& h : KcadViewHookList()) opener = opener || h.ModelOpened;
  if (model.Lines.empty() && opener) {
    // First shown: opened as any model file is.
    for (const TKcadViewHooks& h : KcadViewHookList())
      if (h.ModelOpened) h.ModelOpened(model.FileName);
  } else if (d) {
    std::string bytes;
    // Lines kept in memory win over the file, since they may hold changes that were not saved.
    if (model.Lines.empty() && platform::ReadNativeFile(platform::NativePath(model.FileName), bytes)) {
      // Splits at LF and drops a CR before it: "a\r\nb" gives "a" and "b". A line end at the very
      // end of the file adds no empty line, because the loop stops there.
      for (size_t from = 0; from < bytes.size();) {
        size_t at = bytes.find('\n', from);
        if (at == std::string::npos) at = bytes.size();
        std::string line = bytes.substr(from, at - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        model.Lines.push_back(std::move(line));
        from = at + 1;
      }
    }
    TModelText text;
    std::string error;
    if (model.Lines.empty()) {
      // A new model: nothing to show.
    } else if (!ParseModelText(model.Lines, text, error)) {
      platform::MessageBox(error, "", platform::MB_ABORT | platform::MB_ICONERROR);
    } else {
      d->Parameters = text.Parameters;
      // The parameters are computed before the program runs, since the run may use their values.
      d->Parameters.EvaluateRows();
      d->SetLines(text.Program);
      d->RunProgram(true);
    }
  }
  // Set last, after the text has been put in, so it reflects the model: one with unsaved changes
  // shows as changed again when its page returns.
  if (d) d->ProgramChanged = model.Modified();
  p.DocumentName = model.FileName;
  p.UpdateCaption();
}

}  // namespace

void StoreCurrentPage(TFViewPanel& p) {
  (void)p;
  const int32_t page = KcadCurrentPage();
  if (page < 0 || page >= static_cast<int32_t>(KcadTabs().size())) return;
  const tTabArray& tab = KcadTabs()[static_cast<size_t>(page)];
  // A page that was not loaded has put nothing into the debugger, so there is no text of its to
  // store.
  if (tab.Kind == 3 && tab.Loaded) {
    StoreProgramIntoPage(false);
    return;
  }
  TFKigiDeb* d = KigiDeb();
  tOpenedModel* model = CurrentModel();
  // The current model must belong to this very page; otherwise the debugger's text would overwrite
  // another model's lines.
  if (tab.Kind != 2 || !d || !model || model->Page != page) return;
  // Kept in memory: writing the model to its file is the saving commands' business.
  model->Lines = BuildModelText(d->Parameters, d->Lines());
  // An already marked model is not marked again, which spares a needless change notice.
  if (d->ProgramChanged && !model->Modified()) model->SetModified(true);
}

// Shows the page of the selected tab. The steps keep their order: the old page is stored, the
// shared state emptied, and then the new page loaded into it. False means that the page could not
// be shown.
bool ActivateCurrentPage(TFViewPanel& p) {
  TFMod2D* m = Main();
  if (!m) return false;
  // 1. The page being left.
  p.AbortButtonClick();
  // The tab control already stands on the new tab, but KcadCurrentPage() still names the old page,
  // so the debugger's text goes where it belongs.
  StoreCurrentPage(p);
  if (TFKigiDeb* d = KigiDeb()) {
    // Emptied after the storing above, so nothing of the old page shows if the new one has no
    // program or fails to load.
    d->SetLines({});
    d->Parameters.Clear();
    d->ProgramChanged = false;
  }
  KigiClearGeometryTables();
  if (const auto& reset = KcadModelLibrary().ResetRunState) reset();
  // 2.
  const int32_t page = m->TabCL.TabIndex();
  KcadCurrentPage() = page;
  if (page < 0 || page >= static_cast<int32_t>(KcadTabs().size())) return false;
  // 3. A page whose file went meanwhile.
  {
    const tTabArray& tab = KcadTabs()[static_cast<size_t>(page)];
    // A page with a generated name has no file yet and stays; so does the last remaining tab, as
    // the editor keeps at least one.
    if (!platform::FileExists(tab.FileName) && !IsNewPageName(page) && m->TabCL.Tabs.size() > 1) {
      m->RemoveCurrentPageTab();
      return true;
    }
  }
  bool shown = true;
  tTabArray& tab = KcadTabs()[static_cast<size_t>(page)];
  if (tab.Kind == 3 && XbOpenedBases) {
    // 4. A project page.
    p.Modelling = false;
    p.EnableProjectCommands(true);
    if (tab.Loaded) {
      int32_t loaded = -1;
      // `loaded` receives the index of the page's segment in the base's list, which
      // OpenPageSegment uses when the tab holds no usable id.
      const int32_t b = XbOpenedBases->FindPage(page, loaded);
      if (b >= 0) {
        XbOpenedBases->SetCurrent(XbOpenedBases->GetItem(b));
        shown = OpenPageSegment(p, *XbOpenedBases->GetItem(b), loaded, page);
      }
    } else if (!platform::FileExists(tab.FileName) && IsNewProjectName(tab.FileName)) {
      // Nobody asked for it (the start page, a page of the list): nothing to save until changed.
      MakeProjectBase(p, page);
      if (tOpenedBase* made = CurrentBase()) {
        // MakeProjectBase leaves the save buttons enabled; with the change flag cleared and the
        // states worked out again, an untouched start page does not ask to be saved.
        made->Base().ClearModified();
        SetTabCaption(page, SegmentCaption(made->Base()));
      }
      UpdateSaveAllState(p);
    } else {
      // The tab exists already, so no new one is added; the segment is found by the path stored
      // with the page.
      shown = OpenProjectFile(p, tab.FileName, tab.SegmentName, false, page);
      // The table is indexed anew rather than through `tab`, because the opening lies in between.
      KcadTabs()[static_cast<size_t>(page)].Loaded = true;
    }
    if (shown) ProgramFromSegment();
    if (XbOpenedModels) XbOpenedModels->SetCurrent(nullptr);
    tOpenedBase* current = CurrentBase();
    // Replaces whatever the steps above left in the button with the base's real state.
    if (TKtToolButton* b = p.Button("saveToolButton")) b->Enabled = current && current->Base().Modified();
  } else if (tab.Kind == 2 && XbOpenedModels) {
    // 5. A model page.
    KcadXmlPage() = false;
    p.Modelling = true;
    p.EnableProjectCommands(false);
    int32_t index = tab.Loaded ? XbOpenedModels->FindPage(page) : -1;
    // A page shown for the first time, or one whose model is not in the list, gets an entry now;
    // its text is loaded by ShowModel.
    if (index < 0) index = XbOpenedModels->Add(tab.FileName, page, KcadModelChanged, nullptr);
    tOpenedModel* model = XbOpenedModels->GetItem(index);
    XbOpenedModels->SetCurrent(model);
    tab.Loaded = true;
    ShowModel(p, *model);
    if (XbOpenedBases) XbOpenedBases->SetCurrent(nullptr);
    RefillProjectTree();
    if (TKtToolButton* b = p.Button("saveToolButton")) b->Enabled = model->Modified();
  }
  // 6.
  const TKtToolButton* save = p.Button("saveToolButton");
  // The menu item copies the button, so the two agree whichever kind of page was shown.
  if (TViewMenuItem* i = p.MenuItem("miSaveProject")) i->Enabled = save && save->Enabled;
  KcadDebuggerState().PageSwitchRequest = false;
  return shown;
}

// --- in the editor ---

namespace {

// These own the lists when this code made them. They stay empty when the editor brought its own,
// and the global pointers then lead elsewhere.
std::unique_ptr<tOpenedBases> gBases;
std::unique_ptr<tOpenedModels> gModels;

// Registers callbacks and nothing more. The editor and its panel do not exist yet at this time, so
// whatever needs them is done inside Created.
void InstallDocuments() {
  TKcadViewHooks hooks;
  hooks.Order = 40;  // after the view panel
  hooks.Created = [] {
    // What the drawing panel draws is the project's change at once: the tab is marked and
    // "Сохранить" is enabled.
    if (TFKigiDeb* d = KigiDeb()) d->OnDrawingStep = [] { StoreProgramIntoPage(false); };
    gExportXml = reinterpret_cast<TDoExportXml>(
        platform::GetProcAddress(platform::GetModuleHandle("Qel3.dll"), "doExportXML"));
    // The opened documents' lists, unless the editor made them.
    if (!XbOpenedBases) {
      gBases = std::make_unique<tOpenedBases>(KcadModelChanged);
      XbOpenedBases = gBases.get();
    }
    if (!XbOpenedModels) {
      gModels = std::make_unique<tOpenedModels>(KcadModelChanged);
      XbOpenedModels = gModels.get();
    }
    TFViewPanel* p = KcadViewPanel();
    // Without a view panel there is nothing to connect, but the document lists made above remain
    // usable.
    if (!p) return;
    if (TKcadEditor* e = KcadEditor(); e && e->Main) {
      // A script's press names a menu item by its caption too ("Экспорт WMF").
      e->Main->PressOther = [p, next = e->Main->PressOther](const std::string& caption) {
        // The handler installed earlier is kept in `next` and gets the captions that the menu does
        // not know.
        return p->ChooseMenuItemByCaption(caption) || (next && next(caption));
      };
    }
    if (TKcadEditor* e = KcadEditor(); e && e->Main) {
      TFMod2D& m = *e->Main;
      m.ActivatePage = [p] { return ActivateCurrentPage(*p); };
      m.StorePage = [p] { StoreCurrentPage(*p); };
      // A base-point mode belongs to the page it was started on, so it ends before the tab
      // changes.
      m.TabCL.OnChanging = [p](TKtTabControl&, bool&) { p->EndBasePointMode(); };
      m.TabCL.OnLBDblClick = [p](TKtTabControl&) {
        // Goes through the command handler, read at the moment of the click, so handlers added
        // later take part too.
        if (p->OtherCommand) p->OtherCommand("ClosePageBtn");
      };
      m.TabCL.MouseUpHandler = [p, &m](platform::TMouseButton button, unsigned, int x, int y) {
        if (button != platform::mbRight) return;
        // The event brings coordinates within the tab control, while the popup menu is placed on
        // the screen.
        const platform::TPoint at = m.TabCL.ScreenPoint(x, y);
        p->PopupMenu("tabPopupMenu", at.x, at.y);
      };
    }
    p->RecentFiles = [] { return BuildReopenList(); };
    p->OpenRecent = [p](const std::string& file) { ReopenFile(*p, file); };
    // The capture copies the earlier handler before the assignment replaces it. Commands not named
    // in the chain below go on to it, so handlers can be stacked.
    p->OtherCommand = [p, next = p->OtherCommand](std::string_view command) {
      if (command == "NewBtn") NewProjectPage(*p);
      else if (command == "TB_NewModel") NewModelPage(*p);
      else if (command == "SaveModel") ModelSaveQuestion(*p, false);
      else if (command == "SaveModelAsKavro") SaveModelAsProgram(*p, false);
      else if (command == "SaveModelAsKMD") SaveModelAsProgram(*p, true);
      else if (command == "OpenBtn") OpenWithDialog(*p);
      else if (command == "ClosePageBtn") CloseCurrentPage(*p);
      else if (command == "ExportWMF") {
        // A cancelled name dialog gives nullopt and nothing is exported; the other exports below
        // work the same way.
        if (const auto f = AskSegmentExportName("wmf", "Windows Metafile (*.wmf)|*.wmf")) ExportWMFFile(*p, *f);
      } else if (command == "ExportDXF") {
        if (const auto f = AskSegmentExportName("dxf", "Drawing Interchange Format (*.dxf)|*.dxf")) ExportDXFFile(*f);
      } else if (command == "ExportIGES") {
        if (const auto f = AskSegmentExportName(
                "igs", "Initial Graphic Exchange Specification (*.igs;*.iges)|*.igs;*.iges"))
          ExportIGESFile(*f);
      } else if (command == "exportXML") {
        if (const auto f = AskSegmentExportName("xml", "Extensible Markup Language (*.xml)|*.xml")) ExportXMLFile(*f);
      } else if (command == "ImportDXF") {
        ImportDXFClick();
      }
      else if (command == "saveToolButton") SaveCurrentPage(*p);
      else if (command == "saveAllToolButton") SaveAll(*p);
      else if (command == "SaveProjectAs") SaveProjectAs(*p);
      else if (command == "CloseAllButCurrent") CloseAllButCurrent(*p);
      else if (command == "CloseAllPages") CloseAllPages(*p);
      else if (command == "ActivateCurrentPage") ActivateCurrentPage(*p);
      else if (command == "OpenOldBaseFile") OpenOldBaseFile(*p, KcadProjectTree().BaseFile, false);
      else if (next) next(command);
    };
  };
  hooks.BaseOpened = [](const std::string& file) {
    // From the last dot on; a name without one gives an empty extension, which the test below
    // turns away.
    const std::string ext = DocumentsUpper(file.substr(std::min(file.size(), file.find_last_of('.') == std::string::npos
                                                                          ? file.size()
                                                                          : file.find_last_of('.'))));
    TFViewPanel* p = KcadViewPanel();
    // False leaves the file to others; this hook takes old-format bases alone.
    if (!p || (ext != ".DOG" && ext != ".VEZ")) return false;
    // A refused file is taken too: it gets no page of its own.
    bool refused = false;
    return OpenDogAsProject(*p, file, &refused) || refused;
  };
  hooks.QueryClose = [] {
    TFViewPanel* p = KcadViewPanel();
    if (!p) return true;
    // The answer decides whether the editor may close.
    return QuerySaveAllOnQuit(*p);
  };
  hooks.Freeing = [] {
    if (TKcadEditor* e = KcadEditor(); e && e->Main) {
      // The callbacks hold plain pointers to the panel and the main window, so they are taken off
      // before those objects go.
      e->Main->ActivatePage = nullptr;
      e->Main->StorePage = nullptr;
      e->Main->TabCL.OnChanging = nullptr;
      e->Main->TabCL.OnLBDblClick = nullptr;
      e->Main->TabCL.MouseUpHandler = nullptr;
    }
    // The global pointer is cleared first and the list destroyed after it, so it does not point at
    // freed memory. A list that belongs to the editor is left alone.
    if (XbOpenedBases == gBases.get()) XbOpenedBases = nullptr;
    if (XbOpenedModels == gModels.get()) XbOpenedModels = nullptr;
    gBases.reset();
    gModels.reset();
  };
  KcadAddViewHooks(std::move(hooks));
}

// The comma expression runs InstallDocuments while the program's static objects are set up; the
// constant itself is not read, it exists to make that call happen.
[[maybe_unused]] const bool kDocumentsInstalled = (InstallDocuments(), true);

}  // namespace

}  // namespace kv::cad
