/*
 * Reads a statement's operands off the bus and writes results back to variables. The sequential
 * readers test the cell at Pos first and advance only on success, so a failure throws with the
 * cursor still on the offending operand. Forms taking a cell index leave Pos alone.
 */
#include "runtime/vm/statement_args.h"

#include <algorithm>

#include "core/heap_string.h"
#include "runtime/vm/variables.h"

namespace kv {

bool StringAmong(int from, int to) {
  for (int i = std::max(from, 1); i <= to && i < BusCells; ++i)
    if (BusCellIsString(i)) return true;
  return false;
}

TStatementArgs TStatementArgs::Dispatched() {
  // Capping at 1022 keeps cell Count + 1 inside the array.
  return TStatementArgs(OperandBus.ArgBase(), std::min<int>(OperandBus.ArgEnd(), BusCells - 2));
}

bool TStatementArgs::TakeWord(int16_t word) {
  if (!AtTag(word)) return false;
  ++Pos;
  return true;
}

double TStatementArgs::Number(int notNumber) {
  if (!AtNumber()) FailStatement(notNumber);
  return Cell(Pos++).Number();
}

int64_t TStatementArgs::Int(int64_t lo, int64_t hi, int err) {
  int64_t v = 0;
  // The type test comes first so a string pointer is never read as a number. With limits 1..10,
  // 10.5 rounds to 10 and passes, while 0.5 rounds to 0 and fails.
  if (!AtNumber() || !RoundedIn(Cell(Pos).Number(), lo, hi, v)) FailStatement(err);
  ++Pos;
  return v;
}

std::string TStatementArgs::TextAt(int i) const { return HeapStrToStr(Cell(i).HeapStr()); }

void TStatementArgs::StoreNumberAt(int i, double value) const {
  QelStoreNumber(Cell(i).Tag, OperandBus.BusAddress[i], OperandBus.BusElementType[i], value);
}

void TStatementArgs::StoreStringAt(int i, std::string_view text) const {
  const int t = Cell(i).Tag;
  if (tag::IsStringVariable(t)) {
    QelSetString(t, text);
  } else if (InstalledBusVariables && OperandBus.BusAddress[i]) {
    // The string is created only once a destination is known, and the store then owns it.
    InstalledBusVariables->StoreTypedString(OperandBus.BusAddress[i], HeapStrNew(text));
  }
}

std::string TStatementArgs::Text(int notString) {
  if (!AtString()) FailStatement(notString);
  return HeapStrToStr(Cell(Pos++).HeapStr());
}

std::string TakeStringAt(int i) {
  std::string text = HeapStrToStr(OperandBus.Cells[i].HeapStr());
  FreeStringAt(i);
  return text;
}

void FreeStringAt(int i) {
  TOperandCell& c = OperandBus.Cells[i];
  PHeapStr s = c.HeapStr();
  HeapStrFree(s);
  // The tag still says string, so a stale pointer here would be freed again by BusFreeCells.
  c.SetHeapStr(nullptr);
}

double TStatementArgs::WordValue(int wordCell, int notNumber) {
  double v = 0;
  // A statement word carrying 0 before a 7 gives 7 and moves Pos; any other word carrying 0 gives
  // 0 and leaves Pos.
  if (!WordNumber(wordCell, wordCell == Word, Pos, Count, v)) FailStatement(notNumber);
  return v;
}

}  // namespace kv
