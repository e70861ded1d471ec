/*
 * Delimits the current statement's cells on the operand bus, reads runs of numbers from them and
 * releases them afterwards.
 */
#include "dialogs/kims/kims_operands.h"

#include <algorithm>

namespace kv {

std::vector<double> KimsWordNumbers(const TKimsOperands& ops, int word) {
  std::vector<double> numbers{ops.NumberAt(word)};
  for (int i = word + 1; ops.IsTagAt(i, tag::Number); ++i) numbers.push_back(ops.NumberAt(i));
  return numbers;
}

TKimsOperands KimsStatementOperands() {
  // The end is capped at the last bus cell, so scans up to Count stay inside the bus.
  return TStatementArgs(OperandBus.ArgBase(), std::min<int>(OperandBus.ArgEnd(), BusCells - 1));
}

void KimsDropOperands() {
  const TKimsOperands ops = KimsStatementOperands();
  // Must precede SetArgEnd, which discards the range to be freed.
  if (ops.Operands() > 0) BusFreeCells(ops.First(), ops.Count);
  OperandBus.SetArgEnd(OperandBus.ArgBase());
}

}  // namespace kv
