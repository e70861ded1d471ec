// Documents and sketch pictures as the database hands them over, from outside bytes (the
// first byte: bit 0 zipped, bit 1 a sketch rather than a document). A zipped document unpacks
// to its entries or is refused; a sketch decodes to a picture with a size or to none; a
// document's first entry packs and unpacks to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "planning/dialogs/sketch.h"
#include "platform/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool zipped = (data[0] & 1) != 0, sketch = (data[0] & 2) != 0;
  const std::string blob(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (sketch) {
    const auto picture = kv::planning::SketchPicture(blob, zipped);
    if (picture && (picture->Width() <= 0 || picture->Height() <= 0)) std::abort();
    return 0;
  }
  if (!zipped) return 0;
  const auto entries = kv::platform::ZipEntries(blob);
  if (!entries || entries->empty()) return 0;
  const auto packed = kv::platform::ZipOneEntry("document", entries->front().bytes);
  if (!packed) return 0;
  const auto back = kv::platform::ZipEntries(*packed);
  if (!back || back->size() != 1 || back->front().bytes != entries->front().bytes) std::abort();
  return 0;
}
