#pragma once
// Crossings of lines and circles (conventions in plane_types.h).
//
// Of two crossings, the first is the one met first along a line's direction, and for two
// circles the one left of the direction from the first centre to the second; a caller that
// picks one by a side of +1 or -1 takes the first for +1.
#include "geometry/kernel/plane_types.h"

namespace kv::plane {

// The value as the policy holds it: rounded to a 6-byte real's 40 bits when hold48 is set.
template <class T>
T Held(T v, const TNumberPolicy& policy);

// False (at untouched) when the determinant, held by the policy, is within parallelTol of 0.
template <class T>
bool CrossLines(const TLine<T>& l1, const TLine<T>& l2, double parallelTol,
                const TNumberPolicy& policy, TPoint<T>& at);

// 0 when the line passes the circle further than tol, 1 when it touches it within tol (out[0]
// the foot of the perpendicular from the centre), else 2.
template <class T>
int CrossLineCircle(const TLine<T>& line, const TCircle<T>& circle, const TNumberPolicy& policy,
                    TPoint<T> out[2]);

// The crossing of `side` (+1 the first, -1 the second; a touching line gives its foot point
// for either); false (at untouched) when the line misses.
template <class T>
bool CrossLineCircleSide(const TLine<T>& line, const TCircle<T>& circle, int side,
                         const TNumberPolicy& policy, TPoint<T>& at);

enum class TCircleMeeting { Meet, SameCentre, Apart };

// The radical line of two circles, its normal pointing from the first centre to the second;
// the line is only written when they meet (apart or one inside the other beyond tol are not).
template <class T>
TCircleMeeting RadicalLine(const TCircle<T>& c1, const TCircle<T>& c2,
                           const TNumberPolicy& policy, TLine<T>& line);

// The crossings of two circles: -1 for the same centre, 0 when they do not meet, else 1 or 2
// as for a line (the radical line's crossings with the first circle).
template <class T>
int CrossCircles(const TCircle<T>& c1, const TCircle<T>& c2, const TNumberPolicy& policy,
                 TPoint<T> out[2]);

}  // namespace kv::plane
