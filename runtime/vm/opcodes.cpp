/*
 * Fills the interpreter's table of opcode handlers and supplies the handlers for literals,
 * mathematics, strings, assignment, jumps and code headers. A handler finds its instruction in
 * OperandBus.CurrentInstruction and its operands at the top of the bus; an operator leaves its
 * result in the lowest operand cell, while many statements clear the bus. Strings taken off the
 * bus belong to the handler, which has to free them or hand them on to a cell or variable. Errors
 * are reported through OpReport, and operators then leave a substitute value so that the bus keeps
 * its shape.
 */
#include "runtime/vm/opcodes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "core/dma.h"
#include "core/error_byte.h"
#include "core/heap_string.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/frames.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/opcodes_inline.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {

// Codes may be negative, so the table covers OpcodeLowest to OpcodeLast and a slot is reached
// through OpcodeEntry, not by the bare code.
TOpcodeHandler OpcodeTable[OpcodeLast - OpcodeLowest + 1];
uint32_t OpcodeTableVersion = 1;
// The access to the running code. Its functions may be unset, so handlers test them before
// calling.
TCodeAccess Code;

namespace {

constexpr double kDegToRad = 0.01745329252;
// Derived from the same rounded constant as kDegToRad, so that converting there and back cancels
// out.
constexpr double kRadToDeg = 1 / 0.01745329252;
constexpr int kOpErrConstruct = 1;
constexpr int kErrArithmetic = kErrArithmeticFault;
constexpr int kErrOperands = kErrOperandsMissing;
constexpr int kErrString = 65;
constexpr int kErrAcos = 70;
constexpr int kErrRoundDigits = 71;
constexpr int kErrLog = 74;
constexpr int kErrNotNumber = 75;
constexpr int kErrTan = 76;
constexpr int kErrSqrt = 77;
constexpr int kErrNum = 79;
constexpr int kOpErrIndex = 116;
constexpr int kErrNegativeLength = 123;
constexpr int kErrFreeValue = 124;
constexpr int kOpErrNoMemory = 125;
constexpr int kErrBadCode = 190;
constexpr int kErrNotDynamicArray = 122;
constexpr int kOpErrOutsideCode = 192;
// Block sizes beyond this are damage, not a program's data.
constexpr int32_t kMaxDataBlock = 1 << 28;

TOperandBus& OpBus() { return OperandBus; }
int& Top() { return OperandBus.BusTop; }

void OpReport(int number) { QelReportError(0, number); }
void OpReportWith(int number, const std::string& context) {
  ErrorContext = context;
  QelReportError(0, number);
}

int32_t OpRoundInt(double v) { return QelRoundInt(v); }

PHeapStr TakeStr(int i) { return QelTakeBusString(i); }
double TakeNum(int i) { return QelTakeBusNumber(i); }
void SetNumberCell(int i, double v) { QelSetNumberCell(i, v); }
// The cell takes over s. What the cell held before is overwritten without being freed, so the
// caller must have taken it first.
void SetStringCell(int i, PHeapStr s) {
  OpBus().Cells[i].Tag = tag::String;
  OpBus().Cells[i].SetPointer(s);
  OpBus().BusElementType[i] = 0;
}

// A missing operand: the result goes into a fresh cell.
int OperandCell() {
  if (Top() >= 1) return Top();
  // After the report the caller still gets a valid index and works on 0, which spares the
  // one-operand handlers a check of their own.
  OpReport(kErrOperands);
  return QelPushCell(MakeCell(tag::Number, 0));
}

bool Integral(double x, double eps) { return std::fabs(x - std::trunc(x)) <= eps; }

// --- pushes --------------------------------------------------------------------------------

void OpModifier() {
  // A modifier without its own operand only retags the top cell and keeps its payload: 5 followed
  // by a bare X becomes an X cell holding 5. On an empty bus the instruction is pushed as it is.
  const TOperandCell& in = OpBus().CurrentInstruction;
  if (in.HasOperand() || Top() < 1) QelPushCell(in);
  else OpBus().Cells[Top()].Tag = in.Tag;
}

// Leaves four cells: the element's number under its own tag, then the three values that
// QelElementVarAccess filled in.
void OpElementPush() {
  const TOperandCell& in = OpBus().CurrentInstruction;
  int i;
  if (in.HasOperand()) {
    i = QelPushCell(in);
  } else {
    i = OperandCell();
    OpBus().Cells[i].SetNumber(TakeNum(i));
    OpBus().Cells[i].Tag = in.Tag;
  }
  const double n = std::round(OpBus().Cells[i].Number());
  // A number outside 1 to MaxElementNumber - 1 is passed on as 0, and the range test comes before
  // the cast because a huge double does not fit an int.
  const int number = n > 0 && n < MaxElementNumber ? static_cast<int>(n) : 0;
  double v[3] = {0, 0, 0};
  QelElementVarAccess(false, in.Tag, number, v[0], v[1], v[2]);
  for (double x : v) QelPushCell(MakeCell(tag::ElementValue, x));
}

// The string of a literal given back by the handler that took it (QelGiveBackLiteral).
PHeapStr gSpareLiteral = nullptr;

// The text lies in the payloads of consecutive cells and ends at the first quote character, so a
// long literal uses up several instructions.
void OpStringLiteral() {
  TOperandCell cell = OpBus().CurrentInstruction;
  {
    // Most literals (a subroutine's name among them) end in their first cell.
    const char* p = reinterpret_cast<const char*>(cell.Payload);
    if (const char* q = static_cast<const char*>(std::memchr(p, '"', sizeof cell.Payload))) {
      const std::string_view text(p, static_cast<size_t>(q - p));
      // The cell first: a full bus throws before the string is made.
      const int i = QelPushCell(MakeCell(tag::String, 0));
      // The spare string is reused only when its text is the same. The exchange empties the slot,
      // so the string has one owner, the cell.
      OpBus().Cells[i].SetPointer(gSpareLiteral && HeapStrView(gSpareLiteral) == text
                                    ? std::exchange(gSpareLiteral, nullptr)
                                    : HeapStrNew(text));
      return;
    }
  }
  std::string text;
  for (;;) {
    const char* p = reinterpret_cast<const char*>(cell.Payload);
    const char* q = static_cast<const char*>(std::memchr(p, '"', sizeof cell.Payload));
    if (q) {
      text.append(p, static_cast<size_t>(q - p));
      break;
    }
    // No quote here, so the full payload is text. The next fetch replaces CurrentInstruction,
    // which is why the local cell is loaded again after it.
    text.append(p, sizeof cell.Payload);
    if (!Code.Fetch || !Code.Fetch()) {
      OpReport(kOpErrConstruct);  // the literal runs past the end of the code: nothing to push
      return;
    }
    cell = OpBus().CurrentInstruction;
  }
  const int i = QelPushCell(MakeCell(tag::String, 0));
  OpBus().Cells[i].SetPointer(HeapStrNew(text));
}

}  // namespace

