/*
 * Shows the debugger's program in an editor window with its error list and variation strip, and
 * ties the window to the debugger. Typing goes from the editor through EditorChanged to the
 * debugger; the debugger's changes come back through its OnChanged to Refresh, and refreshing_
 * keeps the refill from being taken for typing. Find and replace share two dialogs whose choices
 * are kept in the desktop. KigiInstallDebugger registers the hooks that build all this: the
 * debugger has to exist before the windows that refer to it, and the windows go before it does.
 */
#include "cad/views/tfkigideb_form.h"

#include <cctype>
#include <cstring>
#include <utility>

#include "cad/base/syn_kavro_editor.h"
#include "cad/editor/kcad_desktop.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/views/kcad_model_text.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/kigi_highlight.h"
#include "cad/views/tfparam_form.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/screen_metrics.h"

namespace kv::cad {

namespace {

// Made by the Created hook and reset by the Freeing hook. In between it may be null, when there is
// no main window, so its users test it first.
std::unique_ptr<TFKigiDebForm> gDebugForm;
// The window whose variation strip the highlighter keeps up to date.
TFKigiDebForm* gBarOwner = nullptr;
std::unique_ptr<TFParamForm> gParams;

// Breaks stand between the lines only, none after the last, so that SplitLines gives the same
// lines back: "a" and "" become "a\n" and return as two lines. An empty list comes back as one
// empty line.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string s;
  for (size_t i = 0; i < lines.size(); ++i) s += (i ? "\n" : "") + lines[i];
  return s;
}

// A text with n line breaks gives n + 1 lines, so even an empty text gives one. One carriage
// return before each break is dropped, so files with either kind of line end read alike.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
    std::string l = text.substr(from, at - from);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(std::move(l));
    from = at + 1;
  }
  lines.push_back(text.substr(from));
  if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
  return lines;
}

// A model file of the command line: its text into the parameter table and the editor, run.
void OpenModel(const std::string& file) {
  TFKigiDeb* d = KigiDeb();
  if (!d) return;
  std::string bytes;
  // A file that cannot be read leaves everything as it is, without a message.
  if (!platform::ReadNativeFile(platform::NativePath(file), bytes)) return;
  TModelText model;
  std::string error;
  // Parsed into a model of its own first, so a faulty file changes neither the parameters nor the
  // program now open.
  if (!ParseModelText(SplitLines(bytes), model, error)) {
    platform::MessageBox(error, "", platform::MB_ABORT | platform::MB_ICONERROR);
    return;
  }
  d->Parameters = model.Parameters;
  // The parameter rows are evaluated before the program is set and run.
  d->Parameters.EvaluateRows();
  d->SetLines(model.Program);
  if (gParams) gParams->Refresh();
  // Without a main window only the layout is skipped; the program is still run below.
  if (TKcadEditor* e = KcadEditor(); e && e->Main) {
    TFMod2D& m = *e->Main;
    const int dock = m.ToolForms[dwDebugger]->Dock;
    m.Window.SetDockVisible(dock, true);
    m.Window.RaiseDock(dock);
    m.Window.ResizeDockSide(platform::dsBottom, 230);
    // The window's width and the dock's height: the content shows what fits.
    const int width = std::max(m.Window.ClientWidth(), 400), height = 200;
    m.ToolForms[dwDebugger]->Content.SetBounds(0, 0, width, height);
    if (gDebugForm) gDebugForm->SetBounds(width, height);
  }
  d->RunProgram(true);
}

