// The polyline former's arcs and Bezier pieces: equal-angle chords, tangent polygons in singles
// and in doubles with a linear height, and cubic pieces halved until they are flat.
//
// Tolerances far below the radius would make the chords and the halvings unbounded: no arc
// takes more than 2^16 chords, a tangent polygon splits a piece at most 13 times, and a Bezier
// piece is not halved below 2^-16 of its parameter.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "geometry/curves/icurve_former.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/polyline_geometry.h"
#include "geometry/curves/polyline_messages.h"
#include "geometry/curves/vector_math.h"

namespace kv {

namespace {

constexpr int32_t kMaxChords = 1 << 16;
// At depth 13 the meeting point is emitted even if it still lies farther out than the tolerance,
// so one call of Refine adds at most 2^13 = 8192 vertices.
constexpr int32_t kMaxSplits = 13;
constexpr double kMinBezierStep = 1.0 / (1 << 16);

TKTPointD2 ArcsPlan(const TKTPointD3& p) { return {p.x, p.y}; }

// Zero and NaN both give 0, which never equals a sense of 1 or -1.
int ArcsSign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The angle of v in [0, 2 pi), from the arcsine of its unit vector.
double PlanAngle(const TKTPointD2& v) {
  // The clamp keeps a rounding excess over 1 out of asin. For v = (-1, -1), a is pi/4 and the
  // result pi + pi/4. With u.x == 0 the last line still serves: (0, 1) gives pi - pi/2, (0, -1)
  // gives pi + pi/2.
  const TKTPointD2 u = VecNormalize(v);
  const double a = std::fabs(std::asin(std::clamp(u.y, -1.0, 1.0)));
  if (u.x > 0) return u.y >= 0 ? a : KtTwoPi - a;
  return u.y >= 0 ? KtPi - a : KtPi + a;
}

// The angle of the chords whose sagitta is the tolerance, floored so that a full turn takes at
// most 2^16 of them.
double ChordStep(double r, double tol) {
  // From r (1 - cos(s/2)) = tol. With r = 10 and tol = 0.1, s = 2 arccos(0.99), about 0.283. A
  // tolerance of 0 gives s = 0 and falls to the floor, so the caller's division by the step stays
  // bounded.
  const double s = 2 * SafeArcCos((r - tol) / r);
  const double floor = KtTwoPi / (kMaxChords - 1);
  return s >= floor ? s : floor;
}

// A radial vector turned by 90 degrees in the sense of travel, giving the circle point a quarter
// turn further on.
TKTPointD2 Turned(const TKTPointD2& v, bool counterClockwise) {
  return counterClockwise ? PerpLeft(v) : PerpRight(v);
}

// A point of a single-precision tangent polygon: the point, its radial vector and the constant
// of its tangent line (q . radial + c = 0).
struct TArcPoint {
  TKTPointS2 p;
  long double rx, ry, c;
};

TArcPoint MakeArcPoint(const TKTPointD2& centre, const TKTPointD2& q) {
  TArcPoint a;
  a.p = {static_cast<float>(q.x), static_cast<float>(q.y)};
  // The radial vector starts from the rounded point, not from q, so the tangent line passes
  // through the very point that is stored.
  a.rx = static_cast<long double>(a.p.x) - centre.x;
  a.ry = static_cast<long double>(a.p.y) - centre.y;
  a.c = -(a.p.x * a.rx + a.p.y * a.ry);
  return a;
}

// The refinement of single-precision tangent polygons about one circle.
class TSingleTangentPolygon {
 public:
  TSingleTangentPolygon(TKTICurveFormer& former, const TKTPointD2& centre, double r, int sense, const char* wrongWay,
                        double z, bool force)
      : former_(former), centre_(centre), r_(r), sense_(sense), wrongWay_(wrongWay), z_(z), force_(force) {}