// Takes ownership of s; the caller must not use it afterwards. One string is kept at a time: an
// earlier spare is freed, and passing null just empties the slot.
void QelGiveBackLiteral(PHeapStr s) {
  if (gSpareLiteral) HeapStrFree(gSpareLiteral);
  gSpareLiteral = s;
}

namespace {

// --- numbers -------------------------------------------------------------------------------

template <double (*F)(double)>
void Unary() {
  // The result goes back into the operand's cell, so the bus keeps its height. F reports its own
  // domain errors and still returns a number.
  const int i = OperandCell();
  const double r = F(TakeNum(i));
  SetNumberCell(i, r);
}

double FnNeg(double x) { return -x; }
double FnSin(double x) { return std::sin(x * kDegToRad); }
double FnCos(double x) { return std::cos(x * kDegToRad); }
double FnAtn(double x) { return std::atan(x) * kRadToDeg; }
double FnAbs(double x) { return std::fabs(x); }
double FnSgn(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }
// Works in degrees through the arc tangent: 0.5 gives atan(0.5 / 0.866), which is 30. At exactly 1
// or -1 the divisor would be zero, so 90 * x answers directly; anything beyond, or not a number,
// is reported and gives 0.
double FnAsin(double x) {
  const double a = std::fabs(x);
  if (a < 1) return std::atan(x / std::sqrt(1 - x * x)) * kRadToDeg;
  if (a == 1) return 90 * x;
  OpReport(kErrNotNumber);
  return 0;
}
double FnAcos(double x) {
  const double a = std::fabs(x);
  // Near zero the division by x below would fail, and the answer is 90 anyway.
  if (a < FloatEps) return 90;
  if (a > 1) {
    OpReport(kErrAcos);
    return 0;
  }
  double t = std::atan(std::sqrt(1 - x * x) / x) * kRadToDeg;
  // For a negative x the arc tangent is negative and has to move into 90 to 180: -0.5 gives -60,
  // then 120.
  if (x < 0) t += 180;
  return t;
}
// The cosine is compared with FloatEps and not with zero: kDegToRad is rounded, so at 90 degrees
// the cosine comes out near 5e-12 in size.
double FnTan(double x) {
  const double c = std::cos(x * kDegToRad);
  if (std::fabs(c) > FloatEps) return std::sin(x * kDegToRad) / c;
  OpReport(kErrTan);
  return 0;
}
double FnSqr(double x) {
  if (x < 0) {
    OpReport(kErrSqrt);
    return 0;
  }
  return std::sqrt(x);
}
double FnLn(double x) {
  if (x <= 0) {
    OpReport(kErrLog);
    return 0;
  }
  return std::log(x);
}
double FnLog(double x) {
  // Stricter than FnLn, which turns away only x <= 0: positive values up to FloatEps are refused
  // here too.
  if (x <= FloatEps) {
    OpReport(kErrLog);
    return 0;
  }
  return std::log10(x);
}

// Rounds halves away from zero: 2.5 with n = 0 gives 3 and -2.5 gives -3. With n = -2, 1234
// becomes 12.34, then 12, then 1200. A digit count that is not whole is reported and x comes back
// unrounded.
double RoundTo(double x, double n) {
  if (!Integral(n, FloatEps)) {
    OpReport(kErrRoundDigits);
    return x;
  }
  if (std::fabs(x) <= FloatEps3) return 0;
  // Negative digit counts round to tens, hundreds, ...
  const double d = std::round(n);
  // Powers up to 10^22 are exact doubles: no pow call for the usual digit counts.
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const double f = d >= 0 && d <= 22 ? kPowersOfTen[static_cast<int>(d)]
                   : d >= 0          ? std::round(std::pow(10.0, d))
                                     : std::pow(10.0, d);
  // A very large digit count makes the factor infinite and a very negative one makes it 0; x is
  // then returned as it is, as it also is when scaling overflows below.
  if (!(f > 0) || !std::isfinite(f)) return x;
  const double r = x > 0 ? std::trunc(x * f + 0.5) / f : std::trunc(x * f - 0.5) / f;
  return std::isfinite(r) ? r : x;
}

// ROUND(x, n) is marked by the payload 2 (two values on the bus).
void OpRound() {
  // The digit count lies on top and x below it. Without the mark, or with fewer than two cells,
  // the top cell is rounded to a whole number.
  if (OpBus().CurrentInstruction.Number() == 2 && Top() >= 2) {
    const double n = TakeNum(Top());
    --Top();
    const int i = Top();
    SetNumberCell(i, RoundTo(TakeNum(i), n));
    return;
  }
  const int i = OperandCell();
  SetNumberCell(i, RoundTo(TakeNum(i), 0));
}

// a ^ b. A negative base has a real power only for whole exponents and for roots of odd
// degree (b = 1/k, k odd); anything else is an arithmetic error, not a number.
double FnPower(double a, double b) {
  // Tested before the exponent is looked at, so 0 ^ 0 and 0 ^ -1 also give 0, without a report. It
  // also keeps the logarithm below away from zero.
  if (std::fabs(a) < FloatEps) return 0;
  // The size comes from |a|, and the sign is settled afterwards: (-2) ^ 3 has r = 8 and an odd
  // exponent, so -8; (-8) ^ (1/3) has k = 3, so -2; (-4) ^ 0.5 has k = 2 and is an error.
  const double r = std::exp(b * std::log(std::fabs(a)));
  if (!std::isfinite(r)) {
    OpReport(kErrArithmetic);
    return UndefinedValue;
  }
  if (a > 0) return r;
  if (Integral(b, FloatEps)) return std::fmod(std::round(b), 2.0) != 0 ? -r : r;
  if (b != 0) {
    const double k = 1 / b;
    if (Integral(k, FloatEps) && std::fmod(std::round(k), 2.0) != 0) return -r;
  }
  OpReport(kErrArithmetic);
  return UndefinedValue;
}

// --- strings -------------------------------------------------------------------------------

// The two texts of a binary string operation (a below b), taken; the result goes into the
// lower cell, whose index comes back.
int TakeTwoTexts(PHeapStr& a, PHeapStr& b) {
  // The top cell goes first, because lowering the top is what drops it.
  b = TakeStr(Top());
  const int i = --Top();
  a = TakeStr(i);
  return i;
}

void OpConcat() {
  if (Top() < 2) {
    OpReport(kErrOperands);
    const int i = OperandCell();
    // A lone operand, whatever it held, gives way to an empty string, so that the expression goes
    // on with one string cell.
    PHeapStr s = TakeStr(i);
    HeapStrFree(s);
    SetStringCell(i, nullptr);
    Top() = i;
    return;
  }
  PHeapStr a, b;
  const int i = TakeTwoTexts(a, b);
  PHeapStr r = HeapStrConcat(a, b);
  HeapStrFree(a);
  HeapStrFree(b);
  SetStringCell(i, r);
}

// The cells from the bottom up are the text, the start and the count. When some are missing, the
// bus is cleared and an empty string pushed, so the next operation still finds a string.
void OpCopy() {
  if (Top() < 3) {
    OpReport(kErrOperands);
    QelClearBus();
    SetStringCell(QelPushCell(MakeCell(tag::String, 0)), nullptr);
    return;
  }
  const double count = std::round(TakeNum(Top()));
  const double from = std::round(TakeNum(Top() - 1));
  Top() -= 2;
  const int i = Top();
  PHeapStr s = TakeStr(i);
  if (from >= 0 && count >= 0) {
    PHeapStr r = nullptr;
    try {
      // Both numbers are limited to the int32 range before the cast, since converting a larger
      // double is undefined.
      r = HeapStrCopy(s, static_cast<int32_t>(std::min(from, 2147483647.0)),
                      static_cast<int32_t>(std::min(count, 2147483647.0)));
    } catch (...) {
      OpReport(kErrString);
      r = nullptr;
    }
    HeapStrFree(s);
    SetStringCell(i, r);
  } else {
    OpReport(kErrString);
    // A negative start or count is reported and the text goes back into its cell uncut.
    SetStringCell(i, s);
  }
}

// The lower cell is the text sought, the top one the text searched. Positions count from 1: "CD"
// in "ABCD" is found at offset 2 and gives 3. An absent or empty text sought gives 0.
void OpPos() {
  if (Top() < 2) {
    QelOperandsMissing();
    return;
  }
  PHeapStr sub, s;
  const int i = TakeTwoTexts(sub, s);
  const std::string_view hay = HeapStrView(s), needle = HeapStrView(sub);
  double r = 0;
  if (!needle.empty()) {
    const size_t at = hay.find(needle);
    if (at != std::string_view::npos) r = static_cast<double>(at + 1);
  }
  HeapStrFree(s);
  HeapStrFree(sub);
  SetNumberCell(i, r);
}

void OpLen() {
  const int i = OperandCell();
  PHeapStr s = TakeStr(i);
  const double n = HeapStrLength(s);
  HeapStrFree(s);
  SetNumberCell(i, n);
}

void OpUpcase() {
  const int i = OperandCell();
  PHeapStr s = TakeStr(i);
  HeapStrUpper(s);
  SetStringCell(i, s);
}

void OpChr() {
  const int i = OperandCell();
  // Only the low byte counts: 321 becomes 65, the letter A.
  const char c = static_cast<char>(OpRoundInt(TakeNum(i)) & 0xFF);
  SetStringCell(i, HeapStrNew(std::string_view(&c, 1)));
}

void OpOrd() {
  const int i = OperandCell();
  PHeapStr s = TakeStr(i);
  const std::string_view v = HeapStrView(s);
  // Read as unsigned so that characters above 127 give 128 to 255 and not negative numbers; an
  // empty text gives 0.
  const double r = v.empty() ? 0 : static_cast<unsigned char>(v[0]);
  HeapStrFree(s);
  SetNumberCell(i, r);
}

// from_chars does not accept a leading plus, so it is removed first. The text must be used up to
// its end: "+12" gives 12, while "12a" and "+" fail.
bool ParseNumber(std::string_view t, double& value) {
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  return ec == std::errc() && end == t.data() + t.size();
}

void OpNum() {
  const int i = OperandCell();
  PHeapStr s = TakeStr(i);
  if (!s) {
    SetNumberCell(i, TakeNum(i));  // a number stays what it is
    return;
  }
  // Trailing spaces are cut, and a text of nothing but spaces reads as 0. Leading spaces stay and
  // make the parse fail.
  std::string text(HeapStrView(s));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty()) text = "0";
  double v = 0;
  if (ParseNumber(text, v)) {
    HeapStrFree(s);
    SetNumberCell(i, v);
  } else {
    // The message quotes s, so s is freed only after the report. The result is then an empty
    // string, not a number.
    OpReportWith(kErrNum, platform::FromUtf8(" (Значение: ") + std::string(HeapStrView(s)) + ")");
    HeapStrFree(s);
    SetStringCell(i, nullptr);
  }
}

