/*
 * Edits one arithmetic expression through buttons, memory picks and typing, and evaluates it again
 * as it changes. Button edits go through InsertText or SetExpression and typed ones through
 * DispBoxChange; these end in Evaluate, which fills the result. Caret remembers the position for
 * edits made after the box has lost the focus, and settingText_ keeps the code's own text changes
 * from being taken for typing. While Execute shows the dialog, its message handler stands in for
 * the application's and has to be taken out again before the object goes.
 */
#include "cad/tools/calc_form.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kigi_interpreter.h"
#include "core/short_string.h"
#include "core/string_helpers.h"
#include "platform/codepage.h"
#include "platform/modal_form.h"
#include "platform/virtual_keys.h"

namespace kv::cad {

using platform::FromUtf8;

namespace {

TFormCalc* gCalculator = nullptr;

constexpr int kCalcWidth = 390, kCalcHeight = 226;
constexpr int kCell = 38, kButton = 36, kButtonHeight = 26, kGridTop = 88, kCalcRow = 27;

// Indexed by button tag, so the order is tied to the tags in kPlaces and CaptionOf; entry 0 stands
// for no button. Function tokens bring their opening parenthesis, which leaves the caret where the
// argument goes.
constexpr std::string_view kTokens[] = {"",     "1",    "2",     "3",    "4",     "5",     "6",    "7",
                                        "8",    "9",    "0",     ".",    "*",     "(",     ")",    "/",
                                        "+",    "-",    "sin(",  "cos(", "tg(",   "ctg(",  "asin(", "acos(",
                                        "atg(", "sqrt(", "log(", "ln(",  "^"};

// Button captions where they differ from the token.
std::string CaptionOf(int tag) {
  switch (tag) {
    case 12: return "X";
    case 18: return "sin";
    case 19: return "cos";
    case 20: return "tg";
    case 21: return "ctg";
    case 22: return "asin";
    case 23: return "acos";
    case 24: return "atg";
    case 25: return "sqrt";
    case 26: return "log";
    case 27: return "ln";
    default: return std::string(kTokens[tag]);
  }
}

// Where each token button stands: column, row of the grid.
struct TPlace {
  int tag, col, row;
};
// Each tag from 1 to 28 stands here once; for a tag outside that range TokenButton gives null,
// which the constructor would dereference. The free cells of row 3 go to pi, e, +/- and 1/x.
constexpr TPlace kPlaces[] = {
    {7, 0, 0},  {8, 1, 0},  {9, 2, 0},  {13, 3, 0}, {14, 4, 0}, {18, 5, 0}, {22, 6, 0}, {25, 7, 0},
    {4, 0, 1},  {5, 1, 1},  {6, 2, 1},  {12, 3, 1}, {15, 4, 1}, {19, 5, 1}, {23, 6, 1}, {26, 7, 1},
    {1, 0, 2},  {2, 1, 2},  {3, 2, 2},  {16, 3, 2}, {17, 4, 2}, {20, 5, 2}, {24, 6, 2}, {27, 7, 2},
    {10, 0, 3}, {11, 1, 3}, {28, 2, 3}, {21, 5, 3},
};

// Accepts the text only when all of it is one number that fits a double: "2.5" passes, "2.5 " and
// "error" fail. `value` can be overwritten even on false, as with "12x".
bool ReadNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && p == end;
}

}  // namespace

TFormCalc* KcadCalculator() { return gCalculator; }

std::string_view TFormCalc::TokenOf(int tag) { return tag >= 1 && tag <= 28 ? kTokens[tag] : std::string_view(); }

platform::TSpeedButton* TFormCalc::TokenButton(int tag) {
  return tag >= 1 && tag <= 28 ? &Tokens[static_cast<size_t>(tag - 1)] : nullptr;
}

