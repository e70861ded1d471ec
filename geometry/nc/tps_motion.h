#pragma once
// Tool motion output: the current point, the machining time, program coordinates mapped to
// output coordinates (mirror signs, origin, working plane) and the motion records.
//
// Output coordinates: (mx (x - ox), my (y - oy), z - oz), or (mx x, my y, z) while the
// post-processor handles the origin; then the working plane orders them:
//   plane 0: x y z   1: x z y   2: y x z   3: z x y   4: y z x   5: z y x
// and planes 1, 2 and 5 reverse the direction of circles.
#include "geometry/kernel/space/space_types.h"

namespace kv {

// A point of the tool path: the space kernel's point.
using TTpsXyz = space::TPoint;

// The output transformation without the plane order.
void TpsApplyMirrorOrigin(TTpsXyz& p);
// The working plane's order of a point in output coordinates.
void TpsPlaneOrder(TTpsXyz& p);
// Whether the working plane reverses the direction of circles.
bool TpsPlaneReversesCircles();
// Mirror signs and plane order of a point whose origin is already handled.
void TpsPlaneSwap(TTpsXyz& p);
// A straight move from the current point (program coordinates).
void TpsMoveTo(double x, double y, double z);
// A circular move at the current height from the current point to (ex, ey) about (cx, cy);
// the sign of r gives the direction (+1 counter-clockwise).
void TpsArcTo(double r, double cx, double cy, double ex, double ey);
// One point of the pending motion record in output order (skipped when it does not move,
// unless multi-axis output or the CYCLE option wants every point).
void TpsEmitPoint(const TTpsXyz& previous, const TTpsXyz& next);
// The tool axis of the multi-axis point just emitted.
void TpsEmitAxis(double i, double j, double k);
// The circle record: centre, radius, end (output order).
void TpsEmitCircle(double cx, double cy, double cz, double r, double ex, double ey, double ez);
// A FEDRAT record below the rapid threshold, a RAPID record from it on; 0 writes nothing.
void TpsSetFeed(double f);

}  // namespace kv
