#pragma once
// Lines in unit normal form made from points and circles (conventions in plane_types.h).
#include "geometry/kernel/plane_types.h"

namespace kv::plane {

// The line from p1 to p2, exactly axis-parallel when the points differ by less than tol in x
// or in y; false (line untouched) when they differ by less than tol in both. The points, their
// differences and the length are held by the policy.
template <class T>
bool LineThroughPoints(TPoint<T> p1, TPoint<T> p2, const TNumberPolicy& policy, TLine<T>& line);

// The line at signed distance c1.r from the first centre and c2.r from the second (a common
// tangent of the circles; the signs pick which of the four); false (line untouched) for centres
// closer than tol or when there is none. A normal that overshoots 1 is snapped to the axis.
template <class T>
bool CommonTangent(const TCircle<T>& c1, const TCircle<T>& c2, const TNumberPolicy& policy,
                   TLine<T>& line);

}  // namespace kv::plane
