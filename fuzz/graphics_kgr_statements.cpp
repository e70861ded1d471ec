// Compiled programs come from outside: any run of cells may reach the KGR dispatcher. Each
// input is read as statements (a code byte, a cell count, then per cell a tag selector and a
// value) dispatched on an offscreen view. Statements that write files are left out.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "core/view3d.h"
#include "graphics/current_view.h"
#include "graphics/kgr_console.h"
#include "graphics/kgr_module.h"
#include "graphics/kgr_view.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace {

// Statement codes worth reaching, and cell tags the statements tell apart.
constexpr int kCodes[] = {2, 4, 5, 6, 7, 8, 12, 15, 50, 51, 52, 53, 61, 62, 63, 64, 65, 67, 68, 72, 73, 40};
constexpr int16_t kTags[] = {0,   1,   2,   3,   4,   5,   6,   7,   8,   12,  15,  41,  85,  99,  98,  -3,
                             101, 102, 103, 104, 105, 107, 108, 109, 111, 113, 114, 161, 162, 163, 164, 165,
                             174, 180, 189, 190, 1001, 1502, 1503};

struct Reader {
  const uint8_t* p;
  size_t n;
  bool More() const { return n > 0; }
  uint8_t Byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  double Value() {
    const uint8_t kind = Byte();
    if (kind == 0xFF) return 1e37;  // undefined
    if (kind == 0xFE) {
      double d = 0;
      for (size_t i = 0; i < sizeof d; ++i) reinterpret_cast<uint8_t*>(&d)[i] = Byte();
      return std::isfinite(d) ? d : 0;
    }
    return static_cast<int8_t>(kind) * 8.0 + Byte() / 32.0;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Nothing of one input reaches the next: a fresh view, the 3-D view and the console
  // back to their start, the work not ended.
  auto view = std::make_unique<kv::TKGRView>();
  view->SetSize(320, 200);
  view->Loaded();
  kv::View3DReset();
  kv::SetKgrConsole(nullptr);
  kv::QelInitVariables();
  kv::EndOfWork = 0;
  kv::SetGR(view.get());
  kv::InstallKgrModule();
  kv::TOperandBus& bus = kv::OperandBus;
  bus.Cells[1].Tag = 0;
  bus.SetArgBase(1);
  bus.SetArgEnd(1);
  kv::KgrDispatch();
  kv::ScreenMode = 1;
  Reader r{data, size};
  for (int statements = 0; r.More() && statements < 64; ++statements) {
    const int code = kCodes[r.Byte() % (sizeof kCodes / sizeof kCodes[0])];
    const int count = r.Byte() % 24;
    bus.Cells[1] = kv::MakeCell(static_cast<int16_t>(100 + code), 0);
    for (int i = 0; i < count; ++i) {
      const int16_t tag = kTags[r.Byte() % (sizeof kTags / sizeof kTags[0])];
      bus.Cells[2 + i] = kv::MakeCell(tag, r.Value());
      bus.BusAddress[2 + i] = nullptr;
      bus.BusElementType[2 + i] = 0;
      if (tag == kv::tag::String || tag == 1001) bus.Cells[2 + i].SetHeapStr(kv::HeapStrNew("FUZZ"));
    }
    bus.SetArgBase(1);
    bus.SetArgEnd(1 + count);
    bus.BusTop = 1 + count;
    kv::KgrDispatch();
    // What the statement left on the bus is the interpreter's to drop.
    kv::BusFreeCells(1, 1 + count);
    kv::ErrorByte = 0;
  }
  kv::GraphOutputMode = 2;
  kv::ScreenMode = 2;
  kv::View3DReset();
  kv::SetGR(nullptr);
  kv::QelFreeVariables();
  return 0;
}
