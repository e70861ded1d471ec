#pragma once
// The handlers of the instructions that nearly every statement runs: number pushes,
// arithmetic, comparisons, the assignment of a number, IF and JUMP. The interpreter's loop
// runs their common cases in place through the same inline functions, and only while the
// opcode table still holds these handlers (a module may claim a code for itself). Included by
// the opcode table and the interpreter.
#include <cmath>
#include <cstring>

#include "core/heap_string.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {

inline constexpr int kErrOperandsMissing = 54;
inline constexpr int kErrArithmeticFault = 28;
inline constexpr int kErrDivideByZero = 78;

// The nearest int32, saturated at its ends (INTEGER stores and counts).
inline int32_t QelRoundInt(double v) {
  const double r = std::round(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return r > 0 ? 2147483647 : -2147483647 - 1;
  return static_cast<int32_t>(r);
}

// Takes the string out of cell i (nil when the cell holds none); the caller owns it.
[[gnu::always_inline]] inline PHeapStr QelTakeBusString(int i) {
  if (i < 1 || !BusCellIsString(i)) return nullptr;
  TOperandCell& c = OperandBus.Cells[i];
  PHeapStr s = c.HeapStr();
  c.SetPointer(nullptr);
  return s;
}

// The number in cell i; a string there is freed and counts as 0.
[[gnu::always_inline]] inline double QelTakeBusNumber(int i) {
  if (i < 1) return 0;
  if (BusCellIsString(i)) {
    PHeapStr s = QelTakeBusString(i);
    HeapStrFree(s);
    return 0;
  }
  return OperandBus.Cells[i].Number();
}

[[gnu::always_inline]] inline void QelSetNumberCell(int i, double v) { SetNumberCell(OperandBus.Cells[i], tag::Number, v); }

// QelClearBus without the call: frees the strings of every cell and empties the bus.
inline void QelClearBusInline() {
  TOperandBus& bus = OperandBus;
  for (int i = 1; i <= bus.BusTop && i < BusCells; ++i) {
    if (BusCellIsString(i)) {
      PHeapStr s = bus.Cells[i].HeapStr();
      HeapStrFree(s);
      bus.Cells[i].SetHeapStr(nullptr);
    }
    bus.Cells[i].Tag = 0;
  }
  bus.BusTop = 0;
  // Results a module function left for an enclosing module call that never came.
  bus.ExtraCells = 0;
}

// A binary operator or comparison short of operands: reported, and 0 is its result.
void QelOperandsMissing();
double QelPower(double a, double b);

inline void QelOpPushUnchanged() { QelPushCell(OperandBus.CurrentInstruction); }

// --- the instructions the interpreter's loop runs in place ------------------------------
//
// Each handler below begins with its common case as an inline function of its own, and the
// loop runs that very function: whatever the loop does in place is the handler's own code.

// The two top cells as numbers (a below b) when neither holds a string.
[[gnu::always_inline]] inline bool QelTwoPlainNumbers(int top, double& a, double& b) {
  if (top < 2 || BusCellIsString(top) || BusCellIsString(top - 1)) return false;
  b = OperandBus.Cells[top].Number();
  a = OperandBus.Cells[top - 1].Number();
  return true;
}

// a op b; false when the operation faults (a divisor within FloatEps, a result that is no
// finite number). The power reports its own faults and never fails here.
template <int Op>
[[gnu::always_inline]] inline bool QelArithmetic(double a, double b, double& r) {
  if constexpr (Op == op::Power) {
    r = QelPower(a, b);
    return true;
  } else {
    if constexpr (Op == op::Add) r = a + b;
    else if constexpr (Op == op::Subtract) r = a - b;
    else if constexpr (Op == op::Multiply) r = a * b;
    else {
      if (std::fabs(b) <= FloatEps) return false;
      r = a / b;
    }
    return std::isfinite(r);
  }
}

// The report and the value of a faulted operation.
template <int Op>
double QelArithmeticFault(double b) {
  if (Op == op::Divide && std::fabs(b) <= FloatEps) {
    QelReportError(0, kErrDivideByZero);
    return 0;
  }
  QelReportError(0, kErrArithmeticFault);
  return UndefinedValue;
}

// Two plain numbers and no fault: the result goes into the lower cell and `top` drops by one.
template <int Op>
[[gnu::always_inline]] inline bool QelBinaryOnNumbers(int& top) {
  double a, b, r;
  if (!QelTwoPlainNumbers(top, a, b) || !QelArithmetic<Op>(a, b, r)) return false;
  OperandBus.BusTop = --top;
  QelSetNumberCell(top, r);
  return true;
}

// Binary operators: the result goes into the lower cell, BusTop drops by one; a string
// operand counts as 0.
template <int Op>
void QelOpBinary() {
  TOperandBus& bus = OperandBus;
  int top = bus.BusTop;
  if (QelBinaryOnNumbers<Op>(top)) return;
  if (top < 2) {
    QelOperandsMissing();
    return;
  }
  const double b = QelTakeBusNumber(top);
  const int i = --bus.BusTop;
  const double a = QelTakeBusNumber(i);
  double r;
  if (!QelArithmetic<Op>(a, b, r)) r = QelArithmeticFault<Op>(b);
  QelSetNumberCell(i, r);
}

// The comparison Op of two numbers, exact; a NaN is unordered: only "#" holds.
template <int Op>
[[gnu::always_inline]] inline bool QelCompareNumbers(double a, double b) {
  if constexpr (Op == op::Less) return a < b;
  else if constexpr (Op == op::Greater) return a > b;
  else if constexpr (Op == op::NotEqual) return !(a == b);
  else if constexpr (Op == op::GreaterEqual) return a >= b;
  else if constexpr (Op == op::LessEqual) return a <= b;
  else return a == b;
}

// The comparison Op of an order c (-1, 0, 1).
template <int Op>
inline bool QelOrderHolds(int c) {
  if constexpr (Op == op::Less) return c < 0;
  else if constexpr (Op == op::Greater) return c > 0;
  else if constexpr (Op == op::NotEqual) return c != 0;
  else if constexpr (Op == op::GreaterEqual) return c >= 0;
  else if constexpr (Op == op::LessEqual) return c <= 0;
  else return c == 0;
}

// The order of two string cells (lo against hi), both taken; `bothStrings` false when hi
// holds a number.
int QelCompareStrings(int lo, int hi, bool& bothStrings);

// Two plain numbers: 1 or 0 in the lower cell, `top` drops by one.
template <int Op>
[[gnu::always_inline]] inline bool QelCompareOnNumbers(int& top) {
  double a, b;
  if (!QelTwoPlainNumbers(top, a, b)) return false;
  OperandBus.BusTop = --top;
  OperandBus.Cells[top].SetNumber(QelCompareNumbers<Op>(a, b) ? 1 : 0);
  return true;
}

// Comparisons: 1 or 0 in the lower cell. Strings compare as texts; the result cell is then a
// number (it no longer holds a string to free).
template <int Op>
void QelOpCompare() {
  TOperandBus& bus = OperandBus;
  int top = bus.BusTop;
  if (QelCompareOnNumbers<Op>(top)) return;
  if (top < 2) {
    QelOperandsMissing();
    return;
  }
  const int hi = top, lo = top - 1;
  bool result;
  if (BusCellIsString(lo)) {
    bool bothStrings = false;
    const int c = QelCompareStrings(lo, hi, bothStrings);
    result = QelOrderHolds<Op>(c) && (Op != op::Equal || bothStrings);  // "=" needs two strings
  } else {
    const double b = QelTakeBusNumber(hi);
    result = QelCompareNumbers<Op>(bus.Cells[lo].Number(), b);
  }
  bus.Cells[lo].SetNumber(result ? 1 : 0);
  bus.BusTop = lo;
}

// The assignment of a plain number to a number or V variable or to a REAL or INTEGER place;
// false leaves every other target and operand to QelOpAssign, which begins with this.
// `target` and `offset` are the instruction's word 0 and offset.
[[gnu::always_inline]] inline bool QelAssignNumberTo(int target, int32_t offset, int top) {
  if (top < 1 || BusCellIsString(top) || !VariablesCreated) return false;
  TOperandCell& value = OperandBus.Cells[top];
  const double x = value.Number();
  if ((target >= tag::LastErrorNumber && target <= tag::GlobalNumberLast) ||
      (target >= tag::FrameNumberFirst && target <= tag::FrameNumberLast)) {
    QelNumberPut(target, x);
    return true;
  }
  if (target > tag::VVariableFromBus) {
    QelVPut(target - tag::VVariableFromBus, x);
    return true;
  }
  if (target == tag::IntegerByRef) {
    uint8_t* a = QelDataBlockNumber(offset, 4);
    if (!a) return false;
    const int32_t k = QelRoundInt(x);
    std::memcpy(a, &k, sizeof k);
    return true;
  }
  if (target == tag::TypedVariable) {
    // The payload as it is: the 8 bytes of the value.
    uint8_t* a = QelDataBlockNumber(offset, 8);
    if (!a) return false;
    std::memcpy(a, value.Payload, 8);
    value.SetPointer(nullptr);
    return true;
  }
  return false;
}
// The assignment of a plain number to an element of a fixed REAL or INTEGER array of the
// frame's data block at `offset` (index, array and value the three top cells, the array named
// by its descriptor in a number cell); false leaves it to QelOpAssign, which begins with this.
[[gnu::always_inline]] inline bool QelAssignElementNumber(int32_t offset, int top) {
  TOperandBus& bus = OperandBus;
  if (top < 3 || BusCellIsString(top) || BusCellIsString(top - 2) || !VariablesCreated) return false;
  TOperandCell& array = bus.Cells[top - 1];
  if (array.Tag != tag::Number) return false;
  const TNextSub& f = *Variables.Current;
  const size_t d = static_cast<size_t>(array.Word(0));
  if (d >= f.Stores->Descriptors.size()) return false;
  const TVarDescriptor& desc = f.Stores->Descriptors[d];
  const int32_t type = desc.ElementType;
  if (desc.ModuleIndex != 0 || desc.Count == -1 || (type != elem::Double && type != elem::Int32)) return false;
  uint8_t* base = QelDataBlockAddress(offset, 1);
  if (!base) return false;
  const int32_t size = type == elem::Int32 ? 4 : 8;
  const int32_t k = QelRoundInt(bus.Cells[top - 2].Number());
  if (k < 1 || k > desc.Count) return false;
  const int64_t at = int64_t{offset} + int64_t{k - 1} * size;
  uint8_t* place = at <= INT32_MAX ? QelDataBlockNumber(static_cast<int32_t>(at), size) : nullptr;
  if (!place) return false;
  array.Tag = tag::DeclaredVariable;
  bus.BusAddress[top - 1] = base;
  if (type == elem::Int32) {
    const int32_t x = QelRoundInt(bus.Cells[top].Number());
    std::memcpy(place, &x, sizeof x);
  } else {
    std::memcpy(place, bus.Cells[top].Payload, 8);
  }
  return true;
}

[[gnu::always_inline]] inline bool QelAssignNumber(const TOperandCell& in, int top) {
  return QelAssignNumberTo(in.Word(0), in.Offset(), top);
}

// A number counts as false below 0.1 (so a NaN counts as true).
inline bool QelConditionFalse(double v) { return v < 0.1; }

// The truth value on top, taken (0 on an empty bus). A condition over a function with several
// results (SET of a whole set) leaves the others below it; the statement ends here, so they
// go too.
[[gnu::always_inline]] inline double QelTakeCondition() {
  TOperandBus& bus = OperandBus;
  const double v = bus.BusTop >= 1 ? QelTakeBusNumber(bus.BusTop) : 0;
  if (bus.BusTop >= 1) --bus.BusTop;
  if (bus.BusTop > 0) QelClearBusInline();
  return v;
}

// A JUMP from the instruction before `next` to `target` that only moves the program counter:
// not the first instruction of the code (that one is the block header), not outside the code.
inline bool QelPlainJump(int32_t next, int32_t target) { return next != 1 && target >= 0; }

}  // namespace kv
