#pragma once
// The debugger's window "Отладчик" in its dock: the program editor with the gutter marks of
// the lines (red: the line failed, black: the current line that defined or drew something)
// and, below it, the error list of the last run, shown only when it holds something.
#include <memory>

#include "cad/base/syn_kavro_syn.h"
#include "cad/views/kigi_variation_bar.h"
#include "cad/views/tffind_form.h"
#include "cad/views/tfnorm_lsize_form.h"
#include "cad/views/tfselspecsym_form.h"
#include "cad/views/tfselparam_form.h"
#include "platform/list_box_control.h"
#include "platform/popup_menu.h"
#include "platform/program_editor.h"

namespace kv::cad {

class TFKigiDeb;

class TFKigiDebForm {
 public:
  TFKigiDebForm(TFKigiDeb& debugger, platform::TNativeWindow* parent);
  ~TFKigiDebForm();

  // The editor and the list follow the debugger's text, marks and errors.
  void Refresh();
  void SetBounds(int width, int height);
  // The user's typing: the text goes to the debugger, which runs it by the settings.
  void EditorChanged();
  // The caret to the line (and column) the selected error names.
  void GoToError();
  // The editor's commands of its menu. Find and replace start from the word at the caret and
  // are repeated by FindNext; the comment mark "!!" is toggled on the selected lines (a
  // selection ending at a line's start leaves that line out) or the caret's.
  void SetBookmark(int n) { Memo->SetBookmark(n); }
  bool GotoBookmark(int n) { return Memo->GotoBookmark(n); }
  bool BracketAtCaret() const;
  bool FindBracket() { return BracketAtCaret() && Memo->GoToMatchingBracket(); }
  bool Find();
  bool Replace();
  bool FindNext();
  void ShiftBlock(bool right) { Memo->IndentLines(right); }
  void CommentBlock();

  // The editor's pop-up menu (right click): bookmarks, bracket, search, clipboard, sizes and
  // symbols, block shift and comment, undo and redo, select all; its items' availability
  // follows the editor at each showing.
  platform::TPopupMenu PopupMenu;
  void UpdatePopupMenu();
  // The item of the menu by its name ("miFind"), also among the bookmark sub-items.
  platform::TMenuItem* MenuItem(const std::string& name);

  // The parameter choice under the editor's top: a chosen name goes in at the caret after a
  // blank, the caret behind it.
  void SelectParameter();

  // The variation buttons and the value editor above the program editor.
  TKigiVariationBar VarBar;
  std::unique_ptr<platform::TProgramEditor> Memo;
  platform::TListBoxControl LBoxEr;
  TSynKavroSyn Syn;
  TFSelParam SelParam;

 private:
  TFKigiDeb& debugger_;
  int width_ = 600, height_ = 300;
  bool refreshing_ = false;
  // The last search: 0 none, 1 find, 2 replace.
  int searchKind_ = 0;
  void BuildPopupMenu();
  std::vector<std::string> itemNames_;  // PopupMenu's items by index
  // Made on first use, with the choices and histories of the desk file.
  void MakeSearchDialogs();
  // The choices and histories back into the desk file.
  void StoreSearchDialogs() const;
 public:
  std::unique_ptr<TfindFrm> findFrm;
  std::unique_ptr<TreplaceFrm> replaceFrm;
  // A normal linear size for the selection (preset with it as a number); true when one went in.
  bool NormalSize();
  // The special symbols' palette for the editor, beside the caret.
  void SpecialSymbols();
  // The editor's keys of the menu's commands: Ctrl+F find, Ctrl+R replace, Ctrl+L repeat the
  // search, Alt+R a normal size, Alt+S a special symbol; false for another key.
  bool EditorShortcut(uint16_t key, unsigned shift);
  // The menu's keys of the bookmarks (Ctrl+0..9 go, Shift+Ctrl+0..9 set), the bracket
  // (Shift+Ctrl+B), the block shifts (Shift+Ctrl+I, Shift+Ctrl+U) and comment (Shift+Ctrl+R).
  bool MenuShortcut(uint16_t key, unsigned shift);
  std::unique_ptr<TnormLSizeSetForm> sizesForm;
  std::unique_ptr<TFSelSpecSymNew> symbolsForm;
  int SearchKind() const { return searchKind_; }
};

// The word around a column of a line (letters, digits, "_" and "$"); "STRUCT", "STRUCT$", "SET",
// "SET$", "WIN", "MESSAGE", "CONST" and "COUNT" reach to the first "]" or ")" after them.
std::string KigiWordAt(const std::string& line, int column);

// The 0-based line and column an error text names between its first "(" and "):" ("row" or
// "row:column"); false when it names none.
bool KigiErrorPosition(const std::string& error, int& line, int& column);

// The marks of the lines as the gutter shows them (0 none, 1 red, 2 black).
std::vector<int> KigiLineMarks(const TFKigiDeb& debugger, int currentLine);

// Registers (once) the debugger with the editor's start and end, and model files opened on its
// command line, which are loaded and run.
void KigiInstallDebugger();

}  // namespace kv::cad
