// The offset of a curve by a convex profile: the path of the profile's reference point while
// the profile touches the curve on its right.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/curves/curve.h"
#include "geometry/curves/curve_evaluator.h"
#include "geometry/curves/curve_former.h"
#include "geometry/curves/offset_profile.h"

namespace kv {

namespace {

constexpr double kFullTurn = 2 * std::numbers::pi;

// The right-hand plan normal of a direction, unit; false for a zero direction.
bool PlanRightNormal(const TKTPointD3& t, TKTPointD2& n) {
  const double len = std::hypot(t.x, t.y);
  if (len == 0) return false;
  n = {t.y / len, -t.x / len};
  return true;
}

double NormalSweep(const TKTPointD2& n1, const TKTPointD2& n2) {
  double s = std::fmod(ProfileAngle(n2) - ProfileAngle(n1), kFullTurn);
  return s < 0 ? s + kFullTurn : s;
}

TKTPointD2 UnitAtAngle(double angle) { return {std::cos(angle), std::sin(angle)}; }

}  // namespace

void TKTCurveFormer::ProfilePoint(TKTOffsetProfile& profile, TKTPointD3& p) {
  TKTPointD3 t;
  Evaluator()->GetTangent(t);
  TKTPointD2 n{0, 0};
  PlanRightNormal(t, n);
  ProfilePointFor(profile, n, p);
}

void TKTCurveFormer::ProfilePointFor(TKTOffsetProfile& profile, const TKTPointD2& normal, TKTPointD3& p) {
  Evaluator()->GetPoint(p);
  const TKTPointD2 s = profile.SupportPoint(normal);
  p = {p.x + s.x, p.y + s.y, 0};
}

void TKTCurveFormer::ProfileCorner(TKTOffsetProfile& profile, const TKTPointD3& s, const TKTPointD2& n1,
                                   const TKTPointD2& n2) {
  const double sweep = NormalSweep(n1, n2);
  if (sweep <= 1e-12 || profile.Empty()) return;
  const size_t count = profile.records.size();
  double done = 0;  // the angle turned from n1
  size_t i = static_cast<size_t>(profile.RecordFor(n1));
  double past = profile.position;
  for (size_t step = 0; step <= count && done < sweep; ++step) {
    const TKTProfileRecord& rec = profile.records[i];
    // What is left of this record's range; a circle's has no end.
    const double left = rec.normalSweep >= kFullTurn - 1e-12 ? sweep - done : std::max(0.0, rec.normalSweep - past);
    const double turn = std::min(left, sweep - done);
    if (step > 0) {
      // The record is reached at the start of its range: its first point.
      const TKTPointD2 at = rec.kind == 2 ? TKTPointD2{rec.centre.x + rec.radius * std::cos(rec.normalFrom),
                                                       rec.centre.y + rec.radius * std::sin(rec.normalFrom)}
                                          : (profile.useB ? rec.b : rec.a);
      AddPoint({s.x + at.x, s.y + at.y, 0});
    }
    if (rec.kind == 2 && turn > 0) {
      const TKTPointD2 n = UnitAtAngle(ProfileAngle(n1) + done + turn);
      ArcTo({s.x + rec.centre.x, s.y + rec.centre.y},
            {s.x + rec.centre.x + rec.radius * n.x, s.y + rec.centre.y + rec.radius * n.y, 0}, rec.radius);
    }
    done += turn;
    past = 0;
    i = (i + 1) % count;
  }
  profile.RecordFor(n2);
}

void TKTCurveFormer::WalkTo(double t, TKTOffsetProfile& profile) {
  TKTCurveEvaluator* ev = Evaluator();
  TKTCurve* curve = ev->Curve();
  const double start = ev->Param();
  const int32_t spans = curve->SpanCount();
  for (int32_t k = static_cast<int32_t>(std::floor(start)) + 1; k <= spans && k - 1 < t; ++k) {
    const double from = std::max(start, static_cast<double>(k - 1));
    const double to = std::min(t, static_cast<double>(k));
    TKTPointD3 tangent, p, end;
    curve->UnitTangent(true, tangent, from);
    TKTPointD2 n;
    if (to <= from || !PlanRightNormal(tangent, n)) continue;
    // The span's offset starts where the profile touches it; after a right turn that is not
    // where the offset of the span before ended.
    ev->SetParam(from);
    ProfilePointFor(profile, n, p);
    Curve()->GetVertex(Curve()->SpanCount(), end);
    if (std::hypot(p.x - end.x, p.y - end.y) > 1e-9) AddPoint(p);
    ev->SetParam(to);
    ProfilePointFor(profile, n, p);
    AddPoint(p);
  }
  ev->SetParam(t);
}

TKTCurve* TKTCurveFormer::OffsetByProfile(TKTCurve* curve, TKTOffsetProfile& profile) {
  if (!curve || profile.Empty() || curve->SpanCount() < 1) return nullptr;
  TKTCurveEvaluator* ev = Evaluator();
  ev->SetCurve(curve);
  const int32_t spans = curve->SpanCount();
  auto normalAt = [&](bool right, double t) {
    TKTPointD3 tangent;
    curve->UnitTangent(right, tangent, t);
    TKTPointD2 n{0, 0};
    PlanRightNormal(tangent, n);
    return n;
  };
  auto vertex = [&](double t) {
    TKTPointD3 p;
    curve->PointAt(p, t);
    return p;
  };
  // The spans from a to b, a left turn at each inner vertex filled round the profile.
  auto walk = [&](int32_t a, int32_t b) {
    for (int32_t k = a; k < b; ++k) {
      const int32_t span = k % spans;
      ev->SetParam(span);
      WalkTo(span + 1, profile);
      if (k + 1 < b) {
        const double at = (span + 1) % spans == 0 && curve->IsClosed() ? 0 : span + 1;
        const TKTPointD2 n1 = normalAt(false, span + 1), n2 = normalAt(true, at);
        const double sweep = NormalSweep(n1, n2);
        if (sweep > 1e-12 && sweep < std::numbers::pi) ProfileCorner(profile, vertex(span + 1), n1, n2);
      }
    }
  };
  NewCurve();
  if (curve->IsClosed()) {
    // From the first left turn on, so that the corner closing the curve is a filled one.
    const int32_t first = std::clamp(static_cast<int32_t>(std::lround(FirstConvexVertex(curve))), 1, spans) % spans;
    const TKTPointD2 n0 = normalAt(true, first);
    ev->SetParam(first);
    TKTPointD3 p;
    ProfilePointFor(profile, n0, p);
    MoveTo(p);
    walk(first, first + spans);
    const TKTPointD2 nEnd = normalAt(false, first == 0 ? spans : first);
    const double sweep = NormalSweep(nEnd, n0);
    if (sweep > 1e-12 && sweep < std::numbers::pi) ProfileCorner(profile, vertex(first), nEnd, n0);
    CloseCurve(false);
    return Finish(true);
  }
  ev->SetParam(0);
  TKTPointD3 p;
  ProfilePointFor(profile, {1, 0}, p);
  MoveTo(p);
  ProfileCorner(profile, vertex(0), {1, 0}, normalAt(true, 0));
  walk(0, spans);
  ProfileCorner(profile, vertex(spans), normalAt(false, spans), {-1, 0});
  return Finish(false);
}

}  // namespace kv
