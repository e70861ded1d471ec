#pragma once
// PL and PLS: planes (kind 4) and plane systems (kind 5, a plane with its three-point frame)
// from numbers, points, lines and other planes, optionally shifted along the normal (TRANS)
// or carried by a matrix (MATR).
#include "geometry/gm3/gm3_records.h"
#include "geometry/gm3/gm3_vectors.h"

namespace kv {

void Gm3PlStatement(bool planeSystem);

// Unit normal, and all four coefficients negated when c < -1e-7.
void Gm3PlaneFixSign(TGm3Plane& plane);
// Two more frame points of a plane system through p0 with the given normal: p0 plus the screen's
// horizontal and vertical directions when the view looks along the normal. The view is put
// back as it was.
void Gm3PlaneAxesFromView(const TGm3Vec3& p0, const TGm3Vec3& normal, TGm3Vec3& p1, TGm3Vec3& p2);

}  // namespace kv
