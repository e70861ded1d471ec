// The polyline former's offsets: spans moved sideways by a signed distance and the corners
// between them joined by arcs, meeting points, chamfers or trims.
//
// A corner is an outer one when the source turns away from the side of the offset (a left turn
// for d > 0, a right turn for d < 0) and an inner one otherwise, so offsets to the left round
// and trim the same corners that offsets to the right of the reversed source do.
#include <cmath>
#include <stdexcept>

#include "geometry/curves/icrv_evaluator.h"
#include "geometry/curves/icurve_former.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/polyline_messages.h"
#include "geometry/curves/vector_math.h"

namespace kv {

namespace {

TKTPointD2 IOffsetsPlan(const TKTPointD3& p) { return {p.x, p.y}; }

int IOffsetsSign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// p moved by d along the right-hand normal of the unit plan tangent t, in singles.
TKTPointD3 IOffsetsMoved(const TKTPointD3& p, const TKTPointD2& t, double d) {
  TKTPointD3 q;
  // Positive d moves to the right of t: with t = (1, 0) and d = 2 the point (5, 5) goes to (5, 3).
  PointD3ToSinglePrecision({p.x + d * t.y, p.y - d * t.x, p.z}, q);
  return q;
}

// The unit plan direction of span i (vertex i - 1 to vertex i); false for a span without plan
// length.
bool SpanDirection(TKTIntCurve& curve, int32_t i, TKTPointD2& t) {
  const TKTPointS2 a = curve.PlanVertex(i - 1), b = curve.PlanVertex(i);
  const TKTPointD2 d{static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y};
  const double len = std::hypot(d.x, d.y);
  // t keeps its old value on failure, so OffsetRun can pass one variable span after span until a
  // span has length.
  if (len <= 1e-9) return false;
  t = VecScale(d, 1 / len);
  return true;
}

TKTIntCurve& PolylineSource(TKTCurve* curve) {
  auto* polyline = dynamic_cast<TKTIntCurve*>(curve);
  if (!polyline) throw std::runtime_error(polyline_text::kFormerExpectsPolyline);
  return *polyline;
}

// The inner-corner trim: where the current moved span o1 -> o2 crosses the corner's bisector,
// provided that lies within the previous moved span p1 -> p2.
bool InnerTrim(const TKTPointD2& tPrev, const TKTPointD2& t, const TKTPointD2& s, const TKTPointD2& o1,
               const TKTPointD2& o2, const TKTPointD2& p1, const TKTPointD2& p2, TKTPointD2& x, double& r) {
  // n is normal to the bisector, so the sign of a dot product with it tells the side. Towards a
  // reversal tPrev + t shrinks to nothing, so from a right angle on the difference, turned a
  // quarter, gives the same line: tPrev = (1, 0) and t = (0, 1) yield (-1, -1). A flipped n leaves
  // r unchanged.
  const TKTPointD2 n = Dot(tPrev, t) > 0 ? VecAdd(tPrev, t) : TKTPointD2{tPrev.y - t.y, t.x - tPrev.x};
  const double a = Dot(VecSub(o1, s), n), b = Dot(VecSub(o2, s), n);
  // r is the fraction of o1 -> o2 at which the bisector is met: a = -1 and b = 3 give 0.25. Equal
  // signs mean that the span stays on one side.
  if (a == 0)
    r = 0;
  else if (b == 0)
    r = 1;
  else if ((a < 0) != (b < 0))
    r = a / (a - b);
  else
    return false;
  x = VecAdd(o1, VecScale(VecSub(o2, o1), r));
  return Dot(VecSub(x, p1), tPrev) >= 0 && Dot(VecSub(x, p2), tPrev) <= 0;
}

// Where the lines through p along u and through q along v meet; false when they are parallel.
bool LinesMeet(const TKTPointD2& p, const TKTPointD2& u, const TKTPointD2& q, const TKTPointD2& v, TKTPointD2& x) {
  // For unit directions det is the sine of the angle between the lines; x stays unset when it is
  // too small to divide by.
  const double det = Cross(u, v);
  if (std::fabs(det) < 1e-12) return false;
  x = VecAdd(p, VecScale(u, Cross(VecSub(q, p), v) / det));
  return true;
}

}  // namespace

void TKTICurveFormer::Event9(int32_t, double, double) {}

// Chooses how a corner is filled: -1 for no join (inner or straight on), 1 for an arc about s, 2
// for the point q1, 3 for q1 and q2.
int32_t TKTICurveFormer::OffsetCornerCode(const TKTMovedSpan& prev, const TKTMovedSpan& cur, const TKTPointD2& s,
                                          double d, TKTPointD2& q1, TKTPointD2& q2) {
  const TKTPointD2 v = VecSub(prev.o2, s), w = VecSub(cur.o1, s);
  const double cross = Cross(v, w);
  int32_t code;
  // Both arms are about |d| long, so the quotient is the sine of the turn. Near zero the path runs
  // straight on or doubles back, and the dot product tells which; a reversal counts as outer. For
  // d == 0 the quotient is infinite or NaN, the test fails and the code ends as -1.
  if (std::fabs(cross) / (d * d) < 1e-4)
    code = Dot(v, w) >= 0 ? -1 : 1;
  else
    code = cross * IOffsetsSign(d) > 0 ? 1 : -1;
  if (code != 1) return code;
  if (JoinMode == 1) {
    const int32_t points = SharpJoinPoints(s, prev.o2, cur.o1, prev.t, cur.t, d, q1, q2);
    // When no sharp point is found the code is 1, so the corner falls back to an arc.
    return points + 1;
  }
  if (!LinesMeet(prev.o2, prev.t, cur.o1, cur.t, q1)) return 1;
  if (JoinMode == 2) return 2;
  // The meeting point replaces an arc while it overshoots the radius by less than FTolerance. At d
  // = 10 a turn of 10 degrees overshoots by about 0.04, a right angle by about 4.14.
  return PointDist(q1, s) - std::fabs(d) < FTolerance ? 2 : 1;
}

// Joins the previous moved span to the current one at the source vertex s (source parameter
// ts); answers whether o2 is to take o1's place.
bool TKTICurveFormer::JoinMovedSpans(const TKTMovedSpan& prev, TKTMovedSpan& cur, const TKTPointD3& s, double ts,
                                     double d, double spanLength) {
  TKTPointD2 q1, q2;
  const int32_t code = OffsetCornerCode(prev, cur, IOffsetsPlan(s), d, q1, q2);
  bool replaceO1 = false;
  switch (code) {
    case -1: {
      TKTPointD2 x;
      double r;
      if (FOption && InnerTrim(prev.t, cur.t, IOffsetsPlan(s), cur.o1, cur.o2, prev.o1, prev.o2, x, r)) {
        const TKTPointD3 x3{x.x, x.y, cur.z1};
        AddPointEx(x3, true);
        // The next corner tests its trim against this span, so its start has to be the trimmed
        // one.
        cur.o1 = x;
        // r is scaled to source parameters: ts = 2, r = 0.25 and a whole span give 2.25.
        Event5(ts + r * spanLength);
        Event9(1, d, Dot(prev.t, cur.t));
        return false;
      }
      const TKTPointD3 o1{cur.o1.x, cur.o1.y, cur.z1};
      if (IsAheadLeft(o1)) AddPointEx(o1, false);
      break;
    }
    case 1:
      ArcTo(IOffsetsPlan(s), {cur.o1.x, cur.o1.y, cur.z1}, d);
      break;
    case 2:
    case 3: {
      AddPointEx({q1.x, q1.y, cur.z1}, true);
      if (code == 3) AddPointEx({q2.x, q2.y, cur.z1}, false);
      const int32_t before = FCurve->SpanCount();
      AddPointEx({cur.o1.x, cur.o1.y, cur.z1}, false);
      // o1 is added for the time being and o2 then takes its place. If AddPointEx did not add it,
      // nothing may be replaced, or o2 would overwrite the join point.
      replaceO1 = FCurve->SpanCount() == before + 1;
      break;
    }
    default:
      break;
  }
  Event5(ts);
  return replaceO1;
}

void TKTICurveFormer::OffsetPart(TKTCurve* source, bool force, double t1, double t2, double d) {
  if (!source || t1 == t2) return;
  TKTIntCurve& src = PolylineSource(source);
  const bool joinEnds = FOffsetCloses && src.IsClosed() && t1 == src.ParamMin() && t2 == src.ParamMax();
  Event6(source);
  // Span i covers the parameters i - 1 to i. For t1 = 0.5 and t2 = 2.5 the spans are 1 to 3, cut
  // to 0.5..1, 1..2 and 2..2.5.
  const int32_t firstSpan = static_cast<int32_t>(t1) + 1;
  const int32_t lastSpan = std::min(static_cast<int32_t>(std::ceil(t2)), src.SpanCount());
  bool any = false;
  for (int32_t i = firstSpan; i <= lastSpan && !any; ++i) {
    TKTPointD2 t;
    any = SpanDirection(src, i, t);
  }
  if (!any) throw std::runtime_error(polyline_text::kDegeneratesToPoint);

  TKTMovedSpan prev, first;
  bool havePrev = false;
  for (int32_t i = firstSpan; i <= lastSpan; ++i) {
    TKTMovedSpan cur;
    // prev stays as it was, so the next corner is formed between the neighbouring spans that do
    // have a direction.
    if (!SpanDirection(src, i, cur.t)) continue;
    const double s0 = std::max(t1, static_cast<double>(i - 1)), s1 = std::min(t2, static_cast<double>(i));
    TKTPointD3 s, e;
    src.PointAt(s, s0);
    src.PointAt(e, s1);
    const TKTPointD3 o1 = IOffsetsMoved(s, cur.t, d), o2 = IOffsetsMoved(e, cur.t, d);
    cur.o1 = IOffsetsPlan(o1);
    cur.o2 = IOffsetsPlan(o2);
    cur.z1 = o1.z;
    bool replaceO1 = false;
    if (!havePrev) {
      // On a curve already under way the moved start is not added, and the part goes on from the
      // existing end to o2.
      if (!FCurve || FCurve->SpanCount() < 0) AddPointEx(o1, force);
      Event5(t1);
      first = cur;
    } else {
      replaceO1 = JoinMovedSpans(prev, cur, s, s0, d, s1 - s0);
    }
    AddPointEx(o2, replaceO1);
    Event5(s1);
    prev = cur;
    havePrev = true;
  }
  if (!joinEnds || !FCurve || FCurve->SpanCount() < 1) return;

  // The ends of a closed source: the corner at its closing vertex.
  Event5(t1);
  TKTPointD3 e;
  src.GetVertex(src.SpanCount(), e);
  const TKTPointD3 start{first.o1.x, first.o1.y, first.z1};
  TKTPointD2 q1, q2;
  // At the seam the last moved span acts as the previous one and the first as the current one.
  const int32_t code = OffsetCornerCode(prev, first, IOffsetsPlan(e), d, q1, q2);
  bool forced = false;
  TKTPointD2 x;
  double r;
  switch (code) {
    case -1:
      // The seam is trimmed as every other inner corner, at both ends of the curve.
      if (FOption && InnerTrim(prev.t, first.t, IOffsetsPlan(e), first.o1, first.o2, prev.o1, prev.o2, x, r)) {
        const TKTPointD3 x3{x.x, x.y, first.z1};
        AddPointEx(x3, true);
        // Vertex 0 still holds the untrimmed start, so it has to move to the trim point along with
        // the end.
        FCurve->SetVertex(0, x3);
        Event9(1, d, Dot(prev.t, first.t));
      } else if (IsClosedLeft()) {
        AddPointEx(start, false);
      }
      break;
    case 1:
      ArcTo(IOffsetsPlan(e), start, d);
      break;
    case 2:
    case 3:
      AddPointEx({q1.x, q1.y, first.z1}, true);
      if (code == 3) AddPointEx({q2.x, q2.y, first.z1}, false);
      AddPointEx(start, false);
      forced = true;
      break;
    default:
      break;
  }
  Event5(t1);
  CloseCurve(forced);
}

TKTCurve* TKTICurveFormer::CleanOffset(TKTCurve* curve) {
  if (!curve) return nullptr;
  // The tolerance grows with the size of the coordinates. It is stored in a member because the
  // callback captures nothing and reaches it through self, so it must be set before FilterVertices
  // runs.
  FCleanTol = KtEps6 * curve->BoundingBox().MaxAbsCoord();
  return FilterVertices(
      curve,
      [](void* self, const TKTPointD2& in, const TKTPointD2& out) {
        const double tol = static_cast<TKTICurveFormer*>(self)->FCleanTol;
        return std::fabs(in.x) >= tol || std::fabs(in.y) >= tol || std::fabs(out.x) >= tol || std::fabs(out.y) >= tol;
      },
      this);
}

void TKTICurveFormer::DropCurve() {
  if (FCurve) FreeMapper(FCurve);
  FCurve = nullptr;
}

TKTCurve* TKTICurveFormer::OffsetCurve(TKTCurve* source, double d) {
  if (!source) return nullptr;
  NewCurve();
  try {
    OffsetPart(source, false, source->ParamMin(), source->ParamMax(), d);
  } catch (...) {
    // The half-built curve is freed and FCurve cleared before the exception goes on, so no
    // dangling pointer remains.
    DropCurve();
    throw;
  }
  return CleanOffset(Finish(true));
}

// Runs along the source and back again to form a closed loop, then offsets that loop. Since the
// way back has its sides swapped, one signed distance covers both sides of the source, and the
// reversals at its ends become outer corners.
TKTCurve* TKTICurveFormer::OutlineCurve(TKTCurve* source, double d) {
  if (!source) return nullptr;
  NewCurve();
  SetOption2(false);
  AddCurvePart(source, source->ParamMin(), source->ParamMax());
  AddCurvePart(source, source->ParamMax(), source->ParamMin());
  CloseCurve(false);
  SetOption2(true);
  // The loop is finished first because OffsetCurve starts a new curve. It stays owned here and is
  // freed on the normal path and on the throwing one.
  TKTCurve* loop = Finish(true);
  if (!loop) return nullptr;
  TKTCurve* result = nullptr;
  try {
    result = OffsetCurve(loop, d);
  } catch (...) {
    FreeMapper(loop);
    throw;
  }
  FreeMapper(loop);
  return result;
}

TKTCurve* TKTICurveFormer::OffsetOpen(TKTCurve* source, bool joinEnds, double d) {
  if (!source) return nullptr;
  // FOffsetCloses is switched for this call alone and put back on both ways out.
  const uint8_t closes = FOffsetCloses;
  NewCurve();
  FOffsetCloses = joinEnds;
  try {
    OffsetPart(source, false, source->ParamMin(), source->ParamMax(), d);
  } catch (...) {
    FOffsetCloses = closes;
    DropCurve();
    throw;
  }
  FOffsetCloses = closes;
  return Finish(false);
}

// Offsets from the evaluator's present parameter up to t and leaves the evaluator at the end
// reached. Answers -1 when there is no curve or the parameter is already past t, 1 when some mitre
// fell behind the point before it, and 0 otherwise.
int32_t TKTICurveFormer::OffsetRun(double d, double t) {
  TKTCurveEvaluator* ev = Evaluator();
  TKTCurve* curve = ev->Curve();
  if (!curve || ev->Param() > t) return -1;
  TKTIntCurve& src = PolylineSource(curve);
  const double end = std::min(t, src.ParamMax());
  const double start = ev->Param();
  TKTPointD3 p;
  OffsetPoint(p, d);
  AddPoint(p);
  NotifyProgress(1, start);
  TKTPointD2 t1{0, 0};
  for (int32_t i = static_cast<int32_t>(start) + 1; i <= src.SpanCount() && !SpanDirection(src, i, t1); ++i) {
  }
  TKTPointD2 last = IOffsetsPlan(p);
  const int32_t result = OffsetCorners(src, d, start, end, t1, last);
  ev->SetParam(end);
  TKTPointD3 q;
  src.PointAt(q, end);
  // OffsetCorners has updated t1 to the last direction it met, which is the one that applies at
  // the end.
  AddPoint(IOffsetsMoved(q, t1, d));
  NotifyProgress(1, end);
  return result;
}

int32_t TKTICurveFormer::OffsetCorners(TKTIntCurve& src, double d, double start, double end, TKTPointD2& t1,
                                       TKTPointD2& last) {
  TKTCurveEvaluator* ev = Evaluator();
  const int sign = IOffsetsSign(d);
  int32_t result = 0;
  auto add = [&](const TKTPointD2& q, double z) {
    AddPoint({q.x, q.y, z});
    last = q;
  };
  for (int32_t k = static_cast<int32_t>(start) + 1; k < end; ++k) {
    ev->SetParam(k);
    TKTPointD3 q;
    ev->GetPoint(q);
    TKTPointD2 t2;
    if (!SpanDirection(src, k + 1, t2)) {
      add(IOffsetsPlan(IOffsetsMoved(q, t1, d)), q.z);
      NotifyProgress(1, k);
      continue;
    }
    double m = Cross(t1, t2) * sign, c = Dot(t1, t2);
    // Snapping m to zero sends a near reversal to the two-point branch below, where the vanishing
    // sum t1 + t2 is not normalized.
    if (std::fabs(m) <= 1e-5) m = 0;
    if (std::fabs(c) <= 1e-5) c = 0;
    if (m < 0 || c >= 0) {
      const TKTPointD2 n = VecNormalize(VecAdd(t1, t2));
      // The mitre lies d / cos(half the turn) from q. For d = 1, t1 = (1, 0) and t2 = (0, 1) at
      // the origin it is (1, -1), on both moved lines.
      const TKTPointD2 mitre = VecAdd(IOffsetsPlan(q), VecScale(TKTPointD2{n.y, -n.x}, d / Dot(n, t1)));
      if (PointDist(mitre, last) >= 1e-6) {
        // A mitre behind the last point means that the moved span has turned round, as happens
        // when it is too short for d.
        const bool back = Dot(VecSub(mitre, last), t1) < 0;
        if (back) NotifyProgress(0, k);
        add(mitre, q.z);
        if (back) result = 1;
      }
    } else {
      const double ad = sign * d;
      // An outer turn beyond a right angle gets two points, each run |d| past the corner. Doubling
      // back at the origin from (1, 0) to (-1, 0) with d = 1 gives (1, -1) and (1, 1), a square
      // end.
      add(VecAdd(IOffsetsPlan(IOffsetsMoved(q, t1, d)), VecScale(t1, ad)), q.z);
      NotifyProgress(1, k);
      add(VecSub(IOffsetsPlan(IOffsetsMoved(q, t2, d)), VecScale(t2, ad)), q.z);
    }
    NotifyProgress(1, k);
    t1 = t2;
  }
  return result;
}

void TKTICurveFormer::OffsetPointsTo(double d, double t) {
  TKTCurveEvaluator* ev = Evaluator();
  TKTCurve* curve = ev->Curve();
  if (!curve || ev->Param() > t) return;
  const double end = std::min(t, curve->ParamMax());
  TKTPointD3 p;
  for (int32_t k = static_cast<int32_t>(ev->Param()) + 1; k < end; ++k) {
    ev->SetParam(k);
    ev->UseLeftSide();
    OffsetPoint(p, d);
    AddPoint(p);
    // Setting the parameter again leaves the left side, so that AddOffsetCorner reads the point of
    // the leaving span.
    ev->SetParam(k);
    AddOffsetCorner(false, d);
  }
  ev->SetParam(end);
  // At a whole parameter the last point must come from the arriving span, not from the one after
  // it.
  if (end == std::floor(end)) ev->UseLeftSide();
  OffsetPoint(p, d);
  AddPoint(p);
}

void TKTICurveFormer::AddOffsetCorner(bool concave, double d) {
  TKTCurveEvaluator* ev = Evaluator();
  TKTPointD3 m, l, s;
  OffsetPoint(m, d);
  EndPoint(0, l);
  ev->GetPoint(s);
  const TKTPointD2 ls = VecSub(IOffsetsPlan(l), IOffsetsPlan(s)), ms = VecSub(IOffsetsPlan(m), IOffsetsPlan(s));
  const double c = Cross(ls, ms);
  // Here l is the arriving offset point, which must already be the curve's last point, and m the
  // leaving one. A left turn or a reversal opens a gap between them that JoinMode fills.
  if (c > 0 || (c == 0 && Dot(ls, ms) < 0)) {
    if (JoinMode == 0) {
      ArcCorner(IOffsetsPlan(s), m, d);
    } else if (JoinMode == 1) {
      SharpJoin(concave, s, l, m, d);
    } else if (JoinMode == 2) {
      bool met = false;
      if (FCurve && FCurve->SpanCount() >= 1) {
        TKTSegmentRecord arriving, leaving;
        FCurve->GetVertex(FCurve->SpanCount() - 1, arriving.start);
        arriving.end = l;
        leaving.start = m;
        // The leaving span is represented by a segment through m at right angles to ms, which is
        // parallel to that span.
        leaving.end = {m.x + ms.y, m.y - ms.x, m.z};
        met = AddMeetingSegments(s, arriving, leaving, d);
      }
      if (!met) SharpJoin(concave, s, l, m, d);
    }
    return;
  }
  if (c == 0) return;
  if (concave) {
    if (IsClosedLeft()) AddPoint(m);
  } else if (!(FCurve && FCurve->SpanCount() >= 1 && !IsAheadLeft(m))) {
    AddPoint(m);
  }
}

}  // namespace kv