// The colours and styles of the settings' editor page on the highlighter's kinds.
void ApplyEditorSettings(TSynKavroSyn& syn, platform::TProgramEditor& memo) {
  const auto& a = KcadSetUp().EditorAttrs;
  // Matched by index to the settings' EditorAttrs, so the order here is fixed. Entry 6 has no
  // highlighter kind: it holds the selection's colours, which go to the editor itself at the end.
  TSynHighlighterAttributes* kinds[] = {&syn.CommentAttri, &syn.KeyAttri,     &syn.NumberAttri,
                                        &syn.StringAttri,  &syn.SpaceAttri,   &syn.UnknowAttri,
                                        nullptr,           &syn.StructAttri,  &syn.SymbolAttri};
  for (size_t i = 0; i < a.size(); ++i) {
    if (!kinds[i]) continue;
    kinds[i]->Foreground = a[i].FG;
    kinds[i]->Background = a[i].BG;
    // Started from 0 and assigned whole, so a style switched off in the settings really goes.
    unsigned style = 0;
    if (a[i].Bold) style |= kSynBold;
    if (a[i].Italic) style |= kSynItalic;
    if (a[i].Underline) style |= kSynUnderline;
    kinds[i]->Style = style;
  }
  AttachHighlighter(memo, syn);
  memo.SetSelectionColors(static_cast<platform::TColor>(a[6].FG), static_cast<platform::TColor>(a[6].BG));
}

}  // namespace

bool KigiErrorPosition(const std::string& error, int& line, int& column) {
  const size_t open = error.find('('), close = error.find("):");
  if (open == std::string::npos || close == std::string::npos || close <= open) return false;
  const std::string inside = error.substr(open + 1, close - open - 1);
  const size_t colon = inside.find(':');
  try {
    line = std::stoi(inside.substr(0, colon)) - 1;
    column = colon == std::string::npos ? 0 : std::stoi(inside.substr(colon + 1)) - 1;
  } catch (...) {
    return false;
  }
  return line >= 0;
}

void TFKigiDebForm::GoToError() {
  const int i = LBoxEr.ItemIndex();
  int line = 0, column = 0;
  // Messages without a position are left alone, as is a click that hits no entry.
  if (i < 0 || i >= LBoxEr.Count() || !KigiErrorPosition(LBoxEr.Items()[static_cast<size_t>(i)], line, column)) return;
  Memo->SetReadOnly(false);
  Memo->SetCaret(line, std::max(column, 0));
  Memo->SetLineMarks(KigiLineMarks(debugger_, line));
}

// The word under the caret, or the one that ends at it: in "x = Len1+2" columns 4 to 8 all give
// "Len1". Without a word on either side the result is empty. The upper-case copy serves only the
// comparison; the text returned keeps its spelling.
std::string KigiWordAt(const std::string& line, int column) {
  const auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
  size_t from = static_cast<size_t>(std::clamp(column, 0, static_cast<int>(line.size())));
  if (from == line.size() || !wordChar(line[from])) {
    if (from == 0 || !wordChar(line[from - 1])) return {};
    --from;
  }
  while (from > 0 && wordChar(line[from - 1])) --from;
  size_t to = from;
  while (to < line.size() && wordChar(line[to])) ++to;
  std::string upper = line.substr(from, to - from);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const char* const kReaching[] = {"STRUCT", "STRUCT$", "SET", "SET$", "WIN", "MESSAGE", "CONST", "COUNT"};
  for (const char* w : kReaching)
    if (upper == w) {
      // These words take their argument along, up to the first closing bracket after them: the
      // caret on Set in "Set(a)+b" gives "Set(a)". Without a closing bracket the word stands
      // alone.
      const size_t end = line.find_first_of("])", to);
      if (end != std::string::npos) to = end + 1;
      break;
    }
  return line.substr(from, to - from);
}

bool TFKigiDebForm::BracketAtCaret() const {
  const std::string line = Memo->Line(Memo->CaretLine());
  const int column = Memo->CaretColumn();
  // Looks at the character right of the caret; at the end of the line there is none.
  return column < static_cast<int>(line.size()) && std::strchr("()[]{}", line[static_cast<size_t>(column)]) != nullptr;
}

