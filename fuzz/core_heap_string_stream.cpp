// Reads heap strings one after another from any bytes: each either comes back whole or the
// reader reports damage; nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/heap_string.h"
#include "core/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::TMemoryStream stream(std::string_view(reinterpret_cast<const char*>(data), size));
  for (;;) {
    kv::PHeapStr p = nullptr;
    try {
      kv::HeapStrRead(stream, p);
    } catch (const kv::StreamError&) {
      break;
    }
    if (kv::HeapStrChars(p)[kv::HeapStrLength(p)] != '\0') std::abort();
    kv::TMemoryStream again;
    kv::HeapStrWrite(again, p);
    kv::PHeapStr q = nullptr;
    again.SetPosition(0);
    kv::HeapStrRead(again, q);
    if (kv::HeapStrCompare(p, q) != 0 || kv::HeapStrLength(p) != kv::HeapStrLength(q)) std::abort();
    kv::HeapStrFree(p);
    kv::HeapStrFree(q);
  }
  return 0;
}
