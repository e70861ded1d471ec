// The NURBS former's offsets: whole offset curves, the offset run along the former's
// evaluator, approximated offsets of general spans, and the distance test.
#include <algorithm>
#include <cmath>
#include <memory>

#include "geometry/curves/bezier_curve.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/nurbs_approximator.h"
#include "geometry/curves/nurbs_curve.h"
#include "geometry/curves/nurbs_evaluator.h"
#include "geometry/curves/nurbs_former.h"
#include "geometry/curves/owned_mapper.h"
#include "geometry/curves/vector_math.h"

namespace kv {

namespace {

// Polylines of more parameter units than this are fitted in windows of it.
constexpr double kFitWindow = 70;
// A last window shorter than this joins the one before it.
constexpr double kShortestWindow = 21;

TKTPointD2 NurbsOffsetsPlan(const TKTPointD3& p) { return {p.x, p.y}; }
// Turning the tangent a quarter clockwise gives the right-hand normal: travel along (0, 1) has its
// right at (1, 0). A positive d therefore moves a point to the right.
TKTPointD2 NurbsOffsetsRightOf(const TKTPointD3& t) { return VecNormalize(TKTPointD2{t.y, -t.x}); }
TKTPointD3 NurbsOffsetsMoved(const TKTPointD2& a, const TKTPointD2& n, double d) { return {a.x + d * n.x, a.y + d * n.y, 0}; }

// The offset of one span: its kind (1 straight, 2 circular, 3 other), ends and their normals,
// the moved ends R and Q, the arc's centre and signed radius, the approximated piece.
struct TSpanOffset {
  int32_t kind = 0;
  TKTPointD2 a{0, 0}, b{0, 0}, na{0, 0}, nb{0, 0}, centre{0, 0};
  TKTPointD3 r{0, 0, 0}, q{0, 0, 0};
  double rho = 0;
  Owned<TKTNURBSCurve> piece;
};

}  // namespace

TKTNURBSCurve* TKTNCurveFormer::ApproximatedOffset(TKTNURBSCurve& curve, double t1, double t2, double d) {
  if (t1 == t2) return nullptr;
  Owned<TKTApproximator> approximator(new TKTApproximator());
  approximator->SetCurve(&curve);
  approximator->SetTolerance(Precision);
  // The tolerance is split between two approximations whose errors add up: with FTolerance 0.1 the
  // polyline may stray by 0.01 and the fit by 0.09, or by 0.04 and 0.06 when the curve has 20
  // spans or more and the range is not short.
  const double polylineTol = curve.SpanCount() < 20 || t2 - t1 < FTolerance ? 0.1 * FTolerance : 0.4 * FTolerance;
  approximator->SetTolerance(polylineTol);
  // The polyline runs on the side of d: to the right for d > 0, to the left for d < 0.
  Owned<TKTIntCurve> polyline(approximator->ToPolyline(t1, t2, d));
  if (!polyline || polyline->SpanCount() < 1) return nullptr;
  Owned<TKTNURBSCurve> chords(new TKTNURBSCurve(polyline.get()));
  const int32_t spans = polyline->SpanCount();
  if (d < 0 || spans <= 9) return chords.release();
  approximator->SetTolerance(FTolerance - polylineTol);
  const int32_t degree = spans > 4 ? 3 : 2;
  // About two control points for seven parameter units, but no fewer than the degree: 70 units
  // give 20, and 30 units give 60 / 7, rounded to 9.
  auto controls = [degree](double units) { return std::max(degree, static_cast<int32_t>(std::lround(2 * units / 7))); };
  // A fit that does not hold its tolerance gives way to the chords it was made from.
  auto fit = [&](double from, double to) -> TKTNURBSCurve* {
    TKTNURBSCurve* piece = approximator->FitPiece(polyline.get(), degree, from, to, controls(to - from));
    if (piece && approximator->LastFitHeld) return piece;
    if (piece) FreeMapper(piece);
    return nullptr;
  };
  const double range = polyline->ParamMax() - polyline->ParamMin();
  if (range <= kFitWindow) {
    TKTNURBSCurve* piece = fit(polyline->ParamMin(), polyline->ParamMax());
    return piece ? piece : chords.release();
  }
  Owned<TKTNCurveFormer> windows(new TKTNCurveFormer());
  windows->SetTolerance(1e300);
  windows->NewCurve();
  for (double from = polyline->ParamMin(); from < polyline->ParamMax();) {
    double to = from + kFitWindow;
    // A range of 160 is fitted as 0 to 70 and 70 to 160: a second window ending at 140 would leave
    // 20 units, too few for a window of their own. A window can so grow to just under 91 units.
    if (polyline->ParamMax() - to < kShortestWindow) to = polyline->ParamMax();
    // A window without a fit is still covered, by the chords of the same range, because the next
    // window is joined to the end of this one.
    if (TKTNURBSCurve* piece = fit(from, to))
      windows->AddCurve(piece);
    else
      windows->AddCurvePart(polyline.get(), from, to);
    from = to;
  }
  return static_cast<TKTNURBSCurve*>(windows->Finish(polyline->IsClosed()));
}

void TKTNCurveFormer::CornerJoin(const TKTPointD3& r, const TKTPointD2& v, const TKTPointD2& nPrev,
                                 const TKTPointD2& nNext, double d) {
  TKTPointD3 e;
  EndPoint(0, e);
  if (PointsEqual(NurbsOffsetsPlan(e), NurbsOffsetsPlan(r))) return;
  const double eps = KtEps6 * std::max(PointD3MaxAbs(e), PointD3MaxAbs(r));
  // A positive cross product of the normals is a left turn, where the right-hand offset runs on
  // the outside and leaves a gap: travel along +x then +y has normals (0, -1) and (1, 0), product
  // 1. An arc of radius d about the vertex fills it; on other turns, or when the gap is
  // negligible, a straight line joins the ends.
  if (Cross(nPrev, nNext) > 0 && d > 0 && d > eps && PointDist(NurbsOffsetsPlan(e), NurbsOffsetsPlan(r)) > eps) {
    ArcMode = 1;
    ArcStart = e;
    ArcAroundFromStart(v, r, d);
  } else {
    LineTo(r);
  }
}

TKTCurve* TKTNCurveFormer::Offset(TKTCurve* curve, bool closed, double d) {
  auto* source = dynamic_cast<TKTNURBSCurve*>(curve);
  if (!source) throw ENurbsException(nurbs_text::kFormerExpectedNurbsCurve);
  closed = closed && source->IsClosed();
  NewCurve();
  Owned<TKTNCurveEvaluator> walker(new TKTNCurveEvaluator());
  walker->SetTolerance(Precision);
  walker->SetCurve(source);
  if (!walker->Curve()) return Finish(false);

  TSpanOffset first, prev;
  bool started = false;
  // Joins the previous span's offset end to this span's start R around the vertex between.
  auto join = [&](const TSpanOffset& before, const TSpanOffset& after) {
    if (before.kind == 1 && after.kind == 1) {
      // Mode 2 draws nothing: it looks for the miter corner and answers through MiterCount and
      // ArcStart. ArcMode has to be 1 again before the next arc is drawn.
      ArcMode = 2;
      ArcStart = before.q;
      MiterCount = 0;
      ArcAroundFromStart(after.a, after.r, d);
      ArcMode = 1;
      if (MiterCount == 0) {
        LineTo(before.q);
      } else if (MiterCount == 1) {
        // The corner stands in for both q and the next span's r, so the held-back line is drawn
        // straight to it.
        const TKTPointD3 corner = ArcStart;
        LineTo(corner);
      } else {
        // With d = 1 and a square left turn at (10, 0) the corner (11, -1) lies 1.41 from the
        // vertex, too far beyond the circle for a MiterLimit of 0.1: the line stops at q (10, -1)
        // and an arc runs to r (11, 0).
        LineTo(before.q);
        CornerJoin(after.r, after.a, before.nb, after.na, d);
      }
      return;
    }
    // The line of a straight span is held back until its successor is known, because a miter
    // corner may move its end. Arcs and approximated pieces are already drawn up to q at this
    // point.
    if (before.kind == 1) LineTo(before.q);
    CornerJoin(after.r, after.a, before.nb, after.na, d);
  };

  for (;;) {
    TSpanOffset cur;
    TKTBezierCurve* span = walker->CurrentSpanBezier();
    const double t1 = walker->SpanStartParam(), t2 = walker->SpanEndParam();
    TKTPointD3 p0, pn, centre;
    if (span->IsStraight2D(p0, pn, FTolerance)) {
      cur.kind = 1;
      cur.a = NurbsOffsetsPlan(p0);
      cur.b = NurbsOffsetsPlan(pn);
      cur.na = cur.nb = VecNormalize(TKTPointD2{pn.y - p0.y, p0.x - pn.x});
    } else if (span->IsCircularArc(p0, pn, centre, cur.rho)) {
      cur.kind = 2;
      cur.a = NurbsOffsetsPlan(p0);
      cur.b = NurbsOffsetsPlan(pn);
      cur.centre = NurbsOffsetsPlan(centre);
      cur.na = VecNormalize(VecSub(cur.a, cur.centre));
      cur.nb = VecNormalize(VecSub(cur.b, cur.centre));
      // A negative rho is a clockwise arc, whose right-hand side faces the centre, so the radial
      // normals are turned round.
      if (cur.rho < 0) {
        cur.na = VecNegate(cur.na);
        cur.nb = VecNegate(cur.nb);
      }
    } else {
      if (span->Degree() < 2) {
        // No legs to take normals from: the walk stops and gives nothing.
        FreeMapper(FCurve);
        FCurve = nullptr;
        return nullptr;
      }
      cur.kind = 3;
      cur.a = NurbsOffsetsPlan(p0);
      cur.b = NurbsOffsetsPlan(pn);
      TKTPointD3 ta, tb;
      // Each tangent is taken from inside the span, from the right at t1 and from the left at t2,
      // since the neighbouring span may have another direction at the knot.
      source->UnitTangent(true, ta, t1);
      source->UnitTangent(false, tb, t2);
      cur.na = NurbsOffsetsRightOf(ta);
      cur.nb = NurbsOffsetsRightOf(tb);
      cur.piece.reset(ApproximatedOffset(*source, t1, t2, d));
    }
    cur.r = NurbsOffsetsMoved(cur.a, cur.na, d);
    cur.q = NurbsOffsetsMoved(cur.b, cur.nb, d);
    // The approximated piece ends only near the true offset; pinning its ends to r and q makes it
    // meet the joins on either side.
    if (cur.piece) {
      cur.piece->SetVertex(0, cur.r);
      cur.piece->SetVertex(cur.piece->SpanCount(), cur.q);
    }

    if (!started) {
      AddPoint(cur.r);
      started = true;
      // These four fields are all that join reads of the span after the vertex, so they are enough
      // to close the curve later.
      first.kind = cur.kind;
      first.a = cur.a;
      first.na = cur.na;
      first.r = cur.r;
    } else {
      join(prev, cur);
    }
    if (cur.kind == 2) {
      // The offset widens a counter-clockwise arc and narrows a clockwise one: with d = 1, rho 5
      // becomes 6 and rho -5 becomes -4.
      const double radius = cur.rho >= 0 ? cur.rho + d : -(std::fabs(cur.rho) - d);
      const double eps = KtEps6 * std::max(PointD3MaxAbs(cur.r), PointD3MaxAbs(cur.q));
      if (std::fabs(radius) > eps && PointDist(NurbsOffsetsPlan(cur.r), NurbsOffsetsPlan(cur.q)) > eps) {
        ArcMode = 1;
        EndPoint(0, ArcStart);
        ArcAroundFromStart(cur.centre, cur.q, radius);
      } else {
        LineTo(cur.q);
      }
    } else if (cur.kind == 3) {
      if (cur.piece)
        Append(cur.piece.release());
      else
        LineTo(cur.q);
    }
    prev = std::move(cur);
    if (walker->IsLastSpan()) break;
    walker->Next();
  }

  if (closed) {
    TKTPointD3 start;
    FCurve->GetControlPoint(0, start);
    join(prev, first);
    // A miter corner at the closing vertex moves the start onto it: the first straight
    // offset runs on from there.
    TKTPointD3 end;
    EndPoint(0, end);
    if (prev.kind == 1 && first.kind == 1 && FCurve->SpanCount() >= 1 && !PointsEqual(NurbsOffsetsPlan(end), NurbsOffsetsPlan(start)))
      FCurve->SetVertex(0, end);
    CloseCurve(true);
  } else if (prev.kind == 1) {
    // No join follows the last span of an open curve, so its held-back line is drawn here.
    LineTo(prev.q);
  }
  return Finish(closed);
}

TKTCurve* TKTNCurveFormer::OffsetCurve(TKTCurve* curve, double d) {
  return Offset(curve, curve && curve->IsClosed(), d);
}

int32_t TKTNCurveFormer::OffsetRun(double d, double t) {
  auto* walker = static_cast<TKTNCurveEvaluator*>(Evaluator());
  TKTNURBSCurve* source = walker->NurbsCurve();
  if (!source || walker->SpanIndex() < 0 || t == walker->Param()) return 0;
  for (;;) {
    const double from = walker->Param();
    const double to = std::min(walker->SpanEndParam(), t);
    TKTBezierCurve* span = walker->CurrentSpanBezier();
    // OffsetPoint is given no parameter, so the walker has to stand at the end of the step first.
    // It stays there, and the next run goes on from that place.
    walker->SetSpanParam(to);
    TKTPointD3 point, p0, pn, centre;
    OffsetPoint(point, d);
    double rho = 0;
    if (span->IsStraight2D(p0, pn, FTolerance)) {
      LineTo(point);
    } else if (span->IsCircularArc(p0, pn, centre, rho)) {
      const double radius = rho + d;
      // A clockwise arc whose radius changes sign has shrunk past its centre: rho -5 with d = 6
      // gives 1, and a line is drawn instead.
      if (std::fabs(radius) >= KtEps6 * PointD3MaxAbs(centre) && (rho > 0 || radius < 0))
        ArcAroundCentre(NurbsOffsetsPlan(centre), point, radius);
      else
        LineTo(point);
    } else if (span->Degree() >= 2) {
      if (TKTNURBSCurve* piece = ApproximatedOffset(*source, from, to, d)) {
        piece->SetVertex(piece->SpanCount(), point);
        Append(piece);
      } else {
        LineTo(point);
      }
    } else {
      return walker->SpanNo() - 1;
    }
    if (to >= t || walker->IsLastSpan()) return 0;
    walker->Next();
    AddOffsetCorner(false, d);
  }
}

bool TKTNCurveFormer::IsNearerThan(TKTCurve* curve, const TKTPointD2& p, double d) {
  auto* source = dynamic_cast<TKTNURBSCurve*>(curve);
  if (!source) throw ENurbsException(nurbs_text::kFormerExpectedNurbsCurve);
  const double t = source->NearestParamIn({p.x, p.y, 0}, source->ParamMin(), source->ParamMax());
  if (t < 0) return false;
  TKTPointD3 q;
  source->PointAt(q, t);
  const double nearest = std::hypot(q.x - p.x, q.y - p.y);
  // With FTolerance 0.1 the point must be closer than d by more than 0.15, so for d = 1 nearer
  // than 0.85. The relative term takes over when the sizes involved pass about 150000.
  const double tol = std::max(1.5 * FTolerance, (std::fabs(d) + source->BoundingBox().MaxAbsCoord()) * 1e-6);
  return d - nearest > tol;
}

}  // namespace kv
