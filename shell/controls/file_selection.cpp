/*
 * Keeps five linked controls in step: a file name field, a file list, a folder list, a folder name
 * and a drive box. A change travels by direct calls through the links, where a new folder name
 * makes the folder list change directory, which updates the drive box and refills the file list,
 * which in turn writes a name into the file field. It also travels by posted messages, whose codes
 * the RunHandler methods answer by reading the sender's text. The links are plain pointers set
 * from object numbers and are tested against the window before use, so a control must allow for
 * each of them being absent.
 */
#include "shell/controls/file_selection.h"

#include <algorithm>
#include <cmath>

#include "core/error_byte.h"
#include "core/file_helpers.h"
#include "core/string_helpers.h"
#include "platform/drives.h"
#include "platform/folder_listing.h"
#include "platform/paths.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_fonts.h"
#include "shell/console/console_state.h"
#include "shell/controls/control_kinds.h"
#include "shell/controls/control_params.h"
#include "shell/controls/drive_list.h"
#include "shell/controls/typed_fields.h"
#include "shell/controls/history_button.h"
#include "shell/toolkit/drawing_primitives.h"
#include "shell/toolkit/named_operands.h"
#include "shell/toolkit/shell_handlers.h"
#include "shell/windows/event_loop.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {
namespace {

constexpr std::uint8_t kNoObject = 15;

// A link is used only while its window still holds the object: a removed control is no link.
template <typename T>
T* Live(const TKhiWindow* window, T* object) {
  // The object is looked up by its address and not dereferenced here, so a stored link can be
  // tested after its control has left the window.
  return object && window && window->ObjectNumber(object) > 0 ? object : nullptr;
}

// Empty text stays empty: adding a backslash to it would turn "no folder" into the root folder.
std::string WithBackslash(std::string text) {
  if (!text.empty() && text.back() != '\\') text += '\\';
  return text;
}

std::string CurrentFolder() { return ShortUpperCase(platform::WindowsPathText(platform::CurrentFolderText())); }

// The object of a link number: none for a negative number; SHELL error 15 for one that names
// nothing, when that is an error for the link.
template <typename T>
bool LinkFrom(TKhiWindow* window, double number, bool missingIsError, T*& link) {
  // The link is cleared before anything else, so a negative number is the way to unlink, and it
  // counts as success.
  link = nullptr;
  const std::int32_t n = BusNumberToInt16(number);
  if (n < 0 || !window) return true;
  TKhiObject* o = window->ObjectByNumber(n);
  // The manager's lookup error is reset straight after the search, so a miss is reported by the
  // return value and, where asked, by ErrorByte alone.
  if (TKhiWindowManager* m = ShellManager()) m->LookupError = 0;
  // An object that exists but is of another type ends as a null link, just like a number that
  // names nothing.
  link = dynamic_cast<T*>(o);
  if (!link && missingIsError) ErrorByte = kNoObject;
  return link != nullptr;
}

// A link parameter of a CREATE group; false for one of the wrong form.
template <typename T>
bool ReadLink(TKhiWindow* window, const TStatementArgs& params, std::string_view name, bool missingIsError, T*& link) {
  double n = -1;
  const std::int32_t s = ReadNumberParam(params, name, n);
  if (s == kParamWrongForm) return false;
  link = nullptr;
  // The result is not looked at: a number that names no fitting object leaves the link null and
  // may set ErrorByte, but the CREATE group still counts as well formed.
  if (s == kParamFound) LinkFrom(window, n, missingIsError, link);
  return true;
}

// A link property: its number, or the link set from a number.
template <typename T>
std::int32_t GetLink(const TKhiWindow* window, T* link, TPropValue& value) {
  // A missing or removed control reads as -1, which is also a number that clears the link when it
  // is written back.
  return Answer(value, Live(window, link) ? window->ObjectNumber(link) : -1);
}
template <typename T>
std::int32_t SetLink(TKhiWindow* window, T*& link, const TPropValue& value) {
  if (!value.IsNumber()) return kPropWrongType;
  // A number that names no fitting object is refused, yet the former link is gone by then, because
  // LinkFrom empties it first.
  if (!LinkFrom(window, value.Number, true, link) && BusNumberToInt16(value.Number) >= 0) return kCreateNoField;
  return kPropDone;
}

// The text of the sender of the current message, read by what the sender is. `comboSenders`
// takes combo boxes and input fields (the folder list), else list boxes and input fields.
// False for a sender of another kind.
bool SenderText(const TShellEvent& e, bool comboSenders, std::string& text) {
  text.clear();
  auto* o = dynamic_cast<TKhiObject*>(e.FromObject);
  if (!o) {
    // A message without a sender object stands for the process's current folder.
    text = CurrentFolder();
    return true;
  }
  const std::int32_t t = o->TypeCode;
  const bool taken = comboSenders ? (t == 7 || t == 100 || t == 101) : (t == 8 || t == 101);
  if (!taken) return false;
  // The derived kinds are asked before the combo box, list box and input field, because a cast to
  // the base would succeed for them too and take the wrong branch.
  if (auto* dir = dynamic_cast<TKhiDirListBox*>(o))
    text = dir->GetText();
  else if (auto* name = dynamic_cast<TKhiDirName*>(o))
    text = name->GetText();
  else if (auto* combo = dynamic_cast<TKhiComboBox*>(o))
    text = combo->GetText();
  else if (auto* list = dynamic_cast<TKhiListBox*>(o))
    text = list->GetText();
  else if (auto* field = dynamic_cast<TKhiInputField*>(o); field && field->ValueSize == 256)
    text = field->ShortString();
  // True does not promise a text: an input field whose ValueSize is not 256 passes the type test
  // and leaves the text empty.
  return true;
}

// The selected line of an extensions control (combo or list box).
std::string SelectedLine(TKhiObject* control) {
  // The qualified call takes the combo box's own version even for a derived class; the drive box
  // has one that dresses its letter as " [-C-]".
  if (auto* combo = dynamic_cast<TKhiComboBox*>(control)) return combo->TKhiComboBox::GetSelectedItem();
  if (auto* list = dynamic_cast<TKhiListBox*>(control)) return list->GetSelectedItem();
  return {};
}

// The pointer is borrowed from the control's list and may be replaced by a later SetSource, so it
// is not to be kept.
TKhiItemSource* LinesOf(TKhiObject* control) {
  if (auto* combo = dynamic_cast<TKhiComboBox*>(control)) return combo->List ? combo->List->Source : nullptr;
  if (auto* list = dynamic_cast<TKhiListBox*>(control)) return list->List ? list->List->Source : nullptr;
  return nullptr;
}

// Takes whatever event stands first in the queue. Callers that also post a message of their own do
// so after this call; the other way round, the new message could be the one thrown away.
void DropNextEvent() {
  if (TKhiWindowManager* m = ShellManager()) {
    TShellEvent dropped;
    m->Queue.TakeEvent(dropped);
  }
}

void PostOwnMessage(TKhiObject& o, std::int32_t code) {
  TShellEvent e = TShellEvent::Message(nullptr, o.TargetWindow, nullptr, o.TargetObject, code);
  o.PostEvent(e);
}

// A folder's names as the list's lines, afresh; a folder may hold more names than a history of
// texts keeps.
void ListNames(TKhiDropList& list, std::vector<std::string> names) {
  // The list takes ownership while the source is still empty, so SetSource finds no line equal to
  // the old selection. The names are added afterwards through the same pointer, and FirstVisible
  // is set by hand because 0 means that it is not set yet.
  auto* lines = new TKhiStringHistory(TKhiStringHistory::kNoLimit);
  list.SetSource(lines, false, true);
  lines->AddAll(std::move(names));
  if (list.Count() > 0) list.FirstVisible = 1;
}

// Without a window manager the answer is 0, which the list reads as the toolkit's default font.
std::int32_t DefaultListFont() {
  TKhiWindowManager* m = ShellManager();
  return m ? m->DefaultFont : 0;
}

}  // namespace

