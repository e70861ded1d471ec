#include "geometry/gm3/surfaces/gm3_spline_surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/gm3/gm3_cc_walker.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/gm3_spline.h"
#include "geometry/gm3/gm3_spline_store.h"
#include "geometry/gm3/gm3_curve_walk.h"
#include "geometry/gm3/surfaces/gm3_sweep_rows.h"

namespace kv {

namespace {

// A spline set across the curves: n points in three coordinates.
class TAcrossSpline {
 public:
  explicit TAcrossSpline(int32_t n) {
    S_.Count = static_cast<uint16_t>(n), S_.Coords = 3;
    for (int32_t& block : S_.Points) Gm3SplAlloc(block, n);
  }
  ~TAcrossSpline() {
    if (Built_) Gm3SplineFree(S_);
    for (int k = 2; k >= 0; --k) Gm3SplFree(S_.Points[k], S_.Count);
  }
  TAcrossSpline(const TAcrossSpline&) = delete;
  TAcrossSpline& operator=(const TAcrossSpline&) = delete;

  void Set(int32_t i, const TGm3Vec3& p) {
    Gm3SplWrite(S_.Points[0], i + 1, p.x), Gm3SplWrite(S_.Points[1], i + 1, p.y), Gm3SplWrite(S_.Points[2], i + 1, p.z);
  }
  void Build(const TGm3Vec3& start, const TGm3Vec3& end) {
    if (Built_) Gm3SplineFree(S_);
    const double a[3] = {start.x, start.y, start.z}, b[3] = {end.x, end.y, end.z};
    Gm3SplineChordParams(S_);
    Gm3SplineBuild(S_, a, b);
    Built_ = true;
  }
  // The point and dP/dt at the transversal parameter t in [0, n - 1].
  void At(double t, TGm3Vec3& p, TGm3Vec3& d) {
    int32_t span = std::clamp(static_cast<int32_t>(std::floor(t)) + 1, 1, S_.Count - 1);
    double f = std::clamp(t - (span - 1), 0.0, 1.0);
    Gm3SplineEval(span, f, S_);
    p = {S_.Position[0], S_.Position[1], S_.Position[2]};
    d = {S_.Derivative[0], S_.Derivative[1], S_.Derivative[2]};
  }
  // The next step from t under the chord tolerance, by the curvature at t.
  double NextStep(double t, double step, double tolerance) {
    const double f = t - std::floor(t);
    Gm3SplineStepLimit(tolerance, S_);
    Gm3SplineNextStep(f, step, S_, tolerance);
    return step;
  }

 private:
  TGm3Spline S_;
  bool Built_ = false;
};

// The end tangent a curve gives the splines across: the normal of the plane of its tangent and
// its vertex normal (spatial), or of its own plane (plane, reversed by its flag).
TGm3Vec3 SplineEndTangent(const TGm3CurveWalker& w) {
  if (w.Plane()) {
    const TGm3Vec3 z = space::Unit(space::Cross(w.ToSpace(1, 0, 0, 0), w.ToSpace(0, 1, 0, 0)));
    return w.Header().Rgt != 0 ? -z : z;
  }
  const TGpsElement r = Gm3ReadElementAlt(w.Element());
  TGm3Vec3 v{0.33333, 0.33333, 0.33333};
  if (r.P2 < 2) {
    const double q = 1 - r.P2 * r.P2 - r.P3 * r.P3;
    const double z = q < 0 ? 0 : std::sqrt(q);
    v = {r.P2, r.P3, r.Kind < 0 ? -z : z};
  }
  const TGm3Vec3 c = space::Cross(w.Tangent(false), v);
  return space::Length(c) > 0 ? space::Unit(c) : c;
}

}  // namespace

TGm3SweepStatus Gm3SplineSurface(const TGm3SurfaceHeader& h, const std::vector<int16_t>& curves) {
  if (h.Accuracy == 0) return TGm3SweepStatus::NoAccuracy;
  const double tolerance = std::fabs(h.Accuracy);
  const auto n = static_cast<int32_t>(curves.size());
  std::vector<TGm3CurveWalker> walk(curves.size());
  for (size_t i = 0; i < curves.size(); ++i)
    if (!walk[i].Open(curves[i])) return TGm3SweepStatus::CurveUndefined;
  TAcrossSpline a(n), b(n);
  // Curve i's point at the fraction x of its segment s, into the set.
  const auto fill = [&](TAcrossSpline& set, int s, double x) {
    for (int32_t i = 0; i < n; ++i) {
      TGm3CurveWalker& w = walk[static_cast<size_t>(i)];
      w.MoveInSection(s, x * w.SectionLength(s));
      set.Set(i, w.Point());
    }
    // Three curves or fewer take the end curves' tangents; more take the store's own ends.
    TGm3Vec3 start{0, 0, 0}, end{0, 0, 0};
    if (n <= 3) start = SplineEndTangent(walk.front()), end = SplineEndTangent(walk.back());
    set.Build(start, end);
  };
  const TGm3SweepRowWriter out(h);
  const bool fixed = h.Step2 < 0;
  const double step0 = !fixed ? 0.1 : 1 / std::fabs(h.Step2) > 1 ? 0.5 : 1 / std::fabs(h.Step2);
  const double last = n - 1;
  const int segments = walk.front().Sections();
  bool forward = true;
  for (int s = 0; s < segments; ++s) {
    double longest = 0;
    for (const TGm3CurveWalker& w : walk) longest = std::max(longest, w.SectionLength(s));
    const int32_t c = static_cast<int32_t>(std::trunc(longest / h.Step1)) + 1;
    const double f = longest < 0.01 ? 0.01 : 1.0 / c;
    const bool lastSegment = s + 1 == segments;
    const int32_t rows = lastSegment ? c + 1 : c;
    for (int32_t r = 0; r < rows; ++r) {
      const bool lastRow = lastSegment && r == c;
      // The last row stands a tenth of a row before the ends; its look-ahead lies on them.
      const double x = lastRow ? 1 - 0.1 * f : r * f;
      fill(a, s, x);
      fill(b, s, std::min(x + 0.1 * f, 1.0));
      double t = forward ? 0 : last, step = step0;
      for (;;) {
        const bool end = forward ? t >= last - 1e-7 : t <= 1e-7;
        if (end) t = forward ? last : 0;
        TGm3Vec3 p, sv, q, dq;
        a.At(t, p, sv);
        b.At(t, q, dq);
        // Sv x Su: Su is across the rows, so the pair goes in as (Sv, Su).
        out.Emit(lastRow ? q : p, sv, q - p, 1, end);
        if (end) break;
        if (!fixed) step = a.NextStep(t, step, tolerance);
        if (step > 1) step = 0.5;
        t += forward ? step : -step;
      }
      if (out.Serpentine()) forward = !forward;
    }
  }
  return TGm3SweepStatus::Ok;
}

}  // namespace kv