void TFKigiDebForm::MakeSearchDialogs() {
  // The dialogs are made at the first use and kept, so the desktop's choices are read once and the
  // dialogs hold them from then on.
  if (findFrm) return;
  findFrm = std::make_unique<TfindFrm>();
  replaceFrm = std::make_unique<TreplaceFrm>();
  TKcadEditor* e = KcadEditor();
  if (!e || !e->Main) return;
  const TDeskFile& desk = e->Main->DeskRest;
  const auto history = [](const std::array<std::string, 10>& h) {
    std::vector<std::string> items;
    for (const std::string& t : h)
      if (!t.empty()) items.push_back(t);
    return items;
  };
  for (TSearchDialog* d : {static_cast<TSearchDialog*>(findFrm.get()), static_cast<TSearchDialog*>(replaceFrm.get())}) {
    d->CheckBox1.SetChecked(desk.SearchOptions[0] != 0);
    d->CheckBox2.SetChecked(desk.SearchOptions[1] != 0);
    // The four options are match case, whole words, ask and down, in the order StoreSearchDialogs
    // writes. All four at zero is read as nothing stored, and the direction is then down.
    d->RadioButton2.SetChecked(desk.SearchOptions[3] != 0 || desk.SearchOptions == std::array<uint8_t, 4>{});
    d->RadioButton1.SetChecked(!d->RadioButton2.Checked());
    d->SetHistory(history(desk.FindHistory));
  }
  replaceFrm->CheckBox3.SetChecked(desk.SearchOptions[2] != 0);
  replaceFrm->ComboBox2.SetItems(history(desk.ReplaceHistory));
}

// Reads the replace dialog alone, as it has the fields of both. Choices made in the find dialog
// therefore have to be copied to it before this is called.
void TFKigiDebForm::StoreSearchDialogs() const {
  TKcadEditor* e = KcadEditor();
  if (!e || !e->Main || !replaceFrm) return;
  TDeskFile& desk = e->Main->DeskRest;
  desk.SearchOptions = {static_cast<uint8_t>(replaceFrm->CheckBox1.Checked()),
                        static_cast<uint8_t>(replaceFrm->CheckBox2.Checked()),
                        static_cast<uint8_t>(replaceFrm->CheckBox3.Checked()),
                        static_cast<uint8_t>(replaceFrm->RadioButton2.Checked())};
  const auto store = [](const std::vector<std::string>& items, std::array<std::string, 10>& h) {
    // Entries are cut to 60 bytes and the places left over are emptied, so no older text remains;
    // MakeSearchDialogs skips the empty ones when it reads them back.
    for (size_t i = 0; i < h.size(); ++i) h[i] = i < items.size() ? items[i].substr(0, 60) : std::string();
  };
  store(replaceFrm->History(), desk.FindHistory);
  store(replaceFrm->ComboBox2.Items(), desk.ReplaceHistory);
}

bool TFKigiDebForm::Find() {
  MakeSearchDialogs();
  findFrm->ComboBox1.SetText(KigiWordAt(Memo->Line(Memo->CaretLine()), Memo->CaretColumn()));
  // The choices are copied and stored after a cancel too. The accepted search is not touched by a
  // cancel, and searchKind_ changes only below, so Ctrl+L then repeats the former one.
  const int result = findFrm->Execute();
  findFrm->CopyTo(*replaceFrm);
  StoreSearchDialogs();
  if (result != 1) return false;
  searchKind_ = 1;
  return FindNext();
}

bool TFKigiDebForm::Replace() {
  MakeSearchDialogs();
  replaceFrm->ComboBox1.SetText(KigiWordAt(Memo->Line(Memo->CaretLine()), Memo->CaretColumn()));
  const int result = replaceFrm->Execute();
  replaceFrm->CopyTo(*findFrm);
  StoreSearchDialogs();
  // 1 stands for a single replacement and IDYES for all; both go on to FindNext, where the
  // accepted options decide how far it runs.
  if (result != 1 && result != platform::IDYES) return false;
  searchKind_ = 2;
  return FindNext();
}

// Repeats what was accepted last: searchKind_ is 1 for find, 2 for replace and anything else for
// nothing yet. The result tells whether a match was selected or at least one replacement made.
bool TFKigiDebForm::FindNext() {
  if (searchKind_ == 1) return findFrm->FindNext(*Memo);
  if (searchKind_ != 2) return false;
  // Replacements of one step undo together.
  Memo->BeginUndoAction();
  const int replaced = replaceFrm->ReplaceNext(*Memo);
  Memo->EndUndoAction();
  return replaced > 0;
}

