/*
 * Turns a NURBS curve into a polyline and fits NURBS curves to pieces of a polyline, both against
 * the tolerance Tol. ToPolyline walks the source span by span, and AddFlat halves each span until
 * FlatEnough and the walk's Holds accept the chord. FitPiece goes the other way: it collects data
 * points, fits, lets CurveFits judge the result through SpanFits and tries again with more control
 * points. SetCurve must supply a source before ToPolyline, whereas FitPiece doesn't use the
 * source.
 */
#include "geometry/curves/bezier_curve.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "geometry/curves/curve_former.h"
#include "geometry/curves/icurve_former.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/kt_matrix.h"
#include "geometry/curves/nurbs_approximator.h"
#include "geometry/curves/nurbs_curve.h"
#include "geometry/curves/nurbs_evaluator.h"
#include "geometry/curves/nurbs_fitter.h"
#include "geometry/curves/nurbs_former.h"
#include "geometry/curves/owned_mapper.h"

namespace kv {

namespace {

// A recursion this deep has halved a span 2^40 times: the chord is taken as it is.
constexpr int32_t kApproxMaxDepth = 40;

}  // namespace

TKTApproximator::TKTApproximator() {
  // The formers have to exist before SetTolerance below, which hands them the first tolerance.
  for (TKTCurveFormer*& former : Formers) former = new TKTNCurveFormer();
  SetCurve(nullptr);
  SetTolerance(0.001);
}

TKTApproximator::~TKTApproximator() {
  for (TKTCurveFormer*& former : Formers) {
    if (former) FreeMapper(former);
    former = nullptr;
  }
}

// Only the pointer is kept, so the curve must stay alive as long as ToPolyline may be called. Null
// is allowed and makes ToPolyline return null.
void TKTApproximator::SetCurve(TKTNURBSCurve* curve) {
  Source = curve;
  StatePoint = {0, 0, 0};
  State1 = State2 = 0;
}

void TKTApproximator::SetTolerance(double x) {
  Tol = x;
  for (TKTCurveFormer* former : Formers)
    if (former) former->SetTolerance(x);
  TwiceTol = 2 * x;
}

bool TKTApproximator::FlatEnough(const TKTPointD2& a, const TKTPointD2& r, const TKTPointD2& q, const TKTPointD2& s,
                                 double tol) {
  const TKTPointD2 k{q.x - a.x, q.y - a.y};
  const double l = std::sqrt(k.x * k.x + k.y * k.y);
  // Cross products of the chord with the unit tangents. Each is the chord length times the sine of
  // the angle to the tangent, which is the distance of one chord end from the tangent line at the
  // other.
  const double d0 = k.x * r.y - k.y * r.x, d1 = k.x * s.y - k.y * s.x;
  // Both tangents lean to the same side, as around an inflection, or one lies along the chord. The
  // arc estimate below doesn't apply then, so the distances themselves are tested. A chord of
  // length 0 ends here too, so the divisions by l below never see it.
  if (d0 * d1 >= 0) return l <= tol || (std::fabs(d0) <= tol && std::fabs(d1) <= tol);
  // The cosine of the angle between the tangents. Below 0.707 the piece turns by more than about
  // 45 degrees and is split whatever its size, unless the chord is tiny against tol.
  const double o = r.x * s.x + r.y * s.y;
  if (std::fabs(o - 1) < 1e-6) return true;
  if (50 * l <= tol) return true;
  if (o < 0.707) return false;
  // The height of a circular arc over its chord: with turn t the radius is (l / 2) / sin(t / 2)
  // and the height is the radius times 1 - cos(t / 2). For l = 10 and a turn of 30 degrees the
  // radius is about 19.3 and the height about 0.66.
  if (tol < (1 - std::sqrt((1 + o) / 2)) * (l / 2) / std::sqrt((1 - o) / 2)) return false;
  // Each tangent must make a smaller angle with the chord than the tangents make with each other;
  // on a circular arc it is half as large.
  return std::fabs(k.x * r.x + k.y * r.y) / l > o && std::fabs(k.x * s.x + k.y * s.y) / l > o;
}

// The walk of ToPolyline: the evaluator, the former and the last accepted point.
struct TKTApproximator::TFlatWalk {
  TKTNCurveEvaluator& evaluator;
  TKTICurveFormer& former;
  double offset;
  double lastParam = 0;
  TKTPointD2 last{0, 0}, lastTangent{0, 0}, lastSource{0, 0};

