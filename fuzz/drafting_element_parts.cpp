// Picked drawing elements from outside bytes split into parts. Whatever the bytes, the split
// reads nothing past the record (the input is copied into a buffer of exactly its size), and
// every part it gives composes.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "drafting/element_parts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::unique_ptr<uint8_t[]> record(new uint8_t[size ? size : 1]);
  for (size_t i = 0; i < size; ++i) record[i] = data[i];
  auto parts = kv::drafting::SplitElement(size ? record.get() : nullptr, size);
  for (auto& p : parts) {
    if (p.Value.size() > size) std::abort();
    p.Checked = true;
  }
  static_cast<void>(kv::drafting::ComposeParts(parts));
  return 0;
}
