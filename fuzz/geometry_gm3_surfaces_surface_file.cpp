// Surface files from outside bytes: a file the reader takes is a regular grid of at least two
// rows of two points, counted by its header, inside the box it comes back with.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "geometry/gm3/surfaces/gm3_css_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::TGm3SurfaceHeader h{};
  std::vector<kv::TGm3StreamPoint> points;
  if (!kv::Gm3ParseSurfaceFile(std::string_view(reinterpret_cast<const char*>(data), size), h, points)) return 0;
  const size_t count = points.size();
  if (count < 4 || int64_t{h.LastRecord} - h.FirstRecord + 1 != static_cast<int64_t>(count)) std::abort();
  if (size != 175 + 25 * count || (h.GridKind != 'p' && h.GridKind != 'w') || h.BoxValid != 1) std::abort();
  size_t row = 0;
  while (!(points[row].Flag & kv::kGm3EndOfRun)) ++row;
  ++row;
  if (row < 2 || count % row != 0 || count / row < 2) std::abort();
  for (size_t i = 0; i < count; ++i) {
    const kv::TGm3StreamPoint& p = points[i];
    if (((p.Flag & kv::kGm3EndOfRun) != 0) != ((i + 1) % row == 0)) std::abort();
    const double c[3] = {p.X, p.Y, p.Z};
    for (int k = 0; k < 3; ++k)
      if (!std::isfinite(c[k]) || c[k] < h.BoxMin[k] || c[k] > h.BoxMax[k]) std::abort();
  }
  return 0;
}