  // The curve's point, the offset point and the plan part of the unit tangent where the
  // evaluator is.
  void Here(TKTPointD2& source, TKTPointD2& q, TKTPointD2& s) {
    TKTPointD3 p, t;
    evaluator.GetPoint(p);
    evaluator.GetTangent(t);
    source = {p.x, p.y};
    // (t.y, -t.x) is the tangent turned to the right: moving along +x with offset 2 shifts the
    // point by (0, -2).
    q = {p.x + offset * t.y, p.y - offset * t.x};
    s = {t.x, t.y};
  }
  // Makes the evaluator's present place the start of the next chord. It adds no vertex; that is
  // left to the caller.
  void Accept() {
    lastParam = evaluator.Param();
    Here(lastSource, last, lastTangent);
  }
  // The chord from the last point to q at x stands for the curve: the curve's piece lies
  // within tol of its own chord (its control points), and with an offset the offset points at
  // a quarter, a half and three quarters of the way lie within tol of the chord too.
  bool Holds(double x, const TKTPointD2& source, const TKTPointD2& q, double tol) {
    if (!evaluator.PieceNearChord(lastParam, x, {lastSource.x, lastSource.y, 0}, {source.x, source.y, 0}, tol, true))
      return false;
    if (offset == 0) return true;
    bool inside = true;
    const double dx = q.x - last.x, dy = q.y - last.y, l2 = dx * dx + dy * dy;
    for (int32_t k = 1; k < 4 && inside; ++k) {
      evaluator.SetSpanParam(lastParam + (x - lastParam) * k / 4);
      TKTPointD2 ps, pq, ts;
      Here(ps, pq, ts);
      // The foot of the probe point on the chord, held between its ends. A chord of length 0
      // measures from the last point.
      const double f = l2 > 0 ? std::clamp(((pq.x - last.x) * dx + (pq.y - last.y) * dy) / l2, 0.0, 1.0) : 0;
      inside = std::hypot(pq.x - last.x - f * dx, pq.y - last.y - f * dy) <= tol;
    }
    // The probes moved the evaluator, so it is put back at x.
    evaluator.SetSpanParam(x);
    return inside;
  }
};

void TKTApproximator::AddFlat(TFlatWalk& walk, double x, int32_t depth) {
  walk.evaluator.SetSpanParam(x);
  TKTPointD2 source, q, s;
  walk.Here(source, q, s);
  const double middle = (walk.lastParam + x) / 2;
  const double tol = walk.evaluator.Tolerance();
  // Besides the depth, the limits of a double end the halving: once no value lies strictly between
  // the two parameters, the chord is taken. An empty or reversed range ends here too, with one
  // point.
  if (depth >= kApproxMaxDepth || middle <= walk.lastParam || middle >= x ||
      (FlatEnough(walk.last, walk.lastTangent, q, s, tol) && walk.Holds(x, source, q, tol))) {
    walk.former.AddPoint({q.x, q.y, 0});
    walk.lastParam = x;
    walk.last = q;
    walk.lastTangent = s;
    walk.lastSource = source;
    return;
  }
  // The first half goes first: its last accepted point is the start of the second half, and the
  // vertices come out in order of the parameter.
  AddFlat(walk, middle, depth + 1);
  AddFlat(walk, x, depth + 1);
}

TKTIntCurve* TKTApproximator::ToPolyline(double from, double to, double offset) {
  if (!Source) return nullptr;
  // Only the full range of a closed curve gives a closed polyline; the parameters are compared
  // exactly, so a range even slightly shorter stays open.
  const bool closed = Source->IsClosed() && from == Source->ParamMin() && to == Source->ParamMax();
  Owned<TKTNCurveEvaluator> evaluator(new TKTNCurveEvaluator());
  evaluator->SetTolerance(Tol);
  evaluator->SetCurve(Source);
  if (!evaluator->Curve()) return nullptr;
  evaluator->SetParam(from);
  Owned<TKTICurveFormer> former(new TKTICurveFormer());
  former->SetDimension(2);
  former->FReserve = Tol;
  former->NewCurve();
  TFlatWalk walk{*evaluator, *former, offset};
  walk.Accept();
  former->AddPoint({walk.last.x, walk.last.y, 0});
  for (;;) {
    // Each round stays within one span, so no chord runs across a knot.
    const double target = std::min(evaluator->SpanEndParam(), to);
    AddFlat(walk, target, 0);
    if (target >= to || evaluator->IsLastSpan()) break;
    evaluator->Next();
    if (evaluator->SpanIndex() < 0) break;
    // Taken before Accept overwrites walk.last with the start of the next span; the two are
    // compared below.
    const TKTPointD2 end = walk.last;
    walk.Accept();
    // Where the tangent turns at the knot, the offset of the next span starts elsewhere: its
    // start goes in too, so the corner is bevelled, not cut (rounding alone moves it less).
    if (std::hypot(walk.last.x - end.x, walk.last.y - end.y) > 1e-3 * Tol)
      former->AddPoint({walk.last.x, walk.last.y, 0});
  }
  return static_cast<TKTIntCurve*>(former->Finish(closed));
}

bool TKTApproximator::SpanFits(TKTBezierCurve& segment, TKTCurve& polyline, double startParam, double endParam) {
  // The whole-numbered parameters strictly inside the range, where the polyline's vertices lie. A
  // range of 1 to 4.5 gives 2, 3 and 4; 1.2 to 4 gives 2 and 3.
  const auto first = static_cast<int32_t>(std::floor(startParam)) + 1;
  const auto last = static_cast<int32_t>(std::ceil(endParam)) - 1;
  if (segment.Degree() == 1) {
    TKTPointD3 a, b;
    segment.GetControlPoint(0, a);
    segment.GetControlPoint(1, b);
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    for (int32_t i = first; i <= last; ++i) {
      if (i <= startParam || i >= endParam) continue;
      TKTPointD3 v;
      polyline.GetVertex(i, v);
      // The distance to the line through both control points, or to the point itself if they
      // coincide.
      const double distance =
          length > 0 ? std::fabs((v.x - a.x) * dy - (v.y - a.y) * dx) / length : std::hypot(v.x - a.x, v.y - a.y);
      if (distance > Tol) return false;
    }
    return true;
  }
  TKTMatrix *m1 = nullptr, *m2 = nullptr, *m3 = nullptr, *f = nullptr;
  segment.Implicitize(m1, m2, m3, f);
  // Ownership is taken before the test, so the early return frees the matrices as well.
  Owned<TKTMatrix> own1(m1), own2(m2), own3(m3), ownF(f);
  if (!f || IsZeroMatrix(*f)) return false;
  const int32_t rows = f->Rows, cols = f->Cols;
  // f(x, y) = sum f(i, j) x^i y^j and its gradient.
  auto value = [&](long double x, long double y) {
    long double sum = 0, xi = 1;
    for (int32_t i = 0; i < rows; ++i, xi *= x) {
      long double yj = 1;
      for (int32_t j = 0; j < cols; ++j, yj *= y) sum += f->Get(i, j) * xi * yj;
    }
    return sum;
  };
  auto gradient = [&](long double x, long double y, long double& gx, long double& gy) {
    gx = gy = 0;
    for (int32_t i = 0; i < rows; ++i)
      for (int32_t j = 0; j < cols; ++j) {
        const long double c = f->Get(i, j);
        if (c == 0) continue;
        // The tests on i and j skip terms whose derivative is 0. Without them x = 0 would ask for
        // pow(0, -1), and 0 times infinity would turn the sum into NaN.
        if (i > 0) gx += c * i * std::pow(x, i - 1) * std::pow(y, j);
        if (j > 0) gy += c * j * std::pow(x, i) * std::pow(y, j - 1);
      }
  };
  for (int32_t i = first; i <= last; ++i) {
    if (i <= startParam || i >= endParam) continue;
    TKTPointD3 v;
    polyline.GetVertex(i, v);
    const long double fv = value(v.x, v.y);
    if (fv == 0) continue;
    long double gx, gy;
    gradient(v.x, v.y, gx, gy);
    const long double g = std::sqrt(gx * gx + gy * gy);
    // Without a gradient there is no direction to step in, so the span counts as not fitting.
    if (g == 0) return false;
    const long double sign = fv > 0 ? -1 : 1;
    // Steps the vertex by Tol along the gradient towards f = 0. For f = x^2 + y^2 - 1 and Tol =
    // 0.001 the vertex (1.0005, 0) lands at 0.9995, the sign changes and it passes; (1.002, 0)
    // lands at 1.001, still outside, and fails.
    const long double x2 = v.x + sign * Tol * gx / g, y2 = v.y + sign * Tol * gy / g;
    const long double fv2 = value(x2, y2);
    if (!(fv2 == 0 || (fv2 > 0) != (fv > 0))) return false;
  }
  return true;
}

bool TKTApproximator::CurveFits(TKTNURBSCurve* curve, TKTCurve* polyline, double startParam, double endParam) {
  if (!curve || !polyline) return false;
  Owned<TKTNCurveEvaluator> evaluator(new TKTNCurveEvaluator());
  evaluator->SetTolerance(Tol);
  evaluator->SetCurve(curve);
  if (!evaluator->Curve()) return false;
  evaluator->First();
  const int32_t count = evaluator->DistinctCount();
  std::vector<Owned<TKTBezierCurve>> segments;
  // One entry more than segments: span j covers the polyline from params[j] to params[j + 1].
  std::vector<double> params{startParam};
  double previous = startParam;
  for (int32_t j = 1; j < count; ++j) {
    TKTBezierCurve* segment = evaluator->CurrentSpanBezier();
    if (!segment) return false;
    TKTPointD3 end, on;
    segment->GetControlPoint(segment->Degree(), end);
    // The search starts at the previous span's end, which keeps the ranges in order along the
    // polyline.
    const double t = polyline->NearestParam({end.x, end.y}, previous, endParam);
    polyline->PointAt(on, t);
    if (std::hypot(on.x - end.x, on.y - end.y) >= Tol) return false;
    params.push_back(t);
    segments.emplace_back(TKTBezierCurve::CreateCopy(segment));
    previous = t;
    evaluator->Next();
  }
  TKTBezierCurve* segment = evaluator->CurrentSpanBezier();
  if (!segment) return false;
  segments.emplace_back(TKTBezierCurve::CreateCopy(segment));
  // The last span runs to endParam itself; its end is not projected.
  params.push_back(endParam);
  for (size_t j = 0; j < segments.size(); ++j)
    if (!SpanFits(*segments[j], *polyline, params[j], params[j + 1])) return false;
  return true;
}

// Improves each point's parameter by Newton's method on f(u) = (C(u) - V) . C'(u), which is 0
// where the distance to V is stationary. The smallest distance met on the way counts, so a step
// that leads away does no harm.
double TKTApproximator::Deviation(TKTNURBSCurve& curve, const TKTMatrix& data, const std::vector<long double>& params) {
  Owned<TKTNCurveEvaluator> evaluator(new TKTNCurveEvaluator());
  evaluator->SetCurve(&curve);
  if (!evaluator->Curve()) return 0;
  const double lo = curve.ParamMin(), hi = curve.ParamMax();
  const bool space = data.Cols >= 3;
  double worst = 0;
  for (int32_t k = 0; k < data.Rows && k < static_cast<int32_t>(params.size()); ++k) {
    const TKTPointD3 v{data.Get(k, 0), data.Get(k, 1), space ? data.Get(k, 2) : 0};
    double u = static_cast<double>(params[static_cast<size_t>(k)]), best = 1e300;
    for (int32_t step = 0; step < 8; ++step) {
      evaluator->SetParam(u);
      TKTPointD3 c, d1, d2;
      evaluator->GetPoint(c);
      evaluator->GetDerivative(1, d1);
      evaluator->GetDerivative(2, d2);
      const TKTPointD3 e{c.x - v.x, c.y - v.y, c.z - v.z};
      best = std::min(best, std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z));
      const double f = e.x * d1.x + e.y * d1.y + e.z * d1.z;
      const double fp = d1.x * d1.x + d1.y * d1.y + d1.z * d1.z + e.x * d2.x + e.y * d2.y + e.z * d2.z;
      // The distance doesn't curve upwards here, so a step could head for a maximum; a NaN stops
      // the search too.
      if (!(fp > 0)) break;
      const double next = std::clamp(u - f / fp, lo, hi);
      if (std::fabs(next - u) < 1e-14 * (1 + std::fabs(u))) break;
      u = next;
    }
    worst = std::max(worst, best);
  }
  return worst;
}

