// Stored TDMA and TDiMA arrays from outside bytes. The first byte picks the reader; the rest
// is the stream. A load that succeeds must save and load again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/dima.h"
#include "core/dma.h"
#include "core/stream.h"

namespace {

template <typename Array>
void Check(Array& a, kv::TMemoryStream& in, Array& b) {
  if (!a.LoadFromStream(in)) return;
  for (int32_t i = 0; i <= a.Last; ++i) static_cast<void>(*static_cast<volatile uint8_t*>(a.ItemPtr(i)));
  kv::TMemoryStream once;
  if (!a.SaveToStream(once)) std::abort();
  once.SetPosition(0);
  if (!b.LoadFromStream(once)) std::abort();
  kv::TMemoryStream twice;
  if (!b.SaveToStream(twice) || twice.Bytes() != once.Bytes()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  kv::TMemoryStream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  if (data[0] & 1) {
    kv::TDiMA a(4, 64, data[0] & 2), b(1, 16, false);
    Check(a, in, b);
  } else {
    kv::TDMA a(4, 2, 2, data[0] & 2), b(1, 1, 1, false);
    Check(a, in, b);
  }
  return 0;
}
