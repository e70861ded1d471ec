// Windows metafiles from outside bytes: whatever the records claim, reading ends in a picture
// of a size inside its bounds or in none, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/wmf_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto picture = kv::platform::WindowsMetafilePicture(bytes, 64);
  if (picture && (picture->Width() < 1 || picture->Height() < 1 || picture->Width() > 64 || picture->Height() > 64))
    std::abort();
  return 0;
}
