#pragma once
// The curves in which two point-grid surfaces meet: both are sampled on one regular (u, v)
// grid, the two grids are descended together as quad-trees pruned by boxes, the triangles of
// the leaf quads are cut pairwise, and the straight pieces are chained by their shared ends.
// The chains are written as 3-D curves at the GPS write position, drawn, and kept as curve
// list `list`. The chains live in scratch stores ("gm3.vr1" their table, "gm3.vr2" their
// points) of the call alone.
#include <cstdint>

#include "geometry/gm3/gm3_vectors.h"

namespace kv {

// Finer grids are taken as this one.
inline constexpr int kGm3PairMaxExponent = 7;

// False when a surface does not open: then nothing is written.
bool Gm3SurfaceSurfaceIntersect(int32_t first, int32_t second, int exponent, int32_t list, bool normals);

// Where a triangle given in a frame (its points' z the heights above the frame's plane) meets
// the plane z = 0: false when it does not; `degenerate` when the cut is an edge or a point.
bool Gm3TrianglePlaneCut(const TGm3Vec3 t[3], TGm3Vec3 cut[2], bool& degenerate);
// The part of segment `s` (x, y) inside the triangle (0, 0), (p, 0), (q, r) of r > 0: false
// when none; `degenerate` when it lies along an edge or shrinks to a point.
bool Gm3SegmentTriangleClip(const TGm3Vec3 s[2], double p, double q, double r, TGm3Vec3 out[2], bool& degenerate);

}  // namespace kv
