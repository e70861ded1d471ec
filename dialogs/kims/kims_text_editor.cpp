/*
 * Runs one modal text editor window that can open, change, search and save a file. A statement or
 * menu first settles on a file name, then Edit loads the lines into the window and blocks until it
 * closes. Inside the window, commands and key presses come back through callbacks set in the
 * constructor and are passed on by Command and KeyPress. Searches run over a copy of the lines,
 * and their results return to the window as selections, which also fix where the next search
 * starts. The editor object outlives each showing, so find settings, replace settings and the last
 * kind of search carry over.
 */
#include "dialogs/kims/kims_text_editor.h"

#include <algorithm>

#include "core/error_byte.h"
#include "dialogs/kims/kims_menu_statements.h"
#include "dialogs/kims/kims_operands.h"
#include "dialogs/kims/kims_state.h"
#include "dialogs/kims/text_search.h"
#include "graphics/box_glyphs.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/file_dialog.h"
#include "platform/file_write.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "shell/console/keyboard.h"

namespace kv {

namespace {

using platform::FromUtf8;
using platform::TEditorCommand;
using platform::TEditorPlace;

constexpr char kSymbolKey = 26;  // Ctrl+Z

TTextPlace ToText(TEditorPlace p) { return {p.Line, p.Column}; }
TEditorPlace ToEditor(TTextPlace p) { return {p.Line, p.Column}; }

std::string Caption(const std::string& name) { return " Text Editor - " + name.substr(0, 80); }

void NotFound(const std::string& pattern) {
  platform::MessageBox(FromUtf8("Строка '") + pattern + FromUtf8("' не найдена."), "",
                       platform::MB_OK | platform::MB_ICONINFORMATION);
}

// Returns the pointer itself by reference, so that callers can fill, replace or empty the one
// slot.
std::unique_ptr<TSEdt>& Editor() {
  static std::unique_ptr<TSEdt> editor;
  return editor;
}

}  // namespace

// ---------------------------------------------------------------- replace dialog

int TReplaceDlg::ShowModal() {
  // Starts from the last accepted texts, so text typed before a cancel is dropped. This is done
  // once, before the loop: a repeated round shows what the user left in the controls.
  Controls.Pattern = Pattern;
  Controls.Replacement = Replacement;
  // A dialog that keeps coming back without a pattern is given up after a while.
  for (int round = 0; round < 100; ++round) {
    const int result = platform::RunReplaceDialog(Controls);
    // Any other result counts as cancel, so callers have just 1, 6 and 2 to tell apart.
    if (result != 1 && result != 6) return 2;
    if (Button1Click(result == 1 ? 1 : 2)) return result;
  }
  return 2;
}

// The empty pattern is refused before anything is stored, so a refused round leaves the previous
// pattern and options intact.
bool TReplaceDlg::Button1Click(int tag) {
  if (Controls.Pattern.empty()) return false;
  Pattern = Controls.Pattern;
  Replacement = Controls.Replacement;
  // Exactly one of kReplace and kReplaceAll is set. Down and Ask ticked with tag 2 give 0x0001 +
  // 0x1000 + 0x0400 = 0x1401.
  Options = (Controls.Down ? kDown : 0) | (Controls.MatchCase ? kMatchCase : 0) |
            (Controls.WholeWord ? kWholeWord : 0) | (Controls.Ask ? kAsk : 0) | (tag == 1 ? kReplace : kReplaceAll);
  RememberPattern(Controls.Patterns, Pattern);
  RememberPattern(Controls.Replacements, Replacement);
  return true;
}

// ---------------------------------------------------------------- special symbols

std::string TFSelSpecSym::Symbols() {
  // Gives 48 + 14 = 62 symbols. The counters are int because these codes do not fit a signed char.
  std::string s;
  for (int c = 176; c <= 223; ++c) s += static_cast<char>(c);
  for (int c = 240; c <= 253; ++c) s += static_cast<char>(c);
  return s;
}

namespace {

// The two signs of code page 866's 240-253 that Windows-1251 lacks, drawn in the cell: the
// bullet 249, a dot heavier than the middle dot 250, and the root 251.
bool DrawOemSign(platform::TCanvas& c, std::uint8_t byte, int width, int height) {
  // Any byte but these two returns false and leaves the cell as it was.
  c.Pen() = {platform::clBlack, 1, platform::TPenStyle::psSolid};
  if (byte == 0xF9) {
    c.Brush() = {platform::clBlack, platform::TBrushStyle::bsSolid};
    // In the 16 by 18 cell this is a 3 by 3 square from (7, 8).
    const int x = width / 2 - 1, y = height / 2 - 1;
    c.FillRect({x, y, x + 3, y + 3});
    return true;
  }
  if (byte == 0xFB) {
    // With a height of 18: top 3, bottom 14, mid 8 + 2 = 10.
    const int top = 3, bottom = height - 4, mid = (top + bottom) / 2 + 2;
    c.MoveTo(2, mid);
    c.LineTo(4, mid - 1);
    c.LineTo(7, bottom);
    c.LineTo(11, top);
    c.LineTo(width, top);  // the last pixel is left out
    c.MoveTo(7, bottom - 1);  // the stroke down, one pixel heavier
    c.LineTo(4, mid);
    return true;
  }
  return false;
}

}  // namespace

platform::TBitmap TFSelSpecSym::CellPicture(char symbol) {
  platform::TBitmap picture(kCellWidth, kCellHeight);
  platform::TCanvas& c = picture.Canvas();
  c.Brush() = {platform::clWhite, platform::TBrushStyle::bsSolid};
  c.FillRect({0, 0, kCellWidth, kCellHeight});
  const auto byte = static_cast<std::uint8_t>(symbol);
  if (IsBoxGlyph(byte)) {
    DrawBoxGlyph(c, 0, 0, kCellWidth, kCellHeight, byte, platform::clBlack);
    return picture;
  }
  // The system's fonts are laid out in code page 866; the face takes Windows-1251.
  std::string text(1, symbol);
  // Below 0x80 both code pages agree. Above it the byte has to change: 0xF0 is Ё in page 866 and
  // becomes 0xA8 in Windows-1251.
  if (byte >= 0x80) {
    text = platform::FromUtf8(platform::ToUtf8(text, platform::CodePage::Oem866), platform::CodePage::Ansi1251);
    // A question mark here means the letter has no Windows-1251 code; a real one is 0x3F and does
    // not enter this branch.
    if (text == "?") {
      DrawOemSign(c, byte, kCellWidth, kCellHeight);
      return picture;
    }
  }
  c.Font().name = kFont;
  c.Font().color = platform::clBlack;
  c.TextOut((kCellWidth - c.TextWidth(text)) / 2, (kCellHeight - c.TextHeight(text)) / 2, text);
  return picture;
}

// The cells are built in the order of the symbols, so a picture and its character share an index.
// A choice outside the set counts as none.
char TFSelSpecSym::ShowModal() {
  const std::string symbols = Symbols();
  std::vector<platform::TBitmap> cells;
  for (char s : symbols) cells.push_back(CellPicture(s));
  const auto chosen = platform::RunSymbolDialog(symbols, kFont, cells, kGrid);
  return chosen && symbols.find(*chosen) != std::string::npos ? *chosen : 0;
}

// ---------------------------------------------------------------- the editor

TSEdt::TSEdt() {
  // The handlers hold this, so the editor must stay at its address while the window can call them;
  // Editor() keeps it on the heap.
  window_.OnCommand = [this](TEditorCommand c) { Command(c); };
  window_.OnKeyPress = [this](char& ch) { KeyPress(ch); };
  window_.OnCloseQuery = [this](bool& canClose) { CloseQuery(canClose); };
  window_.SetCaption("Text Editor");
}

void TSEdt::Command(TEditorCommand c) {
  switch (c) {
    case TEditorCommand::Load: Load(); break;
    case TEditorCommand::Save: Save(); break;
    case TEditorCommand::SaveAs: SaveAs(); break;
    case TEditorCommand::Font: ChooseFont(); break;
    case TEditorCommand::Close: window_.Close(); break;
    case TEditorCommand::Cut: window_.Cut(); break;
    case TEditorCommand::Copy: window_.Copy(); break;
    case TEditorCommand::Paste: window_.Paste(); break;
    case TEditorCommand::Delete: window_.ClearSelection(); break;
    case TEditorCommand::SelectAll: window_.SelectAll(); break;
    case TEditorCommand::Undo: window_.Undo(); break;
    case TEditorCommand::Find: Find(); break;
    case TEditorCommand::Replace: ReplaceCommand(); break;
    case TEditorCommand::FindAgain: FindAgain(); break;
  }
}

// Replaces the window's text in every case: a missing file gives an empty text under that name,
// and false is returned, as for an empty file.
bool TSEdt::LoadFile(const std::string& name) {
  std::string bytes;
  std::vector<std::string> lines;
  if (platform::FileExists(name) && platform::ReadNativeFile(platform::NativePath(name), bytes)) {
    size_t at = 0;
    while (at < bytes.size()) {
      size_t end = bytes.find('\n', at);
      // A last line without a line feed still counts, and a final line feed adds no empty line:
      // "a\r\nb\n" and "a\nb" both give "a" and "b".
      if (end == std::string::npos) end = bytes.size();
      std::string line = bytes.substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      at = end + 1;
    }
  }
  window_.SetLines(lines);
  // Cleared after the lines are set, so that loading does not count as a change.
  window_.SetModified(false);
  return !lines.empty();
}

// Every line gets CR LF, the last one too, so a file loaded with bare line feeds changes its line
// ends when saved.
bool TSEdt::WriteFile(const std::string& name) {
  std::string bytes;
  for (const std::string& line : window_.Lines()) bytes += line + "\r\n";
  platform::TFileReplacement file(name);
  // The flag is cleared only after both steps succeed, so a text that failed to save still counts
  // as modified.
  if (file.Write(bytes.data(), bytes.size()) && file.Commit()) {
    window_.SetModified(false);
    return true;
  }
  platform::MessageBox(file.Error(), "", platform::MB_OK | platform::MB_ICONERROR);
  return false;
}

bool TSEdt::SaveModified() {
  if (!window_.Modified()) return true;
  const int answer = platform::MessageBox(FromUtf8("Файл ") + FileName + FromUtf8(" был модифицирован. Записать ?"), "",
                                          platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
  // Cancel makes the caller stop; No goes on and drops the changes.
  if (answer == platform::IDCANCEL) return false;
  if (answer == platform::IDYES) WriteFile(FileName);
  return true;
}

void TSEdt::Edit(const std::string& fileName, const std::string& initialDir, bool readOnly) {
  FileName = fileName;
  InitialDir = initialDir;
  window_.SetCaption(Caption(fileName));
  LoadFile(fileName);
  // Set at each showing, because the same window serves both editing and viewing.
  window_.SetReadOnly(readOnly);
  window_.ShowModal();
}

void TSEdt::Load() {
  platform::TFileDialogRequest r;
  r.FileName = FileName;
  r.InitialDir = InitialDir;
  const auto chosen = platform::RunFileDialog(r);
  // The file is chosen first, so leaving the dialog brings no question about changes. FileName
  // must still be the old one here, since SaveModified writes under it.
  if (!chosen || !SaveModified()) return;
  FileName = *chosen;
  LoadFile(FileName);
  window_.SetCaption(Caption(FileName));
}

void TSEdt::Save() { WriteFile(FileName); }

void TSEdt::ChooseFont() {
  const auto font = platform::RunFontDialog({window_.FontFamily(), window_.FontSize(), true});
  if (font) window_.SetFont(font->Family, font->PointSize);
}

void TSEdt::SaveAs() {
  platform::TFileDialogRequest r;
  r.Save = true;
  r.FileName = FileName;
  r.InitialDir = InitialDir;
  const auto chosen = platform::RunFileDialog(r);
  if (!chosen) return;
  FileName = *chosen;
  window_.SetCaption(Caption(FileName));
  WriteFile(FileName);
}

void TSEdt::CloseQuery(bool& canClose) { canClose = SaveModified(); }

// Searching down starts behind the selection; from its start, the match just selected would be
// found again.
platform::TEditorPlace TSEdt::SearchStart(bool down) const {
  return window_.HasSelection() && down ? window_.SelectionEnd() : window_.SelectionStart();
}

void TSEdt::Find() {
  const auto settings = platform::RunFindDialog(FindSettings);
  if (!settings) return;
  // Kept for the dialog's next opening and for FindAgain; a cancelled dialog leaves the old
  // settings.
  FindSettings = *settings;
  FindDialog1Find();
}

void TSEdt::FindDialog1Find() {
  const TSearchOptions options{FindSettings.Down, FindSettings.MatchCase, FindSettings.WholeWord};
  const std::vector<std::string> lines = window_.Lines();
  const auto at = FindInLines(lines, ToText(SearchStart(options.Down)), FindSettings.Pattern, options);
  if (at) {
    // Columns count bytes: a pattern of 5 bytes found at column 3 is selected up to column 8.
    window_.Select(ToEditor(*at), {at->Line, at->Column + static_cast<int>(FindSettings.Pattern.size())});
  } else {
    NotFound(FindSettings.Pattern);
  }
  // Set after a failed search too, so it can be repeated from another place.
  LastSearch = 1;
}

void TSEdt::ReplaceCommand() {
  const int result = ReplaceDlg.ShowModal();
  if (result == 1 || result == 6) Replace();
}

// Takes everything from ReplaceDlg's stored fields and opens no dialog for them, which lets
// FindAgain repeat the replacement.
void TSEdt::Replace() {
  const unsigned o = ReplaceDlg.Options;
  TReplaceRequest request;
  request.Pattern = ReplaceDlg.Pattern;
  request.Replacement = ReplaceDlg.Replacement;
  request.Options = {(o & TReplaceDlg::kDown) != 0, (o & TReplaceDlg::kMatchCase) != 0, (o & TReplaceDlg::kWholeWord) != 0};
  request.All = (o & TReplaceDlg::kReplaceAll) != 0;
  request.Ask = (o & TReplaceDlg::kAsk) != 0;
  const int patternLength = static_cast<int>(request.Pattern.size());
  const bool down = request.Options.Down;
  auto select = [&](TTextPlace at, int length) {
    const TEditorPlace start = ToEditor(at), end{at.Line, at.Column + length};
    if (down) window_.Select(start, end);
    else window_.Select(end, start);
  };
  // The search runs over this copy, while the window's text changes in the last callback, one
  // match at a time.
  std::vector<std::string> lines = window_.Lines();
  const int found = ReplaceInLines(
      lines, ToText(SearchStart(down)), request,
      [&](TTextPlace at) {
        select(at, patternLength);
        switch (platform::MessageBox(FromUtf8("Заменить '") + request.Pattern + "'?", "",
                                     platform::MB_YESNOCANCELALL | platform::MB_ICONQUESTION)) {
          case platform::IDNO: return raNo;
          case platform::IDCANCEL: return raCancel;
          case platform::IDALL: return raAll;
          default: return raYes;
        }
      },
      nullptr,
      [&](TTextPlace at) {
        // Selected again because a match replaced without a question has not been selected yet,
        // and ReplaceSelection acts on the selection.
        select(at, patternLength);
        window_.ReplaceSelection(request.Replacement);
        // The new text stays selected, so a later search down starts behind it: 5 bytes put in at
        // column 2 make it start at column 7.
        select(at, static_cast<int>(request.Replacement.size()));
      });
  if (found == 0) NotFound(request.Pattern);
  LastSearch = 2;
}

void TSEdt::FindAgain() {
  if (LastSearch == 1) FindDialog1Find();
  else if (LastSearch == 2) Replace();
}

// The key is replaced through the reference by the chosen symbol, or by 0 when none was chosen, so
// code 26 itself is not passed on.
void TSEdt::KeyPress(char& ch) {
  if (ch != kSymbolKey) return;
  TFSelSpecSym picker;
  ch = picker.ShowModal();
}

TSEdt& KimsTextEditor() {
  if (!Editor()) Editor() = std::make_unique<TSEdt>();
  return *Editor();
}

// The new editor is built before the old one is destroyed. References taken earlier from
// KimsTextEditor become invalid, and the search settings start afresh.
void KimsMakeTextEditor() { Editor() = std::make_unique<TSEdt>(); }

void KimsFreeTextEditor() { Editor().reset(); }

void KimsShowInEditor(const std::string& fileName, bool readOnly) {
  // The key values are set and ChosenFile is cleared even when the name is empty and no editor
  // appears.
  ApIKeyKind = 2;
  ApIKeyCode = 13;
  if (!fileName.empty())
    KimsTextEditor().Edit(fileName.substr(0, 80), platform::IncludeTrailingSlash(platform::ModuleFolder()), readOnly);
  Kims.ChosenFile.clear();
}

void KimsEditStatement(bool readOnly) {
  const TKimsOperands ops = KimsStatementOperands();
  // The count is tested before the operand is looked at; a missing or non-string operand gives an
  // empty name, which leads to the dialog.
  std::string name = ops.Operands() >= 1 && ops.IsStringAt(ops.First()) ? ops.TextAt(ops.First()).substr(0, 80) : "";
  Kims.KeyBar = false;
  if (name.empty()) name = KimsMaskDialog();
  // Tested after the dialog, so a mask typed there leads to the file list just as one given as the
  // operand does.
  if (name.find_first_of("*?") != std::string::npos) name = KimsFileListForMask(name);
  // Drops whatever error choosing the file left behind.
  ErrorByte = 0;
  KimsShowInEditor(name, readOnly);
}

}  // namespace kv