// --- path routines ---

std::string ShortUpperCase(std::string_view text) { return StrUpper(text.substr(0, 255)); }

// Joins the two with exactly one added backslash where none is there: "C:\WORK" with an empty mask
// becomes "C:\WORK\*.*" before the platform's path conversion.
std::string MakeSearchMask(std::string_view folder, std::string_view mask) {
  std::string path(folder);
  if (path.empty() || path.back() != '\\') path += '\\';
  path += mask.empty() ? std::string_view("*.*") : mask;
  return platform::WindowsPathText(path);
}

namespace {

// The folder and the mask of a search path.
void SplitMask(std::string_view path, std::string& folder, std::string& mask) {
  // The folder keeps its closing separator: "C:\WORK\*.TXT" gives "C:\WORK\" and "*.TXT". Without
  // a separator the folder is empty, and with one at the very end the mask is empty.
  const std::size_t at = path.find_last_of("\\/");
  folder = at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
  mask = std::string(path.substr(at == std::string_view::npos ? 0 : at + 1));
}

}  // namespace

// The names of a folder's files or sub-folders that match the mask, sorted.
std::vector<std::string> Search(std::string_view folder, std::string_view mask, bool folders) {
  std::vector<platform::TFolderEntry> entries;
  std::vector<std::string> names;
  // A folder that can't be listed gives the same empty answer as one without a match.
  // DirectoryExistsShort calls ListFolder itself because it has to tell the two apart.
  if (platform::ListFolder(folder, mask, folders, entries) != platform::TListResult::Listed) return names;
  for (platform::TFolderEntry& e : entries) names.push_back(std::move(e.Name));
  return names;
}

// The last part of the path serves as the search mask, so a name with wildcards is true as soon as
// one file matches. A path that ends in a backslash has no mask and is false.
bool FileExistsShort(std::string_view path) {
  std::string folder, mask;
  SplitMask(platform::WindowsPathText(path), folder, mask);
  return !mask.empty() && !Search(folder, mask, false).empty();
}

bool DirectoryExistsShort(std::string_view path) {
  // A bare drive such as "C:" is answered from the drive table, not by a listing. Entry 0 holds
  // the count and the others hold drive numbers from A as 0, so "C:" looks for 2. "A:" and "B:"
  // are refused before the table is read.
  if (path.size() == 2 && path[1] == ':') {
    const char d = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    if (d == 'A' || d == 'B') return false;
    TDriveList drives;
    GetAvailableDrives(drives);
    for (int i = 1; i <= drives[0]; ++i)
      if (drives[i] == d - 'A') return true;
    return false;
  }
  std::string folder, mask;
  SplitMask(MakeSearchMask(path, "*.*"), folder, mask);
  std::vector<platform::TFolderEntry> entries;
  // The entries themselves don't matter: the folder exists when the listing succeeds, whatever it
  // holds.
  return platform::ListFolder(folder, mask, true, entries) == platform::TListResult::Listed;
}

