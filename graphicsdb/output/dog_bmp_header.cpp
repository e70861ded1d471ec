/*
 * Checks the length and the "BM" mark, then reads three fields; on failure info keeps its old
 * values.
 */
#include "graphicsdb/output/dog_bmp_header.h"

#include "core/unaligned.h"

namespace kv {

bool DogReadBmpHeaders(const uint8_t* bytes, size_t size, TDogBmpInfo& info) {
  constexpr size_t kFileHeader = 14, kInfoHeader = 40;
  if (!bytes || size < kFileHeader + kInfoHeader || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const uint8_t* i = bytes + kFileHeader;
  // Offset 4 here is byte 18 of the file.
  info.Width = LoadUnaligned<int32_t>(i + 4);
  info.Height = LoadUnaligned<int32_t>(i + 8);
  info.XPelsPerMeter = LoadUnaligned<int32_t>(i + 24);
  return true;
}

}  // namespace kv
