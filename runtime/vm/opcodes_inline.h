#pragma once
// The handlers of the instructions that nearly every statement runs: number pushes,
// arithmetic, comparisons, the assignment of a number. They are inline so that the
// interpreter's loop runs them without a call; the opcode table holds the very same
// functions, and the loop runs its inline copy only while the table still holds them
// (a module may claim a code for itself). Included by the opcode table and the interpreter.
#include <cmath>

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
inline PHeapStr QelTakeBusString(int i) {
  if (i < 1 || !BusCellIsString(i)) return nullptr;
  TOperandCell& c = OperandBus.Cells[i];
  PHeapStr s = c.HeapStr();
  c.SetPointer(nullptr);
  return s;
}

// The number in cell i; a string there is freed and counts as 0.
inline double QelTakeBusNumber(int i) {
  if (i < 1) return 0;
  if (BusCellIsString(i)) {
    PHeapStr s = QelTakeBusString(i);
    HeapStrFree(s);
    return 0;
  }
  return OperandBus.Cells[i].Number();
}

inline void QelSetNumberCell(int i, double v) { SetNumberCell(OperandBus.Cells[i], tag::Number, v); }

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

// Binary operators: the result goes into the lower cell, BusTop drops by one.
template <int Op>
void QelOpBinary() {
  TOperandBus& bus = OperandBus;
  if (bus.BusTop < 2) {
    QelOperandsMissing();
    return;
  }
  const double b = QelTakeBusNumber(bus.BusTop);
  const int i = --bus.BusTop;
  const double a = QelTakeBusNumber(i);
  double r = 0;
  if constexpr (Op == op::Add) r = a + b;
  else if constexpr (Op == op::Subtract) r = a - b;
  else if constexpr (Op == op::Multiply) r = a * b;
  else if constexpr (Op == op::Divide) {
    if (std::fabs(b) <= FloatEps) QelReportError(0, kErrDivideByZero);
    else r = a / b;
  } else {
    r = QelPower(a, b);
  }
  if (Op != op::Power && !std::isfinite(r)) {
    QelReportError(0, kErrArithmeticFault);
    r = UndefinedValue;
  }
  QelSetNumberCell(i, r);
}

// The order of two string cells (lo against hi), both taken; `bothStrings` false when hi
// holds a number.
int QelCompareStrings(int lo, int hi, bool& bothStrings);

// Comparisons: 1 or 0 in the lower cell. Strings compare as texts; the result cell is then a
// number (it no longer holds a string to free).
template <int Op>
void QelOpCompare() {
  TOperandBus& bus = OperandBus;
  if (bus.BusTop < 2) {
    QelOperandsMissing();
    return;
  }
  const int hi = bus.BusTop, lo = bus.BusTop - 1;
  int c = 0;
  bool unordered = false;
  if (BusCellIsString(lo)) {
    bool bothStrings = false;
    c = QelCompareStrings(lo, hi, bothStrings);
    if (Op == op::Equal && !bothStrings) unordered = true;  // "=" needs two strings
  } else {
    const double b = QelTakeBusNumber(hi);
    const double a = bus.Cells[lo].Number();
    c = a < b ? -1 : (a > b ? 1 : 0);
    unordered = std::isnan(a) || std::isnan(b);
  }
  bool result;
  if constexpr (Op == op::Less) result = c < 0;
  else if constexpr (Op == op::Greater) result = c > 0;
  else if constexpr (Op == op::NotEqual) result = c != 0;
  else if constexpr (Op == op::GreaterEqual) result = c >= 0;
  else if constexpr (Op == op::LessEqual) result = c <= 0;
  else result = c == 0;
  if (unordered) result = Op == op::NotEqual;
  bus.Cells[lo].SetNumber(result ? 1 : 0);
  bus.BusTop = lo;
}

}  // namespace kv