TFormCalc::TFormCalc(TCalcEvaluator evaluator) : evaluator_(std::move(evaluator)) {
  Form.SetCaption(FromUtf8("Калькулятор"));
  Form.SetScrollBarsVisible(false, false);
  Form.SetStayOnTop(true);
  Form.SetScreenCentred(true);
  Form.SetBounds(0, 0, kCalcWidth, kCalcHeight);
  platform::TNativeWindow* const parent = Form.ScrollBox();
  backPanel.SetParentWindow(parent);
  backPanel.SetBounds(0, 0, kCalcWidth, kCalcHeight);
  const platform::TFont font{"DejaVu Sans", -11, 0, 0};
  const auto label = [&](platform::TLabelControl& l, const char* text, int x, int y, int w) {
    l.SetParentWindow(parent);
    l.SetCaption(FromUtf8(text));
    l.SetTransparent(true);
    l.Font() = font;
    l.FontChanged();
    l.SetBounds(x, y, w, 16);
  };
  label(Label1, "Результат", 8, 11, 70);
  label(Label2, "Память", 8, 63, 70);
  resultEdit.SetParentWindow(parent);
  resultEdit.SetBounds(80, 8, 302, 21);
  resultEdit.SetReadOnly(true);
  resultEdit.SetFont(font);
  resultEdit.Show();
  // The result panel stays hidden; its label is what a click on the result takes.
  ResPanel.SetVisible(false);
  ResLabel.SetVisible(false);
  DispBox.SetParentWindow(parent);
  DispBox.SetBounds(8, 34, 374, 22);
  DispBox.SetMaxLength(255);
  DispBox.Font() = font;
  DispBox.FontChanged();
  DispBox.OnChange = [this] { DispBoxChange(); };
  MemBox.SetStyle(platform::csDropDownList);
  MemBox.SetParentWindow(parent);
  MemBox.SetBounds(80, 60, 218, 22);
  MemBox.Font() = font;
  MemBox.FontChanged();
  MemBox.OnClick = [this] { MemBoxClick(); };

  const auto speed = [&](platform::TSpeedButton& b, const std::string& caption, int col, int row) {
    b.SetParentWindow(parent);
    b.SetCaption(caption);
    b.Font() = font;
    b.FontChanged();
    b.SetBounds(8 + col * kCell, kGridTop + row * kCalcRow, kButton, kButtonHeight);
  };
  for (const TPlace& p : kPlaces) {
    platform::TSpeedButton& b = *TokenButton(p.tag);
    b.SetTag(p.tag);
    speed(b, CaptionOf(p.tag), p.col, p.row);
    b.OnClick = [this, tag = p.tag] { Btn1Click(tag); };
  }
  speed(BtnPi, "pi", 3, 3);
  BtnPi.OnClick = [this] { BtnPiClick(); };
  speed(BTN_E, "e", 4, 3);
  BTN_E.OnClick = [this] { BTN_EClick(); };
  speed(BTNIns, FromUtf8("Вставка"), 8, 0);
  BTNIns.SetBounds(8 + 8 * kCell, kGridTop, 374 - 8 * kCell, kButtonHeight);
  BTNIns.SetHint(FromUtf8("режим вставки/замены"));
  // A group of its own that may be all up makes this button a toggle: down, its starting state,
  // InsertText inserts, and up it replaces.
  BTNIns.SetGroupIndex(1);
  BTNIns.SetAllowAllUp(true);
  BTNIns.SetDown(true);

  // The system's push buttons carry no hints here; their hints are the texts given with them.
  const auto button = [&](platform::TButtonControl& b, const std::string& caption, const char* hint, int x, int y,
                          int w, std::function<void()> click) {
    b.SetParentWindow(parent);
    b.SetCaption(caption);
    // BTNLeftClick and BTNRightClick act only while DispBox has the focus, so a push button that
    // took it on a click would disable them.
    b.SetTakesFocus(false);
    b.SetBounds(x, y, w, kButtonHeight);
    b.OnClick = std::move(click);
    (void)hint;
  };
  const int right = 8 + 8 * kCell, rightWidth = 374 - 8 * kCell;
  button(BtnRes, FromUtf8("Память"), "занести в память", 304, 58, 78, [this] { BtnResClick(); });
  button(BTNLeft, "<", "курсор влево", right, kGridTop + kCalcRow, rightWidth / 2 - 1, [this] { BTNLeftClick(); });
  button(BTNRight, ">", "курсор вправо", right + rightWidth / 2 + 1, kGridTop + kCalcRow, rightWidth / 2 - 1,
         [this] { BTNRightClick(); });
  button(BTNBSpace, "<-", "удалить предыдущий символ", right, kGridTop + 2 * kCalcRow, rightWidth,
         [this] { BTNBSpaceClick(); });
  button(BTNDel, FromUtf8("Уд."), "удаление", right, kGridTop + 3 * kCalcRow, rightWidth, [this] { BTNDelClick(); });
  button(BTNClear, FromUtf8("Очистка"), "очистка", right, kGridTop + 4 * kCalcRow, rightWidth, [this] { BTNClearClick(); });
  button(BTNConvert, "+/-", "", 8 + 6 * kCell, kGridTop + 3 * kCalcRow, kButton, [this] { BTNConvertClick(); });
  button(BTNVarCon, "1/x", "", 8 + 7 * kCell, kGridTop + 3 * kCalcRow, kButton, [this] { BTNVarConClick(); });
  for (platform::TButtonControl* b : {&BTNLeft, &BTNRight, &BTNBSpace, &BTNDel, &BTNClear, &BtnRes, &BTNConvert,
                                      &BTNVarCon})
    b->SetVisible(true);
  Form.Events.Close = [this] { FormDeactivate(); };
  if (!gCalculator) gCalculator = this;
}