// Cuts back to the last separator, then drops it unless it follows the drive colon: "C:\WORK\SUB"
// gives "C:\WORK", while "C:\WORK" gives "C:\". The folder must come without a closing backslash,
// or only that backslash is removed and the same folder comes back.
std::string ParentFolder(std::string_view folder) {
  std::string f(folder);
  while (!f.empty() && f.back() != ':' && f.back() != '\\') f.pop_back();
  if (f.size() >= 2 && f.back() == '\\' && f[f.size() - 2] != ':') f.pop_back();
  return f;
}

// --- FILEINP ---

std::int32_t TKhiFileInput::Init(TKhiWindow* window, const TStatementArgs& params) {
  if (TKhiInputField::Init(window, params) != 0) return -1;
  double exist = 0;
  if (!ReadLink(window, params, "ID_FLISTB", true, FileList) ||
      !ReadLink(window, params, "ID_NDIRP", true, DirName) ||
      !ReadLink(window, params, "ID_EXTP", true, Extensions) ||
      ReadNumberParam(params, "CK_EXIST", exist) == kParamWrongForm)
    return -1;
  // Any number other than 0 turns the existence check on; without the parameter it stays off.
  MustExist = exist != 0;
  AcceptCheck = FileNameCheck;
  return 0;
}

// Completes the typed value from the linked controls: "REPORT" with the folder "C:\WORK" and the
// selected extension "TXT" gives "C:\WORK\REPORT.TXT". An empty value stays empty, so the folder
// alone is never given out as a file.
std::string TKhiFileInput::GetText() const {
  const std::string value = ShortString();
  if (value.empty()) return {};
  std::string folder;
  // A value typed with its own folder keeps it.
  const bool ownFolder = value.find(':') != std::string::npos || value[0] == '\\';
  if (TKhiDirName* d = Live(Window, DirName); d && !ownFolder) folder = WithBackslash(d->GetText());
  if (value.find('.') == std::string::npos && Live(Window, Extensions))
    return folder + value + "." + SelectedLine(Extensions);
  return folder + value;
}

// The folder goes out first and the name is stored last. Changing the folder can refill the file
// list, whose Refill writes its own line into this field, and the name asked for must win over
// that line.
bool TKhiFileInput::SetText(std::string_view text) {
  std::string dir, name, ext;
  SplitFileName(text, dir, name, ext);
  std::replace(dir.begin(), dir.end(), '/', '\\');
  if (TKhiDirName* d = Live(Window, DirName); d && !dir.empty()) d->SetTextIfChanged(dir, true);
  SetShortString(name + ext);
  return true;
}

// The extension is expected in upper case and without its dot; the lines may be in either case. On
// success the line holds the match, on failure the last one tried. Without a linked control
// everything passes and the line is left as it was, which HandleEvent relies on to leave the
// extension box alone.
bool TKhiFileInput::ExtensionPasses(std::string_view extension, std::string& line) const {
  TKhiItemSource* lines = Live(Window, Extensions) ? LinesOf(Extensions) : nullptr;
  if (!Live(Window, Extensions)) return true;
  for (std::int32_t i = 1; lines && i <= lines->Count(); ++i) {
    line = lines->GetText(i);
    if (line == "*" || ShortUpperCase(line) == extension) return true;
  }
  return false;
}

std::string TKhiFileInput::DisplayText() const {
  std::string dir, name, ext;
  SplitFileName(ShortString(), dir, name, ext);
  // The font has to be selected before the text is measured. Characters are then cut from the
  // right until the text is narrower than TextWidth, so a width of 0 shows nothing.
  ApISelectFont(FontIndex);
  std::string shown = name + ext;
  while (!shown.empty() && ApITextWidth(shown) >= TextWidth) shown.pop_back();
  return shown;
}

std::int32_t TKhiFileInput::HandleEvent() {
  TKhiWindowManager* m = ShellManager();
  TKhiWindow* firstWindow = m ? m->FirstWindow() : nullptr;
  if (!firstWindow) return 0;
  const TShRect area = Window == firstWindow ? firstWindow->Rect() : firstWindow->Client;
  // The field reacts only when it lies wholly inside the first window: its full rectangle if the
  // field belongs to it, else its client area.
  if (!area.Covers(ScreenRect)) return 0;
  // Kept because the base class overwrites the value while editing, and a refused name has to be
  // taken back.
  const std::string before = ShortString();
  const std::int32_t edited = TKhiInputField::HandleEvent();
  if (edited <= 0) return edited;
  std::string dir, name, ext;
  SplitFileName(ShortUpperCase(GetText()), dir, name, ext);
  std::replace(dir.begin(), dir.end(), '/', '\\');
  if (dir.empty()) {
    if (TKhiDirName* d = Live(Window, DirName)) dir = WithBackslash(d->GetText());
    // With neither a typed folder nor a linked folder name, the folder comes from the platform's
    // conversion of the raw value.
    if (dir.empty()) {
      std::string full = ShortUpperCase(platform::WindowsPathText(ShortString()));
      SplitFileName(full, dir, name, ext);
      std::replace(dir.begin(), dir.end(), '/', '\\');
    }
  }
  std::string line;
  // The extension comes from the split with its leading dot, which the lines of the extension
  // control don't have: ".TXT" is compared as "TXT".
  const std::string bare = ext.empty() ? std::string() : ext.substr(1);
  bool accepted = ExtensionPasses(bare, line);
  const std::string path = ShortUpperCase(platform::WindowsPathText(WithBackslash(dir) + name + ext));
  if (accepted && MustExist && !FileExistsShort(path)) accepted = false;
  std::int32_t answer = 1;
  // A refused name leaves no trace: the old text returns, the next queued event is discarded and
  // the answer is 0, as if nothing had been entered.
  if (!accepted) {
    SetShortString(before);
    DropNextEvent();
    answer = 0;
  } else {
    SetShortString(name + ext);
    if (TKhiDirName* d = Live(Window, DirName)) d->SetTextIfChanged(WithBackslash(dir), true);
    if (Live(Window, History)) History->AddText(path);
    // A match on "*" names no particular extension, so the box keeps its selection. An empty line
    // means that no extension control was asked.
    if (Live(Window, Extensions) && line != "*" && !line.empty())
      if (auto* combo = dynamic_cast<TKhiComboBox*>(Extensions)) {
        combo->SetText(line);
        // The line moved to the end of the list: the selection follows it, so that the
        // shown and the searched extension stay the one just accepted.
        combo->List->SelectRow(combo->List->Count());
      }
  }
  Redraw();
  return answer;
}