// STR(x [: decimals [: width]]): a ":" cell carries its number, or (without one) the number
// is the cell after it.
void OpStr() {
  // The groups are met from the top down, so the last one written comes first: STR(x:2:8) collects
  // 8, then 2, giving width 8 and 2 decimals. A single group means decimals; with none, there are
  // 3 decimals and no width.
  int n = 0;
  int top = Top();
  double values[2] = {0, 0};
  // Collect up to two format groups from the top down.
  while (n < 2 && top >= 2) {
    if (OpBus().Cells[top].Tag == op::Format && OpBus().Cells[top].HasOperand()) {
      values[n++] = OpBus().Cells[top].Number();
      // A ":" carrying its number is one cell, a bare ":" with the number after it is two. The
      // limits on top keep the lowest cell for x itself.
      top -= 1;
    } else if (top >= 3 && OpBus().Cells[top - 1].Tag == op::Format && !OpBus().Cells[top - 1].HasOperand()) {
      values[n++] = TakeNum(top);
      top -= 2;
    } else {
      break;
    }
  }
  int decimals = 3, width = 0;
  if (n == 1) decimals = OpRoundInt(values[0]);
  if (n == 2) {
    decimals = OpRoundInt(values[1]);
    width = OpRoundInt(values[0]);
  }
  Top() = top;
  const int i = OperandCell();
  const double x = TakeNum(i);
  SetStringCell(i, HeapStrNew(QelNumberText(x, decimals, width)));
}

