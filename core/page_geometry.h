#pragma once
// Page geometry of the paged arrays: a power-of-two number of items per page, close to the
// wanted page size. k is the smallest integer >= 1 with s * 2^k > W, taken one lower when
// that overshoots W by more than a quarter; a page never exceeds 65535 bytes.
//   s = 10, W = 4096  ->  512 items, 5120 bytes
//   s = 56, W = 2800  ->   32 items, 1792 bytes
//   s = 4,  W = 4096  -> 1024 items, 4096 bytes
#include <cstdint>

namespace kv {

struct PageGeometry {
  uint32_t ItemsPerPage;
  uint32_t PageBytes;
  int16_t Shift;
};

inline PageGeometry ComputePageGeometry(uint32_t itemSize, uint32_t wantedBytes) {
  const uint64_t s = itemSize ? itemSize : 1;
  int k = 1;
  while ((s << k) <= wantedBytes) ++k;
  if ((s << k) - wantedBytes > wantedBytes / 4) --k;
  while (k > 0 && (s << k) > 65535) --k;
  return {1u << k, static_cast<uint32_t>(s << k), static_cast<int16_t>(k)};
}

}  // namespace kv
