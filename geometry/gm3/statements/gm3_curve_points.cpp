/*
 * Treats a stored spatial curve as a polyline and finds points on it. The element records are read
 * once into a vector, and both searches work on that vector without touching the file. Each search
 * writes its result point only when it returns Ok.
 */
#include "geometry/gm3/statements/gm3_curve_points.h"

#include <algorithm>
#include <cmath>

#include "geometry/gm3/gm3_cc.h"
#include "runtime/io/gps_file.h"

namespace kv {

using S = TGm3CurvePointStatus;

std::vector<TGm3Vec3> Gm3SpatialCurvePoints(const TGm3CurveHeader& h) {
  std::vector<TGm3Vec3> points;
  if (h.Last < h.First) return points;
  // First and Last are both included, hence the + 1.
  std::vector<TGpsElement> records(static_cast<size_t>(h.Last - h.First + 1));
  GpsReadElements(records.data(), h.First, static_cast<int32_t>(records.size()));
  points.reserve(records.size());
  for (const TGpsElement& r : records) points.push_back({r.X, r.Y, r.P1});
  return points;
}

TGm3CurvePointStatus Gm3PointAlongCurve(const std::vector<TGm3Vec3>& points, const TGm3Vec3& m, double distance,
                                        TGm3Vec3& out) {
  if (points.empty()) return S::NotOnCurve;
  double before = 0, at = -1, total = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const double l = space::Length(points[i + 1] - points[i]);
    double t = 0;
    // The first segment that holds m wins, which matters where a curve meets itself.
    if (at < 0 && Gm3CollinearParam(points[i], points[i + 1], m, t)) at = before + (t > 1e-7 ? t * l : 0);
    before += l;
  }
  // Along (0,0,0), (10,0,0), (10,5,0) with m at x = 4 and distance 8, the target is 12 of 15, so
  // the second pass stops 2/5 along the second segment, at (10,2,0).
  total = before;
  if (at < 0) {
    if (points.size() != 1 || space::Length(points[0] - m) > 0) return S::NotOnCurve;
    at = 0;
  }
  const double target = at + distance;
  if (target < -1e-7 || target > total + 1e-7) return S::BeyondLength;
  const double goal = std::clamp(target, 0.0, total);
  double run = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const double l = space::Length(points[i + 1] - points[i]);
    // Skipping segments of no length avoids a division by zero.
    if (run + l >= goal && l > 0) {
      out = points[i] + (points[i + 1] - points[i]) * ((goal - run) / l);
      return S::Ok;
    }
    run += l;
  }
  out = points.back();
  return S::Ok;
}

TGm3CurvePointStatus Gm3LineCurvePoint(const std::vector<TGm3Vec3>& points, const TGm3Vec3& m, const TGm3Vec3& d,
                                       double tolerance, TGm3Vec3& out) {
  const double dl = space::Length(d);
  if (dl < 1e-12) return S::NotOnCurve;
  const TGm3Vec3 u = d * (1 / dl);
  // Removing the part along u turns the distance to the line into a plain vector length.
  const auto across = [&](const TGm3Vec3& v) { return v - u * space::Dot(v, u); };
  double best = 1e20;
  bool found = false;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const TGm3Vec3 a = points[i], e = points[i + 1] - a;
    const TGm3Vec3 wa = across(a - m), we = across(e);
    const double ee = space::Dot(we, we);
    // A segment parallel to the line has no single nearest point, so its start is used.
    const double s = ee > 1e-24 ? std::clamp(-space::Dot(wa, we) / ee, 0.0, 1.0) : 0.0;
    const TGm3Vec3 c = a + e * s;
    const double q = space::Length(wa + we * s), ahead = space::Dot(c - m, u);
    if (q < tolerance && ahead >= 0 && ahead < best) best = ahead, out = c, found = true;
  }
  return found ? S::Ok : S::NotOnCurve;
}

}  // namespace kv
