/*
 * Builds one NURBS curve piece by piece from lines, Beziers, arcs and parts of other curves. The
 * drawing calls read the current end through EndPoint, make a piece that starts there and pass it,
 * mostly by way of AppendBezier, to Append, which joins it to FCurve. StartPoint stands in for the
 * end until the curve has control points. Finish closes the curve if asked and hands it to the
 * caller, leaving the former without one.
 */
#include "geometry/curves/bezier_curve.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "geometry/curves/nurbs_curve.h"
#include "geometry/curves/nurbs_evaluator.h"
#include "geometry/curves/nurbs_former.h"
#include "geometry/curves/nurbs_intersector.h"
#include "geometry/curves/owned_mapper.h"
#include "geometry/curves/root_finding.h"
#include "geometry/curves/vector_math.h"

namespace kv {

namespace {

// Arcs are halved at most this often; a piece so small is drawn as it stands.
constexpr int32_t kMaxArcDepth = 30;

TKTPointD2 NurbsFormerPlan(const TKTPointD3& p) { return {p.x, p.y}; }

TKTPointD3 Single(const TKTPointD3& p) {
  TKTPointD3 s;
  PointD3ToSinglePrecision(p, s);
  return s;
}

// Compares after rounding to float, so points that differ only beyond single precision count as
// one and give no tiny segment.
bool SameInSingle(const TKTPointD3& a, const TKTPointD3& b) { return PointsEqual(Single(a), Single(b)); }

}  // namespace

TKTNCurveFormer::TKTNCurveFormer() = default;

// Finish and its failure paths set FCurve to null, so a curve already handed out is not freed
// here.
TKTNCurveFormer::~TKTNCurveFormer() {
  if (FCurve) FreeMapper(FCurve);
  if (FEvaluator) FreeMapper(FEvaluator);
}

const TKTCurveClass& TKTNCurveFormer::CurveClass() { return CurveClassOf<TKTNURBSCurve>(); }
TKTCurve* TKTNCurveFormer::Curve() { return FCurve; }

// Other dimensions are ignored. A curve already begun is converted along with the setting.
void TKTNCurveFormer::SetDimension(int32_t d) {
  if (d != 2 && d != 3) return;
  FDim = d;
  if (FCurve && FCurve->Dimension() != d) FCurve->SetDimension(d);
}

TKTNURBSCurve* TKTNCurveFormer::FreshCurve() const {
  auto* c = new TKTNURBSCurve();
  c->SetDimension(FDim);
  return c;
}

void TKTNCurveFormer::NewCurve() {
  if (FCurve) FreeMapper(FCurve);
  FCurve = FreshCurve();
  StartSet = 0;
}

// Takes ownership of the curve and frees the one held, unless it is the same object. Null starts
// an empty curve; a curve of another class throws before anything changes.
void TKTNCurveFormer::SetCurve(TKTCurve* curve) {
  if (!curve) {
    NewCurve();
    return;
  }
  auto* nurbs = dynamic_cast<TKTNURBSCurve*>(curve);
  if (!nurbs) throw ENurbsException(nurbs_text::kFormerExpectedNurbs);
  if (FCurve && FCurve != nurbs) FreeMapper(FCurve);
  FCurve = nurbs;
  FDim = nurbs->Dimension();
}

// Order 0 gives the current end, higher orders the derivative at the last parameter. Without a
// curve of at least one span a derivative comes back as zero.
void TKTNCurveFormer::EndPoint(int32_t order, TKTPointD3& p) {
  p = {0, 0, 0};
  if (order == 0) {
    if (FCurve && FCurve->SpanCount() >= 0)
      FCurve->GetControlPoint(FCurve->SpanCount(), p);
    else
      p = StartPoint;
    return;
  }
  if (FCurve && FCurve->SpanCount() >= 1) FCurve->DerivativeN(order, false, p, FCurve->ParamMax());
}

TKTCurveIntersector* TKTNCurveFormer::CreateIntersector() { return new TKTNCurveIntersector(); }

// Made on first use, with the Precision in force at that moment.
TKTCurveEvaluator* TKTNCurveFormer::Evaluator() {
  if (!FEvaluator) {
    FEvaluator = new TKTNCurveEvaluator();
    FEvaluator->SetTolerance(Precision);
  }
  return FEvaluator;
}

void TKTNCurveFormer::AssignSettings(TKTCurveFormer* other) {
  TKTCurveFormer::AssignSettings(other);
  if (auto* nurbs = dynamic_cast<TKTNCurveFormer*>(other)) Precision = nurbs->Precision;
}

// Owns the piece from the first line, so it is released on each early return and throw. The first
// real piece becomes the curve itself; later ones are renumbered, brought to the same degree,
// rationality and dimension, and copied in behind it.
void TKTNCurveFormer::Append(TKTNURBSCurve* raw) {
  Owned<TKTNURBSCurve> piece(raw);
  if (!piece || piece->SpanCount() < 1) return;
  if (!FCurve || FCurve->SpanCount() < 1) {
    SetCurve(piece.release());
    return;
  }
  TKTNURBSCurve& c = *FCurve;
  TKTPointD3 last;
  c.GetControlPoint(c.SpanCount(), last);
  // The piece's first control point is moved onto the curve's end, so a small mismatch leaves no
  // gap.
  piece->SetVertex(0, last);
  // The piece's distinct knots continue the curve's last knot in steps of 1.
  const long double shift = static_cast<long double>(static_cast<float>(c.ParamMax())) - piece->Knot(0);
  if (shift != 0) {
    // Knots are overwritten as the loop goes, so the old value is kept for comparing. Equal knots
    // stay equal: a curve ending at 2 turns 0, 0, 0, 0.5, 1, 1, 1 into 2, 2, 2, 3, 4, 4, 4.
    long double previousOld = piece->Knot(0), previousNew = previousOld + shift;
    piece->SetKnot(0, static_cast<double>(previousNew));
    for (int32_t i = 1; i <= piece->Spline().HighKnot(); ++i) {
      const long double old = piece->Knot(i);
      // Decreasing knots are refused while the curve is still untouched.
      if (old < previousOld) throw ENurbsException(nurbs_text::kFormerBadSourceCurve);
      const long double renumbered = old == previousOld ? previousNew : previousNew + 1;
      piece->SetKnot(i, static_cast<double>(renumbered));
      previousOld = old;
      previousNew = renumbered;
    }
  }
  if (c.Degree() < piece->Degree()) c.ElevateDegree(piece->Degree() - c.Degree());
  if (piece->Degree() < c.Degree()) piece->ElevateDegree(c.Degree() - piece->Degree());
  const bool rational = c.Rational() || piece->Rational();
  c.SetRational(rational);
  piece->SetRational(rational);
  const int32_t dim = std::max(c.Dimension(), piece->Dimension());
  c.SetDimension(dim);
  piece->SetDimension(dim);
  FDim = dim;

  // Read after the degree elevation, which adds control points.
  const int32_t n = c.SpanCount(), m = piece->SpanCount(), p = c.Degree();
  // Multiplying all weights of a piece by one factor keeps its shape, so the piece is scaled to
  // match the curve's weight at the joint. A last weight of 2 against a first weight of 0.5 gives
  // a factor of 4.
  const long double s = rational ? c.GetWeight(n) / piece->GetWeight(0) : 1;
  // The joint control point is shared and the joint knot remains p times. Two cubics with n = m =
  // 3 give control points 0 .. 6 and knots 0 .. 10, with the joint at knots 4 .. 6.
  c.Spline().Resize(p, n + m + p + 1);
  for (int32_t j = 0; j <= m; ++j) {
    TKTPointD3 q;
    piece->GetControlPoint(j, q);
    c.SetVertex(n + j, q);
    if (rational) c.SetWeight(n + j, static_cast<float>(s * piece->GetWeight(j)));
    c.SetKnot(n + j + p, static_cast<double>(piece->Knot(j + p)));
  }
  c.SetKnot(n + m + p + 1, static_cast<double>(c.Knot(n + m + p)));
}

// Takes ownership of the Bezier. A non-zero z lifts the whole piece to that height; zero leaves
// its own coordinates as they are.
void TKTNCurveFormer::AppendBezier(TKTBezierCurve* raw, double z) {
  Owned<TKTBezierCurve> bezier(raw);
  Owned<TKTNURBSCurve> piece(TKTNURBSCurve::CreateFromBezier(bezier.get()));
  if (z != 0) {
    piece->SetDimension(3);
    for (int32_t i = 0; i <= piece->SpanCount(); ++i) {
      TKTPointD3 q;
      piece->GetControlPoint(i, q);
      piece->SetVertex(i, {q.x, q.y, z});
    }
  }
  Append(piece.release());
}

// The line is raised to the curve's degree beforehand, so Append need not elevate it.
void TKTNCurveFormer::Segment(const TKTPointD3& a, const TKTPointD3& b) {
  Owned<TKTBezierCurve> line(a.z == 0 && b.z == 0 ? TKTBezierCurve::CreateLine(NurbsFormerPlan(a), NurbsFormerPlan(b))
                                                  : TKTBezierCurve::CreateLine3D(a, b));
  if (FCurve && FCurve->SpanCount() >= 1 && FCurve->Degree() > 1)
    line.reset(line->ElevateDegree(FCurve->Degree() - 1));
  AppendBezier(line.release(), 0);
}

// The first point is only remembered; each later one draws a segment from the current end. Points
// (0, 0), (1, 0), (1, 0), (1, 1) give two segments, as the repeat is skipped.
void TKTNCurveFormer::AddPoint(const TKTPointD3& point) {
  const TKTPointD3 p = Single(point);
  if ((!FCurve || FCurve->SpanCount() < 1) && !StartSet) {
    StartPoint = p;
    StartSet = 1;
    return;
  }
  TKTPointD3 e;
  EndPoint(0, e);
  if (SameInSingle(e, p)) return;
  Segment(e, p);
}

// Has an effect on drawing only while the curve has no control points, because EndPoint otherwise
// returns the last of them.
void TKTNCurveFormer::MoveTo(const TKTPointD3& p) {
  StartPoint = p;
  StartSet = 1;
}

void TKTNCurveFormer::LineTo(const TKTPointD3& p) {
  TKTPointD3 e;
  EndPoint(0, e);
  if (SameInSingle(e, p)) return;
  Segment(e, p);
}

// A first handle that coincides with the current end is left out, and p1, p2, p3 then form a
// quadratic. One non-zero z, or a former set to 3 dimensions, makes the piece spatial.
void TKTNCurveFormer::AddBezier(const TKTPointD3& p1, const TKTPointD3& p2, const TKTPointD3& p3) {
  TKTPointD3 e;
  EndPoint(0, e);
  const bool quadratic = SameInSingle(e, p1);
  const TKTPointD3 points[] = {e, p1, p2, p3};
  const TKTPointD3* first = quadratic ? points + 1 : points;
  const int32_t degree = quadratic ? 2 : 3;
  bool spatial = FDim == 3;
  for (int32_t i = 0; i <= degree; ++i) spatial = spatial || first[i].z != 0;
  auto* bezier = new TKTBezierCurve(spatial ? 3 : 2, degree, false);
  for (int32_t i = 0; i <= degree; ++i) bezier->SetControlPoint(i, first[i]);
  AppendBezier(bezier, 0);
}

void TKTNCurveFormer::AddCurvePart(TKTCurve* curve, double t1, double t2) {
  if (t1 == t2 || !curve || curve->SpanCount() < 1) return;
  const double lo = curve->ParamMin(), hi = curve->ParamMax();
  t1 = std::clamp(t1, lo, hi);
  t2 = std::clamp(t2, lo, hi);
  // Clamping can make the two equal: 2 and 3 on a curve over 0 .. 1 both become 1, and nothing is
  // added.
  if (t1 == t2) return;
  // Works on a copy, so the source curve stays as it is. With t1 > t2 the part is trimmed in
  // rising order and then reversed, so it runs from t1 to t2.
  Owned<TKTNURBSCurve> copy(new TKTNURBSCurve(curve));
  if (t1 < t2) {
    copy->TrimTo(t1, t2);
  } else {
    copy->TrimTo(t2, t1);
    copy->Reverse();
  }
  Append(copy.release());
}

// Moves the last control point onto the first and evens out their weights. A curve of one span is
// left alone, since it would collapse.
void TKTNCurveFormer::CloseCurve(bool) {
  if (!FCurve || FCurve->SpanCount() <= 1) return;
  const int32_t n = FCurve->SpanCount();
  if (FCurve->Rational() && FCurve->GetWeight(n) != FCurve->GetWeight(0))
    FCurve->SetWeight(n, static_cast<float>(FCurve->GetWeight(0)));
  TKTPointD3 first;
  FCurve->GetControlPoint(0, first);
  FCurve->SetVertex(n, first);
}

TKTCurve* TKTNCurveFormer::Finish(bool closed) {
  if (!FCurve) return nullptr;
  if (FCurve->SpanCount() < 1) {
    FreeMapper(FCurve);
    FCurve = nullptr;
    return nullptr;
  }
  TKTPointD3 first, end;
  FCurve->GetControlPoint(0, first);
  FCurve->GetControlPoint(FCurve->SpanCount(), end);
  // The tolerance grows with the size of the coordinates. Ends further apart get a closing line if
  // wanted; nearer ones are snapped together, or, with a single span, the curve is dropped and
  // null returned.
  const double e = KtEps6 * std::max(PointD3MaxAbs(first), PointD3MaxAbs(end));
  const double d = FCurve->Dimension() >= 3 ? PointDist(first, end) : PointDist(NurbsFormerPlan(first), NurbsFormerPlan(end));
  if (d >= e) {
    if (closed && !FCurve->IsClosed()) LineTo(first);
  } else if (FCurve->SpanCount() < 2) {
    FreeMapper(FCurve);
    FCurve = nullptr;
    return nullptr;
  } else {
    CloseCurve(true);
  }
  // Ownership passes to the caller, and the next piece starts a new curve.
  TKTCurve* result = FCurve;
  FCurve = nullptr;
  return result;
}

void TKTNCurveFormer::ArcToRadius(const TKTPointD3& p, bool side, double r) {
  if (std::fabs(r) < 1e-12) return;
  TKTPointD3 s3;
  EndPoint(0, s3);
  const TKTPointD2 s = NurbsFormerPlan(s3), q = NurbsFormerPlan(p);
  const double e = KtEps6 * std::max(PointD2MaxAbs(s), PointD2MaxAbs(q));
  const double h = PointDist(s, q) / 2;
  // No circle of this radius reaches both points if half their distance exceeds it, and points too
  // close together define none. These returns come before Event7, so no Event8 is owed.
  if (std::fabs(r) + e < h || h < LengthTol) return;
  const TKTPointD2 a = side ? s : q, b = side ? q : s;
  const TKTPointD2 u = VecNormalize(VecSub(b, a));
  TKTPointD2 c;
  // The centre lies on the chord's perpendicular bisector, and side picks which half. From (0, 0)
  // to (6, 0) with r = 5, h is 3 and the centre sits 4 away from (3, 0). When r barely differs
  // from h the centre is put on the chord itself, which also avoids the root of a negative number.
  if (std::fabs(r) - h >= LengthTol)
    c = VecAdd(VecScale(VecAdd(s, q), 0.5), VecScale(PerpLeft(u), std::sqrt(r * r - h * h)));
  else
    c = VecAdd(a, VecScale(u, std::min(std::fabs(r), h)));
  Event7(1, c.x, c.y, r);
  const double a1 = TKTBezierCurve::PolarAngle(VecSub(s, c)), a2 = TKTBezierCurve::PolarAngle(VecSub(q, c));
  // The sign of r gives the direction. Angles 3 and 1 with positive r give -2, which becomes about
  // 4.28 after adding a full turn.
  double sweep = r > 0 ? a2 - a1 : a1 - a2;
  if (sweep <= 0) sweep += KtTwoPi;
  // One piece per started quarter turn, so 4.28 takes three. The small margin keeps a rounding
  // error from adding a needless piece.
  const int32_t pieces = sweep <= KtPi / 2 + 1e-12 ? 1 : sweep <= KtPi + 1e-12 ? 2 : sweep <= 3 * KtPi / 2 + 1e-12 ? 3 : 4;
  const double radius = PointDist(s, c), turn = r > 0 ? KtPi / 2 : -KtPi / 2;
  TKTPointD2 from = s;
  for (int32_t k = 1; k <= pieces; ++k) {
    const double angle = a1 + k * turn;
    // The last piece ends on q itself, not on a computed point, so no rounding error is left at
    // the end.
    const TKTPointD2 to = k < pieces ? TKTPointD2{c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)} : q;
    if (!PointsEqual(from, to) && !PointsEqual(from, c) && !PointsEqual(to, c))
      AppendBezier(TKTBezierCurve::CreateArc(from, to, c), p.z);
    from = to;
  }
  Event8();
}

