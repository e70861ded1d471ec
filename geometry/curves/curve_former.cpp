/*
 * Builds curves step by step and holds the logic shared by the concrete formers, whose drawing
 * primitives such as MoveTo, LineTo and ArcTo do nothing here. Larger operations are made from
 * those primitives: whole circles, copied parts, and the joins of an offset curve. The offset code
 * reads its place on the source curve from Evaluator() and appends to the curve that Curve()
 * gives. CurveStack lets a method put an unfinished curve aside, build another and then resume the
 * first, so PushCurve and PopCurve have to be paired.
 */
#include "geometry/curves/curve_former.h"

#include <cmath>
#include <vector>

#include "geometry/curves/curve.h"
#include "geometry/curves/curve_evaluator.h"
#include "geometry/curves/vector_math.h"

namespace kv {

namespace {

constexpr TKTPointD3 kFormerZero{0, 0, 0};

TKTPointD2 FormerPlan(const TKTPointD3& p) { return {p.x, p.y}; }
TKTPointD3 WithPlan(const TKTPointD2& p, double z) { return {p.x, p.y, z}; }
double PlanLength(const TKTPointD2& v) { return std::hypot(v.x, v.y); }

// Left of a, or straight ahead.
bool LeftOrAhead(const TKTPointD2& a, const TKTPointD2& q) {
  // A zero q counts as ahead. For a = (1, 0), the point (2, 0) passes and (-1, 0) does not.
  const double c = Cross(a, q);
  return c > 0 || (c == 0 && Dot(a, q) >= 0);
}

// Strictly inside the angle turning counter-clockwise from a to b, both seen from s.
bool StrictlyInside(const TKTPointD2& a, const TKTPointD2& b, const TKTPointD2& s, const TKTPointD2& m) {
  // Asks that m lie less than half a turn past a, and b less than half a turn past m. When the
  // angle is wider than that, just its middle passes: with a at 0 degrees and b at 270, directions
  // from 90 to 180.
  const TKTPointD2 q = VecSub(m, s);
  return Cross(a, q) > 0 && Cross(q, b) > 0;
}

// The angle from u to v about the turning direction of r's sign, in [0, 2 pi), from single
// vectors; 1.7e308 when either has no length.
double TurnAngle(const TKTPointD2& u, const TKTPointD2& v, double r) {
  // Rounding to single first makes tiny vectors that vanish in single precision count as having no
  // length.
  const TKTPointS2 us{static_cast<float>(u.x), static_cast<float>(u.y)};
  const TKTPointS2 vs{static_cast<float>(v.x), static_cast<float>(v.y)};
  if ((us.x == 0 && us.y == 0) || (vs.x == 0 && vs.y == 0)) return 1.7e308;
  double angle = std::atan2(static_cast<double>(Cross(us, vs)), static_cast<double>(Dot(us, vs)));
  // A negative r measures clockwise: from (1, 0) to (0, 1) is a quarter turn for positive r and
  // three quarters for negative r.
  if (r < 0) angle = -angle;
  if (angle < 0) angle += KtTwoPi;
  // Adding a full turn to a minute negative angle can round to exactly a full turn, which must
  // read as 0.
  if (angle >= KtTwoPi) angle -= KtTwoPi;
  return angle;
}

// The points where the line through p1 and p2 meets the circle, in the order of the line.
std::vector<TKTPointD2> FormerLineCircle(const TKTPointD2& p1, const TKTPointD2& p2, const TKTPointD2& c, double r) {
  const TKTPointD2 d = VecSub(p2, p1);
  const double len = PlanLength(d);
  if (len == 0) return {};
  const TKTPointD2 u = VecScale(d, 1 / len);
  // Signed distance from p1 to the foot of the perpendicular from c. The line (0, 0) to (1, 0) and
  // a circle of radius 5 about (5, 3) give foot (5, 0), h = 4 and the points (1, 0) and (9, 0).
  // The line is endless, so points beyond p1 and p2 come back too.
  const double along = Dot(VecSub(c, p1), u);
  const TKTPointD2 foot = VecAdd(p1, VecScale(u, along));
  const double h2 = r * r - PointDistSq(foot, c);
  if (h2 < 0) return {};
  if (h2 == 0) return {foot};
  const double h = std::sqrt(h2);
  return {VecSub(foot, VecScale(u, h)), VecAdd(foot, VecScale(u, h))};
}

// The points where two circles meet, the one left of c1 -> c2 first.
std::vector<TKTPointD2> FormerCircleCircle(const TKTPointD2& c1, double r1, const TKTPointD2& c2, double r2) {
  const double dist = PointDist(c1, c2);
  // Nothing for circles about one centre, too far apart, or one inside the other.
  if (dist == 0 || dist > r1 + r2 || dist < std::fabs(r1 - r2)) return {};
  const TKTPointD2 u = VecScale(VecSub(c2, c1), 1 / dist);
  // Signed distance from c1 to the line through the meeting points. Two radii of 5 with centres 6
  // apart give a = 3 and h = 4.
  const double a = (r1 * r1 - r2 * r2 + dist * dist) / (2 * dist);
  const TKTPointD2 base = VecAdd(c1, VecScale(u, a));
  const double h2 = r1 * r1 - a * a;
  // Touching circles can come out slightly below zero through rounding; they still give their one
  // point.
  if (h2 <= 0) return {base};
  const double h = std::sqrt(h2);
  return {VecAdd(base, VecScale(PerpLeft(u), h)), VecSub(base, VecScale(PerpLeft(u), h))};
}

}  // namespace

TKTCurveFormer::TKTCurveFormer() = default;

uint8_t TKTCurveFormer::Mode() { return 1; }
void TKTCurveFormer::SetMode(uint8_t) {}
uint8_t TKTCurveFormer::Option() { return 0; }
void TKTCurveFormer::SetOption(uint8_t) {}
void TKTCurveFormer::SetCurve(TKTCurve*) {}
void TKTCurveFormer::EndPoint(int32_t, TKTPointD3& p) { p = kFormerZero; }
bool TKTCurveFormer::Option2() { return true; }
void TKTCurveFormer::SetOption2(bool) {}

void TKTCurveFormer::SetEventHandler(int32_t event, TKTFormerEventHandler handler) {
  // Events are numbered from 1 and stored from 0; other numbers are ignored.
  if (event >= 1 && event <= 8) Handlers_[event - 1] = handler;
}

namespace {

void Fire(const TKTFormerEventHandler& h, TKTFormerEventArgs& args) {
  if (h.Proc) h.Proc(h.Data, args);
}

}  // namespace

void TKTCurveFormer::Event1(const TKTPointD3& p) {
  TKTFormerEventArgs args;
  args.p = p;
  Fire(Handlers_[0], args);
}
void TKTCurveFormer::Event2() {
  TKTFormerEventArgs args;
  Fire(Handlers_[1], args);
}
// The one event with an answer: the handler may change args.allow. With no handler, the record's
// initial value is returned.
bool TKTCurveFormer::Event3() {
  TKTFormerEventArgs args;
  Fire(Handlers_[2], args);
  return args.allow;
}
void TKTCurveFormer::Event4() {
  TKTFormerEventArgs args;
  Fire(Handlers_[3], args);
}
void TKTCurveFormer::Event5(double t) {
  TKTFormerEventArgs args;
  args.t = t;
  Fire(Handlers_[4], args);
}
void TKTCurveFormer::Event6(TKTCurve* curve) {
  TKTFormerEventArgs args;
  args.curve = curve;
  Fire(Handlers_[5], args);
}
void TKTCurveFormer::Event7(uint8_t kind, double cx, double cy, double r) {
  TKTFormerEventArgs args;
  args.kind = kind;
  args.cx = cx;
  args.cy = cy;
  args.r = r;
  Fire(Handlers_[6], args);
}
void TKTCurveFormer::Event8() {
  TKTFormerEventArgs args;
  Fire(Handlers_[7], args);
}

TKTCurveEvaluator* TKTCurveFormer::Evaluator() { return nullptr; }
TKTCurveIntersector* TKTCurveFormer::CreateIntersector() { return nullptr; }

// Mode is not carried over. Dimension, tolerance and option go through their setters, so an
// overriding former can react to them.
void TKTCurveFormer::AssignSettings(TKTCurveFormer* other) {
  if (!other) return;
  SetDimension(other->Dimension());
  SetTolerance(other->Tolerance());
  SetOption(other->Option());
  JoinMode = other->JoinMode;
  JoinMode2 = other->JoinMode2;
}

bool TKTCurveFormer::IsEmpty() { return true; }
void TKTCurveFormer::NewCurve() {}

// An empty former still pushes a null, which keeps each push matched by one pop.
void TKTCurveFormer::PushCurve() { CurveStack.push_back(IsEmpty() ? nullptr : Finish(false)); }

TKTCurve* TKTCurveFormer::PopCurve() {
  TKTCurve* stacked = nullptr;
  if (!CurveStack.empty()) {
    stacked = CurveStack.back();
    CurveStack.pop_back();
  }
  // The current curve is finished before UseCurve puts the stacked one in its place. It goes to
  // the caller, who has to free it; null means there was nothing to finish.
  TKTCurve* finished = IsEmpty() ? nullptr : Finish(false);
  if (stacked) UseCurve(stacked);
  return finished;
}

void TKTCurveFormer::AddPointEx(const TKTPointD3&, bool) {}
void TKTCurveFormer::AddBezier(const TKTPointD3&, const TKTPointD3&, const TKTPointD3&) {}

// Takes ownership: the curve is freed once its whole range has been added, so the caller must not
// use it afterwards.
void TKTCurveFormer::AddCurve(TKTCurve* curve) {
  if (!curve) return;
  AddCurvePart(curve, curve->ParamMin(), curve->ParamMax());
  FreeMapper(curve);
}

void TKTCurveFormer::AddSegment(const TKTSegmentRecord& s) {
  if (s.kind == 0) {
    // The coordinate tests alone would let a diagonal slip through: differences of 0.9 tolerance
    // in x and y pass, yet the distance is about 1.27 tolerances, and such a line is kept.
    if (std::fabs(s.end.x - s.start.x) <= KtEps6 && std::fabs(s.end.y - s.start.y) <= KtEps6 &&
        std::fabs(s.end.z - s.start.z) <= KtEps6 && PointDist(s.start, s.end) <= KtEps6)
      return;
  } else if (std::fabs(s.radius) <= KtEps6) {
    return;
  }
  TKTCurve* curve = Curve();
  // A negative span count means there is no vertex yet. Otherwise s.start is ignored and the
  // segment runs on from the last vertex.
  if (curve && curve->SpanCount() < 0) MoveTo(s.start);
  if (s.kind == 0)
    LineTo(s.end);
  else
    ArcTo(s.centre, s.end, s.radius);
}

int32_t TKTCurveFormer::SegmentCount() { return 0; }
int32_t TKTCurveFormer::OffsetRun(double, double) { return 0; }

// Drawn as two half turns: centre (0, 0) and r = 2 go (2, 0), (-2, 0), (2, 0). A negative r starts
// on the other side and is handed on to ArcTo with its sign.
TKTCurve* TKTCurveFormer::Circle(const TKTPointD2& centre, double r) {
  if (r == 0) return nullptr;
  PushCurve();
  NewCurve();
  MoveTo({centre.x + r, centre.y, 0});
  ArcTo(centre, {centre.x - r, centre.y, 0}, r);
  ArcTo(centre, {centre.x + r, centre.y, 0}, r);
  // Has to precede PopCurve, which would otherwise finish the circle itself and hand it back as
  // the remainder to be freed.
  TKTCurve* circle = Finish(true);
  TKTCurve* rest = PopCurve();
  if (rest) FreeMapper(rest);
  return circle;
}

void TKTCurveFormer::MoveTo(const TKTPointD3&) {}
void TKTCurveFormer::LineTo(const TKTPointD3&) {}
void TKTCurveFormer::ArcTo(const TKTPointD2&, const TKTPointD3&, double) {}
void TKTCurveFormer::ArcTo2(const TKTPointD2&, const TKTPointD3&, double) {}
void TKTCurveFormer::ArcToRadius(const TKTPointD3&, bool, double) {}
void TKTCurveFormer::ArcToRadiusSafe(const TKTPointD3&, bool, double) {}
void TKTCurveFormer::ArcAroundCentre(const TKTPointD2&, const TKTPointD3&, double) {}
void TKTCurveFormer::ArcToRadiusTangent(const TKTPointD3&, bool, double) {}
void TKTCurveFormer::ArcAroundCentreTangent(const TKTPointD2&, const TKTPointD3&, double) {}
int32_t TKTCurveFormer::ArcLeftTo(const TKTPointD3&, const TKTPointD2&, bool, double) { return 0; }

int32_t TKTCurveFormer::ArcThrough3D(const TKTPointD3& centre, const TKTPointD3& end, double r) {
  // Heights are dropped here, and ArcToR ends its arc at z = 0.
  return ArcToR({static_cast<float>(centre.x), static_cast<float>(centre.y)},
                {static_cast<float>(end.x), static_cast<float>(end.y)}, r);
}

// Draws the arc just when the turn from the last vertex to p about c has the sign of r. Answers 1
// when it was drawn or r is 0, 0 when p coincides with the last vertex, and -1 otherwise. With c =
// (0, 0), last = (1, 0) and p = (0, 1), r = 1 draws and r = -1 gives -1. An exact half turn has no
// sign and is not drawn. The curve must already have a vertex.
int32_t TKTCurveFormer::ArcToR(const TKTPointS2& c, const TKTPointS2& p, double r) {
  if (r == 0) return 1;
  TKTPointD3 last;
  Curve()->GetVertex(Curve()->SpanCount(), last);
  const double turn = (last.x - c.x) * (static_cast<double>(p.y) - c.y) - (last.y - c.y) * (static_cast<double>(p.x) - c.x);
  const int sign = turn > 0 ? 1 : (turn < 0 ? -1 : 0);
  if (sign == (r > 0 ? 1 : -1)) {
    ArcTo({c.x, c.y}, {p.x, p.y, 0}, r);
    return 1;
  }
  // The tolerance grows with p's coordinates, since single precision gets coarser as values grow,
  // but does not drop below KtEps6.
  const double tol = KtEps6 * std::max(1.0, PointS2MaxAbs(p));
  return std::fabs(last.x - p.x) <= tol && std::fabs(last.y - p.y) <= tol ? 0 : -1;
}

void TKTCurveFormer::RemoveTurns(bool, double, double) {}

bool TKTCurveFormer::IsAheadLeft(const TKTPointD3& point) {
  TKTPointD3 p;
  // Rounded to single so that the point compares evenly with vertices stored in single precision.
  PointD3ToSinglePrecision(point, p);
  TKTCurve* curve = Curve();
  TKTPointD3 last, d;
  curve->GetVertex(curve->SpanCount(), last);
  curve->Derivative(true, d, curve->VertexParam(curve->SpanCount()));
  return LeftOrAhead(FormerPlan(d), {p.x - last.x, p.y - last.y});
}

// Tells whether a straight closing line would turn left, or run straight, both where it leaves the
// last vertex and where it meets the first span. The path (0, 0), (1, 0), (1, 1) passes: the
// closing direction (-1, -1) is left of (0, 1), and (1, 0) is left of it.
bool TKTCurveFormer::IsClosedLeft() {
  TKTCurve* curve = Curve();
  if (!curve || curve->SpanCount() < 1) return false;
  TKTPointD3 first, last, d;
  curve->GetVertex(0, first);
  if (!IsAheadLeft(first)) return false;
  curve->GetVertex(curve->SpanCount(), last);
  curve->Derivative(true, d, curve->ParamMin());
  return LeftOrAhead({first.x - last.x, first.y - last.y}, FormerPlan(d));
}

void TKTCurveFormer::AddRamp(TKTCurve*, double, double, double) {}
double TKTCurveFormer::AddProfile(TKTCurve*, TKTCurve*, double) { return 0; }

// A positive d moves to the right of the travel direction: tangent (1, 0) and d = 2 lower y by 2.
// Height stays as it is. The evaluator must already stand at the wanted place, on the wanted side.
void TKTCurveFormer::OffsetPoint(TKTPointD3& p, double d) {
  TKTCurveEvaluator* e = Evaluator();
  TKTPointD3 t;
  e->GetPoint(p);
  e->GetTangent(t);
  p.x += d * t.y;
  p.y -= d * t.x;
}

void TKTCurveFormer::OffsetPointAlong(const TKTPointD2& dir, TKTPointD3& p, double d) {
  Evaluator()->GetPoint(p);
  p.x += d * dir.x;
  p.y += d * dir.y;
}

void TKTCurveFormer::AddOffsetCorner(bool flag, double d) {
  TKTPointD3 p;
  OffsetPoint(p, d);
  AddOffsetCornerAt(flag, p, d);
}

// Compares, as seen from the source corner s, the offset's present end e with the next offset
// point p. Travelling east and turning north with d = 1 gives e1 = (0, -1), e2 = (1, 0) and cross
// = 1, a left turn that leaves a gap to be joined.
void TKTCurveFormer::AddOffsetCornerAt(bool flag, const TKTPointD3& p, double d) {
  TKTPointD3 e, s;
  EndPoint(0, e);
  Evaluator()->GetPoint(s);
  const TKTPointD2 e1{e.x - s.x, e.y - s.y};
  const TKTPointD2 e2{p.x - s.x, p.y - s.y};
  const double cross = Cross(e1, e2);
  bool convex = cross > 0;
  if (cross < 0) {
    // On a right turn p is added under a condition: with flag, when the curve would close to the
    // left; without it, when there is no span yet or p lies ahead or to the left.
    if (flag) {
      if (IsClosedLeft()) AddPoint(p);
    } else if (!(Curve()->SpanCount() >= 1 && !IsAheadLeft(p))) {
      AddPoint(p);
    }
    return;
  }
  if (cross == 0) {
    // Both offsets leave s in the same direction, so there is no gap to fill.
    if (Dot(e1, e2) >= 0) return;
    convex = true;  // a reversal
  }
  if (!convex) return;
  // Mode 0 rounds the corner with an arc about the source vertex; other modes try for a pointed or
  // cut-off corner.
  if (JoinMode == 0)
    ArcCorner(FormerPlan(s), p, d);
  else
    SharpJoin(flag, s, e, p, d);
}

bool TKTCurveFormer::SharpJoin(bool flag, const TKTPointD3& s, const TKTPointD3& e, const TKTPointD3& p, double d) {
  TKTCurveEvaluator* ev = Evaluator();
  TKTCurve* source = ev->Curve();
  TKTPointD3 b3, a3;
  // The direction arriving at the corner (left side) and the one leaving it (right side).
  source->UnitTangent(false, b3, ev->Param());
  source->UnitTangent(true, a3, ev->Param());
  TKTPointD2 q1, q2;
  const int32_t points = SharpJoinPoints(FormerPlan(s), FormerPlan(e), FormerPlan(p), FormerPlan(b3), FormerPlan(a3), d, q1, q2);
  if (points == 0) return false;
  // The first point keeps the height of the arriving offset and the second that of the leaving
  // one.
  AddPointEx(WithPlan(q1, e.z), flag);
  if (points == 2) AddPointEx(WithPlan(q2, p.z), flag);
  if (!flag) AddPoint(p);
  return true;
}

int32_t TKTCurveFormer::SharpJoinPoints(const TKTPointD2& S, const TKTPointD2& E, const TKTPointD2& P,
                                        const TKTPointD2& b, const TKTPointD2& a, double d, TKTPointD2& q1,
                                        TKTPointD2& q2) {
  // Extends the arriving offset forwards by d, and the leaving one backwards by d. At a square
  // corner, with S = (0, 0), b = (1, 0), a = (0, 1) and d = 1, both reach (1, -1).
  q1 = VecAdd(E, VecScale(b, d));
  q2 = VecSub(P, VecScale(a, d));
  TKTPointD2 w = VecAdd(a, b);
  // In a reversal a and b cancel out, so a perpendicular stands in for their sum.
  if (PlanLength(w) < 100 * KtEps6) w = PerpLeft(a);
  const double s1 = Dot(VecSub(E, S), w);
  const double s2 = Dot(VecSub(q1, S), w);
  const int sign1 = s1 > 0 ? 1 : (s1 < 0 ? -1 : 0);
  const int sign2 = s2 > 0 ? 1 : (s2 < 0 ? -1 : 0);
  bool both = false;
  // Equal signs mean that the extended point has not reached the bisector, as at corners sharper
  // than square; the corner is then cut off with two points. A reversal with b = (1, 0), a = (-1,
  // 0) and d = 1 gives (1, -1) and (1, 1).
  if (sign1 == sign2) {
    if (PointDist(q1, q2) > PointDist(E, P)) return 0;
    if (PointDist(q1, q2) >= KtEps6 * PointD2MaxAbs(q1)) {
      if (Cross(VecSub(q1, S), VecSub(q2, S)) <= 0) return 0;
      both = true;
    }
  } else {
    // Back to where the arriving offset crosses the corner's bisector (s = 0).
    const double f = std::fabs(s1 / (s2 - s1));
    // f is the share of the extension needed: 1 at a square corner, about 0.414 for a 45 degree
    // turn.
    q1 = VecAdd(E, VecScale(b, d * f));
  }
  if (!both) {
    const TKTPointD2 along = VecSub(q1, S);
    const double se = Cross(along, VecSub(E, S));
    const double sp = Cross(along, VecSub(P, S));
    // A single point has to lie between E and P as seen from S, not off to one side of both.
    if ((se > 0 && sp > 0) || (se < 0 && sp < 0)) return 0;
  }
  const double ad = std::fabs(d);
  // A corner point closer to the source vertex than the offset distance is refused.
  if (PointDist(q1, S) < ad || (both && PointDist(q2, S) < ad)) return 0;
  return both ? 2 : 1;
}

void TKTCurveFormer::ArcCorner(const TKTPointD2& centre, const TKTPointD3& end, double r) { ArcTo(centre, end, r); }

// Extends two neighbouring offset segments until they meet at a point m. Every test comes before
// the first addition, so false means that nothing was added.
bool TKTCurveFormer::AddMeetingSegments(const TKTPointD3& corner, const TKTSegmentRecord& seg1,
                                        const TKTSegmentRecord& seg2, double d) {
  const TKTPointD2 S = FormerPlan(corner);
  const TKTPointD2 A = VecSub(FormerPlan(seg1.end), S);
  const TKTPointD2 B = VecSub(FormerPlan(seg2.start), S);
  bool found = false;
  TKTPointD2 m{0, 0};
  if (seg1.kind == 0 && seg2.kind == 0) {
    // Nearly opposite directions would put the meeting point very far out. With A and B both |d|
    // long, the quotient is the sine of the angle between them, so angles beyond about 174 degrees
    // are refused.
    if (Cross(A, B) / (d * d) < 0.1 && Dot(A, B) < 0) return false;
    const TKTPointD2 w = VecAdd(A, B);
    const double wa = Dot(w, A);
    if (wa == 0) return false;
    // Goes along the bisector until the projection on A equals A itself. A = (0, -1) and B = (1,
    // 0) give m = S + (1, -1).
    m = VecAdd(S, VecScale(w, Dot(A, A) / wa));
    found = StrictlyInside(A, B, S, m);
  } else {
    std::vector<TKTPointD2> candidates;
    if (seg1.kind == 0)
      candidates = FormerLineCircle(FormerPlan(seg1.start), FormerPlan(seg1.end), seg2.centre, std::fabs(seg2.radius));
    else if (seg2.kind == 0)
      candidates = FormerLineCircle(FormerPlan(seg2.start), FormerPlan(seg2.end), seg1.centre, std::fabs(seg1.radius));
    else
      candidates = FormerCircleCircle(seg1.centre, std::fabs(seg1.radius), seg2.centre, std::fabs(seg2.radius));
    // Lines and circles were met at full extent, so candidates outside the corner's angle are
    // dropped and the one nearest the corner wins.
    double best = KtBig;
    for (const TKTPointD2& c : candidates) {
      if (!StrictlyInside(A, B, S, c)) continue;
      const double dist = PointDist(c, S);
      if (dist < best) {
        best = dist;
        m = c;
        found = true;
      }
    }
  }
  if (!found || PointDist(m, S) < std::fabs(d)) return false;
  if (seg1.kind == 1) {
    const double a = TurnAngle(VecSub(FormerPlan(seg1.start), seg1.centre), VecSub(FormerPlan(seg1.end), seg1.centre), seg1.radius);
    const double b = TurnAngle(VecSub(FormerPlan(seg1.start), seg1.centre), VecSub(m, seg1.centre), seg1.radius);
    // Prolonging or trimming an arc changes its sweep a little; a jump of more than half a turn
    // means that m lies round the wrong way. A sweep of 0.5 may become 0.7, but not 6.2.
    if (std::fabs(a - b) > KtPi) return false;
  }
  if (seg2.kind == 1) {
    const double a = TurnAngle(VecSub(FormerPlan(seg2.start), seg2.centre), VecSub(FormerPlan(seg2.end), seg2.centre), seg2.radius);
    // The second arc is changed at its start, so its sweep is measured from m to its end.
    const double b = TurnAngle(VecSub(m, seg2.centre), VecSub(FormerPlan(seg2.end), seg2.centre), seg2.radius);
    if (std::fabs(a - b) > KtPi) return false;
  }
  const TKTPointD3 m3 = WithPlan(m, seg1.end.z);
  if (seg1.kind == 1)
    ArcTo(seg1.centre, m3, seg1.radius);
  else
    AddPointEx(m3, true);
  // Goes on from m to seg2's own start, where the curve ends for the segment that follows.
  if (seg2.kind == 1)
    ArcTo(seg2.centre, seg2.start, seg2.radius);
  else
    AddPoint(seg2.start);
  return true;
}

// Gives the parameter of the first vertex with a left turn or a reversal, or 0 when there is none.
// A closed curve's seam is tested last, end against start, and is reported as ParamMax.
double TKTCurveFormer::FirstConvexVertex(TKTCurve* curve) {
  auto turnsLeft = [&](double tLeft, double tRight) {
    TKTPointD3 l, r;
    curve->UnitTangent(false, l, tLeft);
    curve->UnitTangent(true, r, tRight);
    const double c = Cross(FormerPlan(l), FormerPlan(r));
    return c > 0 || (c == 0 && Dot(FormerPlan(l), FormerPlan(r)) < 0);
  };
  const int32_t n = curve->SpanCount();
  for (int32_t i = 1; i < n; ++i) {
    const double t = curve->VertexParam(i);
    if (turnsLeft(t, t)) return t;
  }
  if (n >= 1 && curve->IsClosed() && turnsLeft(curve->ParamMax(), curve->ParamMin())) return curve->ParamMax();
  return 0;
}

TKTCurve* TKTCurveFormer::CopyPart(double t1, double t2) {
  // Taken before PushCurve and NewCurve set the former to work on another curve.
  TKTCurve* source = Curve();
  PushCurve();
  NewCurve();
  AddCurvePart(source, t1, t2);
  TKTCurve* part = Finish(false);
  TKTCurve* rest = PopCurve();
  if (rest) FreeMapper(rest);
  return part;
}

TKTCurve* TKTCurveFormer::CopyPartOf(TKTCurve* curve, double t1, double t2) {
  if (!curve) return nullptr;
  // Copied before the current curve is put aside, and freed once the part is finished. The result
  // belongs to the caller.
  TKTCurve* copy = CopyCurve(curve);
  PushCurve();
  NewCurve();
  AddCurvePart(copy, t1, t2);
  TKTCurve* part = Finish(false);
  TKTCurve* rest = PopCurve();
  if (rest) FreeMapper(rest);
  FreeMapper(copy);
  return part;
}

// Makes a new curve from the given one, which this method does not free. Null comes back when the
// curve is not of this former's class or one derived from it.
TKTCurve* TKTCurveFormer::Adopt(TKTCurve* curve) {
  if (!curve || !CurveClass().IsInstance(*curve)) return nullptr;
  return CurveClass().CreateFrom(*curve);
}

int32_t TKTCurveFormer::FormerQuery() { return 0; }
void TKTCurveFormer::AddPlanPoint(const TKTPointD3&) {}
void TKTCurveFormer::AddPlanPoint2(const TKTPointD3&) {}

void TKTCurveFormer::NotifyProgress(int32_t index, double value) {
  if (ProgressHandler.Proc) ProgressHandler.Proc(ProgressHandler.Data, *this, index, value);
}

}  // namespace kv
