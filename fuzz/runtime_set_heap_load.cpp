// Loads arbitrary bytes as a saved set store, reads every element it claims, and saves and
// loads it again, which must give the same elements.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/error_byte.h"
#include "core/stream.h"
#include "runtime/sets/set_heap.h"

namespace {

void Declare(kv::SetHeap& h) {
  h.NewSet(1, 4);
  h.NewSet(2, 4);
  h.NewSet(3, 10);
}

std::vector<uint8_t> Elements(kv::SetHeap& h) {
  std::vector<uint8_t> all;
  for (kv::TSetDesc* d = h.FirstSet; d; d = d->Next) {
    std::vector<uint8_t> e(d->ElemSize);
    for (int32_t i = 1; i <= d->Count; ++i) {
      std::fill(e.begin(), e.end(), 0xA5);
      h.GetElement(d->Id, static_cast<uint16_t>(i), e.data());
      all.insert(all.end(), e.begin(), e.end());
    }
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::SetHeap h(16, kv::ShortString("FUZZ1.SWP"));
  Declare(h);
  kv::TMemoryStream in(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!h.LoadFromStream(in)) return 0;
  const std::vector<uint8_t> first = Elements(h);
  kv::TMemoryStream saved;
  if (!h.SaveToStream(saved)) std::abort();
  kv::SetHeap again(16, kv::ShortString("FUZZ2.SWP"));
  Declare(again);
  saved.SetPosition(0);
  if (!again.LoadFromStream(saved) || Elements(again) != first) std::abort();
  // The loaded store keeps working.
  const int32_t v = 1;
  h.PutElement(1, 300, &v);
  h.Truncate(2, 2);
  h.Truncate(3, 0);
  kv::ErrorByte = 0;
  return 0;
}
