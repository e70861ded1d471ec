// BMP headers from outside bytes: reading never looks past the bytes it is given, and a
// file too short for both headers is refused.
#include <cstdint>
#include <cstdlib>

#include "graphicsdb/output/dog_bmp_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::TDogBmpInfo info;
  const bool ok = kv::DogReadBmpHeaders(data, size, info);
  if (ok && size < 54) std::abort();
  return 0;
}
