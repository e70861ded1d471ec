/*
 * Runs a formula calculator in a window over the console, saving the screen beneath and restoring
 * it at the end. Solve does the work recursively: it edits and compiles a line, asks for each
 * variable without a value through a nested Solve on a lower line, then runs the compiled code.
 * All levels share one variable table, the Row and Scroll counters and the global key kind, which
 * tells each caller how a line ended.
 */
#include "dialogs/kims/kims_calculator.h"

#include <charconv>
#include <memory>

#include "dialogs/evaluators/formula_calculator.h"
#include "dialogs/kims/kims_draw.h"
#include "dialogs/kims/kims_state.h"
#include "platform/codepage.h"
#include "platform/virtual_keys.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_output.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"
#include "shell/console/line_edit.h"

namespace kv {

namespace {

// The window's place on the console.
constexpr int kCalcLeft = 20, kCalcTop = 9, kCalcWidth = 41, kCalcHeight = 15;
// Row 10 lies under the top border and row 23 (9 + 15 - 1) is the bottom border itself, so lines
// are typed on rows 10 to 22.
constexpr int kFirstRow = 10, kLastRow = 23;
constexpr std::uint8_t kBorderColour = 0x09;

// Compared with ApIKeyKind after editing; Solve itself stores kkCancelled there, so that an outer
// line does not act again on an Escape already handled.
enum TKeyKind : std::uint8_t { kkEscape = 1, kkEnter = 2, kkCtrlEnter = 9, kkClick = 10, kkCancelled = 255 };

// The value with 10 decimals, trailing zeros and point dropped.
std::string ValueText(double v) {
  // Even the largest double fits: a sign, 309 digits, a point and 10 decimals make 321 characters.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 10);
  std::string s(buf, r.ptr);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

class TCalculatorWindow {
 public:
  // How a line ended.
  enum TResult { Value, NoValue, Failed };

  TResult Solve(int firstName, double& value, std::string& text);

  TFormulaCalculator Calc;
  int Row = kFirstRow;
  int Scroll = 0;

 private:
  void ShowError(int code);
  void ScrollUp();
  std::uint8_t WindowColour() const { return Kims.CalcColours[0]; }
};

void TCalculatorWindow::ShowError(int code) {
  const int width = ApIColumns - 2;
  std::unique_ptr<TApIScreenSave> save;
  ApISaveScreenRect(save, 2, 1, 1, width);
  std::string line = "    " + KimsCalcErrorText(code);
  line.resize(static_cast<size_t>(width), ' ');
  ApIWriteAt(line, 2, 1, 0x4F);
  // The key only takes the message away: the next editing must neither type it nor end on it.
  const std::uint8_t kind = ApIKeyKind, key = ApIKeyCode;
  ApIReadKey();
  ApIKeyKind = kind;
  ApIKeyCode = key;
  ApIRestoreScreenRect(save, true);
}

// Moves rows 12 to 22 up by one: the formula on row 10 stays, the old row 11 is lost, and row 22
// is blanked and gets its side borders back. Row keeps counting lines, so the screen row is Row -
// Scroll.
void TCalculatorWindow::ScrollUp() {
  ApIMoveScreenRect(kCalcLeft, kFirstRow + 2, kCalcLeft, kFirstRow + 1, kLastRow - kFirstRow - 2, kCalcWidth);
  ApIWriteAt(std::string(kCalcWidth - 2, ' '), kCalcLeft + 1, kLastRow - 1, WindowColour());
  const auto& c = KimsFrameChars(2);
  ApIWriteBoxAt(std::string(1, static_cast<char>(c[3])), kCalcLeft, kLastRow - 1, kBorderColour);
  ApIWriteBoxAt(std::string(1, static_cast<char>(c[4])), kCalcLeft + kCalcWidth - 1, kLastRow - 1, kBorderColour);
  ++Scroll;
}

TCalculatorWindow::TResult TCalculatorWindow::Solve(int firstName, double& value, std::string& text) {
  const bool first = Row == kFirstRow;
  const int column = first ? kCalcLeft + 1 : kCalcLeft + 11;
  const int width = first ? 39 : 29;
  const std::uint8_t input = Kims.CalcColours[1];
  TConsoleExitKeys exits;
  for (int key : {platform::VK_RETURN, platform::VK_ESCAPE, platform::VK_UP, platform::VK_DOWN})
    exits.set(static_cast<size_t>(key));
  TCalcCode code;
  for (;;) {
    do {
      ApIReadLine(text, column, Row - Scroll, width, input & 15, input >> 4, exits, nullptr, nullptr);
    } while (ApIKeyKind != kkEscape && ApIKeyKind != kkEnter && ApIKeyKind != kkCtrlEnter &&
             ApIKeyKind != kkClick && !EndOfWork != 0);
    std::string shown = text;
    shown.resize(static_cast<size_t>(kCalcLeft + kCalcWidth - 1 - column), ' ');
    ApIWriteAt(shown, column, Row - Scroll, WindowColour());
    if (ApIKeyKind != kkEnter) return NoValue;
    const int error = Calc.Compile(text + "=", firstName, code);
    if (error == 0) break;
    ShowError(error);
  }
  ++Row;
  for (bool again = true; again;) {
    again = false;
    for (int v = Calc.HighestUsed(); v >= kCalcFirstVariable; --v) {
      if (Calc.Value(v) != kCalcNoValue) continue;
      // One scroll is enough, because Row grows by at most one between two prompts: at Row 23 and
      // Scroll 0 the prompt lands on row 22.
      if (Row - Scroll >= kLastRow) ScrollUp();
      ApIWriteAt(Calc.Name(v) + "= ", kCalcLeft + 1, Row - Scroll, WindowColour());
      // This mark keeps the nested Solve, which scans the same table, from asking for the variable
      // a second time.
      Calc.Value(v) = kCalcAsking;
      std::string answer;
      double given = kCalcAsking;
      const TResult r = Solve(Calc.HighestUsed() + 1, given, answer);
      if (r == Value) Calc.Value(v) = given;
      // Escape at a variable gives up this line only; with the kind changed, the caller goes on,
      // and at the top level the formula is edited again.
      if (r == NoValue && ApIKeyKind == kkEscape) {
        ApIKeyKind = kkCancelled;
        return NoValue;
      }
    }
    // Variables whose answers gave no value are asked for again. Those below firstName belong to
    // outer lines, which reset them in their own pass.
    for (int v = firstName; v <= Calc.HighestUsed(); ++v)
      if (v >= kCalcFirstVariable && Calc.Value(v) == kCalcAsking) {
        Calc.Value(v) = kCalcNoValue;
        again = true;
      }
  }
  double result = 0;
  if (const int error = Calc.Run(code, result); error != 0) {
    ShowError(error);
    return Failed;
  }
  value = result;
  return Value;
}

}  // namespace

void KimsCalculator(double& value, std::string& text) {
  std::unique_ptr<TApIScreenSave> save;
  ApISaveScreenRect(save, kCalcLeft, kCalcTop, kCalcHeight, kCalcWidth);
  KimsTextFrame(kCalcLeft, kCalcTop, kCalcWidth, kCalcHeight, 2, platform::FromUtf8("Калькулятор"), true, Kims.CalcColours[0]);
  std::string line = std::move(text);
  text.clear();
  std::string valueText;
  TCalculatorWindow w;
  do {
    w.Calc.ForgetValues();
    w.Row = kFirstRow;
    w.Scroll = 0;
    const auto result = w.Solve(kCalcFirstVariable, value, line);
    valueText = ValueText(value);
    if (result == TCalculatorWindow::Failed) {
      value = kCalcNoValue;
      valueText.clear();
    } else if (value != kCalcNoValue && value != kCalcAsking) {
      // An old value after "=" is replaced: "2*3=5" becomes "2*3=6".
      const size_t equals = line.find('=');
      line = (equals == std::string::npos ? line + "=" : line.substr(0, equals + 1)) + valueText;
    }
    if (value == kCalcAsking) value = kCalcNoValue;
  } while (ApIKeyKind != kkEscape && ApIKeyKind != kkCtrlEnter && ApIKeyKind != kkClick && !EndOfWork != 0);
  if (ApIKeyKind == kkCtrlEnter || (ApIKeyKind == kkClick && ApIKeyCode == 1)) {
    text = value == kCalcNoValue ? std::string() : valueText;
    ApIKeyKind = kkCtrlEnter;
  }
  ApIRestoreScreenRect(save, true);
}

}  // namespace kv
