#pragma once
// The drawing batch of the GM3 module: whether emitted points are drawn at all (the graphic
// output mode of GROUT is 1 and the graphic mode of GRMODE above 0), the pen-up state of the
// polyline being drawn, and the switch to the graphic screen and back in graphic mode 2,
// whose way back waits for a key or click. The view a display run was projected in is kept
// with its surface.
#include "geometry/gm3/gm3_records.h"

namespace kv {

void Gm3BeginDraw();
void Gm3EndDraw();
// The projected point drawn in the batch: a move when the pen is up, else a line to it; with
// `liftAfter` the next point starts a new polyline. Outside a batch nothing changes.
void Gm3DrawProjected(double x, double y, bool liftAfter);
// To the point of Gm3.ElementBuffer through the 3-D view.
void Gm3DrawCurrentPoint();

// The view angles and axis mode (not the eye point) into the header, and the comparison.
void Gm3SaveView(TGm3SurfaceHeader& header);
bool Gm3ViewUnchanged(const TGm3SurfaceHeader& header);

}  // namespace kv
