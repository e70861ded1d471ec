/*
 * Runs the search and replace of the program editor: free functions search a list of lines, keep a
 * history and place a box, and the dialog classes feed them from their controls. A press of an
 * accepting button copies the controls into SearchText, Options and, for replacing, ReplaceText.
 * Searches read those stored values, not the controls, so a search can be repeated with the dialog
 * closed. SearchAndSelect converts between the editor's 0-based positions and the search's 1-based
 * ones, and the caret it leaves is where the next search starts; the replace loop builds on that
 * caret to come to an end.
 */
#include "cad/views/tffind_form.h"

#include <algorithm>
#include <memory>
#include <cstring>

#include "graphics/gradient_painters.h"
#include "platform/codepage.h"
#include "platform/ansi_text.h"
#include "platform/colors.h"
#include "platform/message_box.h"
#include "platform/modal_form.h"
#include "platform/screen_metrics.h"

namespace kv::cad {

namespace {

constexpr int kFindWidth = 353, kFindHeight = 132, kReplaceHeight = 181;
// The desktop's history arrays, filled by TFKigiDebForm::StoreSearchDialogs, also hold ten texts,
// so a larger number here would not survive storing.
constexpr size_t kHistory = 10;

// Bytes are changed one for one, so the copy keeps the length, and a position found in it is valid
// in the original line.
std::string FindUpper(std::string s) {
  for (char& c : s) c = platform::AnsiUpperChar(c);
  return s;
}

// A match at `start` (0-based) of `length` in `line` stands between delimiters.
bool IsWord(const std::string& line, size_t start, size_t length) {
  // The start and the end of the line count as delimiters. With "Len" in "Len1 = 5" the byte after
  // the match is '1', so this is no whole word.
  if (start > 0 && !KigiWordDelimiter(line[start - 1])) return false;
  const size_t after = start + length;
  return after >= line.size() || KigiWordDelimiter(line[after]);
}

// Gives the caption as it is drawn: a single & goes, of a doubled one the second stays, since the
// ++i inside the condition moves on to it before the append. "&Да" becomes "Да", "A&&B" becomes
// "A&B", and an & at the very end is dropped.
std::string StripAmpersand(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] != '&' || (i + 1 < s.size() && s[i + 1] == '&' && (++i, true))) out += s[i];
  return out;
}

}  // namespace

// strchr also finds the closing zero of its string, so without the first test a zero byte would
// count as a delimiter. Letters, digits, _ and $ are not in the set and so belong to words.
bool KigiWordDelimiter(char c) { return c != 0 && std::strchr(" \"'()*+,-./:;<=>[]^{}", c) != nullptr; }

// `line` and `column` change only on success. The search ends at the last or the first line and
// does not wrap round, which callers that search in a loop rely on.
bool KigiSearchText(const std::vector<std::string>& lines, const TKigiSearch& search, int& line, int& column) {
  const int count = static_cast<int>(lines.size());
  if (count == 0 || line < 1 || line > count || search.Text.empty()) return false;
  const std::string text = search.MatchCase ? search.Text : FindUpper(search.Text);
  const size_t n = text.size();
  if (search.Down) {
    // Only the first line starts at the given column, later ones at 1. For "ab" in "ab ab" from
    // column 1 the match is at index 0 and column becomes 0 + 2 + 1 = 3; the next call starts at
    // index 2, finds index 3 and gives 6.
    for (int l = line, c = std::max(column, 1); l <= count; ++l, c = 1) {
      const std::string s = search.MatchCase ? lines[l - 1] : FindUpper(lines[l - 1]);
      for (size_t from = static_cast<size_t>(c - 1); from <= s.size();) {
        const size_t at = s.find(text, from);
        if (at == std::string::npos) break;
        if (!search.WholeWord || IsWord(s, at, n)) {
          line = l;
          column = static_cast<int>(at + n) + 1;
          return true;
        }
        // One byte on, not a whole match length, so that an overlapping occurrence is tried too.
        from = at + 1;
      }
    }
    return false;
  }
  for (int l = line, c = column; l >= 1; --l) {
    const std::string s = search.MatchCase ? lines[l - 1] : FindUpper(lines[l - 1]);
    if (l != line) c = static_cast<int>(s.size()) + 1;
    // The part before the column: a match must end before it.
    size_t end = static_cast<size_t>(std::clamp(c - 1, 0, static_cast<int>(s.size())));
    // `end` is the index just after the last byte a match may use, so a match starts at end - n at
    // the latest; the loop test keeps that difference from wrapping below zero. For "ab" in "ab
    // ab" from column 6, end is 5 and the match at index 3 gives column 4; from there end is 3 and
    // index 0 is found.
    while (end >= n) {
      const size_t at = s.rfind(text, end - n);
      if (at == std::string::npos) break;
      if (!search.WholeWord || IsWord(s, at, n)) {
        line = l;
        column = static_cast<int>(at) + 1;
        return true;
      }
      if (at == 0) break;
      // Makes the next end - n equal to at - 1, so the rejected match is not met again.
      end = at - 1 + n;
    }
  }
  return false;
}

