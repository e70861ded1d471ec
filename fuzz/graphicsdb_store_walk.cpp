// A graphics base file from outside bytes, opened as base 1 and walked by the store: every
// segment stream from its header, the record exports at every page start, a delete, a copy
// and an append. Whatever the bytes, no access may leave its page and every walk must end.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz/fuzz_folder.h"
#include "core/error_byte.h"
#include "core/stream.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/store/dog_store.h"

namespace {
namespace fs = std::filesystem;

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kvfuzz::TFuzzFolder folder("dog");
  const std::string file = folder.path + "/fuzz.dog";
  {
    kv::TFileStream out;
    if (!out.Open(file, kv::TFileStream::Mode::Create)) return 0;
    out.Write(data, size);
  }
  kv::ErrorByte = 0;
  kv::DogOpenBase(1, file);
  if (!kv::Dog.Base[1].Open) return 0;
  const int32_t pages = kv::DogPageCount();
  uint8_t buffer[kv::kDogPageSize];
  for (int32_t p = 0; p < pages && p < 64; ++p) {
    if (!kv::DogSetPointer(p, 0)) continue;
    kv::Dog.Segment = p;
    int steps = 0;
    for (uint8_t code = kv::DogCode(); code != kv::kDogEnd; code = kv::DogStep()) {
      Check(kv::Dog.Offset >= 0 && kv::Dog.Offset < kv::kDogPageSize);
      GetBuff(buffer);
      if (++steps > 40 * kv::kDogPageSize) std::abort();  // a walk that does not end
    }
    kv::TDogSegmentHeader header;
    GetSegmHeader(p, &header);
    kv::kontElems elements = nullptr;
    getKont(&elements, p, 314);
    kv::DynArrayFree(elements);
  }
  int32_t done = 0, code = 0, page = 0, offset = 0;
  copyRecordFromAddr(0, 0, 314, 1, &done, &code, &page, &offset);
  deleteRecordFromAddr(0, 0, 314);
  kv::DogReadPage(0);
  kv::Dog.Segment = 0;
  kv::TDogCut line{};
  line.Head.Code = kv::kDogCut;
  int32_t at[2];
  AddRecord(reinterpret_cast<const uint8_t*>(&line), sizeof line - 1, &at[0], &at[1]);
  static_cast<void>(BaseIsEmpty());
  kv::DogCloseBase(1);
  std::error_code ec;
  fs::remove(file, ec);
  return 0;
}