bool TFKigiDebForm::NormalSize() {
  if (!sizesForm) sizesForm = std::make_unique<TnormLSizeSetForm>();
  int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
  Memo->GetSelection(l1, c1, l2, c2);
  // A selection over several lines counts as no number.
  const std::string selected = l1 == l2 ? Memo->Line(l1).substr(static_cast<size_t>(c1), static_cast<size_t>(c2 - c1)) : "";
  double value = 0;
  try {
    // stod throws on an empty or non-numeric text, and the dialog then starts from 0. It reads a
    // leading number and ignores the rest, so "12.5H7" gives 12.5.
    value = std::stod(selected);
  } catch (...) {
    value = 0;
  }
  sizesForm->Preset(value);
  if (!sizesForm->Execute() || sizesForm->Label2.empty()) return false;
  // The selection read before the dialog is set again, so that the result goes to the same place.
  Memo->SetSelection(l1, c1, l2, c2);
  Memo->ReplaceSelection(sizesForm->Label2);
  return true;
}

void TFKigiDebForm::SpecialSymbols() {
  if (!symbolsForm) symbolsForm = std::make_unique<TFSelSpecSymNew>();
  symbolsForm->Target = 1;
  symbolsForm->ProgramEditor = Memo.get();
  // The dialog goes just below the caret's line. At the right edge it is moved left, at the bottom
  // it goes above the line, and in the end it is kept from negative positions. A screen size of 0
  // is taken as unknown and moves nothing.
  const platform::TPoint caret = Memo->CaretScreenPoint();
  const platform::TWorkArea screen = platform::ScreenWorkArea();
  const int w = symbolsForm->Form.Width(), h = symbolsForm->Form.Height();
  int x = caret.x, y = caret.y + Memo->LineHeight() + 2;
  if (screen.Width > 0 && x + w > screen.Width) x = screen.Width - w;
  if (screen.Height > 0 && y + h > screen.Height) y = caret.y - h - 2;
  symbolsForm->ShowAt(std::max(x, 0), std::max(y, 0));
}

// True means the key is used up, whatever the command did: a cancelled search still returns true.
// The menu's shortcuts are asked first. The modifiers are compared whole, so Ctrl+Shift+F is not
// Ctrl+F.
bool TFKigiDebForm::EditorShortcut(uint16_t key, unsigned shift) {
  if (MenuShortcut(key, shift)) return true;
  const unsigned mods = shift & (platform::ssShift | platform::ssAlt | platform::ssCtrl);
  if (mods == platform::ssCtrl) {
    if (key == 'F') return Find(), true;
    if (key == 'R') return Replace(), true;
    if (key == 'L') {
      if (searchKind_ != 0) FindNext();
      return true;
    }
  } else if (mods == platform::ssAlt) {
    if (key == 'R') return NormalSize(), true;
    if (key == 'S') return SpecialSymbols(), true;
  }
  return false;
}

void TFKigiDebForm::CommentBlock() {
  int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
  Memo->GetSelection(l1, c1, l2, c2);
  const bool selected = Memo->HasSelection();
  const int last = selected && l2 > l1 && c2 == 0 ? l2 - 1 : l2;
  // Read before the toggle and set again after it, as Refresh may fill the editor anew when the
  // debugger changes its lines.
  const int line = Memo->CaretLine(), column = Memo->CaretColumn();
  debugger_.ToggleComment(l1, last);
  if (selected) Memo->SetSelection(l1, c1, l2, c2);
  else Memo->SetCaret(line, column);
}

void TFKigiDebForm::SelectParameter() {
  if (!SelParam.Execute(debugger_.Parameters, 0, 0)) return;
  const int line = Memo->CaretLine(), column = Memo->CaretColumn();
  // The blank keeps the name apart from the word before it. For "D1" at column 5, three characters
  // go in and the caret ends at 8.
  const std::string text = " " + SelParam.ChosenName;
  debugger_.InsertText(line, column, text);
  Memo->SetCaret(line, column + static_cast<int>(text.size()));
}