// --- statements ----------------------------------------------------------------------------

void OpSetFloatPrec() {
  if (Top() < 1 || !BusCellIsNumber(Top())) {
    OpReport(kErrNotNumber);
    QelClearBus();
    return;
  }
  const double x = OpBus().Cells[Top()].Number();
  FloatEps = x;
  // Kept as the cube of FloatEps, so the two have to change together: 0.001 gives 1e-9.
  FloatEps3 = x * x * x;
}

void OpSetErrorMsg() {
  if (Top() < 1 || !BusCellIsString(Top())) {
    OpReport(kErrNotNumber);
    QelClearBus();
    return;
  }
  PHeapStr s = TakeStr(Top());
  LastErrorMessage = HeapStrToStr(s);
  HeapStrFree(s);
  --Top();
}

void OpGetErrorMsg() {
  const int i = QelPushCell(MakeCell(tag::String, 0));
  OpBus().Cells[i].SetPointer(HeapStrNew(LastErrorMessage));
}

void OpHideDisp() {
  if (Console().DisplayExists()) Console().HideDisp();
  QelClearBus();
}

void OpShowDisp() {
  if (Console().DisplayExists()) Console().ShowDisp();
  QelClearBus();
}

// Holds an index within 1 to n, n being the instruction's address field. With n = 10, an index of
// 12 is reported with " (12)" and becomes 10, and 0 becomes 1; the statement then goes on with the
// corrected index.
void OpReserved() {
  const int32_t n = AddressOf(OpBus().CurrentInstruction);
  const int i = OperandCell();
  const double v = TakeNum(i);
  double r = v;
  if (v > n) r = n;
  else if (v < 1) r = 1;
  if (r != v) OpReportWith(kOpErrIndex, " (" + QelNumberText(v) + ")");
  SetNumberCell(i, r);
}

void OpMessages() {
  MessagesOn = OpBus().CurrentInstruction.Word(0) != 0;
  QelClearBus();
}

void OpTrase() {
  TraceOn = OpBus().CurrentInstruction.Word(0) != 0;
  QelClearBus();
}

void OpEnd() { EndOfWork = 1; }

void OpColor() {
  const int top = Top();
  if (top >= 1) {
    TConsole& con = Console();
    int fg = con.CharColour(), bg = con.BackColour();
    // The first cell gives the text colour and the top one the background, cut to 0 to 15, so 17
    // becomes 1. A string, or a missing second value, leaves the current colour alone.
    if (!BusCellIsString(1)) fg = OpRoundInt(OpBus().Cells[1].Number()) & 15;
    if (top > 1 && !BusCellIsString(top)) bg = OpRoundInt(OpBus().Cells[top].Number()) & 15;
    con.SetTextColours(fg, bg);
  }
  QelClearBus();
}

void OpCls() {
  if (!Console().IsEditorDisplay()) Console().ClearScreen();
  QelClearBus();
}

TDMA* ArrayAt(uint8_t* slot) {
  TDMA* a = nullptr;
  // Copied bytewise, since a slot in the data block need not be aligned for a pointer.
  if (slot) std::memcpy(&a, slot, sizeof a);
  return a;
}

void OpArrayCount() {
  const uint8_t* slot = QelDataBlockAddress(OpBus().CurrentInstruction.Offset(), sizeof(TDMA*));
  TDMA* a = slot ? QelArrayIn(*Variables.Current, slot) : nullptr;
  QelPushCell(MakeCell(tag::Number, a ? a->Count() : 0));
}

