// The editor's answer to a pick request (GetCommand 7) unpacked onto the operand bus. The
// first two input bytes give the waiting statement's bus position, the rest is the stream.
// Checks that the bus count stays on the bus and that only the one variable the request sent
// can be written.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz/fuzz_folder.h"
#include "core/error_byte.h"
#include "core/error_report.h"
#include "dialogs/cadlink/kcad_bridge.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/operand_bus.h"

namespace {
namespace fs = std::filesystem;

void Quiet(int, int, const char*) {}

// GPS.DAT of this run goes to a folder of its own.
struct DataFolder {
  kvfuzz::TFuzzFolder folder{"kigi"};
  DataFolder() {
    setenv("XDG_DATA_HOME", folder.path.c_str(), 1);
    kv::SetRuntimeErrorReporter(Quiet);
  }
  ~DataFolder() {
    kv::GpsCloseStore();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DataFolder folder;
  if (size < 2) return 0;
  uint16_t position;
  std::memcpy(&position, data, 2);
  kv::TOperandBus& bus = kv::OperandBus;
  for (int i = 0; i < kv::BusCells; ++i) bus.Cells[i] = kv::MakeCell(kv::tag::Number, 0);
  bus.SetArgBase(1 + position % (kv::BusCells - 1));
  bus.SetArgEnd(bus.ArgBase());
  struct {
    int32_t value = 0;
    int32_t guard = 0x5A5A5A5A;
  } target;
  kv::kigi::KigiPendingVariables() = {{kv::tag::TypedVariable, &target.value, kv::elem::Int32, 1}};
  kv::kigi::KigiErrorCode = 0;
  kv::ErrorByte = 0;
  kv::kigi::KigiUnpackAnswer(data + 2, static_cast<uint32_t>(size - 2));
  if (bus.ArgEnd() < 0 || bus.ArgEnd() >= kv::BusCells) std::abort();
  if (target.guard != 0x5A5A5A5A) std::abort();
  kv::kigi::KigiPendingVariables().clear();
  kv::GpsCloseStore();
  return 0;
}