// One mark for each debugger line: 1 for an invalid line, 2 for the current line when it has an
// element or a drawing code, otherwise 0. An invalid current line keeps its 1.
std::vector<int> KigiLineMarks(const TFKigiDeb& debugger, int currentLine) {
  std::vector<int> marks(debugger.LineData.size(), 0);
  for (size_t i = 0; i < marks.size(); ++i) {
    const tDebLineData& d = debugger.LineData[i];
    if (!d.Valid) marks[i] = 1;
    else if (static_cast<int>(i) == currentLine && (d.ElemKind != 0 || d.DrawCode != 0)) marks[i] = 2;
  }
  return marks;
}

TFKigiDebForm::TFKigiDebForm(TFKigiDeb& debugger, platform::TNativeWindow* parent) : debugger_(debugger) {
  // Asked for at each use, not stored, and given only while this window's debugger is the current
  // one.
  VarBar.Highlighter = [this]() -> TKigiHighlighter* { return KigiDeb() == &debugger_ ? KigiHighlighter() : nullptr; };
  VarBar.SetParentWindow(parent);
  gBarOwner = this;
  // There is one such callback for the whole program, so the window made last takes it over;
  // gBarOwner records which one.
  KigiValueEditorChanged() = [this] { VarBar.ShowState(); };
  Memo = platform::TProgramEditor::New();
  Memo->SetParentWindow(parent);
  ApplyEditorSettings(Syn, *Memo);
  Memo->OnChange = [this] { EditorChanged(); };
  Memo->OnShortcut = [this](uint16_t key, unsigned shift) { return EditorShortcut(key, shift); };
  BuildPopupMenu();
  // The line at the caret lights up its elements; with a variation button down its number
  // is taken for variation.
  Memo->OnCaretLine = [this](int line) {
    // A caret moved by a refill is not the user's and must not light up anything.
    if (refreshing_ || KigiDeb() != &debugger_) return;
    if (TKigiHighlighter* h = KigiHighlighter()) {
      h->HighlightLine(line);
      if (h->IsVariationActive()) h->StartVariation(line);
    }
  };
  LBoxEr.SetParentWindow(parent);
  LBoxEr.OnClick = [this] { GoToError(); };
  // Hidden before SetBounds, which gives a hidden list no height.
  LBoxEr.Hide();
  SetBounds(width_, height_);
}

TFKigiDebForm::~TFKigiDebForm() {
  // Only the owner clears the callback, so an older window that closes later does not cut off a
  // newer one.
  if (gBarOwner == this) {
    KigiValueEditorChanged() = nullptr;
    gBarOwner = nullptr;
  }
  VarBar.SetParentWindow(nullptr);
  // The handlers hold this window, so they are removed before the editor is taken off its parent.
  Memo->OnChange = nullptr;
  Memo->OnCaretLine = nullptr;
  Memo->OnShortcut = nullptr;
  Memo->OnContextMenu = nullptr;
  LBoxEr.SetParentWindow(nullptr);
  Memo->SetParentWindow(nullptr);
}

void TFKigiDebForm::SetBounds(int width, int height) {
  width_ = width;
  height_ = height;
  // The error list takes the lower third, at least 20 pixels: at height 300 it gets 100 and starts
  // at 200. The editor gets what the strip and the list leave, but never less than 15.
  const int list = LBoxEr.Visible() ? std::max(20, height / 3) : 0;
  const int bar = TKigiVariationBar::kHeight;
  VarBar.SetBounds(0, 0, width, bar);
  Memo->SetBounds(0, bar, width, std::max(15, height - list - bar));
  LBoxEr.SetBounds(0, height - list, width, list);
}