// The descriptor of the declared variable in a cell, or null for any other cell. It points into
// the Descriptors vector, so it holds only until a code header changes that list.
const TVarDescriptor* DescriptorOf(int cell) {
  if (!VariablesCreated || cell < 1) return nullptr;
  const TOperandCell& c = OpBus().Cells[cell];
  if (c.Tag != tag::DeclaredVariable) return nullptr;
  const auto& d = Variables.Current->Stores->Descriptors;
  // A negative number turns into a huge one here and fails the bound check on the next line.
  const size_t k = static_cast<size_t>(c.Word(0));
  return k < d.size() ? &d[k] : nullptr;
}

// Of the built-in types only strings own memory. A module's values are freed by its type provider,
// and without one nothing is done.
void FreeElement(int32_t type, int module, void* address) {
  if (module == 0) {
    if (type == elem::String) {
      PHeapStr s;
      std::memcpy(&s, address, sizeof s);
      HeapStrFree(s);
    }
  } else if (module < ModuleCount && ModuleTable[module].TypeProvider) {
    ModuleTable[module].TypeProvider->FreeValue(type, address);
  }
}

void OpSetLength() {
  if (Top() < 2) {
    OpReport(kErrOperands);
    QelClearBus();
    return;
  }
  int32_t n = OpRoundInt(TakeNum(Top()));
  const int cell = Top() - 1;
  const TVarDescriptor* desc = DescriptorOf(cell);
  // Count -1 marks a dynamic array; fixed arrays cannot be resized and end in error 122, as does a
  // slot that holds no array.
  TDMA* a = desc && desc->Count == -1
                ? ArrayAt(static_cast<uint8_t*>(OpBus().BusAddress[cell]))
                : nullptr;
  if (!a) {
    OpReport(kErrNotDynamicArray);
    QelClearBus();
    return;
  }
  if (n < 0) {
    OpReport(kErrNegativeLength);
    n = 0;
  }
  if (n > a->Count()) {
    try {
      // Grow takes the index of the last item, not the count.
      a->Grow(n - 1);
    } catch (const std::bad_alloc&) {
      OpReportWith(kOpErrNoMemory, " (" + std::to_string(n) + ")");
    }
  } else if (n < a->Count()) {
    try {
      // Going from 5 items to 2 frees items 2, 3 and 4, clears those three, then sets Last to 1.
      // Last must change at the end, because both the loop and the clearing measure by it. A
      // failure while freeing is reported, and the cut goes on.
      for (int32_t e = n; e <= a->Last; ++e)
        FreeElement(desc->ElementType, desc->ModuleIndex, a->ItemPtr(e));
    } catch (...) {
      const std::string name = desc->ModuleIndex < ModuleCount
                                    ? ModuleTable[desc->ModuleIndex].Name.Str()
                                    : std::string();
      OpReportWith(kErrFreeValue, name);
    }
    // Cut items are zeroed so that growing again gives empty elements.
    std::memset(a->ItemPtr(n > 0 ? n : 0), 0,
                static_cast<size_t>(a->Last - n + 1) * static_cast<size_t>(a->ItemSize));
    a->Last = n - 1;
  }
  QelClearBus();
}

// Stores cell `v` into `size` bytes of element type `type` at `address` (ownership of a
// string moves).
void StoreTyped(uint8_t* address, int32_t type, int32_t size, int v) {
  if (type == elem::Int32) {
    const int32_t x = OpRoundInt(TakeNum(v));
    std::memcpy(address, &x, sizeof x);
  } else if (type == elem::String) {
    // The new string is taken before the old one in the place is freed; the place then owns it.
    PHeapStr s = TakeStr(v);
    PHeapStr old;
    std::memcpy(&old, address, sizeof old);
    HeapStrFree(old);
    std::memcpy(address, &s, sizeof s);
  } else {
    if (BusCellIsString(v)) TakeNum(v);
    // At most 8 bytes are copied, even where a module's type claims a larger size.
    std::memcpy(address, OpBus().Cells[v].Payload, static_cast<size_t>(std::clamp(size, 0, 8)));
  }
}

// The element `index` (1-based) of the array variable in `arrayCell`: its address, or
// nullptr after error 116.
uint8_t* ElementPlace(int arrayCell, double index, int32_t& type) {
  const TVarDescriptor* desc = DescriptorOf(arrayCell);
  if (!desc) {
    OpReport(kOpErrIndex);
    return nullptr;
  }
  type = desc->ElementType;
  const int32_t size = QelTypeElementSize(type, desc->ModuleIndex);
  // Programs count elements from 1, storage from 0, hence the k - 1 further down.
  const int32_t k = OpRoundInt(index);
  if (desc->Count == -1) {
    // Only an array the run-time put in that place: a damaged program's number is none.
    uint8_t* slot = static_cast<uint8_t*>(OpBus().BusAddress[arrayCell]);
    TDMA* a = slot ? QelArrayIn(*Variables.Current, slot) : nullptr;
    // The upper limit matters because reaching an item grows the array to hold it: without the
    // limit a wild index would ask for a huge block.
    if (!a || k < 1 || k >= MaxElementNumber * 1024) {
      OpReport(kOpErrIndex);
      return nullptr;
    }
    // Grown to hold it; items smaller than the type's are not this array's.
    uint8_t* item = a->ItemSize >= std::max(size, 1) ? static_cast<uint8_t*>(a->ItemPtr(k - 1)) : nullptr;
    if (!item) OpReport(QelErrDamagedProgram);
    return item;
  }
  if (k < 1 || k > desc->Count) {
    OpReport(kOpErrIndex);
    return nullptr;
  }
  uint8_t* base = static_cast<uint8_t*>(OpBus().BusAddress[arrayCell]);
  const uint8_t* block = Variables.Current->Stores->DataBlock;
  // Worked out in 64 bits so that a large index cannot wrap around into the block. An array at
  // offset 100 with 8-byte items has element 3 at 100 + 2 * 8 = 116.
  const int64_t at = (base - block) + int64_t{k - 1} * size;
  if (at < 0 || at > INT32_MAX) {
    OpReport(kOpErrIndex);
    return nullptr;
  }
  uint8_t* place = QelDataBlockAddress(static_cast<int32_t>(at), std::max(size, 1));
  if (!place) {
    OpReport(kOpErrIndex);
    return nullptr;
  }
  // Number places and pointer places are looked up differently, so that a plain number cannot be
  // taken for a string or array pointer.
  const TPlace kind = QelPlaceOfType(type, desc->ModuleIndex);
  place = kind == TPlace::Plain ? QelDataBlockNumber(static_cast<int32_t>(at), std::min(std::max(size, 1), 8))
                                : QelPointerPlace(*Variables.Current, place, kind, std::max(size, 1));
  if (!place) OpReport(QelErrDamagedProgram);
  return place;
}

}  // namespace

