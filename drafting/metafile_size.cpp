/*
 * Computes a metafile's dimensions in whole numbers from a segment's extents, rounding and
 * limiting them on the way.
 */
#include "drafting/metafile_size.h"

#include <algorithm>
#include <cmath>

namespace kv::drafting {

namespace {

constexpr int32_t kMetafileHeight = 1537;
constexpr int32_t kWidthWithoutAspect = 1049;

// Sizes beyond the int32 range are held at its end.
int32_t Held(double v) { return static_cast<int32_t>(std::clamp(std::round(v), -2147483647.0, 2147483647.0)); }

}  // namespace

TMetafileSize MetafileSize(double shellWidth, double shellHeight, int32_t scale) {
  // Rounding comes first, so an extent of 0.4 counts as 0 below.
  const int32_t w = Held(shellWidth), h = Held(shellHeight);
  if (scale > 0) return {Held(double(w) * scale), Held(double(h) * scale)};
  if (w == 0 || h == 0) return {kWidthWithoutAspect, kMetafileHeight};
  // An extent of 200 by 100 gives 1537 * 200 / 100 = 3074 wide.
  return {Held(double(kMetafileHeight) * w / h), kMetafileHeight};
}

}  // namespace kv::drafting
