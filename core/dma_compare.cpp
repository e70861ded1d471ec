#include "core/dma_compare.h"

#include <cstring>

namespace kv {

int32_t DmaCompareShortStr(const void* keyA, const void* keyB) {
  const auto* a = static_cast<const uint8_t*>(keyA);
  const auto* b = static_cast<const uint8_t*>(keyB);
  const unsigned la = a[0], lb = b[0];
  const int c = std::memcmp(a + 1, b + 1, la < lb ? la : lb);
  if (c != 0) return c > 0 ? 1 : -1;
  return la == lb ? 0 : la > lb ? 1 : -1;
}

int32_t DmaCompareIntegers(const void* keyA, const void* keyB) {
  int32_t a, b;
  std::memcpy(&a, keyA, sizeof a);
  std::memcpy(&b, keyB, sizeof b);
  return a == b ? 0 : a > b ? 1 : -1;
}

int32_t DmaCompareDoubles(const void* keyA, const void* keyB) {
  double a, b;
  std::memcpy(&a, keyA, sizeof a);
  std::memcpy(&b, keyB, sizeof b);
  return a == b ? 0 : a > b ? 1 : -1;
}

}  // namespace kv
