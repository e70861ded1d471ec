// SETS statements from outside bytes: each statement is a run of operand cells that the bytes
// describe (numbers, strings, words), given to the module's dispatcher as compiled code would.
// The stores stay between statements, so declarations feed later reads, writes and sorts.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "runtime/sets/sets_module.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"

namespace {

// Words a statement may hold: the module's, the core's separators and field types, the
// database forms and element heads.
constexpr int16_t kTags[] = {0,   1,   2,   3,   12,  68,  85,  101, 102, 103, 104, 105, 106, 107,
                             108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 130, 187, 1502};

struct Reader {
  const uint8_t* p;
  size_t n;
  bool More() const { return n > 0; }
  uint8_t Byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
};

void Statement(Reader& r) {
  kv::TOperandBus& bus = kv::OperandBus;
  int count = 0;
  const int cells = 1 + r.Byte() % 24;
  while (count < cells && r.More()) {
    const uint8_t kind = r.Byte();
    kv::TOperandCell c{};
    const int i = ++count;
    bus.BusElementType[i] = 0;
    switch (kind % 4) {
      case 0: {
        const int8_t small = static_cast<int8_t>(r.Byte());
        c = kv::MakeCell(kv::tag::Number, small == -128 ? 1e37 : small);
        break;
      }
      case 1: {
        std::string text;
        for (int k = r.Byte() % 16; k > 0; --k) text += static_cast<char>(r.Byte());
        c.Tag = kv::tag::String;
        c.SetHeapStr(kv::HeapStrNew(text));
        break;
      }
      case 2: {
        const uint8_t v = r.Byte();
        c = kv::MakeCell(kTags[kind / 4 % (sizeof kTags / sizeof kTags[0])], v == 255 ? 1e37 : v);
        break;
      }
      default: {
        double d;
        uint8_t b[8];
        for (uint8_t& x : b) x = r.Byte();
        std::memcpy(&d, b, sizeof d);
        c = kv::MakeCell(kv::tag::Number, d);
        break;
      }
    }
    bus.Cells[i] = c;
  }
  if (count == 0) return;
  // The statement word: a module statement code.
  if (bus.Cells[1].Tag == kv::tag::Number || bus.Cells[1].Tag == kv::tag::String) {
    kv::BusFreeCells(1, 1);
    bus.Cells[1] = kv::MakeCell(static_cast<int16_t>(101 + r.Byte() % 18), r.Byte() % 4);
  }
  bus.SetArgBase(1);
  bus.SetArgEnd(count);
  bus.BusTop = count;
  bus.ExtraCells = 0;
  kv::ErrorByte = 0;
  // A statement of numbers and words goes through the decoded form's plan too: a TOSET the
  // plan takes is done, a SET it takes gives what the dispatcher gives.
  bool strings = false;
  for (int i = 1; i <= count; ++i) strings = strings || kv::BusCellIsString(i);
  kv::TModulePlan plan;
  if (!strings) kv::ModuleTable[kv::SetsModuleIndex].Planner(&bus.Cells[1], count, plan);
  kv::TOperandCell planned{};
  // No cell is a number of the frame (kTags holds none): the plan reads every operand from its cell.
  const bool done = plan.Run && plan.Run(plan, &bus.Cells[1], nullptr, planned);
  if (kv::ErrorByte != 0) __builtin_trap();
  if (done && bus.Cells[1].Tag == kv::sets::kWordToSet) {
    bus.BusTop = 0;
    return;
  }
  kv::SetsDispatch();
  if (done && (kv::ErrorByte != 0 || bus.ArgEnd() != 2 || std::memcmp(&bus.Cells[1], &planned, sizeof planned) != 0))
    __builtin_trap();
  // Whatever is left on the bus is the caller's to free.
  const int end = bus.ArgEnd();
  kv::BusFreeCells(1, std::max(end, count));
  bus.BusTop = 0;
  kv::ErrorByte = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (kv::QelRegisterSetsModule(), true);
  (void)registered;
  if (!kv::SetsStoresStart()) return 0;
  Reader r{data, size};
  for (int s = 0; s < 64 && r.More(); ++s) Statement(r);
  kv::SetsStoresStop();
  return 0;
}
