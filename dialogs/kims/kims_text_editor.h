#pragma once
// The text editor window of EDIT and VIEWFILE (and F3 / F4 in menus): a plain editor with
// file, clipboard, find and replace commands, its replace dialog and the picker of the
// drawing font's special symbols.
#include <memory>
#include <string>
#include <vector>

#include "platform/search_dialogs.h"
#include "platform/text_editor_window.h"

namespace kv {

// The replace dialog: its pattern, replacement and option word, and the combo boxes' lists.
class TReplaceDlg {
 public:
  // The option word's bits, as the standard find options number them.
  static constexpr unsigned kDown = 0x0001, kMatchCase = 0x0020, kReplace = 0x0200, kReplaceAll = 0x0400,
                            kWholeWord = 0x0800, kAsk = 0x1000;
  std::string Pattern, Replacement;
  unsigned Options = kDown;
  platform::TReplaceDialogState Controls;

  // The dialog until it ends with a pattern (1 replace, 6 replace all) or is cancelled (2).
  int ShowModal();
  // Both replace buttons (tag 1 replace, 2 replace all): false keeps the dialog open (an
  // empty pattern); else the fields are taken from the controls and the lists updated.
  bool Button1Click(int tag);
};

// The special symbols of the drawing font: codes 176-223 and 240-253.
class TFSelSpecSym {
 public:
  static std::string Symbols();
  static constexpr const char* kFont = "KTW_HELV16";
  static constexpr int kCellWidth = 16, kCellHeight = 18;
  // The list box: 12 columns of items 20 pixels high, each cell in the middle of its item.
  static constexpr platform::TSymbolGrid kGrid{12, kCellWidth + 2, 20};
  // A symbol as the picker shows it, black on white, as the system's fonts (laid out in code
  // page 866) draw it, not as the face's Windows-1251 letter of the code: the drawing
  // characters 176-223 as the console draws its box cells, the signs of 240-253 in the face
  // where Windows-1251 has them, the bullet and the root drawn in the cell.
  static platform::TBitmap CellPicture(char symbol);
  // The chosen symbol, 0 when none.
  char ShowModal();
};

class TSEdt {
 public:
  TSEdt();
  platform::TTextEditorWindow& Window() { return window_; }

  // What EDIT and VIEWFILE set, then the modal showing.
  void Edit(const std::string& fileName, const std::string& initialDir, bool readOnly);

  // The commands.
  void Load();
  void Save();
  void SaveAs();
  void ChooseFont();
  void CloseQuery(bool& canClose);
  void Find();
  void FindDialog1Find();
  void ReplaceCommand();
  void Replace();
  void FindAgain();
  void KeyPress(char& ch);

  std::string FileName;    // the open dialog's file name
  std::string InitialDir;  // the open dialog's initial folder
  int LastSearch = 0;      // 0 none, 1 find, 2 replace
  platform::TFindRequest FindSettings;
  TReplaceDlg ReplaceDlg;

 private:
  void Command(platform::TEditorCommand c);
  // The question about a modified text; false on Cancel, after writing it on Yes.
  bool SaveModified();
  bool LoadFile(const std::string& name);
  bool WriteFile(const std::string& name);
  platform::TEditorPlace SearchStart(bool down) const;
  std::unique_ptr<platform::TTextEditorWindow> ownWindow_ = platform::TTextEditorWindow::New();
  platform::TTextEditorWindow& window_ = *ownWindow_;
};

// The module's editor with its replace dialog: made at module start (KimsMakeTextEditor, a
// fresh one), freed at module stop; made on first use when the module did not start.
TSEdt& KimsTextEditor();
void KimsMakeTextEditor();
void KimsFreeTextEditor();

// EDIT and VIEWFILE.
void KimsEditStatement(bool readOnly);
// Shows a file in the editor, read-only or not, as EDIT and VIEWFILE do after choosing it.
void KimsShowInEditor(const std::string& fileName, bool readOnly);

}  // namespace kv