void TFKigiDebForm::Refresh() {
  refreshing_ = true;
  const std::string text = JoinLines(debugger_.Lines());
  // While the user types, the editor already holds the debugger's text; setting it again would
  // disturb the caret for nothing.
  if (Memo->Text() != text) Memo->SetText(text);
  Memo->SetLineMarks(KigiLineMarks(debugger_, Memo->CaretLine()));
  LBoxEr.SetItems(debugger_.ErrorList);
  if (debugger_.ErrorList.empty()) LBoxEr.Hide();
  else LBoxEr.Show();
  // Has to follow Hide or Show, as the layout depends on whether the list is visible.
  SetBounds(width_, height_);
  refreshing_ = false;
}

// Passes the editor's whole text to the debugger together with the key that presumably caused the
// change, worked out from the caret. At column 0 without an added line the key stays 0.
void TFKigiDebForm::EditorChanged() {
  if (refreshing_) return;
  const int line = Memo->CaretLine(), column = Memo->CaretColumn();
  const std::vector<std::string> lines = SplitLines(Memo->Text());
  // The key just typed: a line break before the caret, or the character before it.
  char key = 0;
  if (line > 0 && column == 0 && lines.size() > debugger_.Lines().size()) key = '\r';
  else if (line < static_cast<int>(lines.size()) && column > 0 && column <= static_cast<int>(lines[line].size()))
    key = lines[line][column - 1];
  debugger_.TextTyped(lines, key);
}

void KigiInstallDebugger() {
  // Once: a second install would make every editor two debuggers.
  static bool installed = false;
  if (std::exchange(installed, true)) return;
  TKcadViewHooks hooks;
  // The order matters: the debugger is created before the windows, which are built on it and its
  // parameters, and its callbacks are set once the windows exist.
  hooks.Created = [] {
    KigiBindRunTime();
    if (KigiRunTime().kcadToolsOnGPS) KigiRunTime().kcadToolsOnGPS();
    KigiCreateDebugger();
    TKcadEditor* e = KcadEditor();
    if (!e || !e->Main) return;
    TKcadToolForm& dock = *e->Main->ToolForms[dwDebugger];
    gDebugForm = std::make_unique<TFKigiDebForm>(*KigiDeb(), dock.Content.NativeWindow());
    KcadDebuggerState().EditorFocused = [] { return gDebugForm && platform::WindowHoldsFocus(gDebugForm->Memo->NativeWindow()); };
    gDebugForm->SetBounds(std::max(e->Main->Window.DockContentWidth(dock.Dock), 400),
                     std::max(e->Main->Window.DockContentHeight(dock.Dock), 200));
    TKcadToolForm& params = *e->Main->ToolForms[dwParameters];
    gParams = std::make_unique<TFParamForm>(KigiDeb()->Parameters, params.Content.NativeWindow());
    KigiDeb()->OnChanged = [] {
      if (gDebugForm) gDebugForm->Refresh();
    };
    KigiDeb()->OnShowLine = [](int32_t line) {
      // A negative line moves nothing.
      if (gDebugForm && line >= 0) gDebugForm->Memo->SetCaret(line, 0);
    };
    KigiRegisterLineOperations(*KigiDeb());
    KigiDeb()->OnUndoBlock = [](bool begin) {
      if (!gDebugForm) return;
      if (begin) gDebugForm->Memo->BeginUndoAction();
      else gDebugForm->Memo->EndUndoAction();
    };
  };
  // First the callbacks that lead to the windows are cut, then the windows go, and the debugger
  // last, because the debugger window holds a reference to it.
  hooks.Freeing = [] {
    KigiUnregisterLineOperations();
    if (KigiDeb()) KigiDeb()->OnChanged = nullptr;
    if (KigiDeb()) KigiDeb()->OnUndoBlock = nullptr;
    KcadDebuggerState().EditorFocused = nullptr;
    gDebugForm.reset();
    gParams.reset();
    KigiDestroyDebugger();
  };
  hooks.ModelOpened = OpenModel;
  KcadAddViewHooks(std::move(hooks));
}

namespace {
// The editor library installs its debugger as it loads.
[[maybe_unused]] const bool kDebuggerInstalled = (KigiInstallDebugger(), true);
}  // namespace

}  // namespace kv::cad
