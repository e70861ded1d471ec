#pragma once
// Crossings of lines and circles (conventions in plane_types.h), inline so that a caller's
// constant policy folds away.
//
// Of two crossings, the first is the one met first along a line's direction, and for two
// circles the one left of the direction from the first centre to the second; a caller that
// picks one by a side of +1 or -1 takes the first for +1.
#include <cmath>

#include "core/line_pair.h"
#include "core/real48.h"
#include "geometry/kernel/plane/distances.h"
#include "geometry/kernel/plane/plane_types.h"

namespace kv::plane {

// The value as the policy holds it: rounded to a 6-byte real's 40 bits when hold48 is set.
template <class T>
inline T Held(T v, const TNumberPolicy& policy) {
  return policy.hold48 ? static_cast<T>(Through48(static_cast<double>(v))) : v;
}

// False (at untouched) when the determinant, held by the policy, is within parallelTol of 0.
template <class T>
inline bool CrossLines(const TLine<T>& l1, const TLine<T>& l2, double parallelTol,
                       const TNumberPolicy& policy, TPoint<T>& at) {
  T x, y;
  if (!CrossLineEquations<T>(l1.a, l1.b, l1.c, l2.a, l2.b, l2.c, static_cast<T>(parallelTol),
                             [&policy](T v) { return Held<T>(v, policy); }, x, y))
    return false;
  at = {x, y};
  return true;
}

namespace detail {

// The foot of the perpendicular from the centre and the half chord (0 for a touching line);
// false when the line passes the circle further than tol.
template <class T>
inline bool Chord(const TLine<T>& l, const TCircle<T>& c, const TNumberPolicy& p,
                  TPoint<T>& foot, T& h) {
  const T d = Held<T>(SignedDistance(l, c.centre), p);
  const T gap = Held<T>(std::fabs(c.r) - std::fabs(d), p);
  const T tol = static_cast<T>(p.tol);
  if (gap < -tol) return false;
  const bool secant = p.strict ? gap >= tol : gap > tol;
  h = secant ? Held<T>(std::sqrt(c.r * c.r - d * d), p) : T(0);
  foot = FootOf(l, c.centre, d);
  return true;
}

}  // namespace detail

// A crossing of the line with a circle whose chord on it has its middle at foot (FootOf the
// centre) and half length h: h > 0 gives the first, -h the second. Callers that weigh a touch
// by tolerances of their own find d and h themselves and make the points here.
template <class T>
inline TPoint<T> ChordPoint(const TLine<T>& l, const TPoint<T>& foot, T h) {
  return {foot.x - h * l.b, foot.y + h * l.a};
}

// 0 when the line passes the circle further than tol, 1 when it touches it within tol (out[0]
// the foot of the perpendicular from the centre), else 2.
template <class T>
inline int CrossLineCircle(const TLine<T>& line, const TCircle<T>& circle,
                           const TNumberPolicy& policy, TPoint<T> out[2]) {
  TPoint<T> foot;
  T h = 0;
  if (!detail::Chord(line, circle, policy, foot, h)) return 0;
  if (h == 0) {
    out[0] = foot;
    return 1;
  }
  out[0] = ChordPoint(line, foot, h);
  out[1] = ChordPoint(line, foot, -h);
  return 2;
}

// The crossing of `side` (+1 the first, -1 the second; a touching line gives its foot point
// for either); false (at untouched) when the line misses.
template <class T>
inline bool CrossLineCircleSide(const TLine<T>& line, const TCircle<T>& circle, int side,
                                const TNumberPolicy& policy, TPoint<T>& at) {
  TPoint<T> foot;
  T h = 0;
  if (!detail::Chord(line, circle, policy, foot, h)) return false;
  at = ChordPoint(line, foot, side * h);
  return true;
}

enum class TCircleMeeting { Meet, SameCentre, Apart };

// How the radical line is made of two circles' radii.
enum class TRadicalForm {
  // From the magnitudes of the radii held by the policy, the gaps taken against their sum.
  Magnitudes,
  // As the editor's processor makes it: the gaps from the held magnitudes taken radius by
  // radius, the unit normal held too, and the line's offset from the radii as given, signed
  // and unheld, so that its stored circles keep the crossings they always had.
  Signed,
};

// The radical line of two circles, its normal pointing from the first centre to the second;
// the line is only written when they meet (apart or one inside the other beyond tol are not).
template <class T>
inline TCircleMeeting RadicalLine(const TCircle<T>& c1, const TCircle<T>& c2,
                                  const TNumberPolicy& policy, TLine<T>& line,
                                  TRadicalForm form = TRadicalForm::Magnitudes) {
  const bool asGiven = form == TRadicalForm::Signed;
  const T r1 = Held<T>(std::fabs(c1.r), policy), r2 = Held<T>(std::fabs(c2.r), policy);
  const T dx = c2.centre.x - c1.centre.x, dy = c2.centre.y - c1.centre.y;
  const T d = Held<T>(std::sqrt(dx * dx + dy * dy), policy);
  const T tol = static_cast<T>(policy.tol);
  if (policy.strict ? d < tol : d <= tol) return TCircleMeeting::SameCentre;
  const T outer = asGiven ? d - r1 - r2 : d - (r1 + r2);
  if (Held<T>(outer, policy) > tol || Held<T>(d - std::fabs(r1 - r2), policy) < -tol)
    return TCircleMeeting::Apart;
  line.a = dx / d;
  line.b = dy / d;
  if (asGiven) {
    line.a = Held<T>(line.a, policy);
    line.b = Held<T>(line.b, policy);
  }
  const T s1 = asGiven ? c1.r : r1, s2 = asGiven ? c2.r : r2;
  const T mx = Held<T>((c1.centre.x + c2.centre.x) / 2, policy);
  const T my = Held<T>((c1.centre.y + c2.centre.y) / 2, policy);
  const T q = Held<T>((s2 - s1) / d, policy);
  line.c = -my * line.b - mx * line.a + q * (s1 + s2) / 2;
  return TCircleMeeting::Meet;
}

// The crossings of two circles: -1 for the same centre, 0 when they do not meet, else 1 or 2
// as for a line (the radical line's crossings with the first circle).
template <class T>
inline int CrossCircles(const TCircle<T>& c1, const TCircle<T>& c2, const TNumberPolicy& policy,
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
  return CrossLineCircle(radical, c1, policy, out);
}

// The crossing of `side` of two circles (the radical line's with the first circle), and the
// radical line when they meet; Apart also when the line misses the first circle after all.
template <class T>
inline TCircleMeeting CrossCirclesSide(const TCircle<T>& c1, const TCircle<T>& c2, int side,
                                       const TNumberPolicy& policy, TPoint<T>& at,
                                       TLine<T>& radical) {
  const TCircleMeeting meeting = RadicalLine(c1, c2, policy, radical);
  if (meeting != TCircleMeeting::Meet) return meeting;
  return CrossLineCircleSide(radical, c1, side, policy, at) ? TCircleMeeting::Meet
                                                             : TCircleMeeting::Apart;
}

}  // namespace kv::plane