// Stores the top cell in the place named by the instruction's word 0. The branches are ordered:
// the range tests near the end rely on the single targets before them having been handled. The bus
// is cleared afterwards, except in the first step of a two-step element store.
void QelOpAssign() {
  const TOperandCell in = OpBus().CurrentInstruction;
  if (QelAssignNumber(in, Top())) {
    QelClearBus();
    return;
  }
  const int target = in.Word(0);
  const int v = Top();
  if (v < 1) {
    OpReport(kErrOperands);
    return;
  }
  if (target >= tag::GlobalStringFirst && target <= tag::StringStoreLast) {
    PHeapStr s = TakeStr(v);
    QelTakeString(target, s);
  } else if (target == tag::StringByRef) {
    // Separates the two failures: an offset outside the data block is an index error, while one
    // inside it that is no proper place for a string means a damaged program.
    const bool inside = QelDataBlockAddress(in.Offset(), sizeof(PHeapStr));
    if (uint8_t* a = QelDataBlockPointer(in.Offset(), TPlace::String)) StoreTyped(a, elem::String, sizeof(PHeapStr), v);
    else OpReport(inside ? QelErrDamagedProgram : kOpErrIndex);
  } else if (target == tag::IntegerByRef) {
    const bool inside = QelDataBlockAddress(in.Offset(), 4);
    if (uint8_t* a = QelDataBlockNumber(in.Offset(), 4)) StoreTyped(a, elem::Int32, 4, v);
    else OpReport(inside ? QelErrDamagedProgram : kOpErrIndex);
  } else if (target == tag::ArrayElement) {
    // An empty branch because the call has already stored the value. Otherwise three cells are
    // needed: the index at v - 2, the array at v - 1 and the value at v.
    if (QelAssignElementNumber(in.Offset(), v)) {
    } else if (v < 3) {
      OpReport(kErrOperands);
    } else {
      // Translated code names the array by its descriptor in a number cell; the array
      // lies at the store's offset.
      TOperandCell& array = OpBus().Cells[v - 1];
      if (array.Tag == tag::Number) {
        uint8_t* place = QelDataBlockAddress(in.Offset(), 1);
        if (!place) {
          OpReport(kOpErrIndex);
          QelClearBus();
          return;
        }
        // DescriptorOf accepts only cells tagged as declared variables, so the number cell is
        // retagged and given the array's address before ElementPlace sees it.
        array.Tag = tag::DeclaredVariable;
        OpBus().BusAddress[v - 1] = place;
      }
      int32_t type = 0;
      uint8_t* a = ElementPlace(v - 1, OpBus().Cells[v - 2].Number(), type);
      const TVarDescriptor* desc = DescriptorOf(v - 1);
      if (a && desc)
        StoreTyped(a, type, QelTypeElementSize(type, desc->ModuleIndex), v);
    }
  } else if (target == tag::TypedVariable) {
    // A number's place takes a number, never a string's pointer.
    const bool inside = QelDataBlockAddress(in.Offset(), 8);
    if (uint8_t* a = QelDataBlockNumber(in.Offset(), 8)) StoreTyped(a, elem::Double, 8, v);
    else OpReport(inside ? QelErrDamagedProgram : kOpErrIndex);
  } else if (target >= tag::ElementPlaceFirst && target <= tag::ElementPlaceLast) {
    // First step: the element's place replaces the index and array cells.
    if (v < 2) {
      OpReport(kErrOperands);
      QelClearBus();
      return;
    }
    int32_t type = 0;
    // The array is on top here and its index below. The address may be null after an error; it is
    // stored all the same, and the StoreAtPlace step tests it.
    uint8_t* a = ElementPlace(v, OpBus().Cells[v - 1].Number(), type);
    BusFreeCells(v, v);
    Top() = v - 1;
    OpBus().Cells[v - 1] = MakeCell(tag::TypedVariable, 0);
    OpBus().BusAddress[v - 1] = a;
    OpBus().BusElementType[v - 1] = type;
    // Returns without clearing the bus: the place has to stay there until the value is pushed and
    // StoreAtPlace runs.
    return;
  } else if (target == tag::StoreAtPlace) {
    if (v >= 2 && OpBus().Cells[v - 1].Tag == tag::TypedVariable && OpBus().BusAddress[v - 1]) {
      const int32_t type = OpBus().BusElementType[v - 1];
      StoreTyped(static_cast<uint8_t*>(OpBus().BusAddress[v - 1]), type,
                 type == elem::Int32 ? 4 : 8, v);
      OpBus().BusElementType[v - 1] = 0;
    }
  } else if (target == tag::VVariableFromBus) {
    if (v >= 2) QelSetV(OpRoundInt(TakeNum(v - 1)), TakeNum(v));
  } else if (target > tag::VVariableFromBus) {
    // The variable's number is the distance from the tag: VVariableFromBus + 5 sets number 5.
    QelSetV(target - tag::VVariableFromBus, TakeNum(v));
  } else if (target > tag::FrameNumberLast && target < tag::VVariableFromBus) {
    // No variable belongs to these targets; the value is taken off the bus and dropped.
    TakeNum(v);
  } else {
    QelSetNumber(target, TakeNum(v));
  }
  QelClearBus();
}

