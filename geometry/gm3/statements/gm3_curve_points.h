#pragma once
// Points of a spatial curve (its element records as a polyline): the point a distance along
// the curve from one of its points, and the point nearest a line through a point, ahead of it.
#include <vector>

#include "geometry/gm3/gm3_records.h"
#include "geometry/gm3/gm3_vectors.h"

namespace kv {

enum class TGm3CurvePointStatus : uint8_t {
  Ok = 0,
  NotOnCurve = 93,     // no segment holds the point / no point near the line
  BeyondLength = 94,   // the distance leaves the curve
};

// The element points of a spatial curve, first to last.
std::vector<TGm3Vec3> Gm3SpatialCurvePoints(const TGm3CurveHeader& h);

// The point `distance` from m along the polyline (backwards for a negative distance),
// interpolated on the segment where the length ends; the length from the start must stay
// within 0..the curve's length (1e-7).
TGm3CurvePointStatus Gm3PointAlongCurve(const std::vector<TGm3Vec3>& points, const TGm3Vec3& m, double distance,
                                        TGm3Vec3& out);

// Of the segments' points nearest the line through m along d, those within `tolerance` of it
// and not behind m: the one nearest m along d.
TGm3CurvePointStatus Gm3LineCurvePoint(const std::vector<TGm3Vec3>& points, const TGm3Vec3& m, const TGm3Vec3& d,
                                       double tolerance, TGm3Vec3& out);

}  // namespace kv