TFormCalc::~TFormCalc() {
  FormDeactivate();
  if (gCalculator == this) gCalculator = nullptr;
  // Members are destroyed in reverse order of declaration, so backPanel would outlive Form, which
  // holds its parent; the controls are detached here while all of them still exist.
  for (platform::TButtonControl* b : {&BTNLeft, &BTNRight, &BTNBSpace, &BTNDel, &BTNClear, &BtnRes, &BTNConvert,
                                      &BTNVarCon})
    b->SetParentWindow(nullptr);
  for (platform::TSpeedButton& b : Tokens) b.SetParentWindow(nullptr);
  for (platform::TCanvasControl* c : std::initializer_list<platform::TCanvasControl*>{
           &BtnPi, &BTN_E, &BTNIns, &DispBox, &MemBox, &Label1, &Label2, &backPanel})
    c->SetParentWindow(nullptr);
  resultEdit.SetParentWindow(nullptr);
}

void TFormCalc::SetExpression(const std::string& text) {
  // Setting the text may raise OnChange; the flag makes DispBoxChange ignore it, so the expression
  // is evaluated once, below.
  settingText_ = true;
  DispBox.SetText(text.substr(0, 255));
  settingText_ = false;
  Caret = std::min<int>(Caret, static_cast<int>(DispBox.Text().size()));
  Evaluate();
}

