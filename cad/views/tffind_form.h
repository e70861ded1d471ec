#pragma once
// The program editor's find and replace dialogs "Поиск" and "Замена": their own search over
// the editor's lines (1-based line and column from the caret), whole words by the delimiter
// set below, a history of 10 texts per field, and the replace step's confirmation box placed
// at the caret.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/combo_box_control.h"
#include "platform/button_control.h"
#include "platform/canvas_control.h"
#include "platform/check_control.h"
#include "platform/form.h"
#include "platform/program_editor.h"

namespace kv::cad {

// Option bits of a dialog's option word.
inline constexpr uint32_t kSearchMatchCase = 1, kSearchWholeWord = 2, kSearchDown = 4, kSearchAsk = 8, kSearchAll = 16;

struct TKigiSearch {
  std::string Text;
  bool MatchCase = false, WholeWord = false, Down = true;
};

// The blank, the quotes and ( ) * + , - . / : ; < = > [ ] ^ { }.
bool KigiWordDelimiter(char c);

// Searches `lines` from (line, column), both 1-based. Found down: column just after the match;
// found up: the match's first column; line the match's. Whole lines are searched both ways,
// and a match that is no whole word lets the search go on in the same line.
bool KigiSearchText(const std::vector<std::string>& lines, const TKigiSearch& search, int& line, int& column);

// A non-empty text to the top of a history (moved there when present), at most 10 kept.
void KigiRememberText(std::vector<std::string>& history, const std::string& text);

// Where the replace confirmation goes: just below the caret line (caret y + font height + 3),
// above it (caret y - height - 2) when it would leave the screen; at the caret's x, or x -
// width when it would pass the right edge.
platform::TPoint KigiConfirmPlace(platform::TPoint caret, int fontHeight, int width, int height, int screenWidth,
                                  int screenHeight);

// The dialogs' gradient back with the captions and the frames of the option groups.
class TSearchBackPanel : public platform::TCanvasControl {
 public:
  struct TText {
    int X, Y;
    std::string Text;  // Windows-1251, "&" before the underlined letter
  };
  std::vector<TText> Labels;
  std::vector<std::pair<platform::TRect, std::string>> Groups;

 protected:
  void Paint() override;
};

// The replace step's question "Заменить '...'?" with the buttons Yes, No, Cancel and All; the
// modal result is the pressed button's.
class TReplaceConfirmBox {
 public:
  static constexpr int kBoxWidth = 12 + 4 * 76 + 6, kBoxHeight = 78;
  explicit TReplaceConfirmBox(const std::string& text);
  ~TReplaceConfirmBox();
  platform::TForm Form;
  platform::TButtonControl Yes, No, Cancel, All;
  int Result = 0;

 private:
  std::unique_ptr<TSearchBackPanel> back_;
};

// What both dialogs share: the search field, match case, whole words, the direction.
class TSearchDialog {
 public:
  TSearchDialog(bool replace);
  virtual ~TSearchDialog();

  platform::TForm Form;
  TSearchBackPanel backPanel;
  platform::TComboBoxControl ComboBox1;
  platform::TCheckControl CheckBox1, CheckBox2;
  platform::TCheckControl RadioButton1, RadioButton2;
  platform::TButtonControl Button1, Button3;

  // The accepted texts and the option word.
  std::string SearchText;
  uint32_t Options = kSearchDown;
  TKigiSearch Search() const;

  // The fields' texts and choices taken: false (the dialog stays) for an empty search text.
  virtual bool Button1Click(int tag);
  // The history of the field (and in the replace dialog the replacement's).
  virtual void ComboBox1Exit();
  std::vector<std::string> History() const;
  void SetHistory(const std::vector<std::string>& items);
  // The choices and the history copied to the other dialog as this one closes.
  void CopyTo(TSearchDialog& other) const;
  // Shown modally centred on `owner` (screen pixels; the screen without one); the modal
  // result: 1 OK, 6 all, 2 cancel.
  int Execute(const platform::TRect* owner = nullptr);
  // Alt with a field's key focuses the field.
  virtual void KeyDown(uint16_t& key, unsigned shift);

  int ModalResult = 0;

 protected:
  // The search from the editor's caret; selects the match.
  bool SearchAndSelect(platform::TProgramEditor& editor);
  void NotFound() const;
};

class TfindFrm : public TSearchDialog {
 public:
  TfindFrm();
  // The stored search from the caret: the match selected, or the message "Строка '...' не
  // найдена.".
  bool FindNext(platform::TProgramEditor& editor);
};

class TreplaceFrm : public TSearchDialog {
 public:
  TreplaceFrm();
  platform::TComboBoxControl ComboBox2;
  platform::TCheckControl CheckBox3;
  platform::TButtonControl Button2;
  std::string ReplaceText;

  bool Button1Click(int tag) override;
  void ComboBox1Exit() override;
  void KeyDown(uint16_t& key, unsigned shift) override;
  // Once, or every match from the caret on with "Заменить &все"; asks before each one when
  // "Запрос &при замене" is on. The replacements made.
  int ReplaceNext(platform::TProgramEditor& editor);
  // The confirmation: IDYES, IDNO, IDCANCEL or IDALL; placed by KigiConfirmPlace.
  int Confirm(platform::TProgramEditor& editor) const;
};

}  // namespace kv::cad
