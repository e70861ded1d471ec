#pragma once
// A stored grid cut by a plane a x + b y + c z + d = 0: the part where the plane's expression
// is above 0 stays; the other part is dropped, projected onto the plane, or (CS with limits)
// walled down to the limit heights. Rows of the result may differ in length.
#include <cstdint>

#include "geometry/gm3/gm3_records.h"

namespace kv {

struct TGm3SectionForm {
  TGm3Plane Plane{};      // oriented by the caller (CS: c <= 0, PS: c >= 0)
  TGm3LimitPair Limits{};  // Limits1: First absolute, Second absolute or added
  bool LimitsGiven = false;
  bool Cs = false;       // walls are built only by CS with limits
  bool Project = false;  // PRON: removed points onto the plane
};

// Emits the kept part of `m`'s grid; with `second` (TP) the side is decided by the second
// surface's points against the plane itself, the coordinates staying m's. Without TP the
// plane is moved by m's offset.
void Gm3SectionGrid(const TGm3SectionForm& form, const TGm3SurfaceHeader& m, const TGm3SurfaceHeader* second);

// Rewrites the flag of the last record emitted to the point stream (its row ends there).
void Gm3MarkLastPointRowEnd();

}  // namespace kv