  // From the current point a to the target t (both on the circle); a becomes t.
  void Refine(TArcPoint& a, const TArcPoint& t, int32_t depth = 0) {
    // det is positive only when t is less than half a turn counter-clockwise from a. Coinciding or
    // opposite points give 0 and throw as well, so callers must cut longer arcs into pieces under
    // half a turn first.
    const long double det = a.rx * t.ry - a.ry * t.rx;
    if (ArcsSign(static_cast<double>(det)) != sense_) throw std::runtime_error(wrongWay_);
    const double bA = static_cast<double>(-a.c), bT = static_cast<double>(-t.c);
    // Cramer's rule for the point on both tangents. About (0, 0) with a = (1, 0) and t = (0, 1) it
    // is (1, 1), 0.414 outside the circle. With a tolerance of 0.1 the piece is split at (0.707,
    // 0.707), and the halves emit (1, 0.414) and (0.414, 1), each 0.082 outside.
    const TKTPointD2 x{static_cast<double>((bA * t.ry - a.ry * bT) / det),
                       static_cast<double>((a.rx * bT - bA * t.rx) / det)};
    const TKTPointD2 ap{a.p.x, a.p.y}, tp{t.p.x, t.p.y};
    const TKTPointD2 chord = VecSub(tp, ap);
    // The meeting must project strictly between the ends of the chord. Otherwise no vertex is
    // added, but a still advances to t.
    if (Dot(chord, VecSub(x, ap)) > 0 && Dot(chord, VecSub(x, tp)) < 0) {
      const double out = PointDist(x, centre_);
      if (out - r_ >= former_.FTolerance && depth < kMaxSplits) {
        const TArcPoint m = MakeArcPoint(centre_, VecAdd(centre_, VecScale(VecSub(x, centre_), r_ / out)));
        // This call leaves a at m, so the next one covers m to t; the order of the two cannot
        // change.
        Refine(a, m, depth + 1);
        Refine(a, t, depth + 1);
        return;
      }
      Emit(x);
    }
    a = t;
  }

  // A vertex of the arc; the first one goes through AddPointEx with the force asked for.
  void Emit(const TKTPointD2& q) {
    TKTCurve* curve = former_.Curve();
    if (first_ && (!curve || curve->SpanCount() < 0)) throw std::runtime_error(polyline_text::kArcOnEmptyCurve);
    former_.AddPointEx({q.x, q.y, z_}, first_ && force_);
    first_ = false;
  }

  const TKTPointD2& Centre() const { return centre_; }

 private:
  TKTICurveFormer& former_;
  TKTPointD2 centre_;
  double r_;
  // 1 for counter-clockwise, -1 for clockwise: the sign Refine demands of each piece.
  int sense_;
  // Only the pointer is kept, so the text must outlive the polygon.
  const char* wrongWay_;
  double z_;
  bool force_;
  bool first_ = true;
};

// The refinement of double-precision tangent polygons whose height changes linearly.
class TDoubleTangentPolygon {
 public:
  TDoubleTangentPolygon(TKTICurveFormer& former, const TKTPointD2& centre, double r)
      : former_(former), centre_(centre), r_(r) {}

  // Unlike the single-precision version it checks no direction and leaves a alone, so the caller
  // passes both ends of each piece. A split point takes the mean height: from z = 0 to 8, one
  // split at 4 gives vertices at heights 2 and 6.
  void Refine(const TKTPointD3& a, const TKTPointD3& t, int32_t depth = 0) {
    const TKTPointD2 ra = VecSub(ArcsPlan(a), centre_), rt = VecSub(ArcsPlan(t), centre_);
    const double det = Cross(ra, rt);
    // Parallel radii have tangents that never meet; the piece adds nothing.
    if (det == 0) return;
    const double bA = Dot(ArcsPlan(a), ra), bT = Dot(ArcsPlan(t), rt);
    const TKTPointD3 x{(bA * rt.y - ra.y * bT) / det, (ra.x * bT - bA * rt.x) / det, (a.z + t.z) / 2};
    const TKTPointD2 chord = VecSub(ArcsPlan(t), ArcsPlan(a));
    if (!(Dot(chord, VecSub(ArcsPlan(x), ArcsPlan(a))) > 0 && Dot(chord, VecSub(ArcsPlan(x), ArcsPlan(t))) < 0)) return;
    const double out = PointDist(ArcsPlan(x), centre_);
    if (out - r_ >= former_.FTolerance && depth < kMaxSplits) {
      const TKTPointD2 m = VecAdd(centre_, VecScale(VecSub(ArcsPlan(x), centre_), r_ / out));
      const TKTPointD3 m3{m.x, m.y, x.z};
      Refine(a, m3, depth + 1);
      Refine(m3, t, depth + 1);
      return;
    }
    former_.AddPoint(x);
  }