std::int32_t TKhiFileInput::RunHandler() {
  TKhiWindowManager* m = ShellManager();
  if (!m || !m->Current || m->Current->Kind != 3) return 0;
  const TShellEvent& e = *m->Current;
  if (e.Code == SH_CHDIRCODE) {
    std::string text;
    if (!SenderText(e, false, text) || !DirectoryExistsShort(text)) return 0;
    const std::string folder = WithBackslash(ShortUpperCase(text));
    // The name survives a change of folder when the new folder holds a file of that name;
    // otherwise the field is emptied. An empty name never counts as an existing file.
    if (FileExistsShort(folder + ShortString())) return 0;
    SetShortString("");
    return 2;
  }
  // Answers the message that the file list posts after listing again, by taking over the line
  // selected there.
  if (e.Code == SH_CHFILECODE) {
    TKhiFileListBox* list = Live(Window, FileList);
    if (!list) return 0;
    SetShortString(list->GetSelectedItem());
    return 2;
  }
  return TKhiObject::RunHandler();
}

std::int32_t TKhiFileInput::GetProperty(std::string_view name, TPropValue& value) {
  const std::int32_t s = TKhiInputField::GetProperty(name, value);
  if (s != kPropUnknown) return s;
  if (name == "ID_FLISTB") return GetLink(Window, FileList, value);
  if (name == "ID_NDIRP") return GetLink(Window, DirName, value);
  if (name == "ID_EXTP") return GetLink(Window, Extensions, value);
  if (name == "CK_EXIST") return Answer(value, MustExist ? 1 : 0);
  return kPropUnknown;
}

std::int32_t TKhiFileInput::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const std::string before = ShortString();
  const std::int32_t s = TKhiInputField::SetProperty(name, value, redraw);
  if (s != kPropUnknown) {
    // The linked controls are drawn again only when the value has really changed, which is why the
    // old text is saved before the base class is called. They are redrawn, not refilled. The
    // folder list is reached through the folder name's own link.
    if (s == kPropDone && name == "VALUE" && ShortString() != before) {
      if (TKhiDirName* d = Live(Window, DirName)) {
        d->Redraw();
        if (TKhiDirListBox* dl = Live(Window, d->DirList)) dl->Redraw();
      }
      if (TKhiFileListBox* f = Live(Window, FileList)) f->Redraw();
    }
    return s;
  }
  if (name == "ID_FLISTB") return SetLink(Window, FileList, value);
  if (name == "ID_NDIRP") return SetLink(Window, DirName, value);
  if (name == "ID_EXTP") return SetLink(Window, Extensions, value);
  return kPropUnknown;
}

// --- FILELB ---

std::int32_t TKhiFileListBox::Init(TKhiWindow* window, const TStatementArgs& params) {
  double x = 0, y = 0, w = 50, rows = 10;
  for (auto [name, field] : {std::pair{"X", &x}, {"Y", &y}, {"SIZEX", &w}, {"MAXV", &rows}})
    if (ReadNumberParam(params, name, *field) == kParamWrongForm) return -1;
  if (TKhiObject::Init(window, params, 30, 10, 101, true, "FileListBox") != 0) return -1;
  TypeCode = 101;
  const std::int32_t width = BusNumberToInt16(w);
  // The list is set up before the bounds, because the control's height is what InitList works out
  // from the number of rows.
  const std::int32_t h = InitList(DefaultListFont(), BusNumberToInt16(rows), width);
  SetBounds(BusNumberToInt16(x), BusNumberToInt16(y), width, h);
  // The links and the extension have to be read before the first Fill, whose search mask depends
  // on them. A number without an object sets the error byte for the folder list and the extension
  // control, but not for the file field and the folder name.
  if (!ReadLink(window, params, "ID_DIRP", true, DirList) ||
      !ReadLink(window, params, "ID_EXTP", true, Extensions) ||
      !ReadTextParam(params, "STR_EXT", 255, "*", Extension) ||
      !ReadLink(window, params, "ID_IFILEP", false, FileInput) ||
      !ReadLink(window, params, "ID_NDIRP", false, DirName))
    return -1;
  // The starting folder is the first non-empty one of the folder list's, the folder name's and the
  // current folder.
  std::string folder;
  if (TKhiDirListBox* d = Live(Window, DirList)) folder = d->GetText();
  if (folder.empty())
    if (TKhiDirName* d = Live(Window, DirName)) folder = d->GetText();
  if (folder.empty()) folder = CurrentFolder();
  Fill(WithBackslash(folder));
  SetState(State);
  return 0;
}

