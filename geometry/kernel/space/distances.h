#pragma once
// Distances and projections of points, lines and planes.
#include "geometry/kernel/space/space_types.h"

namespace kv::space {

// The parameter of p's foot along the line and the foot itself.
double ParamOn(const TLine& line, TPoint p);
TPoint Project(const TLine& line, TPoint p);
TPoint Project(const TPlane& plane, TPoint p);
double Distance(const TLine& line, TPoint p);
// Positive on the side the normal points to.
double SignedDistance(const TPlane& plane, TPoint p);
// Along the common normal; parallel lines: the distance of a's origin from b.
double Distance(const TLine& a, const TLine& b, const TTolerance& tol = {});

}  // namespace kv::space
