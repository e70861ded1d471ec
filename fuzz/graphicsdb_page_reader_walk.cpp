// A graphics base file from outside bytes read by TDogPageReader: every page walked from
// its start, each hatch asked whether it lost its boundary, and a record appended.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz/fuzz_folder.h"
#include "core/stream.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/store/dog_page_reader.h"

namespace {
namespace fs = std::filesystem;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kvfuzz::TFuzzFolder folder("reader");
  const std::string file = folder.path + "/fuzz.dog";
  {
    kv::TFileStream out;
    if (!out.Open(file, kv::TFileStream::Mode::Create)) return 0;
    out.Write(data, size);
  }
  try {
    kv::TDogPageReader r;
    r.Open(file, kv::kDogPageSize);
    const int32_t pages = r.PageCount();
    for (int32_t p = 0; p < pages && p < 64; ++p) {
      r.SetPosition(p, 0);
      int steps = 0;
      while (r.Code() != kv::kDogEnd) {
        if (r.Cursor < 0 || r.Cursor >= kv::kDogPageSize) std::abort();
        const int32_t page = r.CurrentPage, cursor = r.Cursor;
        static_cast<void>(r.HatchLost());
        if (r.CurrentPage != page || r.Cursor != cursor) std::abort();
        r.StepRecord();
        if (++steps > 40 * kv::kDogPageSize) std::abort();
      }
    }
    r.SetPosition(0, 0);
    r.SkipToSegmentEnd();
    r.AppendRecordOfCode(kv::kDogCut);
    r.WriteEndMarker();
    r.Close();
  } catch (const kv::EDogIoError&) {
  }
  std::error_code ec;
  fs::remove(file, ec);
  return 0;
}