// `text` must not refer to an element of `history`, as the erase moves the elements before `text`
// is inserted. Texts are compared byte for byte, so spellings that differ in case are separate
// entries.
void KigiRememberText(std::vector<std::string>& history, const std::string& text) {
  if (text.empty()) return;
  const auto at = std::find(history.begin(), history.end(), text);
  if (at != history.end()) history.erase(at);
  history.insert(history.begin(), text);
  if (history.size() > kHistory) history.resize(kHistory);
}

// The sign of the font height does not matter. Example: caret (900, 700), font height 16, box 322
// by 78, screen 1024 by 768. Below the line y is 719, and 719 + 78 = 797 passes 768, so y becomes
// 700 - 78 - 2 = 620; 900 + 322 passes 1024, so x becomes 578.
platform::TPoint KigiConfirmPlace(platform::TPoint caret, int fontHeight, int width, int height, int screenWidth,
                                  int screenHeight) {
  platform::TPoint p{caret.x, caret.y + std::abs(fontHeight) + 3};
  if (p.y + height > screenHeight) p.y = caret.y - height - 2;
  if (p.x + width > screenWidth) p.x = caret.x - width;
  return p;
}

void TSearchBackPanel::Paint() {
  platform::TCanvas& c = Canvas();
  const platform::TRect all = ClientRect();
  DrawGradientVertical(c, platform::RGB(255, 255, 255), platform::RGB(198, 212, 232), all, all, -1);
  c.Font() = {"DejaVu Sans", -11, 0, 0};
  c.Brush().style = platform::TBrushStyle::bsClear;
  for (const auto& [r, caption] : Groups) {
    c.Pen().color = platform::RGB(128, 144, 170);
    c.Brush().style = platform::TBrushStyle::bsClear;
    // The frame starts 6 pixels below the group's top, so that its upper edge runs through the
    // caption. The strip filled next interrupts that edge behind the text, so frame, strip and
    // text must be drawn in this order.
    c.Rectangle(r.left, r.top + 6, r.right, r.bottom);
    const std::string text = StripAmpersand(caption);
    const int w = c.TextWidth(text);
    c.Brush() = {platform::RGB(236, 241, 248), platform::TBrushStyle::bsSolid};
    c.FillRect({r.left + 6, r.top, r.left + 10 + w, r.top + 13});
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.TextOut(r.left + 8, r.top - 1, text);
  }
  for (const TText& t : Labels) {
    const std::string text = StripAmpersand(t.Text);
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.TextOut(t.X, t.Y, text);
    // The accelerator's letter underlined.
    const size_t amp = t.Text.find('&');
    if (amp != std::string::npos && amp + 1 < t.Text.size()) {
      // The line begins where the text before the & ends: in "З&аменить на:" after the width of
      // "З". One byte is one letter in this code page, so a substring of length 1 measures the
      // whole letter.
      const int x0 = t.X + c.TextWidth(t.Text.substr(0, amp));
      const int x1 = x0 + c.TextWidth(t.Text.substr(amp + 1, 1));
      c.Pen().color = 0;
      c.MoveTo(x0, t.Y + 13);
      c.LineTo(x1, t.Y + 13);
    }
  }
}

TReplaceConfirmBox::TReplaceConfirmBox(const std::string& text) : back_(std::make_unique<TSearchBackPanel>()) {
  Form.SetCaption(platform::FromUtf8("Подтверждение"));
  Form.SetScrollBarsVisible(false, false);
  back_->SetParentWindow(Form.ScrollBox());
  back_->SetBounds(0, 0, kBoxWidth, kBoxHeight);
  back_->Labels.push_back({12, 14, text});
  const struct {
    platform::TButtonControl* button;
    const char* caption;
    int result;
  } buttons[] = {{&Yes, "&Да", platform::IDYES},
                 {&No, "&Нет", platform::IDNO},
                 {&Cancel, "Отмена", platform::IDCANCEL},
                 {&All, "&Все", platform::IDALL}};
  // Each step of 76 is a 70 wide button and a gap of 6. kBoxWidth is computed from the same 12, 76
  // and four buttons, so another button or size changes both.
  int x = 12;
  for (const auto& b : buttons) {
    b.button->SetParentWindow(back_->NativeWindow());
    b.button->SetCaption(platform::FromUtf8(b.caption));
    b.button->SetBounds(x, 44, 70, 23);
    // Taken by value into the handler, since the table of buttons is gone when one is pressed.
    const int answer = b.result;
    b.button->OnClick = [this, answer] { Result = answer; };
    x += 76;
  }
  Form.SetBounds(0, 0, kBoxWidth, kBoxHeight);
}