// Draws the arc from a to b as a rational quadratic whose middle control point k is where the end
// tangents meet. The radius is taken from a and c. Arcs of half a turn or more must be split by
// the caller, because their tangents do not meet on the right side.
void TKTNCurveFormer::EmitArc(const TKTPointD2& a, const TKTPointD2& b, const TKTPointD2& c, double r, double z,
                              int32_t depth) {
  const TKTPointD2 ua = VecSub(a, c), ub = VecSub(b, c);
  const double radius = VecLength(ua);
  TKTPointD2 k;
  if (radius == 0 || !TKTBezierCurve::MeetLines(a, VecAdd(a, PerpLeft(ua)), b, VecAdd(b, PerpLeft(ub)), k)) return;
  // In mode 1 an arc is halved once k lies two radii or more from the centre, which is from 120
  // degrees up. Mode 2 draws nothing: it stores the first k in ArcStart, and a k beyond MiterLimit
  // sets MiterCount to 2 instead.
  const double limit = ArcMode == 1 ? radius : ArcMode == 2 ? MiterLimit : 1e300;
  if (PointDist(k, c) - radius >= limit && depth < kMaxArcDepth) {
    if (ArcMode == 2) {
      MiterCount = 2;
      return;
    }
    const TKTPointD2 mid = VecAdd(c, VecScale(VecNormalize(VecAdd(ua, ub)), radius));
    EmitArc(a, mid, c, r, z, depth + 1);
    EmitArc(mid, b, c, r, z, depth + 1);
    return;
  }
  if (ArcMode == 2) {
    if (++MiterCount == 1) ArcStart = {k.x, k.y, z};
    return;
  }
  // Rounding could push the cosine outside -1 .. 1 and make the root below fail.
  const double cosTheta = std::clamp(Dot(ua, ub) / (radius * VecLength(ub)), -1.0, 1.0);
  auto* piece = new TKTBezierCurve(2, 2, true);
  piece->SetControlPoint(0, {a.x, a.y, 0});
  piece->SetControlPoint(1, {k.x, k.y, 0});
  piece->SetControlPoint(2, {b.x, b.y, 0});
  piece->SetWeight(0, 1);
  // The middle weight is the cosine of half the sweep: a quarter turn has cosTheta 0 and weight
  // about 0.7071.
  piece->SetWeight(1, static_cast<float>(std::sqrt((1 + cosTheta) / 2)));
  piece->SetWeight(2, 1);
  AppendBezier(piece, z);
}

