// Any bytes as a texture's "name.BMP": the picture is read or refused without a crash, and the
// texture over it answers coordinates far outside it.
#include <cstdint>
#include <string_view>

#include "geometry/solids/render/picture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto picture = kv::KgmPictureFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (picture) {
    kv::TKgmBitmapTexture texture(*picture);
    texture.SetMapping(1, 1, 1);
    std::uint8_t r, g, b;
    texture.RGB(-5, 1 << 20, r, g, b);
    (void)texture.Color(1 << 20, -5);
  }
  return 0;
}
