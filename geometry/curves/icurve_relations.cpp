// The arc relation, the common tangent of two polylines and the corner rays of
// TKTICurveIntersector.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "geometry/curves/icurve_intersector.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/polyline_geometry.h"
#include "geometry/curves/polyline_messages.h"
#include "geometry/curves/vector_math.h"

namespace kv {

namespace {

int RelationSign(long double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

TKTPointD2 ToD(const TKTPointS2& p) { return {p.x, p.y}; }

// The left perpendicular of v, or the right one for a negative sense.
TKTPointD2 QuarterTurn(const TKTPointD2& v, double sense) {
  // For (2, 0) a positive sense gives (0, 2) and a negative one (0, -2).
  return sense > 0 ? TKTPointD2{-v.y, v.x} : TKTPointD2{v.y, -v.x};
}

double RelationLength(const TKTPointD2& v) { return std::hypot(v.x, v.y); }

}  // namespace

// Splits the arc so that each part handed on turns by less than half a turn or close to it, since
// the part's sweep is measured by an angle that cannot exceed half a turn. A positive radius runs
// counter-clockwise.
int32_t TKTICurveIntersector::ArcRelation(TKTCurve* curve, const TKTPointS2& p1, double r, const TKTPointS2& c,
                                          const TKTPointS2& p2) {
  if (PointsEqual(p1, p2)) return 0;
  if (r == 0) return SegmentRelation(curve, p1, p2);
  const TKTPointD2 centre = ToD(c);
  const TKTPointD2 r1 = VecSub(ToD(p1), centre), r2 = VecSub(ToD(p2), centre);
  const double turn = Cross(r1, r2);
  const double r2abs = r * r;
  auto halves = [&](const TKTPointD2& mid) {
    // Both halves get the same rounded midpoint, so the second starts exactly where the first
    // ends.
    const TKTPointS2 m{static_cast<float>(mid.x), static_cast<float>(mid.y)};
    const int32_t first = HalfArcRelation(curve, p1, r, centre, m);
    const int32_t second = HalfArcRelation(curve, m, r, centre, p2);
    return std::max(first, second);
  };
  // turn / r2abs is the sine of the angle between the end radii. Near 0 the ends are either
  // together, where the arc is treated as its chord, or opposite, where the arc's middle is a
  // quarter turn from p1 in its own sense.
  if (std::fabs(turn) / r2abs < 1e-7) {
    if (Dot(r1, r2) >= 0) return SegmentRelation(curve, p1, p2);
    const TKTPointD2 q = QuarterTurn(r1, r);
    return halves({centre.x + q.x, centre.y + q.y});
  }
  // The short way from p1 to p2 has the sign of turn; when the radius agrees, the arc is that
  // short way and needs no split.
  if ((turn > 0) == (r > 0)) return HalfArcRelation(curve, p1, r, centre, p2);
  const TKTPointD2 mid{(r1.x + r2.x) / 2, (r1.y + r2.y) / 2};
  const double midLength = RelationLength(mid);
  if (midLength < 1e-7 * r2abs) throw std::runtime_error(polyline_text::kAlmost360Degrees);
  const double k = std::fabs(r) / midLength;
  // The mean of the end radii points to the middle of the short way, so the long arc's middle is
  // opposite. For radii (1, 0) and (0, -1) with r = 1 the mean is (0.5, -0.5), and the middle is
  // (-0.707, 0.707) from the centre.
  return halves({centre.x - k * mid.x, centre.y - k * mid.y});
}

// Intersects each span with the circle, keeps the points on the arc, and judges each by the sides
// of the arc's points just before and after it. The counters start afresh, so the code covers this
// part alone.
int32_t TKTICurveIntersector::HalfArcRelation(TKTCurve* curve, const TKTPointS2& p1, double r, const TKTPointD2& centre,
                                              const TKTPointS2& p2) {
  auto* pc = dynamic_cast<TKTIntCurve*>(curve);
  if (!pc || pc->SpanCount() < 1) return 0;
  ResetCounters();
  const int32_t r0 = reported_;
  std::vector<TSpan> spans;
  CollectSpans(*pc, spans);
  const double radius = std::fabs(r);
  const double sense = r > 0 ? 1 : -1;
  const TKTBox& box = pc->BoundingBox();
  double largest = std::max({std::fabs(centre.x), std::fabs(centre.y), std::fabs(box.Min[0]), std::fabs(box.Min[1]),
                             std::fabs(box.Max[0]), std::fabs(box.Max[1])});
  // The tolerance follows the largest coordinate in play, with 1 as its floor: coordinates up to
  // 5000 give 0.005.
  const double tol = 1e-6 * std::max(largest, 1.0);
  const TKTPointD2 a = VecSub(ToD(p1), centre), b = VecSub(ToD(p2), centre);
  const double sweep = std::fabs(std::atan2(Cross(a, b), Dot(a, b)));
  // The angle of a circle point from p1 in the arc's sense, and the point at such an angle.
  auto angleOf = [&](const TKTPointD2& q) {
    const TKTPointD2 v = VecSub(q, centre);
    // Multiplying by the sense mirrors clockwise arcs, so angles grow from p1 towards p2 for both
    // senses.
    double phi = std::atan2(sense * Cross(a, v), Dot(a, v));
    if (phi < 0) phi += 2 * M_PI;
    return phi;
  };
  auto pointAt = [&](double phi) {
    const double base = std::atan2(a.y, a.x) + sense * phi;
    return TKTPointD2{centre.x + radius * std::cos(base), centre.y + radius * std::sin(base)};
  };
  const double angleTol = tol / radius;
  // A point a little before p1 gets an angle just under a whole turn, so that end of the range is
  // accepted too.
  auto onArc = [&](double phi) { return phi <= sweep + angleTol || phi >= 2 * M_PI - angleTol; };
  // The arc's points a little before and after the angle phi (the arc's end itself there).
  auto neighbours = [&](double phi, TKTPointD2& before, TKTPointD2& after) {
    if (phi > M_PI) phi = 0;
    // A quarter of the sweep caps the step, so on a very short arc the neighbours stay near the
    // point and do not jump to the ends.
    const double step = std::min(1e-3, sweep / 4);
    before = phi <= angleTol ? ToD(p1) : pointAt(std::max(0.0, phi - step));
    after = phi >= sweep - angleTol ? ToD(p2) : pointAt(std::min(sweep, phi + step));
  };
  auto classify = [&](int32_t f1, int32_t f2, const TKTPointD2& x, const TSpan& span, double f) {
    if (f1 * f2 < 0) {
      ++FCrossings;
    } else if (f1 > 0 || f2 > 0) {
      if (f1 >= 0 && f2 >= 0) {
        ++FLeftContacts;
        return;
      }
      ++FRightContacts;
    } else if (f1 < 0 || f2 < 0) {
      ++FRightContacts;
    } else {
      ++FCoincident;
      return;
    }
    TKTIntersection record;
    record.x = x.x;
    record.y = x.y;
    record.source = reinterpret_cast<intptr_t>(curve);
    record.param1 = (span.index - 1) + f;
    record.kind = f1 > 0 ? 2 : 1;
    Report(record);
  };
  const bool closed = pc->IsClosed();
  for (size_t k = 0; k < spans.size(); ++k) {
    const TSpan& span = spans[k];
    CheckProgress();
    const TKTPointD2 d = VecSub(span.end, span.start);
    const double length = RelationLength(d);
    const TKTPointD2 s = VecSub(span.start, centre);
    // The division is sound because CollectSpans keeps only spans of plan length.
    const double lineDistance = std::fabs(Cross(d, s)) / length;
    if (lineDistance > radius + tol) continue;  // the span's line misses the circle
    // Crossings inside the span: |s + f d| = radius; a line within the tolerance of the
    // circle touches it once.
    const double qa = Dot(d, d), qb = 2 * Dot(s, d), qc = Dot(s, s) - radius * radius;
    // With centre (0, 0), radius 5 and a span from (-6, 3) to (6, 3), qa is 144, qb -144 and qc
    // 20, so disc is 9216 and f is 1/6 and 5/6, at x = -4 and 4. Near tangency disc is set to 0,
    // since rounding could make it negative and lose the touch.
    const double disc = lineDistance >= radius - tol ? 0 : qb * qb - 4 * qa * qc;
    if (disc >= 0) {
      const double root = std::sqrt(disc);
      for (double f : {(-qb - root) / (2 * qa), (-qb + root) / (2 * qa)}) {
        if (!(f > 0 && f < 1)) continue;
        const TKTPointD2 x{span.start.x + f * d.x, span.start.y + f * d.y};
        // Points at the span's ends are left to the corner test below; taken here as well, they
        // would be counted twice.
        if (RelationLength(VecSub(x, span.end)) <= tol || RelationLength(VecSub(x, span.start)) <= tol) continue;
        const double phi = angleOf(x);
        if (!onArc(phi)) continue;
        TKTPointD2 before, after;
        neighbours(phi, before, after);
        const int32_t f1 = PointsEqual(before, x) ? 0 : RelationSign(RecordValue(span.line, before));
        const int32_t f2 = PointsEqual(after, x) ? 0 : RelationSign(RecordValue(span.line, after));
        if (f1 != 0 && f1 == f2) {  // touches the span from one side
          if (disc == 0) ++(f1 > 0 ? FLeftContacts : FRightContacts);
          continue;
        }
        classify(f1, f2, x, span, f);
        if (disc == 0) break;
      }
    }
    // The span's end on the arc: the corner there decides.
    if (!closed && k + 1 == spans.size()) continue;
    const TKTPointD2 v = span.end;
    if (std::fabs(RelationLength(VecSub(v, centre)) - radius) > tol) continue;
    const double phi = angleOf(v);
    if (!onArc(phi)) continue;
    TKTPointD2 before, after;
    neighbours(phi, before, after);
    const TSpan& next = spans[(k + 1) % spans.size()];
    // The vertex may be off the circle by the tolerance, so an arc end is matched to it within the
    // same tolerance and not by equality.
    const int32_t f1 = RelationLength(VecSub(before, v)) <= tol ? 0 : SideAtCorner(span.line, next.line, before);
    const int32_t f2 = RelationLength(VecSub(after, v)) <= tol ? 0 : SideAtCorner(span.line, next.line, after);
    CountContact(f1, f2);
  }
  return RelationCode(r0);
}

// Needs curves bound to both evaluators; without one it leaves the cursors alone.
void TKTICurveIntersector::Bridge(bool sideA, bool sideB) {
  TKTCurve* curveA = FEvalA->Curve();
  TKTCurve* curveB = FEvalB->Curve();
  if (!curveA || !curveB) return;
  const int32_t na = curveA->SpanCount(), nb = curveB->SpanCount();
  auto pointA = [&](int32_t i) {
    TKTPointD3 p;
    curveA->GetVertex(i, p);
    return TKTPointD2{p.x, p.y};
  };
  auto pointB = [&](int32_t i) {
    TKTPointD3 p;
    curveB->GetVertex(i, p);
    return TKTPointD2{p.x, p.y};
  };
  auto keeps = [](double turn, bool strict) { return strict ? turn > 0 : turn >= 0; };
  int32_t p = na < 3 ? 0 : static_cast<int32_t>(curveA->ParamMax()) - 1;
  int32_t q = 0;
  // A step on one curve can free a step on the other, so both are tried until neither moves. p
  // only falls and q only rises, which bounds the loop.
  for (bool moved = true; moved;) {
    moved = false;
    while (p >= 1 && q + 1 <= nb) {
      const TKTPointD2 a0 = pointA(p - 1);
      // For A's vertices (2, 0) and (0, 0) going back and B's next vertex (3, -1), the cross of
      // (2, 0) and (-3, 1) is 2, and p moves. A straight line gives 0 and moves only when the test
      // is not strict.
      const double turn = Cross(VecSub(pointA(p), a0), VecSub(a0, pointB(q + 1)));
      if (!keeps(turn, sideA)) break;
      --p;
      moved = true;
    }
    while (q + 1 <= nb && p >= 1) {
      const TKTPointD2 b1 = pointB(q + 1);
      const double turn = Cross(VecSub(pointB(q), b1), VecSub(b1, pointA(p - 1)));
      if (!keeps(turn, sideB)) break;
      ++q;
      moved = true;
    }
  }
  FEvalA->SetSpanParam(p);
  FEvalB->SetSpanParam(q);
}

void TKTICurveIntersector::CornerRays(TKTCurve* curve) {
  auto* pc = dynamic_cast<TKTIntCurve*>(curve);
  if (!pc || pc->SpanCount() < 1) return;
  const int32_t n = pc->SpanCount();
  auto plan = [](const TKTPointD3& v) { return TKTPointD2{v.x, v.y}; };
  auto vertex = [&](int32_t i) {
    TKTPointD3 p;
    pc->GetVertex(i, p);
    return plan(p);
  };
  auto derivative = [&](bool right, double t) {
    TKTPointD3 v;
    pc->Derivative(right, v, t);
    return plan(v);
  };
  if (!pc->IsClosed()) {
    const TKTPointD2 ds = derivative(true, pc->ParamMin()), de = derivative(false, pc->ParamMax());
    for (const auto& [origin, d] : {std::pair{vertex(0), ds}, std::pair{vertex(n), de}}) {
      SendRay(pc, origin, {d.y, -d.x});
      SendRay(pc, origin, {-d.y, d.x});
    }
  } else {
    const TKTPointD2 in = derivative(false, pc->ParamMax()), out = derivative(true, pc->ParamMin());
    // A negative cross is a right turn: in (1, 0) and out (0, -1) give -1, and the rays go along
    // (1, 0) and (0, 1). The return keeps later corners from sending rays.
    if (Cross(in, out) < 0) {
      SendRay(pc, vertex(n), in);
      SendRay(pc, vertex(n), {-out.x, -out.y});
      return;
    }
  }
  for (int32_t i = 1; i < n; ++i) {
    const TKTPointD2 in = derivative(false, i), out = derivative(true, i);
    if (Cross(in, out) < 0) {
      SendRay(pc, vertex(i), in);
      SendRay(pc, vertex(i), {-out.x, -out.y});
      return;
    }
  }
}

void TKTICurveIntersector::SendRay(TKTIntCurve* curve, const TKTPointD2& origin, const TKTPointD2& dir) {
  const double length = RelationLength(dir);
  if (length == 0) return;
  const TKTPointD2 u{dir.x / length, dir.y / length};
  // The line through the origin along u: a x + b y + c = 0 with (a, b) its left normal.
  const double a = -u.y, b = u.x, c = -(a * origin.x + b * origin.y);
  const int32_t from = Count_;
  // The parity check is off, so an odd number of crossings does not throw here.
  LineCrossings(curve, a, b, c, false);
  std::vector<TKTIntersection> found;
  const TKTBox& box = curve->BoundingBox();
  const double tol = 1e-6 * std::max({1.0, std::fabs(box.Min[0]), std::fabs(box.Min[1]), std::fabs(box.Max[0]),
                                      std::fabs(box.Max[1])});
  for (int32_t i = from + 1; i <= Count_; ++i) {
    const TKTIntersection& r = *Item(i);
    const double along = (r.x - origin.x) * u.x + (r.y - origin.y) * u.y;
    // Crossings behind the origin, and the origin's own within the tolerance, are dropped.
    if (along > tol) found.push_back(r);
  }
  // The wanted records were copied to found first, because this cuts off everything the line
  // appended. Duplicates are then sought among all records left, including those of earlier rays.
  SetCount(from);
  for (TKTIntersection& r : found) {
    bool present = false;
    for (int32_t i = 1; i <= Count_ && !present; ++i) {
      const TKTIntersection& old = *Item(i);
      present = old.source == r.source && old.param1 == r.param1 && old.param2 == r.param2;
    }
    if (!present) Add(r);
  }
}

}  // namespace kv