namespace {

void OpCommon() { QelOpCommon(); }
void OpKill() { QelOpKill(); }
void OpBegin() { QelOpCreateArray(); }

}  // namespace

// --- shared --------------------------------------------------------------------------------

void QelOperandsMissing() {
  OpReport(kErrOperands);
  const int i = OperandCell();
  TakeNum(i);
  SetNumberCell(i, 0);
  Top() = i;
}

double QelPower(double a, double b) { return FnPower(a, b); }

int QelCompareStrings(int lo, int hi, bool& bothStrings) {
  // If the upper cell is no string, the lower text is compared with an empty one, and the caller
  // learns of it through bothStrings.
  bothStrings = BusCellIsString(hi);
  PHeapStr a = TakeStr(lo);
  PHeapStr b = bothStrings ? TakeStr(hi) : nullptr;
  const int32_t k = HeapStrCompare(a, b);
  HeapStrFree(a);
  HeapStrFree(b);
  // The lower cell is only retagged: the caller still has to write the result into it and drop the
  // upper cell.
  OpBus().Cells[lo].Tag = tag::Number;
  OpBus().BusElementType[lo] = 0;
  return k < 0 ? -1 : (k > 0 ? 1 : 0);
}

// True while QelRegisterOpcode has replaced none of these three handlers, so that work done in
// their place still matches the table.
bool QelStringHandlersHold() {
  return OpcodeEntry(op::StringLiteral) == &OpStringLiteral && OpcodeEntry(op::Concat) == &OpConcat &&
         OpcodeEntry(op::Len) == &OpLen;
}

void QelOpIf() {
  // The instruction carries the jump's address itself. Going through the table means that a
  // replaced jump handler is used here as well.
  if (QelConditionFalse(QelTakeCondition())) OpcodeEntry(op::Jump)();
}

void QelClearBus() { QelClearBusInline(); }

void QelOpUnassigned() {
  const int code = OperandBus.CurrentInstruction.Tag;
  QelClearBus();
  OpReportWith(kErrBadCode, " (" + std::to_string(code) + ")");
}

void QelOpJump() {
  const int32_t next = Code.Index ? Code.Index() : 0;
  const int32_t target = AddressOf(OperandBus.CurrentInstruction);
  if (QelPlainJump(next, target)) {
    if (Code.SetIndex) Code.SetIndex(target);
    return;
  }
  // The first instruction of the code: a block header written as a jump.
  if (next == 1) {
    QelOpCodeHeader();
    return;
  }
  // Neither a jump within the code nor its header: the index is left alone and the run ends.
  OpReport(kOpErrOutsideCode);
  EndOfWork = 1;
}

void QelOpBufferJump() {
  const int32_t target = AddressOf(OperandBus.CurrentInstruction);
  if (Code.SetIndex) Code.SetIndex(target);
}

namespace {

// The descriptors of the frame's declared variables, as the header's second cell lists them.
void ReadDescriptors(const TOperandCell& d) {
  const int count = d.Word(0);
  const int32_t at = d.Offset();
  auto& descriptors = Variables.Current->Stores->Descriptors;
  for (int k = 0; k < count; ++k) {
    TOperandCell cell;
    if (!Code.ReadAt || !Code.ReadAt(at + k, cell)) break;
    TVarDescriptor desc;
    std::memcpy(&desc, &cell, sizeof desc);
    descriptors.push_back(desc);
  }
}

void SetReleaseList(const TOperandCell& rel) {
  Variables.Current->Stores->ReleaseCount = rel.Word(0);
  Variables.Current->Stores->ReleaseListIndex = rel.Offset();
}

}  // namespace

// The header is three cells: this one with version and block size, then the descriptor list, then
// the release list. The data block is set up before the descriptors are read.
void QelOpCodeHeader() {
  const TOperandCell head = OperandBus.CurrentInstruction;
  if (head.Payload[0] != op::CodeVersion) {
    platform::MessageBox(platform::FromUtf8("Неподдерживаемая версия объектного кода."), "",
                         platform::MB_OK | platform::MB_ICONERROR);
    EndOfWork = 1;
    return;
  }
  if (!VariablesCreated || !Code.Fetch) return;
  const int32_t size = head.Offset();
  if (size > kMaxDataBlock) {
    OpReportWith(kOpErrNoMemory, " (" + std::to_string(size) + ")");
    EndOfWork = 1;
    return;
  }
  QelSetDataBlock(size);
  if (!Code.Fetch()) return;
  // The second cell is fetched even when there is no data block; otherwise it would be mistaken
  // for the release list.
  if (size > 0) ReadDescriptors(OperandBus.CurrentInstruction);
  if (!Code.Fetch()) return;
  SetReleaseList(OperandBus.CurrentInstruction);
}

// To be asked before QelRunCodeHeader, which tests neither the version nor the size.
bool QelCodeHeaderPlain(const TOperandCell& head) {
  return head.Payload[0] == op::CodeVersion && head.Offset() <= kMaxDataBlock;
}

// Does the work of QelOpCodeHeader with the three cells already at hand, so it fetches nothing and
// leaves the code index alone.
void QelRunCodeHeader(const TOperandCell& head, const TOperandCell& descriptors, const TOperandCell& release) {
  if (!VariablesCreated) return;
  const int32_t size = head.Offset();
  const TNextSub& f = *Variables.Current;
  // A new frame without declared variables has no block to set up.
  if (size > 0 || f.Stores->DataBlock || !f.Stores->Descriptors.empty()) QelSetDataBlock(size);
  if (size > 0) ReadDescriptors(descriptors);
  SetReleaseList(release);
}

