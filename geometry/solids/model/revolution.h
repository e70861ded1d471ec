#pragma once
// Solids of revolution: a plane profile (X the distance from the axis, Y along it, points
// relative to the axis point) turned about the z axis of a frame. The rings are circumscribed
// polygons: their vertices lie on circles scaled by 1 / cos(step / 2), so each edge touches the
// true circle. A profile that touches the axis is cut into pieces between axis points, each a
// shell closed by two poles; one off the axis becomes a ring-shaped shell. A partial turn gets
// two planar end caps, the profile in its start and end planes.
#include <cstdint>
#include <vector>

#include "core/homo_matrix.h"
#include "geometry/solids/model/face_frame.h"
#include "geometry/solids/model/mesh_shell.h"
#include "geometry/solids/model/planar_region.h"

namespace kv {

inline constexpr int KgmRevolvePieceLimit = 20;

enum class TKgmRevolveStatus {
  Ok,
  Full,         // the shells would not fit the store's 16-bit numbers
  CrossesAxis,  // the profile reaches across the axis
  BadPiece,     // a piece that does not run up from one axis point to another, or too many
  Degenerate,   // fewer than three points, or a face that did not close
  SidesDiffer   // outer contours of a region on both sides of the axis
};

// Angular steps of a full turn for the largest radius under the module's tolerances (at
// least 6), and the step.
int32_t KgmTurnSteps(double maxRadius);

// The largest |X| of the profile.
double KgmProfileRadius(const std::vector<TKgmPoint2>& profile);

// The profile (any orientation, either side of the axis) turned through `angle` radians about
// the frame's z axis; the largest radius `maxRadius` chooses the steps. Shells are made
// outward, or inward with `cavity`; their nodes are chained through Next into `first`.
TKgmRevolveStatus KgmRevolveProfile(std::vector<TKgmPoint2> profile, const TMat4& frame, double angle, double maxRadius,
                                    bool cavity, int32_t& first);

// The contours of a region (its tree built) turned about the frame's z axis, `axis` the point
// of the profile plane on it: every outer contour gives its shells on the root's Next chain,
// its holes cavities under the shell that holds them, islands in the holes shells again.
TKgmRevolveStatus KgmRevolveRegion(const TKgmRegion& region, const TMat4& frame, double angle, const TKgmPoint2& axis,
                                   int32_t& root);

// The mesh of one piece: points p[0] and p[back] are poles on the axis unless `ring`.
TKgmRevolveStatus KgmRevolvePieceMesh(const std::vector<TKgmPoint2>& piece, bool ring, const TMat4& frame, double angle,
                                      int32_t steps, TKgmMesh& mesh);

// Ear-cut triangles of a simple polygon (indices into it, counter-clockwise); false when no
// ear is left before the end.
bool KgmCutPolygon(const std::vector<TKgmPoint2>& polygon, std::vector<std::array<uint32_t, 3>>& triangles);

}  // namespace kv
