// The technology former's offset run and ramps over exact arcs: each arc run of the source
// becomes one arc of radius Radius + d, or one helical arc of a ramp; straight runs keep the
// polyline former's walk, and the corners between offset runs are rounded (outward) or cut at
// the crossing of the two offsets (inward).
#include <cmath>

#include "geometry/curves/curve_evaluator.h"
#include "geometry/curves/tech_curve_former.h"
#include "geometry/curves/vector_math.h"

namespace kv {

namespace {

TKTPointD2 TechOffsetsPlan(const TKTPointD3& p) { return {p.x, p.y}; }
// The right-hand normal: travel along (1, 0) gives (0, -1), so a positive d offsets to the right
// of travel and a negative one to the left.
TKTPointD2 TechOffsetsRightOf(const TKTPointD2& t) { return {t.y, -t.x}; }

// The unit direction of the first span with plan length from span i on (step +1) or back.
TKTPointD2 SpanDir(TKTIntCurve& c, int32_t i, int32_t step) {
  for (; i >= 1 && i <= c.SpanCount(); i += step) {
    const TKTPointS2 a = c.PlanVertex(i - 1), b = c.PlanVertex(i);
    const TKTPointD2 d{static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y};
    const double len = std::hypot(d.x, d.y);
    if (len > 1e-9) return VecScale(d, 1 / len);
  }
  return {1, 0};
}

// A run of the arc row: its arc (about z) or none, and its offset circle.
struct TOffsetRunPiece {
  const TTechArc* arc = nullptr;
  TKTPointD2 centre{0, 0};
  // Signed like the source radius, so the offset arc turns the same way; 0 stands for an arc
  // shrunk to its centre, which ArcToOffset draws as a straight step.
  double rho = 0;
};

// Sets result to 1 when d carries the arc through its centre and otherwise leaves it alone, so one
// flag gathers over the whole walk. An index outside the table or an axis tilted from z gives a
// piece without an arc.
TOffsetRunPiece PieceOf(TKTTechCurve& src, int32_t value, double d, int32_t& result) {
  TOffsetRunPiece piece;
  if (value < 0 || value > src.ArcHigh()) return piece;
  const TTechArc& arc = src.ArcPtr(value);
  if (std::fabs(arc.AxisX) >= 1e-6 || std::fabs(arc.AxisY) >= 1e-6) return piece;
  piece.arc = &arc;
  piece.centre = {arc.CenterX, arc.CenterY};
  // Radius 10 with d 3 gives 13; Radius -10, a clockwise arc, gives -7 with the same d, because
  // its right-hand side is the inner one.
  const double moved = arc.Radius + d;
  double size = std::fabs(moved);
  if (size < 1e-6 * std::max(std::fabs(piece.centre.x), std::fabs(piece.centre.y))) size = 0;
  piece.rho = arc.Radius < 0 ? -size : size;
  if (size > 0 && (moved < 0) != (arc.Radius < 0)) result = 1;  // the offset passes the centre
  return piece;
}

TKTPointD2 CircleTangent(const TOffsetRunPiece& piece, const TKTPointD2& p) {
  const double s = piece.arc->Radius >= 0 ? 1 : -1;
  return VecNormalize(TKTPointD2{-(p.y - piece.centre.y) * s, (p.x - piece.centre.x) * s});
}

// Of two candidates, the one on the side of the line through o along `along` where p lies.
bool SameSide(double a, double b) {
  if (std::fabs(a) <= 1e-9 || std::fabs(b) <= 1e-9) return true;
  return (a > 0) == (b > 0);
}

// With rho 5 and the centre 3 from the line, h2 is 16 and the crossings lie 4 either side of the
// foot; the one on p's side of the centre is returned.
TKTPointD2 TechOffsetsLineCircle(const TKTPointD2& p, const TKTPointD2& base, const TKTPointD2& t, const TOffsetRunPiece& c) {
  const TKTPointD2 foot = VecAdd(base, VecScale(t, Dot(VecSub(c.centre, base), t)));
  const double e = PointDist(foot, c.centre);
  double h2 = c.rho * c.rho - e * e;
  // A line that misses the circle yields the foot itself, the line's point nearest the centre.
  if (std::fabs(h2) <= 1e-6 || h2 < 0) h2 = 0;
  const TKTPointD2 plus = VecAdd(foot, VecScale(t, std::sqrt(h2)));
  if (SameSide(Dot(VecSub(p, c.centre), t), Dot(VecSub(plus, c.centre), t))) return plus;
  return VecSub(foot, VecScale(t, std::sqrt(h2)));
}

// With rho 5 and 5 and centres 8 apart, along is 4 and h2 is 9, so the crossings lie 3 either side
// of the centre line, and p picks the side.
TKTPointD2 TechOffsetsCircleCircle(const TKTPointD2& p, const TOffsetRunPiece& a, const TOffsetRunPiece& b) {
  const double dist = PointDist(a.centre, b.centre);
  if (dist <= 1e-9) return a.centre;
  const TKTPointD2 u = VecScale(VecSub(b.centre, a.centre), 1 / dist);
  const double along = (dist + (a.rho * a.rho - b.rho * b.rho) / dist) / 2;
  double h2 = a.rho * a.rho - along * along;
  if (h2 <= 1e-9) h2 = 0;
  const TKTPointD2 mid = VecAdd(a.centre, VecScale(u, along));
  const TKTPointD2 plus = VecAdd(mid, VecScale(TechOffsetsRightOf(u), std::sqrt(h2)));
  if (SameSide(Cross(u, VecSub(p, a.centre)), Cross(u, VecSub(plus, a.centre)))) return plus;
  return VecSub(mid, VecScale(TechOffsetsRightOf(u), std::sqrt(h2)));
}

}  // namespace

// The arc starts at the former's latest point. Start and end are compared as floats, so ends that
// differ only in double precision still count as a full turn.
void TKTTechCurveFormer::ArcToOffset(const TKTPointD2& centre, const TKTPointD3& end, double rho) {
  TKTPointD3 last;
  EndPoint(0, last);
  if (rho == 0)
    AddPoint(end);
  else if (static_cast<float>(last.x) == static_cast<float>(end.x) && static_cast<float>(last.y) == static_cast<float>(end.y))
    ArcTo2(centre, {end.x, end.y, last.z}, rho);  // a whole circle
  else
    ArcTo(centre, end, rho);
}

// Walks the arc row's runs from the evaluator's parameter to t, emitting each run's offset and
// then the corner to the next. Returns -1 when there is nothing to walk, 1 when an offset passes
// its arc's centre or OffsetCorners reports true, and 0 otherwise; curves without exact arcs go to
// the base former.
int32_t TKTTechCurveFormer::OffsetRun(double d, double t) {
  TKTCurveEvaluator* ev = Evaluator();
  TKTCurve* curve = ev->Curve();
  if (!curve || curve->SpanCount() < 1 || !(ev->Param() < t)) return -1;
  auto* src = dynamic_cast<TKTTechCurve*>(curve);
  if (!src || !src->HasExactArcs()) return TKTICurveFormer::OffsetRun(d, t);
  const double end = std::min(t, src->ParamMax());
  const double sigma = d >= 0 ? 1 : -1;
  int32_t result = 0;
  TKTPointD3 p0;
  OffsetPoint(p0, d);
  AddPoint(p0);
  NotifyProgress(1, ev->Param());
  const TPropsRow& row = *src->Row(0);
  int32_t k;
  bool exact;
  TKTTechCurve::Locate(&row, ev->Param(), k, exact);
  double rs = ev->Param();
  TOffsetRunPiece piece = PieceOf(*src, k < 0 ? -1 : row.At(k).Value, d, result);
  for (;;) {
    double re = k + 1 <= row.High ? row.At(k + 1).Param : src->ParamMax();
    if (re > end) re = end;
    if (re < rs) re = rs;
    ev->SetParam(re);
    TKTPointD3 p3;
    src->PointAt(p3, re);
    const TKTPointD2 p = TechOffsetsPlan(p3);
    // Span i joins vertices i - 1 and i, so a run ending at 3 or at 2.4 arrives on span 3; the
    // maximum keeps a run ending at 0 on span 1.
    const int32_t arrivingSpan = std::max(1, static_cast<int32_t>(std::ceil(re)));
    const TKTPointD2 t1 = piece.arc ? CircleTangent(piece, p) : SpanDir(*src, arrivingSpan, -1);
    TKTPointD2 last;
    EndPoint(0, p0);
    last = TechOffsetsPlan(p0);
    if (!piece.arc) {
      TKTPointD2 walk = SpanDir(*src, static_cast<int32_t>(rs) + 1, 1);
      if (OffsetCorners(*src, d, rs, re, walk, last)) result = 1;
    }
    const TKTPointD2 e1 = VecAdd(p, VecScale(TechOffsetsRightOf(t1), d));
    if (re >= end) {
      if (piece.arc)
        ArcToOffset(piece.centre, {e1.x, e1.y, p3.z}, piece.rho);
      else
        AddPoint({e1.x, e1.y, p3.z});
      NotifyProgress(1, re);
      break;
    }
    ++k;
    TOffsetRunPiece next = PieceOf(*src, row.At(k).Value, d, result);
    const TKTPointD2 t2 = next.arc ? CircleTangent(next, p) : SpanDir(*src, static_cast<int32_t>(re) + 1, 1);
    const TKTPointD2 e2 = VecAdd(p, VecScale(TechOffsetsRightOf(t2), d));
    // Positive m is an outward corner on either side of the curve: (1, 0) turning to (0, 1) with d
    // > 0 gives 1, and sigma flips the sign for a left-hand offset.
    double m = sigma * Cross(t1, t2), c = Dot(t1, t2);
    if (std::fabs(m) <= 1e-6) m = 0;
    if (std::fabs(c) <= 1e-6) c = 0;
    int kind;
    if (m != 0) {
      kind = m > 0 && c > 0 ? 2 : (m > 0 && c < 0 ? 1 : 3);
    } else if (c > 0) {
      kind = 2;
    } else {
      // The path doubles back on itself, so the turn has no side. The summed signed curvatures of
      // the two offsets decide it instead, a straight run or a zero rho adding nothing.
      double w = 0;
      if (piece.arc && piece.rho != 0) w += 1 / piece.rho;
      if (next.arc && next.rho != 0) w += 1 / next.rho;
      kind = (piece.arc || next.arc) && sigma * w > 0 ? 3 : 1;
    }
    if (kind == 3) {
      // The crossing of this run's offset with the next one's.
      TKTPointD2 x = e1;
      if (piece.arc && next.arc)
        x = TechOffsetsCircleCircle(p, piece, next);
      else if (piece.arc)
        x = TechOffsetsLineCircle(p, e2, t2, piece);
      else if (next.arc)
        x = TechOffsetsLineCircle(p, e1, t1, next);
      else {
        const double det = Cross(t1, t2);
        if (std::fabs(det) > 1e-12) x = VecAdd(e1, VecScale(t1, Cross(VecSub(e2, e1), t2) / det));
      }
      if (piece.arc)
        ArcToOffset(piece.centre, {x.x, x.y, p3.z}, piece.rho);
      else
        AddPoint({x.x, x.y, p3.z});
    } else {
      // Outward: to the end of this run's offset, round the corner or meet the two tangents,
      // then the start of the next run's.
      if (piece.arc)
        ArcToOffset(piece.centre, {e1.x, e1.y, p3.z}, piece.rho);
      else
        AddPoint({e1.x, e1.y, p3.z});
      if (kind == 1) {
        // Rounds the corner about the source vertex itself; d as the signed radius gives the
        // turning sense as well as the size.
        ArcTo(p, {e2.x, e2.y, p3.z}, d);
      } else {
        const double det = Cross(t1, t2);
        if (std::fabs(det) > 1e-12) {
          const TKTPointD2 x = VecAdd(e1, VecScale(t1, Cross(VecSub(e2, e1), t2) / det));
          AddPoint({x.x, x.y, p3.z});
        }
      }
      AddPoint({e2.x, e2.y, p3.z});
    }
    NotifyProgress(1, re);
    piece = next;
    rs = re;
  }
  // Leaves the evaluator at the end of the walk, which is where a following call starts from.
  ev->SetParam(end);
  return result;
}

void TKTTechCurveFormer::AddRamp(TKTCurve* curve, double t1, double t2, double slope) {
  if (!curve || t1 >= t2) return;
  auto* src = dynamic_cast<TKTTechCurve*>(curve);
  if (!src || !src->HasExactArcs()) {
    TKTICurveFormer::AddRamp(curve, t1, t2, slope);
    return;
  }
  const TPropsRow& row = *src->Row(0);
  int32_t k;
  bool exact;
  TKTTechCurve::Locate(&row, t1, k, exact);
  if (k < 0) k = 0;
  double q = t1;
  for (;;) {
    double p = k + 1 <= row.High ? row.At(k + 1).Param : src->ParamMax();
    if (p > t2) p = t2;
    const int32_t value = row.At(k).Value;
    const TTechArc* arc = value >= 0 && value <= src->ArcHigh() ? &src->ArcPtr(value) : nullptr;
    if (arc && (std::fabs(arc->AxisX) >= 1e-6 || std::fabs(arc->AxisY) >= 1e-6)) arc = nullptr;
    if (p > q) {
      if (!arc) {
        TKTICurveFormer::AddRamp(curve, q, p, slope);
      } else {
        // An empty former has no end to climb from, so the ramp begins at the source's own point;
        // otherwise heights build on the former's latest one.
        if (!FCurve || FCurve->SpanCount() < 0) {
          TKTPointD3 s;
          src->PointAtEx(s, q);
          AddPoint(s);
        }
        TKTPointD3 e, f;
        EndPoint(0, e);
        const double length = src->LengthBetween(q, p);
        src->PointAtEx(f, p);
        f.z = e.z + slope * length;
        const double turns = std::fabs(length / (arc->Radius * KtTwoPi));
        const TKTPointD2 centre{arc->CenterX, arc->CenterY};
        const bool closes = static_cast<float>(e.x) == static_cast<float>(f.x) &&
                            static_cast<float>(e.y) == static_cast<float>(f.y);
        const bool wholeCurve = q == src->ParamMin() && p == src->ParamMax();
        // Ends that agree as floats can also belong to a very short arc, which ArcTo2 would draw
        // as a full circle, so a low turn count sends it to the base ramp. A run covering the
        // whole curve is exempt.
        if (closes && turns <= 0.95 && !wholeCurve) {
          TKTICurveFormer::AddRamp(curve, q, p, slope);
        } else if (closes || turns <= 0.99) {
          ArcTo2(centre, f, arc->Radius);
        } else {
          // Almost a full turn whose ends do not meet: two arcs of about half a turn each. The
          // middle height comes from the measured length, so both halves keep the slope.
          const double mid = (q + p) / 2;
          TKTPointD3 m;
          src->PointAtEx(m, mid);
          m.z = e.z + slope * src->LengthBetween(q, mid);
          ArcTo2(centre, m, arc->Radius);
          ArcTo2(centre, f, arc->Radius);
        }
      }
    }
    if (p >= t2 || k + 1 > row.High) break;
    ++k;
    q = p;
  }
}

}  // namespace kv
