// Drives the GPS element store with a script from the input: writes, reads, exports with any
// index or count, flushes, and GPS.DAT rewritten underneath (as an outside command may do)
// with bytes of the input. Checks that reads never grow the store and that a written element
// reads back.
//
// Script: 5-byte steps, an operation byte and an int32 LE argument; a rewrite step is
// followed by (argument % 256) bytes of new file content.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz/fuzz_folder.h"
#include "core/error_report.h"
#include "core/stream.h"
#include "runtime/io/gps_file.h"

namespace {
namespace fs = std::filesystem;

void Quiet(int, int, const char*) {}

// GPS.DAT of this run goes to a folder of its own, never into the user's data folder.
struct DataFolder {
  kvfuzz::TFuzzFolder folder{"gps"};
  DataFolder() {
    setenv("XDG_DATA_HOME", folder.path.c_str(), 1);
    kv::SetRuntimeErrorReporter(Quiet);
  }
  ~DataFolder() {
    kv::GpsCloseStore();
  }
};

void Check(bool ok) {
  if (!ok) std::abort();
}

kv::TGpsElement Element(int32_t seed) {
  return {static_cast<int16_t>(seed), static_cast<int16_t>(seed >> 16), seed * 0.5, seed * -0.25, 1.0, 2.0, 3.0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DataFolder store;
  const std::string file = store.folder.path + "/GPS.DAT";
  kv::GpsCreateStore();
  size_t at = 0;
  while (at + 5 <= size) {
    const uint8_t op = data[at];
    int32_t arg;
    std::memcpy(&arg, data + at + 1, 4);
    at += 5;
    kv::TGpsElement e{};
    const int32_t before = GetGpsPosition();
    switch (op % 8) {
      case 0: {
        // Huge indexes only cost page tables; the store accepts any the geometric processor
        // sends, so the fuzzer keeps them small.
        const int32_t index = static_cast<int32_t>(static_cast<uint32_t>(arg) % 4096);
        const kv::TGpsElement put = Element(arg);
        Check(kv::GpsWriteElement(put, index));
        Check(GetKontEL(&e, index) == &e && std::memcmp(&e, &put, sizeof e) == 0);
        break;
      }
      case 1:
        kv::GpsReadElement(e, arg);
        Check(GetGpsPosition() == before);
        break;
      case 2:
        GetKontEL(&e, arg);
        Check(GetGpsPosition() == before);
        break;
      case 3:
        TruncGpsFile(arg);
        break;
      case 4:
        kv::GpsFlushStore();
        break;
      case 5: {
        const size_t n = std::min<size_t>(static_cast<uint32_t>(arg) % 256, size - at);
        kv::TFileStream out;
        if (out.Open(file, kv::TFileStream::Mode::Create)) out.Write(data + at, n);
        at += n;
        break;
      }
      case 6:
        for (int32_t i = 0; i <= GetGpsPosition(); ++i) GetKontEL(&e, i);
        break;
      default:
        kv::GpsCloseStore();
        kv::GpsCreateStore();
        break;
    }
  }
  kv::GpsCloseStore();
  std::error_code ec;
  fs::remove(file, ec);
  return 0;
}