// A linked extension control takes precedence over the control's own STR_EXT text. Only three
// characters are used, so "HTML" searches as "HTM", and an empty extension searches for "*".
std::string TKhiFileListBox::SearchExtension() const {
  std::string ext = Live(Window, Extensions) ? SelectedLine(Extensions) : Extension;
  ext = ext.substr(0, 3);
  return ext.empty() ? "*" : ext;
}

// Callers hand over the folder with its closing backslash.
void TKhiFileListBox::Fill(std::string_view folder) {
  ListNames(*List, Search(folder, "*." + SearchExtension(), false));
}

void TKhiFileListBox::Refill(std::string_view folder, bool redraw) {
  Fill(WithBackslash(std::string(folder)));
  std::string line = List->GetSelectedItem();
  // With no line selected, the first one is offered to the file field, but it is not selected in
  // the list. An empty folder empties the field.
  if (line.empty() && List->Count() > 0) line = List->Source->GetAt(1);
  if (TKhiFileInput* f = Live(Window, FileInput)) {
    // A bare file name has no folder part, so SetText does not call the folder name again and the
    // chain of updates ends here.
    f->SetText(line);
    if (redraw) f->Redraw();
  }
  if (redraw) Redraw();
}

void TKhiFileListBox::SelectionChanged(std::string_view text) {
  if (TKhiFileInput* f = Live(Window, FileInput)) {
    f->SetShortString(text);
    f->Redraw();
  }
  // Drawing the file field can leave that field's font selected, so this control's own font is
  // chosen again before the base class goes on.
  ApISelectFont(FontIndex);
  TKhiListBox::SelectionChanged(text);
}

std::int32_t TKhiFileListBox::RunHandler() {
  TKhiWindowManager* m = ShellManager();
  if (!m || !m->Current || m->Current->Kind != 3) return 0;
  const TShellEvent& e = *m->Current;
  if (e.Code == SH_CHFILELISTCODE || e.Code == SH_CHEXTCODE) {
    TKhiDirListBox* dir = Live(Window, DirList);
    if (!dir || !Live(Window, Extensions)) return 0;
    // The last pick belongs to the lines that are about to be replaced.
    LastPick = 0;
    const std::int32_t before = List->Count();
    Fill(WithBackslash(dir->GetText()));
    // When the list was empty and stays empty there is nothing new to show, so neither a redraw
    // nor a message follows.
    if (before == 0 && List->Count() == 0) return 0;
    PostOwnMessage(*this, SH_CHFILECODE);
    return 2;
  }
  if (e.Code == SH_FILESELECTCODE) {
    TKhiFileInput* f = Live(Window, FileInput);
    if (!f) return 0;
    std::string dir, name, ext;
    SplitFileName(StrToUpper(f->GetText()), dir, name, ext);
    // Row 0 means that no line matches, and it is passed on to CURS as it is. The names are
    // compared in upper case, and the search ends at the first match.
    std::int32_t row = 0;
    for (std::int32_t i = 1; i <= List->Count() && row == 0; ++i)
      if (ShortUpperCase(List->Source->GetAt(i)) == name + ext) row = i;
    bool redraw = false;
    List->SetProperty("CURS", TPropValue::Num(row), redraw);
    return redraw ? 2 : 1;
  }
  return TKhiObject::RunHandler();
}

std::int32_t TKhiFileListBox::GetProperty(std::string_view name, TPropValue& value) {
  if (name == "ID_IFILEP") return GetLink(Window, FileInput, value);
  if (name == "ID_NDIRP") return GetLink(Window, DirName, value);
  if (name == "ID_DIRP") return GetLink(Window, DirList, value);
  if (name == "ID_EXTP") return GetLink(Window, Extensions, value);
  if (name == "STR_EXT") return Answer(value, Extension);
  return TKhiListBox::GetProperty(name, value);
}

std::int32_t TKhiFileListBox::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const std::int32_t s = SetListBoxProperty(name, value, redraw);
  if (s != kPropUnknown) return s;
  if (name == "ID_IFILEP") return SetLink(Window, FileInput, value);
  if (name == "ID_NDIRP") return SetLink(Window, DirName, value);
  if (name == "ID_DIRP") return SetLink(Window, DirList, value);
  if (name == "ID_EXTP") return SetLink(Window, Extensions, value);
  if (name == "STR_EXT") {
    if (!value.IsString()) return kPropWrongType;
    // This text affects the search only while no extension control is linked, since
    // SearchExtension prefers that one. The refill itself doesn't draw; setting redraw leaves that
    // to the caller.
    Extension = value.Text;
    TKhiDirName* d = Live(Window, DirName);
    Refill(d ? d->GetText() : CurrentFolder(), false);
    redraw = true;
    return kPropDone;
  }
  return kPropUnknown;
}

// --- DIRLB ---

std::int32_t TKhiDirListBox::Init(TKhiWindow* window, const TStatementArgs& params) {
  double x = 0, y = 0, w = 50, rows = 10;
  for (auto [name, field] : {std::pair{"X", &x}, {"Y", &y}, {"SIZEX", &w}, {"MAXV", &rows}})
    if (ReadNumberParam(params, name, *field) == kParamWrongForm) return -1;
  if (TKhiObject::Init(window, params, 30, 10, 101, true, "DirListBox") != 0) return -1;
  TypeCode = 101;
  const std::int32_t width = BusNumberToInt16(w);
  const std::int32_t h = InitList(DefaultListFont(), BusNumberToInt16(rows), width);
  SetBounds(BusNumberToInt16(x), BusNumberToInt16(y), width, h);
  if (!ReadLink(window, params, "ID_NDIRP", false, DirName) ||
      !ReadLink(window, params, "ID_DISK", true, Drive) ||
      !ReadLink(window, params, "ID_FLISTB", true, FileList))
    return -1;
  // With a drive box that has a text, the list opens in that drive's folder instead of the current
  // one.
  std::string start = CurrentFolder();
  if (TKhiDriveComboBox* d = Live(Window, Drive); d && !d->GetText().empty())
    start = ShortUpperCase(platform::DriveFolder(d->GetText()[0]));
  // Comes after the links are read, since it passes the folder on to the drive box and the file
  // list. Folder is still empty at this point, so the test for an unchanged folder doesn't stop
  // the first fill.
  ChangeDirectory(start, false);
  SetState(State);
  return 0;
}

