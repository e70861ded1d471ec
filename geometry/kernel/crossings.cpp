/*
 * Crosses lines and circles in the plane, with the tolerance and rounding of intermediate values
 * set by a number policy. Circle pairs are reduced to a line and a circle: RadicalLine gives the
 * common chord's line, and CrossLineCircle cuts the first circle with it. Chord then decides
 * between miss, touch and two points, so a change to its limits reaches the circle pairs too.
 */
#include "geometry/kernel/crossings.h"

#include <cmath>

#include "core/real48.h"
#include "geometry/kernel/distances.h"

namespace kv::plane {

namespace {

// The foot of the perpendicular from the centre and the half chord; false when the line
// passes the circle.
template <class T>
bool Chord(const TLine<T>& l, const TCircle<T>& c, const TNumberPolicy& p, TPoint<T>& foot, T& h) {
  const T d = Held<T>(SignedDistance(l, c.centre), p);
  // The gap is positive when the line cuts the circle: r = 5 and d = 3 give gap 2 and h = 4.
  // Within the tolerance either way h is 0 and the line counts as touching; strict decides only
  // the case gap == tol.
  const T gap = Held<T>(std::fabs(c.r) - std::fabs(d), p);
  const T tol = static_cast<T>(p.tol);
  if (gap < -tol) return false;
  const bool secant = p.strict ? gap >= tol : gap > tol;
  h = secant ? Held<T>(std::sqrt(c.r * c.r - d * d), p) : T(0);
  foot = FootOf(l, c.centre, d);
  return true;
}

template <class T>
TPoint<T> Along(const TLine<T>& l, const TPoint<T>& foot, T h) {
  // Positive h goes along (-b, a), so for a = 0, b = 1 it leads towards smaller x. h is a true
  // length only if (a, b) has length 1.
  return {foot.x - h * l.b, foot.y + h * l.a};
}

}  // namespace

template <class T>
T Held(T v, const TNumberPolicy& policy) {
  // Under hold48 even a long double goes through double, so its extra digits are lost.
  return policy.hold48 ? static_cast<T>(Through48(static_cast<double>(v))) : v;
}

template <class T>
bool CrossLines(const TLine<T>& l1, const TLine<T>& l2, double parallelTol,
                const TNumberPolicy& policy, TPoint<T>& at) {
  const T det = Held<T>(l1.a * l2.b - l2.a * l1.b, policy);
  // The comparison includes equality, so a zero det is refused even with a tolerance of 0.
  if (std::fabs(det) <= static_cast<T>(parallelTol)) return false;
  at = {(l1.b * l2.c - l2.b * l1.c) / det, (l2.a * l1.c - l1.a * l2.c) / det};
  return true;
}

template <class T>
int CrossLineCircle(const TLine<T>& line, const TCircle<T>& circle, const TNumberPolicy& policy,
                    TPoint<T> out[2]) {
  TPoint<T> foot;
  T h = 0;
  if (!Chord(line, circle, policy, foot, h)) return 0;
  // Chord sets h to exactly 0 for a touching line, so no tolerance is needed here; out[1] is then
  // left unwritten.
  if (h == 0) {
    out[0] = foot;
    return 1;
  }
  out[0] = Along(line, foot, h);
  out[1] = Along(line, foot, -h);
  return 2;
}

template <class T>
bool CrossLineCircleSide(const TLine<T>& line, const TCircle<T>& circle, int side,
                         const TNumberPolicy& policy, TPoint<T>& at) {
  TPoint<T> foot;
  T h = 0;
  if (!Chord(line, circle, policy, foot, h)) return false;
  // Sides 1 and -1 give the points CrossLineCircle puts in out[0] and out[1]; on touching both
  // give the foot.
  at = Along(line, foot, side * h);
  return true;
}

template <class T>
TCircleMeeting RadicalLine(const TCircle<T>& c1, const TCircle<T>& c2,
                           const TNumberPolicy& policy, TLine<T>& line) {
  const T r1 = Held<T>(std::fabs(c1.r), policy), r2 = Held<T>(std::fabs(c2.r), policy);
  const T dx = c2.centre.x - c1.centre.x, dy = c2.centre.y - c1.centre.y;
  const T d = Held<T>(std::sqrt(dx * dx + dy * dy), policy);
  const T tol = static_cast<T>(policy.tol);
  if (policy.strict ? d < tol : d <= tol) return TCircleMeeting::SameCentre;
  if (Held<T>(d - (r1 + r2), policy) > tol || Held<T>(d - std::fabs(r1 - r2), policy) < -tol)
    return TCircleMeeting::Apart;
  line.a = dx / d;
  line.b = dy / d;
  const T mx = Held<T>((c1.centre.x + c2.centre.x) / 2, policy);
  const T my = Held<T>((c1.centre.y + c2.centre.y) / 2, policy);
  const T q = Held<T>((r2 - r1) / d, policy);
  // The line passes the midpoint of the centres, shifted by (r2² - r1²) / 2d. Centres (0, 0) and
  // (5, 0) with radii 4 and 3 give q = -0.2 and c = -3.2, the line x = 3.2.
  line.c = -my * line.b - mx * line.a + q * (r1 + r2) / 2;
  return TCircleMeeting::Meet;
}

template <class T>
int CrossCircles(const TCircle<T>& c1, const TCircle<T>& c2, const TNumberPolicy& policy,
                 TPoint<T> out[2]) {
  TLine<T> radical;
  switch (RadicalLine(c1, c2, policy, radical)) {
    case TCircleMeeting::SameCentre:
      return -1;
    case TCircleMeeting::Apart:
      return 0;
    case TCircleMeeting::Meet:
      break;
  }
  // Swapping the circles turns the line's normal round and so swaps the two points.
  return CrossLineCircle(radical, c1, policy, out);
}

#define KV_PLANE_CROSSINGS(T)                                                                  \
  template T Held<T>(T, const TNumberPolicy&);                                                 \
  template bool CrossLines<T>(const TLine<T>&, const TLine<T>&, double, const TNumberPolicy&, \
                              TPoint<T>&);                                                     \
  template int CrossLineCircle<T>(const TLine<T>&, const TCircle<T>&, const TNumberPolicy&,   \
                                  TPoint<T>*);                                                 \
  template bool CrossLineCircleSide<T>(const TLine<T>&, const TCircle<T>&, int,               \
                                       const TNumberPolicy&, TPoint<T>&);                      \
  template TCircleMeeting RadicalLine<T>(const TCircle<T>&, const TCircle<T>&,                \
                                         const TNumberPolicy&, TLine<T>&);                     \
  template int CrossCircles<T>(const TCircle<T>&, const TCircle<T>&, const TNumberPolicy&,    \
                               TPoint<T>*);
// The template bodies are in this source file, so a further number type needs its own line here to
// link.
KV_PLANE_CROSSINGS(double)
KV_PLANE_CROSSINGS(long double)
#undef KV_PLANE_CROSSINGS

}  // namespace kv::plane