std::string QelFixedText(double value, int decimals, int width) {
  // The limits keep the text within the buffer: the largest double has 309 digits before the
  // point, and with a sign, the point and 30 decimals that makes 341 characters.
  decimals = std::clamp(decimals, 0, 30);
  width = std::clamp(width, 0, 255);
  char buf[512];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  std::string text = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
  if (text.size() < static_cast<size_t>(width))
    text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

std::string QelNumberText(double value, int decimals, int width) {
  std::string text = QelFixedText(value, decimals, width);
  // Without a decimal point the zeros at the end count, as in 100, and must stay.
  if (text.find('.') == std::string::npos) return text;
  size_t end = text.size();
  while (end > 0 && text[end - 1] == '0') --end;
  if (end > 0 && text[end - 1] == '.') --end;
  // Without a width the trailing zeros are cut off; with one they become spaces, so the column
  // keeps its width: 2.5 with 3 decimals and width 8 is "   2.500", then "   2.5  ".
  if (width == 0) {
    text.resize(end);
    // A small negative number can round to this: -0.0001 with 3 decimals is "-0.000", then "-0".
    if (text == "-0") text = "0";
  } else {
    for (size_t k = end; k < text.size(); ++k) text[k] = ' ';
  }
  return text;
}

// A null handler makes the code unassigned again; codes outside the table are ignored.
void QelRegisterOpcode(int code, TOpcodeHandler handler) {
  if (code < OpcodeLowest || code > OpcodeLast) return;
  OpcodeEntry(code) = handler ? handler : QelOpUnassigned;
  QelNoteTableChange();
}

void QelFillOpcodeTable() {
  // Every slot gets a handler first, so a code not listed below is reported and never calls null.
  // This also discards handlers registered earlier, so registrations have to follow this call.
  for (TOpcodeHandler& h : OpcodeTable) h = QelOpUnassigned;
  QelNoteTableChange();
  // Several codes may share a handler, which then tells them apart by the instruction's tag, as
  // OpModifier and OpElementPush do.
  auto set = [](std::initializer_list<int> codes, TOpcodeHandler h) {
    for (int c : codes) OpcodeEntry(c) = h;
  };
  using namespace op;
  set({SetFloatPrec}, OpSetFloatPrec);
  set({SetErrorMsg}, OpSetErrorMsg);
  set({GetErrorMsg}, OpGetErrorMsg);
  set({HideDisp}, OpHideDisp);
  set({ShowDisp}, OpShowDisp);
  set({CheckIndex}, OpReserved);
  set({-Z, -N, -D, -R, -M, -A, -Y, -X, X, Y, A, M, R, D, N, Z, op::Step}, OpModifier);
  set({-LY, -LX, LX, LY, And, Or, Then, Else, For, To, Off, Do, LeftParen, RightParen, Format, Comma,
       WordLess, WordGreater, WordNotEqual, WordGreaterEqual, WordLessEqual, WordEqual, StrVarWord, Number,
       LineEndWord},
      QelOpPushUnchanged);
  set({-KElement, -Contour, -Circle, -Line, -Point, Point, Line, Circle, Contour, KElement}, OpElementPush);
  set({CodeHeader}, QelOpCodeHeader);
  set({Common}, OpCommon);
  set({Jump}, QelOpJump);
  set({If}, QelOpIf);
  set({Messages}, OpMessages);
  set({Sub}, QelOpSub);
  set({Call}, QelOpCall);
  set({Kill}, OpKill);
  set({Trase}, OpTrase);
  set({System}, QelSystemStatement);
  set({CreateArray}, OpBegin);
  set({Proc}, QelOpProc);
  set({Color}, OpColor);
  set({SubEnd}, QelOpSubEnd);
  set({End}, OpEnd);
  set({Asin}, Unary<FnAsin>);
  set({Acos}, Unary<FnAcos>);
  set({Negate}, Unary<FnNeg>);
  set({Return}, QelOpReturn);
  set({Sin}, Unary<FnSin>);
  set({Cos}, Unary<FnCos>);
  set({Tan}, Unary<FnTan>);
  set({Atn}, Unary<FnAtn>);
  set({Sqr}, Unary<FnSqr>);
  set({Abs}, Unary<FnAbs>);
  set({Sgn}, Unary<FnSgn>);
  set({Ln}, Unary<FnLn>);
  set({Round}, OpRound);
  set({Log}, Unary<FnLog>);
  set({Add}, QelOpBinary<Add>);
  set({Subtract}, QelOpBinary<Subtract>);
  set({Multiply}, QelOpBinary<Multiply>);
  set({Divide}, QelOpBinary<Divide>);
  set({Power}, QelOpBinary<Power>);
  set({Cls}, OpCls);
  set({Less}, QelOpCompare<Less>);
  set({Greater}, QelOpCompare<Greater>);
  set({NotEqual}, QelOpCompare<NotEqual>);
  set({GreaterEqual}, QelOpCompare<GreaterEqual>);
  set({LessEqual}, QelOpCompare<LessEqual>);
  set({Equal}, QelOpCompare<Equal>);
  set({ArrayCount}, OpArrayCount);
  set({SetLength}, OpSetLength);
  set({Copy}, OpCopy);
  set({Pos}, OpPos);
  set({Len}, OpLen);
  set({Num}, OpNum);
  set({Str}, OpStr);
  set({Concat}, OpConcat);
  set({Assign}, QelOpAssign);
  set({ModuleCall}, QelModuleCall);
  set({Upcase}, OpUpcase);
  set({Chr}, OpChr);
  set({Ord}, OpOrd);
  set({StringLiteral}, OpStringLiteral);
}

}  // namespace kv