// Expects ArcStart and ArcMode to be set. The sign of r gives the direction, and coinciding ends
// draw nothing.
void TKTNCurveFormer::ArcAroundFromStart(const TKTPointD2& c, const TKTPointD3& p, double r) {
  const TKTPointD2 a = NurbsFormerPlan(ArcStart), b = NurbsFormerPlan(p);
  if (PointsEqual(a, b)) return;
  if (ArcMode != 2) Event7(1, c.x, c.y, r);
  const TKTPointD2 u1 = VecSub(a, c), u2 = VecSub(b, c);
  // The cross product is near zero for both a half turn and no turn; the dot product below tells
  // them apart. Otherwise a sign equal to that of r means less than half a turn, drawn in one
  // call.
  const double k = Cross(u1, u2) / (r * r);
  const double z = FDim == 3 ? p.z : 0;
  if (std::fabs(k) < 1e-7) {
    if (Dot(u1, u2) < 0) {
      const TKTPointD2 m = VecAdd(c, r > 0 ? PerpLeft(u1) : PerpRight(u1));
      EmitArc(a, m, c, r, z, 0);
      EmitArc(m, b, c, r, z, 0);
    }
  } else if ((k > 0) == (r > 0)) {
    EmitArc(a, b, c, r, z, 0);
  } else {
    // More than half a turn: the middle lies opposite the bisector of the two radii. Around the
    // origin from (1, 0) to (0, -1) with r = 1, m is about (-0.707, 0.707), giving two arcs of 135
    // degrees.
    const TKTPointD2 m = VecSub(c, VecScale(VecNormalize(VecAdd(u1, u2)), VecLength(u1)));
    EmitArc(a, m, c, r, z, 0);
    EmitArc(m, b, c, r, z, 0);
  }
  // Bridges what is left to p, for instance when the ends nearly coincide and no arc was drawn; if
  // p is already reached, nothing is added.
  if (ArcMode == 1) LineTo(p);
  if (ArcMode != 2) Event8();
}

