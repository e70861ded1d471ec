#pragma once
// The two headers at the start of a BMP file, read by hand: the 14-byte file header ("BM",
// file size, reserved, offset of the pixels) and the 40-byte information header, of which the
// picture size and the horizontal resolution are used.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kv {

struct TDogBmpInfo {
  int32_t Width = 0, Height = 0;
  int32_t XPelsPerMeter = 0;
};

// False when the bytes are shorter than both headers or do not begin with "BM".
bool DogReadBmpHeaders(const uint8_t* bytes, size_t size, TDogBmpInfo& info);

}  // namespace kv