// Moves the list to a folder and brings the drive box and the file list along; 1 means that the
// folder was changed. It does not touch the linked folder name, which is normally the caller.
std::int32_t TKhiDirListBox::ChangeDirectory(std::string_view folder, bool redraw) {
  std::string f(folder);
  // "C:\WORK\" is the folder shown as "C:\WORK": no change, no refill of the file list.
  if (WithBackslash(f) == WithBackslash(Folder)) return 0;
  if (TKhiDriveComboBox* d = Live(Window, Drive)) d->SelectDrive(f, redraw);
  if (TKhiFileListBox* l = Live(Window, FileList)) l->Refill(f, redraw);
  if (f.size() < 2) return 0;
  // Folder is stored without its closing backslash, so "C:\" is kept as "C:". The search below and
  // HandleEvent both add the backslash themselves, and ParentFolder needs the text without it.
  if (f.back() == '\\') f.pop_back();
  Folder = f;
  std::vector<std::string> subs = Search(Folder + "\\", "*.*", true);
  // The folder's entry for itself is no choice for the user; ".." stays, because HandleEvent turns
  // it into the parent folder.
  std::erase(subs, ".");
  ListNames(*List, std::move(subs));
  if (redraw) Redraw();
  return 1;
}

std::int32_t TKhiDirListBox::HandleEvent() {
  TKhiDirName* name = Live(Window, DirName);
  const std::string before = name ? name->GetText() : std::string();
  const std::int32_t answer = TKhiListBox::HandleEvent();
  // Without a chosen row, the folder name gets back the text it had before the base class ran the
  // list.
  if (answer <= 0 || LastAnswer < 1) {
    if (name) {
      name->SetText(before);
      name->Redraw();
    }
    return answer;
  }
  const std::string line = List->GetSelectedItem();
  // With Folder as "C:\WORK", the line "SUB" leads to "C:\WORK\SUB" and ".." leads to "C:\".
  std::string folder = line == ".." ? ParentFolder(Folder) : Folder + "\\" + line;
  folder = ShortUpperCase(platform::WindowsPathText(folder));
  // With a folder name linked, the change goes through it and comes back to a folder list by that
  // control's own DirList link. Calling ChangeDirectory directly as well would leave the name
  // showing the old folder when SetTextIfChanged is skipped.
  if (name)
    name->SetTextIfChanged(folder, true);
  else
    ChangeDirectory(folder, true);
  DropNextEvent();
  PostOwnMessage(*this, CodeId);
  return answer;
}

std::int32_t TKhiDirListBox::RunHandler() {
  if (!Live(Window, Drive)) return 0;
  TKhiWindowManager* m = ShellManager();
  if (!m || !m->Current || m->Current->Kind != 3) return 0;
  const TShellEvent& e = *m->Current;
  if (e.Code == SH_CHDIRCODE) {
    std::string text;
    // A message without a sender is turned away here, so SenderText's answer of the current folder
    // is not used by this control.
    if (!e.FromObject || !SenderText(e, true, text)) return 0;
    ChangeDirectory(ShortUpperCase(text), true);
    // Posted after the folder has changed, because a file list that answers this code reads the
    // folder from here.
    PostOwnMessage(*this, SH_CHFILELISTCODE);
    return 2;
  }
  return TKhiObject::RunHandler();
}

std::int32_t TKhiDirListBox::GetProperty(std::string_view name, TPropValue& value) {
  if (name == "ID_NDIRP") return GetLink(Window, DirName, value);
  if (name == "ID_DISK") return GetLink(Window, Drive, value);
  if (name == "ID_FLISTB") return GetLink(Window, FileList, value);
  return TKhiListBox::GetProperty(name, value);
}

std::int32_t TKhiDirListBox::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const std::int32_t s = SetListBoxProperty(name, value, redraw);
  if (s != kPropUnknown) return s;
  if (name == "ID_NDIRP") return SetLink(Window, DirName, value);
  if (name == "ID_FLISTB") return SetLink(Window, FileList, value);
  if (name == "ID_DISK") {
    const std::int32_t r = SetLink(Window, Drive, value);
    // Linking a drive box moves the list to that drive's folder at once, but without drawing.
    // Unlinking leaves the folder as it is.
    if (TKhiDriveComboBox* d = Live(Window, Drive); r == kPropDone && d && !d->GetText().empty())
      ChangeDirectory(ShortUpperCase(platform::DriveFolder(d->GetText()[0])), false);
    return r;
  }
  return kPropUnknown;
}

// --- DIRNAME ---

