#pragma once
// A stored grid cut in plan by a closed contour of the element file (lines and arcs): the
// kept part (inside for IN, outside otherwise) stays on the surface; the removed part drops
// to the limit height First (absolute, or added to the point's height), with wall points
// (flag 4) where the grid crosses the contour. Every row starts outside the contour. Rows of
// the result may differ in length.
#include <cstdint>

#include "geometry/gm3/gm3_records.h"

namespace kv {

enum class TGm3TrimStatus : uint8_t { Ok = 0, NotClosed = 72 };

struct TGm3TrimForm {
  int32_t First = 0, Last = 0;  // the contour's element records
  bool Inside = false;          // IN: keep the inside
  TGm3LimitPair Limits{};       // Limits1 of the header
};

// Emits the trimmed grid of `m`; with `second` (TP) the inside test takes the second
// surface's points, the emitted coordinates staying m's.
TGm3TrimStatus Gm3SurfaceClipByContour(const TGm3TrimForm& form, const TGm3SurfaceHeader& m,
                                       const TGm3SurfaceHeader* second);

}  // namespace kv