 private:
  TKTICurveFormer& former_;
  TKTPointD2 centre_;
  double r_;
};

// The centre of radius r left of p1 -> p2, or the mid-point of the two when the chord is
// too short or too long for r.
TKTPointD2 CircleCentreOrMid(const TKTPointD2& p1, const TKTPointD2& p2, double r) {
  const double h = PointDist(p1, p2) / 2;
  // Below 2e-6 the chord has no reliable direction to normalize. At h >= r the mid-point is the
  // answer, and the arc becomes a half circle, since TangentArc measures its radius from the
  // centre.
  if (h >= 2e-6 && h < r) {
    const TKTPointD2 u = VecNormalize(VecSub(p2, p1));
    TKTPointD2 c = VecAdd(p1, VecScale(u, h));
    // For p1 = (0, 0), p2 = (6, 0) and r = 5, h is 3 and the centre (3, 4). Where h nearly equals
    // r the offset is left out and the centre stays on the chord.
    if (std::fabs(h - r) >= 2e-6) c = VecAdd(c, VecScale(PerpLeft(u), std::sqrt(r * r - h * h)));
    return c;
  }
  return VecScale(VecAdd(p1, p2), 0.5);
}

// Compared in singles because MakeArcPoint rounds that way: points equal after rounding would give
// Refine a zero determinant.
bool SamePlanSingles(const TKTPointD3& a, const TKTPointD3& b) {
  return static_cast<float>(a.x) == static_cast<float>(b.x) && static_cast<float>(a.y) == static_cast<float>(b.y);
}

}  // namespace

TKTPointD3 TKTICurveFormer::LastVertex() {
  // A span count of 0 still means one vertex, the start; only a negative count is an empty curve.
  // The last vertex has the span count as its index.
  if (!FCurve || FCurve->SpanCount() < 0) throw std::runtime_error(polyline_text::kArcOnEmptyCurve);
  TKTPointD3 last;
  FCurve->GetVertex(FCurve->SpanCount(), last);
  return last;
}

// The sign of radius sets the direction, counter-clockwise for radius >= 0. Both branches give the
// same sweep for distinct angles: from 350 to 10 degrees it is 20 counter-clockwise or 340
// clockwise. They differ only at equal angles, where flag equal to (radius >= 0) gives no sweep
// and otherwise a full turn. Inner vertices lie at |radius| from c, so the last vertex must lie at
// that distance too.
void TKTICurveFormer::EqualAngleArc(const TKTPointD2& c, const TKTPointD3& end, double radius, bool flag) {
  const TKTPointD3 last = LastVertex();
  const double r = std::fabs(radius);
  const double s = ChordStep(r, FTolerance);
  double f = PlanAngle(VecSub(ArcsPlan(last), c));
  double g = PlanAngle(VecSub(ArcsPlan(end), c));
  double w, d;
  if (flag) {
    if (g < f) g += KtTwoPi;
    w = radius >= 0 ? g - f : KtTwoPi - (g - f);
    d = radius >= 0 ? 1 : -1;
  } else {
    if (g > f) f += KtTwoPi;
    w = radius >= 0 ? KtTwoPi - (f - g) : f - g;
    d = radius >= 0 ? 1 : -1;
  }
  // Truncation plus one keeps each chord below s: a quarter turn with s = 0.283 gives k = 5, so
  // six chords of 15 degrees. The loop adds five vertices and the given end closes the sixth, free
  // of rounding from the cosine and sine.
  const int32_t k = static_cast<int32_t>(w / s);
  const double step = w / (k + 1) * d;
  Event7(1, c.x, c.y, radius);
  for (int32_t j = 1; j <= k; ++j) {
    const double phi = f + j * step;
    AddPoint({c.x + r * std::cos(phi), c.y + r * std::sin(phi), last.z});
  }
  AddPoint({end.x, end.y, last.z});
  Event8();
}

void TKTICurveFormer::ArcToRadius(const TKTPointD3& end, bool side, double r) {
  const TKTPointD3 last = LastVertex();
  // Swapping the points moves the centre to the other side of the chord.
  TKTCircle circle;
  const bool found = side ? CircleCentre(ArcsPlan(last), ArcsPlan(end), circle, std::fabs(r))
                          : CircleCentre(ArcsPlan(end), ArcsPlan(last), circle, std::fabs(r));
  if (!found) throw TMathLibError(polyline_text::kNoCircleThroughPoints);
  EqualAngleArc({circle.cx, circle.cy}, end, r, side);
}

void TKTICurveFormer::ArcToRadiusSafe(const TKTPointD3& end, bool side, double r) {
  try {
    ArcToRadius(end, side, r);
  } catch (...) {
    // An empty curve throws again here, so only geometric failures reach the fallback. For a chord
    // of 10 and r = -3, h is 5 and the retry with -5 draws a clockwise half circle; a failure of
    // the retry itself is passed on.
    const double h = PointDist(ArcsPlan(LastVertex()), ArcsPlan(end)) / 2;
    if (h > std::fabs(r))
      ArcToRadius(end, side, std::copysign(h, r));
    else
      LineTo(end);
  }
}

void TKTICurveFormer::ArcAroundCentre(const TKTPointD2& centre, const TKTPointD3& end, double r) {
  // With this flag an end at the same angle as the last vertex gives a zero sweep, not a full
  // circle.
  EqualAngleArc(centre, end, r, r > 0);
}

void TKTICurveFormer::TangentArc(const TKTPointD2& centre, const TKTPointD3& end, double radius, bool longWay) {
  if (radius == 0) return;
  const TKTPointD3 last = LastVertex();
  // An end equal to the last vertex in singles adds nothing and raises no events.
  if (SamePlanSingles(last, end)) return;
  const int sense = radius > 0 ? 1 : -1;
  TSingleTangentPolygon polygon(*this, centre, PointDist(ArcsPlan(last), centre), sense, polyline_text::kArcWrongWay,
                                last.z, false);
  TArcPoint a = MakeArcPoint(centre, ArcsPlan(last));
  const TArcPoint e = MakeArcPoint(centre, ArcsPlan(end));
  Event7(1, centre.x, centre.y, radius);
  // Quarter turns are taken until at most a quarter remains, which keeps Refine below half a turn.
  // The product of the radials cannot tell 200 degrees from 160, so longWay forces the first two:
  // 200 leaves 20, while 120 without longWay takes one quarter and leaves 30.
  for (int32_t n = longWay ? 2 : 0; n > 0 || a.rx * e.rx + a.ry * e.ry < 0; --n) {
    const TKTPointD2 radial{static_cast<double>(a.rx), static_cast<double>(a.ry)};
    polygon.Refine(a, MakeArcPoint(centre, VecAdd(centre, Turned(radial, sense > 0))));
  }
  // After the quarters, rounding can leave a on the end or just past it; Refine would throw there,
  // so only the end point is added.
  if (ArcsSign(static_cast<double>(a.rx * e.ry - a.ry * e.rx)) == sense) polygon.Refine(a, e);
  AddPoint({end.x, end.y, last.z});
  Event8();
}

void TKTICurveFormer::ArcToRadiusTangent(const TKTPointD3& end, bool side, double r) {
  if (r == 0) return;
  const TKTPointD3 last = LastVertex();
  const TKTPointD2 centre = side ? CircleCentreOrMid(ArcsPlan(last), ArcsPlan(end), std::fabs(r))
                                 : CircleCentreOrMid(ArcsPlan(end), ArcsPlan(last), std::fabs(r));
  // With the centre on the left, a counter-clockwise arc is the short one and a clockwise arc the
  // long one; on the right it is the reverse.
  TangentArc(centre, end, r, (r > 0) != side);
}

void TKTICurveFormer::ArcAroundCentreTangent(const TKTPointD2& centre, const TKTPointD3& end, double r) {
  if (r == 0) return;
  const TKTPointD3 last = LastVertex();
  // A centre on the chord counts as not left. Either value of longWay then still yields the half
  // circle.
  const bool centreLeft = Cross(VecSub(ArcsPlan(end), ArcsPlan(last)), VecSub(centre, ArcsPlan(last))) > 0;
  TangentArc(centre, end, r, centreLeft != (r > 0));
}

int32_t TKTICurveFormer::ArcLeftTo(const TKTPointD3& end, const TKTPointD2& centre, bool force, double r) {
  const TKTPointD3 last = LastVertex();
  TSingleTangentPolygon polygon(*this, centre, PointDist(ArcsPlan(last), centre), 1, polyline_text::kArcClockwise, last.z,
                                force);
  TArcPoint a = MakeArcPoint(centre, ArcsPlan(last));
  const TArcPoint e = MakeArcPoint(centre, ArcsPlan(end));
  const double cross = static_cast<double>(a.rx * e.ry - a.ry * e.rx);
  const double dot = static_cast<double>(a.rx * e.rx + a.ry * e.ry);
  const TKTPointD2 re{static_cast<double>(e.rx), static_cast<double>(e.ry)};
  // cross / r^2 is the sine of the angle between the radials, near zero at no turn and at half a
  // turn; the sign of dot tells them apart. The quarter point is measured back from the end, and
  // becomes a vertex itself.
  if (std::fabs(cross) / (r * r) < 1e-4) {
    if (dot >= 0) return 0;
    Event7(1, centre.x, centre.y, r);
    const TKTPointD2 quarter = VecAdd(centre, PerpRight(re));
    polygon.Refine(a, MakeArcPoint(centre, quarter));
    polygon.Emit(quarter);
  } else {
    const TKTPointD2 ra{static_cast<double>(a.rx), static_cast<double>(a.ry)};
    const double det = static_cast<double>(a.rx * e.ry - a.ry * e.rx);
    const double bA = static_cast<double>(-a.c), bE = static_cast<double>(-e.c);
    const TKTPointD2 x{(bA * re.y - ra.y * bE) / det, (ra.x * bE - bA * re.x) / det};
    const TKTPointD2 rx = VecSub(x, centre);
    // The meeting of the end tangents must lie counter-clockwise from the start and before the
    // end. From 0 to 270 degrees it falls at -45, so arcs beyond half a turn also return -1,
    // before any event or vertex.
    if (!(Cross(ra, rx) > 0 && Cross(rx, re) > 0)) return -1;
    Event7(1, centre.x, centre.y, r);
  }
  polygon.Refine(a, e);
  // Taken after Refine, so the result speaks of the end point alone. Coordinates are compared too,
  // because a collinear merge moves the last vertex without raising the count.
  const int32_t before = FCurve->SpanCount();
  TKTPointD3 lastBefore;
  FCurve->GetVertex(before, lastBefore);
  polygon.Emit(ArcsPlan(end));
  TKTPointD3 lastAfter;
  FCurve->GetVertex(FCurve->SpanCount(), lastAfter);
  Event8();
  const bool added = FCurve->SpanCount() != before || lastAfter.x != lastBefore.x || lastAfter.y != lastBefore.y;
  return added ? 1 : 0;
}

void TKTICurveFormer::DoubleTangentArc(const TKTPointD2& centre, const TKTPointD3& start, const TKTPointD3& end,
                                       double radius) {
  if (radius == 0 || (start.x == end.x && start.y == end.y)) return;
  Event7(start.z == end.z ? 1 : 0, centre.x, centre.y, radius);
  const double r = PointDist(ArcsPlan(start), centre);
  TDoubleTangentPolygon polygon(*this, centre, r);
  const TKTPointD2 rs = VecSub(ArcsPlan(start), centre), re = VecSub(ArcsPlan(end), centre);
  const double cross = Cross(rs, re);
  const double meanZ = (start.z + end.z) / 2;
  // At half a turn the end tangents are parallel and have no meeting, so the arc is split a
  // quarter turn from the start.
  if (std::fabs(cross) / (radius * radius) < 1e-7 && Dot(rs, re) < 0) {
    const TKTPointD2 q = VecAdd(centre, Turned(rs, radius > 0));
    const TKTPointD3 q3{q.x, q.y, meanZ};
    polygon.Refine(start, q3);
    polygon.Refine(q3, end);
  } else if (ArcsSign(cross) == ArcsSign(radius)) {
    polygon.Refine(start, end);
  } else {
    // The long way: split at the circle point opposite the meeting of the end tangents.
    const double bS = Dot(ArcsPlan(start), rs), bE = Dot(ArcsPlan(end), re);
    // For (1, 0) to (0, 1) clockwise the tangents meet at (1, 1), and the split point is (-0.707,
    // -0.707): two pieces of 135 degrees. It halves the sweep, hence the mean height.
    const TKTPointD2 x{(bS * re.y - rs.y * bE) / cross, (rs.x * bE - bS * re.x) / cross};
    TKTPointD2 away = VecSub(centre, x);
    const double len = VecLength(away);
    // Radials in the same direction make x infinite or NaN; the arc is then only the line to the
    // end.
    if (len > 0 && std::isfinite(len)) {
      const TKTPointD2 m = VecAdd(centre, VecScale(away, r / len));
      const TKTPointD3 m3{m.x, m.y, meanZ};
      polygon.Refine(start, m3);
      polygon.Refine(m3, end);
    }
  }
  AddPoint(end);
  Event8();
}

void TKTICurveFormer::ArcTo(const TKTPointD2& centre, const TKTPointD3& end, double r) {
  if (FMode != 1) return;
  TKTPointD3 last;
  EndPoint(0, last);
  DoubleTangentArc(centre, last, {end.x, end.y, last.z}, r);
}

void TKTICurveFormer::ArcTo2(const TKTPointD2& centre, const TKTPointD3& end, double r) {
  if (FMode != 1) return;
  TKTPointD3 e;
  PointD3ToSinglePrecision(end, e);
  const TKTPointD3 last = LastVertex();
  if (e.x != last.x || e.y != last.y) {
    DoubleTangentArc(centre, last, e, r);
    return;
  }
  // The full circle is drawn as two halves through this point. From (5, 0, 0) to (5, 0, 4) about
  // the origin it is (-5, 0, 2). Handlers see nested events: one outer pair around a pair for each
  // half.
  const TKTPointD3 opposite{2 * centre.x - e.x, 2 * centre.y - e.y, (last.z + e.z) / 2};
  Event7(0, centre.x, centre.y, r);
  DoubleTangentArc(centre, last, opposite, r);
  DoubleTangentArc(centre, LastVertex(), e, r);
  Event8();
}

void TKTICurveFormer::AddBezier(const TKTPointD3& p1, const TKTPointD3& p2, const TKTPointD3& p3) {
  // Copied before the loop, since each LineTo changes the last vertex. Only plan coordinates are
  // used, and the new vertices get height 0.
  const TKTPointD2 p0 = ArcsPlan(LastVertex());
  const TKTPointD2 q1 = ArcsPlan(p1), q2 = ArcsPlan(p2), q3 = ArcsPlan(p3);
  auto at = [&](double t) {
    const double u = 1 - t;
    return TKTPointD2{u * u * u * p0.x + 3 * u * u * t * q1.x + 3 * u * t * t * q2.x + t * t * t * q3.x,
                      u * u * u * p0.y + 3 * u * u * t * q1.y + 3 * u * t * t * q2.y + t * t * t * q3.y};
  };
  auto derivative = [&](double t) {
    const double u = 1 - t;
    return TKTPointD2{3 * (u * u * (q1.x - p0.x) + 2 * u * t * (q2.x - q1.x) + t * t * (q3.x - q2.x)),
                      3 * (u * u * (q1.y - p0.y) + 2 * u * t * (q2.y - q1.y) + t * t * (q3.y - q2.y))};
  };
  auto flat = [&](double t0, double t1) {
    const TKTPointD2 a = at(t0), b = at(t1);
    TKTPlaneLine line;
    // Three samples are needed: an S-shaped piece can cross its chord at the middle and still
    // bulge at the quarters.
    if (LineThrough2D(a, b, line)) {
      for (int k = 1; k <= 3; ++k)
        if (!(std::fabs(LineValue2D(at(t0 + k * (t1 - t0) / 4), line)) < FTolerance)) return false;
      return true;
    }
    // Ends that coincide: the piece's own control points measured from that point.
    const double third = (t1 - t0) / 3;
    // Over the whole range these are p1 and p2 themselves. The piece lies in the hull of its
    // control points, so if both are near a, all of it is.
    const TKTPointD2 c1 = VecAdd(a, VecScale(derivative(t0), third));
    const TKTPointD2 c2 = VecSub(b, VecScale(derivative(t1), third));
    return PointDist(c1, a) < FTolerance && PointDist(c2, a) < FTolerance;
  };
  double t0 = 0, t1;
  do {
    // Each piece first tries all that remains, then halves towards t0: after [0, 0.25] it tries
    // [0.25, 1], then [0.25, 0.625]. The last piece keeps this exact 1, which the loop's end test
    // relies on, and at(1) is exactly p3 in the plan.
    t1 = 1;
    while ((t1 - t0) / 2 >= kMinBezierStep && !flat(t0, t1)) t1 = t0 + (t1 - t0) / 2;
    const TKTPointD2 b = at(t1);
    LineTo({b.x, b.y, 0});
    t0 = t1;
  } while (t1 != 1);
}

}  // namespace kv
