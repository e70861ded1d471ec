#include "dialogs/kims/kims_operands.h"

#include <algorithm>

#include "core/heap_string.h"
#include "runtime/vm/variables.h"

namespace kv {

std::string KimsText(int i) { return std::string(HeapStrView(OperandBus.Cells[i].HeapStr())); }

std::vector<double> KimsWordNumbers(int word, int last) {
  std::vector<double> numbers{KimsNumber(word)};
  for (int i = word + 1; i <= last && KimsIsNumber(i); ++i) numbers.push_back(KimsNumber(i));
  return numbers;
}

TKimsOperands KimsStatementOperands() {
  return TStatementArgs(OperandBus.ArgBase(), std::min<int>(OperandBus.ArgEnd(), BusCells - 1));
}

void KimsDropOperands() {
  const TKimsOperands ops = KimsStatementOperands();
  if (ops.Operands() > 0) BusFreeCells(ops.First(), ops.Count);
  OperandBus.SetArgEnd(OperandBus.ArgBase());
}

void KimsStoreNumber(int i, double value) {
  QelStoreNumber(KimsTag(i), OperandBus.BusAddress[i], OperandBus.BusElementType[i], value);
}

}  // namespace kv

namespace kv {

void KimsStoreString(int i, std::string_view text) {
  const int t = KimsTag(i);
  if (tag::IsStringVariable(t)) {
    QelSetString(t, text);
  } else if (InstalledBusVariables && OperandBus.BusAddress[i]) {
    InstalledBusVariables->StoreTypedString(OperandBus.BusAddress[i], HeapStrNew(text));
  }
}

}  // namespace kv