std::int32_t TKhiDirName::Init(TKhiWindow* window, const TStatementArgs& params) {
  if (TKhiObject::Init(window, params, 50, 10, 101, true, "Sourser") != 0) return -1;
  std::string font, value, folder;
  if (!ReadTextParam(params, "FONT", 80, "", font) || !ReadTextParam(params, "VALUE", 255, "", value) ||
      !ReadTextParam(params, "STR", 255, CurrentFolder(), folder))
    return -1;
  SetFont("");
  SetShortString(folder);
  TypeCode = 101;
  if (!ReadByteParam(params, "TEXTCOLOR", 0, TextColour) || !ReadByteParam(params, "BKGCOLOR", 7, BkgColour) ||
      !ReadByteParam(params, "BORDERCOLOR", 8, BorderColour))
    return -1;
  std::string handler;
  if (!ReadTextParam(params, "MOUSEHANDLER", 80, "", handler)) return -1;
  MouseHandler = HandlerEntry(handler);
  if (!ReadLink(window, params, "ID_DIRP", true, DirList)) return -1;
  // The margin and the height are measured in the selected font, so this comes first. The text is
  // centred: a height of 20 with a font height of 12 gives a top of 4, and a font taller than the
  // control starts at 0.
  ApISelectFont(FontIndex);
  TextMargin = ApICharWidth('\xc0') / 2;
  TextTop = std::max(0, (height - ApIFontHeight()) / 2);
  TextWidth = std::max(0, width - 2 * TextMargin);
  return 0;
}

// The entry point for a change of folder: it stores the text, then moves the linked folder list.
// The comparison is exact, so "C:\WORK" and "C:\WORK\" differ here and the text is replaced, while
// ChangeDirectory takes them for the same folder and refills nothing.
bool TKhiDirName::SetTextIfChanged(std::string_view text, bool redraw) {
  if (text == ShortString()) return false;
  SetText(text);
  if (redraw) Redraw();
  if (TKhiDirListBox* d = Live(Window, DirList)) d->ChangeDirectory(text, redraw);
  return true;
}

void TKhiDirName::Draw() {
  ApISelectFont(FontIndex);
  std::string shown = ShortString();
  while (!shown.empty() && ApITextWidth(shown) >= TextWidth) shown.pop_back();
  const TShRect& s = ScreenRect;
  DrawSunkenBevel(s.x1, s.y1, s.x2, s.y2, BorderColour, BkgColour, 1, true);
  TClipScope scope;
  // The text is clipped to the area inside the one-pixel border, and is left out when the clip
  // can't be narrowed to it.
  if (scope.Narrow({s.x1 + 1, s.y1 + 1, s.x2 - 1, s.y2 - 1}))
    ApIFontTextOut(shown, s.x1 + TextMargin, s.y1 + TextTop, TextColour);
}

std::int32_t TKhiDirName::HandleEvent() {
  TKhiWindowManager* m = ShellManager();
  if (!m || !m->Current || m->Current->Kind != 1 || MouseHandler < 0) return 0;
  TShellMessage& message = ShellMessage();
  message.SetByObjects(Window, this, Window, this, SH_MOUSEINP);
  const bool ran = ShellCallHandler(ShellHandlers(), m, Window, this, MouseHandler);
  // The handler's answer is read before Pop takes the message away. No path may return between
  // setting the message and Pop, or the two would no longer be paired.
  const std::int32_t answer = ran ? message.Ret : 0;
  if (EndOfWork) ShellPostExit(*m);
  message.Pop();
  return answer;
}

std::int32_t TKhiDirName::RunHandler() {
  TKhiWindowManager* m = ShellManager();
  if (!m || !m->Current) return 0;
  const TShellEvent& e = *m->Current;
  if (e.Kind != 3) return TKhiObject::RunHandler();
  if (e.Code != SH_CHDIRCODE) return 0;
  std::string text;
  if (!SenderText(e, false, text) || !DirectoryExistsShort(text)) return 0;
  // Stores the text only: unlike SetTextIfChanged, this does not call the folder list.
  SetShortString(WithBackslash(ShortUpperCase(text)));
  return 2;
}

std::int32_t TKhiDirName::GetProperty(std::string_view name, TPropValue& value) {
  if (name == "STR") return Answer(value, ShortString());
  if (name == "ID_DIRP") return GetLink(Window, DirList, value);
  if (name == "MOUSEHANDLER") return Answer(value, ShellHandlerName(ShellHandlers(), MouseHandler));
  return TKhiInputField::GetProperty(name, value);
}

std::int32_t TKhiDirName::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  if (name == "STR") {
    if (!value.IsString()) return kPropWrongType;
    // The text is drawn within this call, so the caller is told not to draw again. The message
    // goes out even when the text was the same.
    SetTextIfChanged(value.Text, true);
    PostOwnMessage(*this, CodeId);
    redraw = false;
    return kPropDone;
  }
  if (name == "ID_DIRP") return SetLink(Window, DirList, value);
  if (name == "MOUSEHANDLER") {
    if (!value.IsString()) return kPropWrongType;
    MouseHandler = HandlerEntry(value.Text);
    return kPropDone;
  }
  return TKhiInputField::SetProperty(name, value, redraw);
}

// --- DISKCB ---