void TKTNCurveFormer::ArcAroundCentre(const TKTPointD2& c, const TKTPointD3& p, double r) {
  ArcMode = 1;
  // Must come first, because the arc code starts from ArcStart and not from the curve's end.
  EndPoint(0, ArcStart);
  ArcAroundFromStart(c, p, r);
}

void TKTNCurveFormer::ArcTo(const TKTPointD2& c, const TKTPointD3& p, double r) { ArcAroundCentre(c, p, r); }

void TKTNCurveFormer::ArcTo2(const TKTPointD2& c, const TKTPointD3& p, double r) {
  TKTPointD3 e;
  EndPoint(0, e);
  // Equal ends mean a full circle here, which ArcAroundCentre alone would skip. It goes through
  // the opposite point first: with centre (0, 0) and p = (1, 0) that is (-1, 0), so two half turns
  // are drawn.
  if (PointsEqual(NurbsFormerPlan(e), NurbsFormerPlan(p))) {
    const TKTPointD3 q{2 * c.x - p.x, 2 * c.y - p.y, p.z};
    ArcAroundCentre(c, q, r);
  }
  ArcAroundCentre(c, p, r);
}

void TKTNCurveFormer::ArcTo3() { throw ENurbsException(nurbs_text::kFormerArcTo3); }

// The source stays unchanged and the caller owns the copy; a null or non-NURBS curve gives null.
TKTCurve* TKTNCurveFormer::TransformedCopy(TKTCurve* curve, const TMat3& m) {
  if (!dynamic_cast<TKTNURBSCurve*>(curve)) return nullptr;
  auto* copy = new TKTNURBSCurve(curve);
  copy->Transform2D(m);
  return copy;
}

TKTCurve* TKTNCurveFormer::CreateRectangle(const TKTPointD2& p1, const TKTPointD2& p2) {
  return TKTNURBSCurve::CreateRectangle(p1, p2);
}

}  // namespace kv