// back_ is the last member and so is destroyed first, while the buttons still live; they are taken
// off the panel before that.
TReplaceConfirmBox::~TReplaceConfirmBox() {
  for (platform::TButtonControl* b : {&Yes, &No, &Cancel, &All}) b->SetParentWindow(nullptr);
  back_->SetParentWindow(nullptr);
}

TSearchDialog::TSearchDialog(bool replace)
    : CheckBox1(platform::ckCheckBox),
      CheckBox2(platform::ckCheckBox),
      RadioButton1(platform::ckRadioButton),
      RadioButton2(platform::ckRadioButton) {
  const int height = replace ? kReplaceHeight : kFindHeight;
  Form.SetCaption(platform::FromUtf8(replace ? "Замена" : "Поиск"));
  Form.SetScrollBarsVisible(false, false);
  Form.SetBounds(0, 0, kFindWidth, height);
  Form.Events.KeyDown = [this](uint16_t& key, unsigned shift) { KeyDown(key, shift); };
  backPanel.SetParentWindow(Form.ScrollBox());
  backPanel.SetBounds(0, 0, kFindWidth, height);
  platform::TNativeWindow* back = backPanel.NativeWindow();
  backPanel.Labels.push_back({8, 12, platform::FromUtf8("&Текст поиска:")});
  ComboBox1.SetParentWindow(back);
  ComboBox1.SetBounds(104, 8, 241, 21);
  ComboBox1.SetDropDownCount(10);
  // For replacing, the groups start at 66 instead of 38, which leaves room for the second text
  // field, and are 20 pixels higher for a third check box. TreplaceFrm places that box at 66 + 56,
  // so the two must be changed together.
  const int groups = replace ? 66 : 38, groupHeight = replace ? 78 : 58;
  backPanel.Groups.push_back({{8, groups, 206, groups + groupHeight}, platform::FromUtf8("Опции")});
  backPanel.Groups.push_back({{214, groups, 345, groups + groupHeight}, platform::FromUtf8("Направление")});
  const auto place = [back](platform::TCheckControl& box, const char* caption, int x, int y, int w) {
    box.SetParentWindow(back);
    box.SetCaption(platform::FromUtf8(caption));
    box.SetBounds(x, y, w, 17);
  };
  place(CheckBox1, "С учетом &регистра", 16, groups + 16, 184);
  place(CheckBox2, "Только &слово целиком", 16, groups + 36, 184);
  place(RadioButton1, "Ввер&х", 222, groups + 16, 115);
  place(RadioButton2, "В&низ", 222, groups + 36, 115);
  RadioButton2.SetChecked(true);
  // Each radio button sets the other to its own opposite, which keeps one direction chosen; the
  // accepted option word is read from RadioButton2 alone.
  RadioButton1.OnClick = [this] { RadioButton2.SetChecked(!RadioButton1.Checked()); };
  RadioButton2.OnClick = [this] { RadioButton1.SetChecked(!RadioButton2.Checked()); };
  Button1.SetParentWindow(back);
  Button1.SetBounds(replace ? 88 : 190, height - 30, 75, 23);
  // Button1Click is virtual and is called at the press, not during construction, so the replace
  // dialog's version runs for its own button. On an empty search text the modal result is left
  // alone.
  Button1.OnClick = [this] {
    if (Button1Click(1)) ModalResult = 1;
  };
  Button3.SetParentWindow(back);
  Button3.SetCaption(platform::FromUtf8("&Отмена"));
  Button3.SetBounds(270, height - 30, 75, 23);
  Button3.OnClick = [this] { ModalResult = 2; };
}

TSearchDialog::~TSearchDialog() {
  for (platform::TButtonControl* b : {&Button1, &Button3}) b->SetParentWindow(nullptr);
  for (platform::TCheckControl* b : {&CheckBox1, &CheckBox2, &RadioButton1, &RadioButton2}) b->SetParentWindow(nullptr);
  ComboBox1.SetParentWindow(nullptr);
  backPanel.SetParentWindow(nullptr);
}