std::int32_t TKhiDriveComboBox::Init(TKhiWindow* window, const TStatementArgs& params) {
  double x = 0, y = 0, w = 50, h = 10, rows = 10;
  for (auto [name, field] : {std::pair{"X", &x}, {"Y", &y}, {"SIZEX", &w}, {"SIZEY", &h}, {"MAXV", &rows}})
    if (ReadNumberParam(params, name, *field) == kParamWrongForm) return -1;
  if (TKhiObject::Init(window, params, 30, 10, 7, true, "DirListBox") != 0) return -1;
  const std::int32_t size = BusNumberToInt16(h), sizeX = BusNumberToInt16(w);
  InitBox(BusNumberToInt16(x), BusNumberToInt16(y), DefaultListFont(), BusNumberToInt16(rows), size, size,
          sizeX + 1 - size);
  ApISelectFont(FontIndex);
  TextMargin = ApICharWidth('\xc0');
  // The text gets the width less a square button of the control's height and a margin on both
  // sides: 50 wide, 10 high and a margin of 4 leave 32.
  TextWidth = std::max(0, sizeX - size - 2 * TextMargin);
  if (!ReadLink(window, params, "ID_NDIRP", false, DirName)) return -1;
  // The list owns the new source. It is placed one control height down, so that it opens directly
  // below the box, and it has to exist before the drives are added.
  List = std::make_unique<TKhiDriveList>(this, new TKhiDriveStrings, true, FontIndex, 0, height, width,
                                         BusNumberToInt16(rows), 2, true);
  TDriveList drives;
  GetAvailableDrives(drives);
  // Drives A and B are left out of the list. With the numbers 0, 2, 3 the loop starts at entry 2;
  // with 0, 1, 2 it starts at entry 3; with 2, 3 it starts at entry 1.
  int from = 1;
  if (drives[0] >= 1 && drives[1] <= 1) from = 2;
  if (drives[0] >= 2 && drives[1] == 0 && drives[2] == 1) from = 3;
  for (int i = from; i <= drives[0]; ++i) {
    const char letter = static_cast<char>('A' + drives[i]);
    // A removable drive is entered as its root with a small letter, such as "e:\", without asking
    // for its folder. Other drives get their own folder in capitals.
    if (platform::DriveType(letter) == platform::DRIVE_REMOVABLE)
      List->AddText(std::string(1, static_cast<char>(letter - 'A' + 'a')) + ":\\");
    else
      List->AddText(ShortUpperCase(platform::DriveFolder(letter)));
  }
  Text = CurrentFolder();
  return 0;
}

// For a text of "C:\WORK" this gives " [-C-]"; an empty text gives an empty item.
std::string TKhiDriveComboBox::GetSelectedItem() const {
  return Text.empty() ? std::string() : " [-" + Text.substr(0, 1) + "-]";
}

bool TKhiDriveComboBox::SelectDrive(std::string_view path, bool redraw) {
  if (path.empty()) return false;
  // The old letter has to be taken before Text is replaced. Only this side is raised to upper
  // case, so the path should begin with a capital letter.
  const char drive = Text.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(Text[0])));
  const std::string before = Text;
  Text = std::string(path);
  // On the same drive the text has already taken the new folder, but the list's line stays as it
  // was and nothing is drawn.
  if (drive == path[0]) return false;
  TKhiItemSource* lines = List->Source;
  for (std::int32_t i = 1; lines && i <= lines->Count(); ++i) {
    const std::string line = lines->GetText(i);
    if (!line.empty() && std::toupper(static_cast<unsigned char>(line[0])) == static_cast<unsigned char>(path[0])) {
      // The drive's line takes the whole path, so choosing that drive later returns to this
      // folder: moving to "D:\DATA" replaces the line that begins with D or d.
      lines->PutAt(path, i);
      break;
    }
  }
  if (redraw) Redraw();
  return true;
}

std::int32_t TKhiDriveComboBox::HandleEvent() {
  const std::int32_t answer = TKhiComboBox::HandleEvent();
  if (answer < 1) return answer;
  if (TKhiDirName* d = Live(Window, DirName)) {
    const std::string text = d->GetText();
    // A folder text without a drive gives a space, which matches no drive letter, so the chosen
    // drive's folder is taken over. When the letters agree, the folder name keeps its folder.
    const char letter = text.size() > 2 && text[1] == ':' ? text[0] : ' ';
    if (!Text.empty() && letter != Text[0]) d->SetTextIfChanged(Text, true);
  }
  DropNextEvent();
  PostOwnMessage(*this, CodeId);
  return answer;
}

std::int32_t TKhiDriveComboBox::RunHandler() {
  TKhiWindowManager* m = ShellManager();
  if (!m || !m->Current || m->Current->Kind != 3) return 0;
  const TShellEvent& e = *m->Current;
  if (e.Code != SH_CHDIRCODE) return TKhiObject::RunHandler();
  std::string text;
  if (!SenderText(e, false, text)) return 0;
  text = ShortUpperCase(text);
  // The whole folder, so that the drive's line keeps it and not the letter alone.
  if (DirectoryExistsShort(text)) SelectDrive(text, true);
  // The answer is 0 even after a change, because SelectDrive has already drawn the box.
  return 0;
}

std::int32_t TKhiDriveComboBox::GetProperty(std::string_view name, TPropValue& value) {
  const std::int32_t s = GetListControlProperty(*this, *List, name, value);
  if (s != kPropUnknown) return s;
  if (name == "DISK") return Answer(value, Text.empty() ? std::string() : Text.substr(0, 1));
  if (name == "ID_NDIRP") return GetLink(Window, DirName, value);
  return kPropUnknown;
}

std::int32_t TKhiDriveComboBox::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  // The drop list is not the body of this control, so SIZEX and MAXV don't tie the list's size to
  // the box as they do where the list is the body.
  const std::int32_t s = SetListControlProperty(*this, *List, false, name, value, redraw);
  if (s != kPropUnknown) return s;
  if (name == "ID_NDIRP") return SetLink(Window, DirName, value);
  return kPropUnknown;
}

}  // namespace kv