std::string TFormCalc::TrimZeros(std::string text) {
  // Without a point the zeros count: "100" must stay "100", while "2.50000000" becomes "2.5" and
  // "3.00000000" becomes "3".
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

// Puts text at the caret, moves the caret behind it and evaluates. With `guarded` set, used for
// complete values, the text is refused strictly inside the expression unless an opening
// parenthesis or one of * + - / stands before the caret: in "2+3" position 2 is accepted and
// position 1 refused. At the start and at the end it goes in regardless.
void TFormCalc::InsertText(const std::string& text, bool guarded) {
  std::string e = DispBox.Text();
  if (DispBox.Focused()) Caret = DispBox.SelStart();
  // Keeps the erase and insert below within the string, as both throw for a position past the end.
  Caret = std::clamp<int>(Caret, 0, static_cast<int>(e.size()));
  if (guarded && !e.empty() && Caret > 0 && Caret < static_cast<int>(e.size())) {
    const char before = e[static_cast<size_t>(Caret - 1)];
    if (std::string_view("(*+-/").find(before) == std::string_view::npos) return;
  }
  DispBox.SetFocus();
  const size_t at = static_cast<size_t>(Caret);
  // Replace mode overwrites as many characters as come in, fewer near the end: "sin(" at position
  // 1 of "12345" gives "1sin(".
  if (!BTNIns.Down()) e.erase(at, text.size());
  e.insert(at, text);
  Caret += static_cast<int>(text.size());
  settingText_ = true;
  DispBox.SetText(e.substr(0, 255));
  settingText_ = false;
  Caret = std::min<int>(Caret, static_cast<int>(DispBox.Text().size()));
  DispBox.SetSelStart(Caret);
  Evaluate();
}

// Shows the value of the text in DispBox in ResLabel and resultEdit alike. An empty expression, a
// failed evaluation or an answer that is not a plain number leaves both blank, and BtnResClick
// takes that blank as the sign of an error.
void TFormCalc::Evaluate() {
  std::string text = DispBox.Text().substr(0, 255);
  bool ok = false;
  if (!text.empty()) {
    // The evaluator given to the constructor comes first, then the interpreter's, then the
    // run-time's function; the first one present is asked, and its failure does not pass the
    // expression on. Each replaces the expression with the value's text.
    if (evaluator_) {
      ok = evaluator_(text, 255);
    } else if (KigiCalculator()) {
      ok = KigiCalculator()(text, 255);
    } else if (const auto calc = KcadRuntime().KcadCalcExpression) {
      ShortString s(text);
      ok = calc(&s) != 0;
      text = s.Str();
    }
  }
  double value = 0;
  std::string shown;
  if (ok && ReadNumber(text, value)) {
    shown = FloatToShortText(value);
    if (!shown.empty() && shown.back() == '.') shown.pop_back();
  }
  ResLabel.SetCaption(shown);
  resultEdit.SetText(shown);
}

// Tokens are not guarded, since a digit has to fit behind another one, such as a 0 after the 1 in
// "1+2"; the constants below are complete values and are guarded.
void TFormCalc::Btn1Click(int tag) { InsertText(std::string(TokenOf(tag)), false); }
void TFormCalc::BtnPiClick() { InsertText("3.141592", true); }
void TFormCalc::BTN_EClick() { InsertText("2.718282", true); }

void TFormCalc::BTNDelClick() {
  std::string e = DispBox.Text();
  if (DispBox.Focused()) Caret = DispBox.SelStart();
  if (Caret >= 0 && Caret < static_cast<int>(e.size())) e.erase(static_cast<size_t>(Caret), 1);
  SetExpression(e);
  DispBox.SetSelStart(Caret);
}

void TFormCalc::BTNBSpaceClick() {
  std::string e = DispBox.Text();
  if (DispBox.Focused()) Caret = DispBox.SelStart();
  if (Caret > 0 && Caret <= static_cast<int>(e.size())) {
    e.erase(static_cast<size_t>(Caret - 1), 1);
    // Stepped back before SetExpression, so the caret stays where the character was: "12+" at 3
    // becomes "12" at 2.
    --Caret;
  }
  SetExpression(e);
  DispBox.SetSelStart(Caret);
}

void TFormCalc::BTNClearClick() {
  Caret = 0;
  SetExpression("");
}

void TFormCalc::StoreInMemory(const std::string& value) {
  std::vector<std::string> items = MemBox.Items();
  items.insert(items.begin(), value);
  MemBox.SetItems(items);
  MemBox.SetItemIndex(0);
}

void TFormCalc::BtnResClick() {
  // Evaluates afresh, so that the message left by an earlier failure is not taken for a value and
  // stored.
  Evaluate();
  const std::string value = resultEdit.Text();
  if (value.empty()) {
    ResLabel.SetCaption("error");
    resultEdit.SetText(FromUtf8("Ошибка"));
    return;
  }
  const std::string expression = DispBox.Text();
  std::vector<std::string> list = DispBox.Items();
  list.insert(list.begin(), expression);
  settingText_ = true;
  DispBox.SetItems(list);
  DispBox.SetText(expression);
  settingText_ = false;
  StoreInMemory(value);
}

void TFormCalc::MemBoxClick() {
  if (MemBox.ItemIndex() >= 0) InsertText(MemBox.Text(), true);
  DispBox.SetFocus();
}

void TFormCalc::ResPanelClick() {
  InsertText(ResLabel.Caption(), true);
  DispBox.SetFocus();
}

void TFormCalc::BTNLeftClick() {
  if (!DispBox.Focused()) return;
  Caret = std::max(0, DispBox.SelStart() - 1);
  DispBox.SetSelStart(Caret);
}

void TFormCalc::BTNRightClick() {
  if (!DispBox.Focused()) return;
  Caret = std::min<int>(static_cast<int>(DispBox.Text().size()), DispBox.SelStart() + 1);
  DispBox.SetSelStart(Caret);
}

namespace {
std::string EightDecimals(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.8f", v);
  return buffer;
}
}  // namespace

// Negates the entry selected in memory, not the result on display, and adds it as a new entry:
// "2.5" goes through "-2.50000000" and is stored as "-2.5". An empty memory ends at ReadNumber.
void TFormCalc::BTNConvertClick() {
  double v = 0;
  if (!ReadNumber(MemBox.Text(), v)) return;
  StoreInMemory(TrimZeros(EightDecimals(-v)));
}

// Works on the result on display, unlike +/-: with "4" shown, "0.25" is stored. A blank or "error"
// caption is rejected by ReadNumber.
void TFormCalc::BTNVarConClick() {
  double v = 0;
  // A zero result has no reciprocal to keep.
  if (!ReadNumber(ResLabel.Caption(), v) || v == 0) return;
  StoreInMemory(TrimZeros(EightDecimals(1.0 / v)));
}

void TFormCalc::DispBoxChange() {
  if (settingText_) return;
  if (DispBox.Focused()) Caret = DispBox.SelStart();
  Evaluate();
}

void TFormCalc::HandleMessage(platform::TMsg& msg, bool& handled) {
  // A mouse press may be about to take the focus from the box, so the caret is noted while the box
  // still has it.
  if (msg.Message == platform::WM_LBUTTONDOWN && DispBox.Focused()) Caret = DispBox.SelStart();
  if (msg.Message == platform::WM_KEYDOWN && msg.WParam == platform::VK_ESCAPE) {
    handled = true;
    ModalResult = 2;
    Form.Close();
  }
}

void TFormCalc::FormActivate() {
  // A second activation would save this form's own handler as previous_, and FormDeactivate would
  // then put that one back instead of the application's.
  if (active_) return;
  active_ = true;
  previous_ = platform::GetMessageHandler();
  platform::SetMessageHandler({[](platform::TMsg& m, bool& handled, void* data) {
                                 static_cast<TFormCalc*>(data)->HandleMessage(m, handled);
                               },
                               this});
}

// Called from Execute, the Close event and the destructor; the flag lets only the first call after
// an activation restore the handler.
void TFormCalc::FormDeactivate() {
  if (!active_) return;
  active_ = false;
  platform::SetMessageHandler(previous_);
}

std::string TFormCalc::Execute(const std::string& input) {
  Caret = static_cast<int>(input.size());
  SetExpression(input);
  ModalResult = 0;
  FormActivate();
  platform::ShowModalForm(Form, ModalResult);
  FormDeactivate();
  return resultEdit.Text();
}

}  // namespace kv::cad