TKTNURBSCurve* TKTApproximator::FitPiece(TKTCurve* polyline, int32_t degree, double startParam, double endParam,
                                         int32_t startControls) {
  // Cleared before any early return, so that no result of an earlier piece remains.
  LastFitHeld = false;
  LastDeviation = 0;
  Attempts.clear();
  // The negated comparisons also turn away NaN parameters.
  if (!polyline || !(startParam < endParam) || !(endParam - startParam > 1)) return nullptr;
  const auto ts = static_cast<int32_t>(std::trunc(startParam)), te = static_cast<int32_t>(std::trunc(endParam));
  // Both ends of the range plus the whole vertices between them. From 1.5 to 4.25, ts = 1 and te =
  // 4 give e = 5: the points at 1.5, 2, 3, 4 and 4.25.
  const int32_t e = te - ts + 1 + (endParam != te ? 1 : 0);
  if (!(degree < e)) return nullptr;
  const int32_t dim = polyline->Dimension();
  Owned<TKTMatrix> data(new TKTMatrix(e, dim));
  auto put = [&](int32_t row, const TKTPointD3& p) {
    data->Set(row, 0, p.x);
    data->Set(row, 1, p.y);
    if (dim >= 3) data->Set(row, 2, p.z);
  };
  TKTPointD3 p;
  polyline->PointAt(p, startParam);
  put(0, p);
  for (int32_t k = 1; k <= e - 2; ++k) {
    polyline->GetVertex(ts + k, p);
    put(k, p);
  }
  polyline->PointAt(p, endParam);
  put(e - 1, p);
  Owned<TKTNLST> fitter(new TKTNLST());
  fitter->SetDegree(degree);
  fitter->SetData(data.get());
  int32_t n = startControls;
  TKTNURBSCurve* curve = nullptr;
  bool fits = false;
  for (int32_t attempt = 0; attempt < 31; ++attempt) {
    if (curve) FreeMapper(curve);
    fitter->SetControlHigh(n);
    curve = fitter->Fit();
    Attempts.push_back(n);
    fits = curve && CurveFits(curve, polyline, startParam, endParam);
    // Stops at a fit, or once there are hardly more data points than n. For 40 points and degree 3
    // from n = 11 the tries are 11, 14, 17, 20, then one at a time up to 32, where 40 / 32 = 1.25.
    // After a stop without a fit the last curve is still measured and returned.
    if (static_cast<double>(e) / n <= 1.25 || fits) break;
    n += e - n > 20 ? degree : 1;
  }
  LastFitHeld = fits;
  if (curve) LastDeviation = Deviation(*curve, *data, fitter->LastParams());
  return curve;
}

}  // namespace kv