TKigiSearch TSearchDialog::Search() const {
  return {SearchText, (Options & kSearchMatchCase) != 0, (Options & kSearchWholeWord) != 0,
          (Options & kSearchDown) != 0};
}

// Options is built anew from the controls, so no bit of an earlier press remains. Tag 2 comes from
// the replace dialog's second button and adds kSearchAll.
bool TSearchDialog::Button1Click(int tag) {
  if (ComboBox1.Text().empty()) return false;
  SearchText = ComboBox1.Text();
  Options = (CheckBox1.Checked() ? kSearchMatchCase : 0) | (CheckBox2.Checked() ? kSearchWholeWord : 0) |
            (RadioButton2.Checked() ? kSearchDown : 0) | (tag == 2 ? kSearchAll : 0);
  ComboBox1Exit();
  return true;
}

void TSearchDialog::ComboBox1Exit() {
  std::vector<std::string> items = History();
  KigiRememberText(items, ComboBox1.Text());
  const std::string text = ComboBox1.Text();
  SetHistory(items);
  ComboBox1.SetText(text);
}

std::vector<std::string> TSearchDialog::History() const {
  return ComboBox1.Items();
}

void TSearchDialog::SetHistory(const std::vector<std::string>& items) {
  const std::string text = ComboBox1.Text();
  ComboBox1.SetItems(items);
  ComboBox1.SetText(text);
}

// The other dialog's SearchText and Options are left alone, so its accepted search changes only
// through its own buttons.
void TSearchDialog::CopyTo(TSearchDialog& other) const {
  other.CheckBox1.SetChecked(CheckBox1.Checked());
  other.CheckBox2.SetChecked(CheckBox2.Checked());
  other.RadioButton1.SetChecked(RadioButton1.Checked());
  other.RadioButton2.SetChecked(RadioButton2.Checked());
  other.SetHistory(History());
}

void TSearchDialog::KeyDown(uint16_t& key, unsigned shift) {
  // The test is on the key, not on the letter: on a Russian keyboard the N key types the
  // underlined т of the field's label. A zero key marks the stroke as used.
  if ((shift & platform::ssAlt) && key == 'N') {
    ComboBox1.SetFocus();
    key = 0;
  }
}

int TSearchDialog::Execute(const platform::TRect* owner) {
  int left = 0, top = 0;
  if (owner) {
    left = owner->left + (owner->Width() - Form.Width()) / 2;
    top = owner->top + (owner->Height() - Form.Height()) / 2;
  } else {
    const platform::TWorkArea screen = platform::ScreenWorkArea();
    // Kept at 0 or more, so that a form larger than the screen still shows its upper left corner.
    left = std::max(0, (screen.Width - Form.Width()) / 2);
    top = std::max(0, (screen.Height - Form.Height()) / 2);
  }
  Form.SetBounds(left, top, Form.Width(), Form.Height());
  // Cleared before showing, as the dialog object is used again and still holds the result of its
  // last run.
  ModalResult = 0;
  platform::OwnByMainForm(Form);
  ComboBox1.SetFocus();
  platform::ShowModalForm(Form, ModalResult);
  Form.Hide();
  return ModalResult;
}

// The editor counts lines and columns from 0 and the search from 1, hence the + 1 on the way in
// and the - 1 on the way out. Without a match the selection and the caret are not touched.
bool TSearchDialog::SearchAndSelect(platform::TProgramEditor& editor) {
  std::vector<std::string> lines;
  for (int i = 0; i < editor.LineCount(); ++i) lines.push_back(editor.Line(i));
  int line = editor.CaretLine() + 1, column = editor.CaretColumn() + 1;
  const TKigiSearch s = Search();
  if (!KigiSearchText(lines, s, line, column)) return false;
  const int n = static_cast<int>(s.Text.size());
  // Down the caret stands after the match, up before it, where the next search starts.
  if (s.Down) editor.SetSelection(line - 1, column - 1 - n, line - 1, column - 1);
  else editor.SetSelection(line - 1, column - 1 + n, line - 1, column - 1);
  return true;
}

void TSearchDialog::NotFound() const {
  platform::MessageBox(platform::FromUtf8("Строка '") + SearchText + platform::FromUtf8("' не найдена."), "",
                       platform::MB_OK | platform::MB_ICONINFORMATION);
}

TfindFrm::TfindFrm() : TSearchDialog(false) {
  Button1.SetCaption(platform::FromUtf8("&Искать"));
}

bool TfindFrm::FindNext(platform::TProgramEditor& editor) {
  // Nothing has been accepted yet, so there is no text to report as missing either.
  if (SearchText.empty()) return false;
  if (SearchAndSelect(editor)) return true;
  NotFound();
  return false;
}

