// TREE statements over arbitrary bus cells: every byte pair chooses a cell (its kind and a
// small value), the first byte the statement. Whatever the cells, a statement ends with the
// bus header inside the statement's cells and the trees' links intact. File statements and
// tree views are left out (they reach the disk and the screen).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/operand_bus.h"
#include "shell/tree/kv_tree_list.h"
#include "shell/tree/tree_module.h"
#include "shell/tree/tree_state.h"

namespace {

alignas(8) uint8_t gVariable[16];

void Control(int code) {
  kv::OperandBus.Cells[1] = kv::TOperandCell{};
  kv::OperandBus.Cells[1].Tag = static_cast<int16_t>(code);
  kv::OperandBus.SetArgBase(1);
  kv::OperandBus.SetArgEnd(1);
  kv::TreeDispatch();
}

void Cell(int i, uint8_t kind, uint8_t value) {
  kv::TOperandCell& c = kv::OperandBus.Cells[i];
  c = kv::TOperandCell{};
  kv::OperandBus.BusAddress[i] = nullptr;
  kv::OperandBus.BusElementType[i] = 0;
  const int32_t small = static_cast<int8_t>(value);
  switch (kind % 9) {
    case 0: c.Tag = kv::tag::Number; c.SetNumber(small); break;
    case 1: c.Tag = kv::tag::Number; c.SetNumber(small / 2.0); break;
    case 2: c.Tag = kv::tag::String; c.SetHeapStr(kv::HeapStrNew(value & 1 ? "DATA" : "x")); break;
    case 3: c.Tag = kv::kTreeFunctionMarker; break;
    case 4: c.Tag = kv::kTreeOptionTag; c.SetNumber(value); break;
    case 5: {
      static const int32_t codes[] = {97, 1600, -1000, -2000, 0, 1, 2, 6};
      const int32_t a = codes[value % 8], b = value & 1 ? 11 : 12;
      c.Tag = kv::kTreeDataTypeTag;
      std::memcpy(c.Payload, &a, 4);
      std::memcpy(c.Payload + 4, &b, 4);
      break;
    }
    case 6:
      c.Tag = kv::tag::TypedVariable;
      kv::OperandBus.BusAddress[i] = gVariable;
      kv::OperandBus.BusElementType[i] = value & 1 ? 11 : 12;
      break;
    case 7: c.Tag = static_cast<int16_t>(value & 1 ? kv::tag::WholeRecord : 16); break;
    default: c.Tag = kv::tag::ModuleCall; break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Control(0);
  size_t at = 0;
  while (at < size) {
    int code = 100 + data[at++] % 34;
    if (code == 128 || code == 129 || code == 130) code = 104;
    const size_t cells = at < size ? data[at++] % 12 : 0;
    int next = 1;
    kv::OperandBus.Cells[next] = kv::TOperandCell{};
    kv::OperandBus.Cells[next++].Tag = static_cast<int16_t>(code);
    for (size_t k = 0; k < cells && at + 1 < size; ++k, at += 2) Cell(next++, data[at], data[at + 1]);
    kv::OperandBus.SetArgBase(1);
    kv::OperandBus.SetArgEnd(next - 1);
    kv::TreeDispatch();
    const int end = kv::OperandBus.ArgEnd();
    if (end < 1 || end > next) std::abort();
    kv::BusFreeCells(1, next);
    kv::ErrorByte = 0;
    if (kv::TKvTreeList* list = kv::TreeList())
      for (kv::TKvTree* t : list->Items)
        for (kv::TKvTreeNode* n = t->Root; n; n = kv::TreePreorderNext(n))
          if (t->FindNode(n->NodeID) != n || (n->Next && n->Next->Prev != n)) std::abort();
  }
  Control(44);
  kv::ErrorContext.clear();
  return 0;
}
