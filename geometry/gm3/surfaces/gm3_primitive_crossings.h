#pragma once
// Where a 3-D line (a point and a unit direction) crosses a primitive, the foot and normal of
// a point on one, and its projection onto one. Crossing 1 and 2 are the two ends of the
// chord along the line.
#include "geometry/gm3/gm3_vectors.h"
#include "geometry/gm3/surfaces/gm3_primitive_records.h"

namespace kv {

enum class TGm3CrossingStatus : uint8_t {
  Ok = 0,
  ParallelToAxis = 98,  // a line along a cylinder's axis
  Misses = 99,          // a line passing outside the cylinder
  NoCrossing = 100,     // no crossing of that number on the bounded surface
  OffSurface = 101,     // the point is not on the surface
  NoProjection = 102,   // the point is on the axis or beyond the surface's height
};

TGm3CrossingStatus Gm3LineCylinderPoint(const TGm3Line& line, const TGm3CylinderRecord& c, int which, TGm3Vec3& out);
// Crossing 1 and 2 in the order of the line's parameter; a line along the axis meets the
// cone once.
TGm3CrossingStatus Gm3LineConePoint(const TGm3Line& line, const TGm3ConeRecord& c, int which, TGm3Vec3& out);
TGm3CrossingStatus Gm3ConeNormal(const TGm3ConeRecord& c, const TGm3Vec3& m, TGm3Vec3& out);
TGm3CrossingStatus Gm3ConeProjection(const TGm3ConeRecord& c, const TGm3Vec3& m, TGm3Vec3& out);
TGm3CrossingStatus Gm3TorusNormal(const TGm3TorusRecord& t, const TGm3Vec3& m, TGm3Vec3& out);
TGm3CrossingStatus Gm3TorusProjection(const TGm3TorusRecord& t, const TGm3Vec3& m, TGm3Vec3& out);
TGm3CrossingStatus Gm3LineHemispherePoint(const TGm3Line& line, const TGm3HemisphereRecord& h, int which,
                                          TGm3Vec3& out);
// Crossing 1..4 of a line with a torus: the real crossings in the order of the line's
// parameter. A line along the axis meets the tube at +s and -s from its point nearest the
// centre: odd numbers give +s, even -s.
TGm3CrossingStatus Gm3LineTorusPoint(const TGm3Line& line, const TGm3TorusRecord& t, int which, TGm3Vec3& out);
// The point of l nearest to l2, whether or not they meet; 100 for parallel lines.
TGm3CrossingStatus Gm3LineLinePoint(const TGm3Line& l, const TGm3Line& l2, TGm3Vec3& out);

TGm3CrossingStatus Gm3CylinderNormal(const TGm3CylinderRecord& c, const TGm3Vec3& m, TGm3Vec3& out);
TGm3CrossingStatus Gm3HemisphereNormal(const TGm3HemisphereRecord& h, const TGm3Vec3& m, TGm3Vec3& out);
TGm3CrossingStatus Gm3CylinderProjection(const TGm3CylinderRecord& c, const TGm3Vec3& m, TGm3Vec3& out);
TGm3CrossingStatus Gm3HemisphereProjection(const TGm3HemisphereRecord& h, const TGm3Vec3& m, TGm3Vec3& out);

}  // namespace kv
