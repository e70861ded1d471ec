// The small KIMS statements: ERRMES, CURPOS, HOTKEY, HELPDATA, KIMSCOL and CALC.
#include <algorithm>
#include <charconv>
#include <memory>
#include <vector>

#include "core/error_byte.h"
#include "dialogs/evaluators/expression_evaluator.h"
#include "dialogs/kims/kims_calculator.h"
#include "dialogs/kims/kims_help.h"
#include "dialogs/kims/kims_module.h"
#include "dialogs/kims/kims_operands.h"
#include "dialogs/kims/kims_state.h"
#include "errors/kims.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "runtime/vm/variables.h"
#include "shell/console/console_output.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"
#include "runtime/vm/interpreter_state.h"

namespace kv {

namespace {

// The numbers from cell `from` on; `end` is the first cell that is not one.
std::vector<double> NumbersFrom(const TKimsOperands& ops, int from, int& end) {
  std::vector<double> numbers;
  // `end` moves along with the reading, so the caller can tell whether the numbers reached the
  // last operand or stopped at something else.
  end = from;
  while (ops.IsTagAt(end, tag::Number)) numbers.push_back(ops.NumberAt(end++));
  return numbers;
}

}  // namespace

// Polls until a key or mouse press arrives and consumes it, so that it does not act on whatever
// runs next; the end of work also stops the wait.
void KimsWaitAnyInput() {
  while (!EndOfWork) {
    if (Keyboard().KeyWaiting) {
      ApIReadKey();
      return;
    }
    if (Mouse().Pressed || Mouse().Held) {
      ApIWaitMouseDown();
      return;
    }
    // Nothing can come any more: the key wait takes its default.
    if (!ConsolePump()) {
      ApIReadKey();
      return;
    }
  }
}

void KimsTopLineMessage(std::string_view text, unsigned char attribute) {
  // An empty message returns at once, without waiting for input.
  if (text.empty()) return;
  Kims.KeyBar = false;
  const int columns = ApIColumns;
  std::unique_ptr<TApIScreenSave> save;
  // The top row is saved before it is overwritten and restored after the wait, so the message
  // leaves no trace.
  ApISaveScreenRect(save, 1, 1, 1, columns);
  std::string row(static_cast<size_t>(columns), ' ');
  const std::string_view shown = text.substr(0, static_cast<size_t>(std::max(0, columns - 2)));
  // Centres the text, which is cut to two columns less than the screen: 10 characters on 80
  // columns start at index 35, the 36th column.
  const int start = std::max(0, columns / 2 - static_cast<int>(shown.size()) / 2);
  row.replace(static_cast<size_t>(start), shown.size(), shown);
  row.resize(static_cast<size_t>(columns));
  ApIWriteAt(row, 1, 1, attribute);
  KimsWaitAnyInput();
  ApIRestoreScreenRect(save, true);
  Kims.KeyBar = true;
}

void KimsErrMes() {
  const TKimsOperands ops = KimsStatementOperands();
  if (ops.Operands() < 1 || !ops.IsStringAt(ops.First())) {
    ErrorByte = err::kims::MessageNotString;
    return;
  }
  KimsTopLineMessage(ops.TextAt(ops.First()), 0x4F);
}

void KimsCurPos() {
  if (Kims.LastItem == 255) {
    ErrorByte = err::kims::NoMenuFinished;
    return;
  }
  // The operands are released before the result is written, since the number takes over the cell
  // that held the statement word.
  KimsDropOperands();
  TOperandBus& bus = OperandBus;
  const int w0 = bus.ArgBase();
  bus.Cells[w0] = MakeCell(tag::Number, Kims.LastItem);
  bus.SetArgEnd(w0 + 1);
}

void KimsHotKeyStatement() {
  const TKimsOperands ops = KimsStatementOperands();
  if (ops.Operands() < 1 || !ops.IsNumberVariableAt(ops.First())) {
    ErrorByte = err::kims::HotkeyNeedsVariable;
    return;
  }
  TKimsHotKey& h = Kims.HotKey;
  // Only the variable's description is copied. The bus cells are dropped when the statement ends,
  // so tag, address and element type must be kept here for a later store.
  h.Code = ops.TagAt(ops.First());
  h.Address = OperandBus.BusAddress[ops.First()];
  h.ElementType = OperandBus.BusElementType[ops.First()];
  h.SubName = QelCurrentSubName().substr(0, 80);
}

void KimsHelpData() {
  const TKimsOperands ops = KimsStatementOperands();
  if (ops.Operands() < 1 || !ops.IsStringAt(ops.First())) {
    ErrorByte = err::kims::HelpFileNotString;
    return;
  }
  int end;
  const std::vector<double> numbers = NumbersFrom(ops, ops.First() + 1, end);
  if (numbers.size() > 8) {
    ErrorByte = err::kims::TooManyColours;
  } else if (end <= ops.Count) {
    ErrorByte = err::kims::ColourNotNumber;
  }
  // All operands are checked before any state changes, so a faulty statement keeps the old help
  // file and colours.
  if (ErrorByte != 0) return;
  Kims.HelpFile = ops.TextAt(ops.First()).substr(0, 80);
  KimsSetColourPairs(Kims.HelpColours, numbers.data(), static_cast<int>(numbers.size()));
}

void KimsColours() {
  const TKimsOperands ops = KimsStatementOperands();
  int end;
  const std::vector<double> numbers = NumbersFrom(ops, ops.First(), end);
  if (numbers.size() > 8) {
    ErrorByte = err::kims::TooManyColours;
    return;
  }
  // Numbers are taken in pairs of text and background: 15, 1 gives 1F hex. With 15, 1, 14 the odd
  // last number changes only the text colour of the second entry, so 1B becomes 1E.
  KimsSetColourPairs(Kims.MenuColours, numbers.data(), static_cast<int>(numbers.size()));
}

void KimsHelpStatement() {
  const TKimsOperands ops = KimsStatementOperands();
  if (ops.Operands() < 1 || !ops.IsStringAt(ops.First())) {
    ErrorByte = err::kims::ExpectedString;
    return;
  }
  Kims.HelpTopic = platform::AnsiUpperCase(ops.TextAt(ops.First())).substr(0, 7);
  // A missing help file is shown to the user as a message and does not set ErrorByte, so the
  // program carries on.
  if (!platform::FileExists(Kims.HelpFile + ".HLP")) {
    KimsTopLineMessage(platform::FromUtf8("Не найден файл справочника ") + Kims.HelpFile + ".HLP", 0x4F);
    return;
  }
  const auto& c = Kims.HelpColours;
  KimsHelpSetColours(c[0], c[1], c[2], c[3]);
  int target = 0;
  for (int i = ops.First() + 1; i <= ops.Count; ++i) {
    // If several string variables are given, the last one receives the topic; SAVE is accepted and
    // passed over, and anything else is an error.
    if (ops.IsStringVariableAt(i) || (ops.TagAt(i) >= tag::LastErrorNumber && BusCellIsString(i))) {
      target = i;
    } else if (ops.TagAt(i) != kimsword::Save) {
      ErrorByte = err::kims::HelpNeedsVariable;
      return;
    }
  }
  const std::string chosen = KimsHelp(Kims.HelpFile, Kims.HelpTopic);
  // An empty choice leaves the variable with its old value.
  if (target != 0 && !chosen.empty()) ops.StoreStringAt(target, chosen);
}

// Works in two ways. A variable, a separator and a string evaluate that string without a window;
// any other operands open the calculator, which starts from the value kept from the previous call.
void KimsCalc() {
  const TKimsOperands ops = KimsStatementOperands();
  const int target = ops.First();
  const bool numeric = ops.Operands() >= 1 && ops.IsNumberVariableAt(target);
  // The operand count is tested first, because without operands the target cell does not belong to
  // the statement.
  const bool text = ops.Operands() >= 1 && BusCellIsString(target) && ops.TagAt(target) >= tag::GlobalStringFirst;
  if (ops.Operands() >= 3 && (numeric || text) && ops.TagAt(target + 1) == kimsword::Separator &&
      ops.IsStringAt(target + 2)) {
    std::string value = ops.TextAt(target + 2);
    KimsCalcExpression(value);
    // Noted right after the evaluation, so that both branches can still store a zero result when
    // the expression fails.
    const bool failed = ErrorByte != 0;
    if (text) {
      ops.StoreStringAt(target, failed ? "0" : value);
    } else {
      double number = 0;
      if (!failed) {
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        // The whole text has to be a number: "12abc" stops early and gives 0 with an error, not
        // 12.
        if (ec != std::errc() || end != value.data() + value.size()) {
          number = 0;
          ErrorByte = err::kims::ResultNotNumber;
        }
      }
      ops.StoreNumberAt(target, number);
    }
    KimsDropOperands();
    return;
  }
  // The window; MENUCOL with up to four numbers colours it for this call.
  const auto colours = Kims.CalcColours;
  for (int i = ops.First(); i <= ops.Count; ++i) {
    if (ops.TagAt(i) != kimsword::MenuCol) continue;
    const std::vector<double> numbers = KimsWordNumbers(ops, i);
    // At most four numbers are used, two pairs, one for the window and one for the input line.
    KimsSetColourPairs(Kims.CalcColours, numbers.data(), static_cast<int>(std::min<size_t>(numbers.size(), 4)));
    break;
  }
  Kims.KeyBar = false;
  double value = Kims.CalcMemory;
  std::string formula;
  KimsCalculator(value, formula);
  Kims.CalcMemory = value;
  Kims.CalcColours = colours;
  // The value goes only to a numeric variable, and 1e37 means that there is nothing to store. This
  // has to happen before the operands are dropped.
  if (value != 1e37 && numeric) ops.StoreNumberAt(target, value);
  KimsDropOperands();
}

}  // namespace kv