TreplaceFrm::TreplaceFrm() : TSearchDialog(true), CheckBox3(platform::ckCheckBox) {
  platform::TNativeWindow* back = backPanel.NativeWindow();
  Button1.SetCaption(platform::FromUtf8("&Заменить"));
  backPanel.Labels.push_back({8, 40, platform::FromUtf8("З&аменить на:")});
  ComboBox2.SetParentWindow(back);
  ComboBox2.SetBounds(104, 36, 241, 21);
  ComboBox2.SetDropDownCount(10);
  CheckBox3.SetParentWindow(back);
  CheckBox3.SetCaption(platform::FromUtf8("Запрос &при замене"));
  CheckBox3.SetBounds(16, 66 + 56, 184, 17);
  Button2.SetParentWindow(back);
  Button2.SetCaption(platform::FromUtf8("Заменить &все"));
  Button2.SetBounds(167, kReplaceHeight - 30, 98, 23);
  Button2.OnClick = [this] {
    if (Button1Click(2)) ModalResult = platform::IDYES;
  };
}

bool TreplaceFrm::Button1Click(int tag) {
  // The base goes first: it rejects an empty search text and builds Options anew, which would wipe
  // a kSearchAsk bit set before it.
  if (!TSearchDialog::Button1Click(tag)) return false;
  ReplaceText = ComboBox2.Text();
  if (CheckBox3.Checked()) Options |= kSearchAsk;
  return true;
}

void TreplaceFrm::ComboBox1Exit() {
  TSearchDialog::ComboBox1Exit();
  std::vector<std::string> items = ComboBox2.Items();
  const std::string text = ComboBox2.Text();
  KigiRememberText(items, text);
  ComboBox2.SetItems(items);
  ComboBox2.SetText(text);
}

void TreplaceFrm::KeyDown(uint16_t& key, unsigned shift) {
  // The F key types the underlined а of "Заменить на" on a Russian keyboard.
  if ((shift & platform::ssAlt) && key == 'F') {
    ComboBox2.SetFocus();
    key = 0;
    return;
  }
  TSearchDialog::KeyDown(key, shift);
}

int TreplaceFrm::Confirm(platform::TProgramEditor& editor) const {
  TReplaceConfirmBox box(platform::FromUtf8("Заменить '") + SearchText + "'?");
  const platform::TWorkArea screen = platform::ScreenWorkArea();
  // A screen size that is not known is replaced by 1 << 20, so large that the box is neither
  // flipped above the caret nor moved left.
  const platform::TPoint at =
      KigiConfirmPlace(editor.CaretScreenPoint(), editor.LineHeight(), TReplaceConfirmBox::kBoxWidth, TReplaceConfirmBox::kBoxHeight,
                       screen.Width > 0 ? screen.Width : 1 << 20, screen.Height > 0 ? screen.Height : 1 << 20);
  box.Form.SetBounds(at.x, at.y, TReplaceConfirmBox::kBoxWidth, TReplaceConfirmBox::kBoxHeight);
  platform::OwnByMainForm(box.Form);
  platform::ShowModalForm(box.Form, box.Result);
  box.Form.Hide();
  // A box closed without a button leaves 0, which counts as Cancel and ends the replacing.
  return box.Result == 0 ? platform::IDCANCEL : box.Result;
}

int TreplaceFrm::ReplaceNext(platform::TProgramEditor& editor) {
  if (SearchText.empty()) return 0;
  bool ask = (Options & kSearchAsk) != 0;
  const bool all = (Options & kSearchAll) != 0, down = (Options & kSearchDown) != 0;
  int replaced = 0;
  // Each round starts from the caret the last one left. Only a failed first round gives the
  // message; a later one just means that all matches have been handled.
  for (bool first = true;; first = false) {
    if (!SearchAndSelect(editor)) {
      if (first) NotFound();
      break;
    }
    int answer = platform::IDYES;
    if (ask) answer = Confirm(editor);
    if (answer == platform::IDCANCEL) break;
    if (answer == platform::IDALL) ask = false;
    // After No the caret stays at the far side of the match, so the next search passes over it.
    if (answer != platform::IDNO) {
      int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
      editor.GetSelection(l1, c1, l2, c2);
      editor.ReplaceSelection(ReplaceText);
      // Down the search goes on after the replacement; up before it, so that a replacement
      // that holds the text is not found again.
      editor.SetCaret(l1, down ? c1 + static_cast<int>(ReplaceText.size()) : c1);
      ++replaced;
    }
    if (!all) break;
  }
  return replaced;
}

}  // namespace kv::cad
