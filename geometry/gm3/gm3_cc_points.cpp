// Curves through stored points: the polyline with rounded corners and the interpolating
// spline, one run of spatial records each.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/error_byte.h"
#include "core/real48.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cc.h"
#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_curve_walk.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_spline.h"
#include "geometry/gm3/gm3_spline_store.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/gm3_vec_ops.h"
#include "geometry/gps/gps_contour.h"

namespace kv {

namespace {

// Point i of the list (from 1); from the third on also the radius given after point i - 2.
bool Gm3CcReadListPoint(int i, int count, TGm3Vec3& p, double& radius) {
  radius = 0;
  if (!Gm3ReadPoint(Gm3.Cc.CurveList[i - 1], p)) {
    ErrorByte = err::gm3::RecordMissing;
    return false;
  }
  // The radius belongs to the corner before this point: point 3 brings law 1 for the corner at
  // point 2. The first two points leave it at 0, a sharp corner.
  if (i > 2 && i <= count) {
    uint8_t constant;
    Gm3LawValueAt(static_cast<uint16_t>(i - 2), radius, constant, 0);
  }
  return true;
}

TGm3Vec3 Rotated(const TGm3Vec3& v, const TGm3Vec3& axis, double angle) {
  TMat4 m;
  Gm3AxisAngleMatrix(axis, m, Real48Encode(angle));
  // The vector is a row multiplied from the left, so the sums run down the matrix's columns.
  return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
          v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
}

// Writes the arc about c from t1 to t2, where half is half the angle between the corner's legs.
// The arc turns through pi - 2 * half: a right-angled corner has half = pi / 4 and an arc of pi /
// 2.
void Gm3CcEmitArc(const TGm3Vec3& previousNormal, const TGm3Vec3& cornerNormal, const TGm3Vec3& t1, double r,
                  double step, double half, const TGm3Vec3& c, const TGm3Vec3& t2) {
  const TGm3Vec3 axis = space::Unit(space::Cross(t1 - c, t2 - c));
  const double f = std::numbers::pi - 2 * half;
  // One more than the whole steps, so there is at least one interval and none exceeds the step:
  // 1.571 / 0.4 gives 3 and n = 4. A step of 0 or less takes the cap of 1e5.
  const int n = static_cast<int>(std::min(step > 0 ? std::trunc(f / step) : 1e5, 1e5)) + 1;
  const double phiStep = f / n, lambdaStep = 1.0 / n;
  int k = 0;
  // The angle is computed anew from k, so rounding does not add up, and the small allowance keeps
  // the end point from being lost.
  for (double phi = 0; phi <= f + phiStep / 100; phi = ++k * phiStep) {
    const double lambda = k * lambdaStep;
    // Where the ray at phi cuts the chord from t1 to t2, as a fraction of it: 0 at the start, 1 at
    // phi = f and, by symmetry, 0.5 halfway. Scaling to r then lifts that point onto the arc.
    const double q = std::sin(phi) / (std::cos(f / 2 - phi) * 2 * std::sin(f / 2));
    const TGm3Vec3 point = c + space::Unit((t1 - c) + (t2 - t1) * q) * r;
    // Each normal is turned along with the arc, and the two are blended, so the arc starts with
    // the previous normal and ends with the corner's.
    const TGm3Vec3 normal =
        Rotated(previousNormal, axis, -phi) * (1 - lambda) + Rotated(cornerNormal, axis, f - phi) * lambda;
    Gm3CcEmitPoint(point, space::Unit(normal), false);
  }
}

// The polyline up to the corner, with the arc when the corner is rounded.
bool Gm3CcRoundCorner(TGm3Vec3 u, TGm3Vec3 w, TGm3Vec3& start, double r, double step, const TGm3Vec3& cornerNormal,
                      const TGm3Vec3& previousNormal, const TGm3Vec3& corner) {
  if (r > 0) {
    const double lu2 = space::Dot(u, u), lw2 = space::Dot(w, w);
    // These are squared lengths, so legs shorter than about 0.0003 are refused before the division
    // by their length.
    if (lu2 < 1e-7 || lw2 < 1e-7) {
      ErrorByte = err::gm3::CornerNotRounded;
      return false;
    }
    const double lu = std::sqrt(lu2), lw = std::sqrt(lw2);
    u = u * (1 / lu), w = w * (1 / lw);
    const TGm3Vec3 b = u + w;
    double angle;
    Gm3AngleBetween(u, w, angle);
    const double e = angle / 2;
    if (e >= 1e-7) {
      // Distances from the corner to the arc's centre and to its tangent points: a right angle
      // with r = 5 gives m = 7.07 and t = 5.
      const double m = r / std::sin(e), t = m * std::cos(e);
      const TGm3Vec3 c = corner + b * (m / space::Length(b));
      // Each leg must be longer than the part the arc takes. The first leg counts from start, so
      // what an earlier arc used up is already gone.
      if (lu - t < 1e-7 || lw - t < 1e-7) {
        ErrorByte = err::gm3::CornerNotRounded;
        return false;
      }
      const TGm3Vec3 t1 = corner + u * t, t2 = corner + w * t;
      Gm3CcEmitPoint(start, previousNormal, false);
      Gm3CcEmitPoint(t1, previousNormal, false);
      Gm3CcEmitArc(previousNormal, cornerNormal, t1, r, step, e, c, t2);
      // The next leg begins where this arc ends.
      start = t2;
      return true;
    }
  }
  // A sharp corner writes only the start of the leg; the corner becomes the next start and is
  // written later.
  Gm3CcEmitPoint(start, previousNormal, false);
  start = corner;
  return true;
}

void StoreRun(uint16_t number, TGm3CurveHeader header, int32_t first) {
  header.First = first;
  // GpsWritePos is the next free record, so the run must be complete before this is called.
  header.Last = GpsWritePos - 1;
  Gm3PutCurve(number, header, 2);
}

}  // namespace

void Gm3CcSampleSpline(TGm3Spline& s, double tolerance) {
  const int32_t count = s.Count;
  TGm3PointBatch batch;
  double t = 0, h = 0.1;
  for (int32_t span = 1; span < count; ++span) {
    while (true) {
      // Copies are passed, so the loop's own span and t stay as they are whatever the evaluation
      // does with its arguments.
      int32_t sp = span;
      double at = t;
      Gm3SplineEval(sp, at, s);
      batch.Emit({s.Position[0], s.Position[1], s.Position[2]},
               Gm3CcUpwardNormal({s.Derivative[0], s.Derivative[1], s.Derivative[2]}), false);
      Gm3SplineStepBound(tolerance, s);
      Gm3SplineStep(t, h, s, tolerance);
      if (h > 1) h = 0.5;
      t += h;
      if (t >= 1) break;
    }
    // A step past the span's end by more than 1e-7 starts the next span at its first point.
    t = t - 1 <= 1e-7 ? t - 1 : 0;
  }
  // The loop covers spans 1 to count - 1 from their starts, so the last point is written here,
  // flagged as the end.
  int32_t sp = count;
  double at = 0;
  Gm3SplineEval(sp, at, s);
  batch.Emit({s.Position[0], s.Position[1], s.Position[2]},
             Gm3CcUpwardNormal({s.Derivative[0], s.Derivative[1], s.Derivative[2]}), true);
}

void Gm3CcPointPolyline(int count, uint16_t number, const TGm3CurveHeader& header) {
  GpsEnsureStore();
  const int32_t first = GpsWritePos;
  TGm3Vec3 p1, p2;
  double r;
  if (!Gm3CcReadListPoint(1, count, p1, r) || !Gm3CcReadListPoint(2, count, p2, r)) return;
  if (count == 2) {
    // Two points define no plane, so the z direction is taken as the normal.
    Gm3CcEmitPoint(p1, {0, 0, 1}, false);
    Gm3CcEmitPoint(p2, {0, 0, 1}, true);
    return StoreRun(number, header, first);
  }
  const double M = header.M;
  TGm3Vec3 start = p1, current = p2, next{}, previousNormal{};
  bool haveNormal = false;
  double step = 0;
  for (int i = 3; i <= count; ++i) {
    if (!Gm3CcReadListPoint(i, count, next, r)) return;
    TGm3Vec3 u = start - current, w = next - current, n = space::Unit(space::Cross(u, w));
    bool exhausted = false;
    // The three points lie on one line, so the middle one is no corner and is dropped with its
    // radius: (0, 0, 0), (5, 0, 0), (10, 0, 0), (10, 5, 0) has its only corner at (10, 0, 0).
    while (space::Length(n) == 0) {
      current = next;
      if (++i > count) {
        exhausted = true;
        break;
      }
      if (!Gm3CcReadListPoint(i, count, next, r)) return;
      u = start - current, w = next - current, n = space::Unit(space::Cross(u, w));
    }
    if (exhausted) break;
    // Angle at which a chord departs from the arc by about M, from r * step * step / 8 = M: M =
    // 0.1 and r = 20 give 0.2 radians.
    if (r != 0) step = 2 * std::sqrt(2 * M / std::fabs(r));
    // The first corner's normal also serves the leg before it. Later ones are turned to the same
    // side, so the normals do not flip where the line bends the other way.
    if (!haveNormal) previousNormal = n, haveNormal = true;
    else if (space::Dot(n, previousNormal) < -1e-7) n = n * -1;
    if (!Gm3CcRoundCorner(u, w, start, r, step, n, previousNormal, current)) return;
    previousNormal = n;
    current = next;
  }
  if (!haveNormal) previousNormal = Gm3CcUpwardNormal(current - p1);
  Gm3CcEmitPoint(start, previousNormal, false);
  Gm3CcEmitPoint(current, previousNormal, true);
  StoreRun(number, header, first);
}

void Gm3CcPointSpline(int count, uint16_t number, const TGm3CurveHeader& header) {
  GpsEnsureStore();
  const int32_t first = GpsWritePos;
  TGm3Spline s;
  s.Count = static_cast<uint16_t>(count);
  s.Coords = 3;
  double pts[3][3] = {};  // the first three points, for the end tangents
  for (int k = 0; k < 3; ++k) Gm3SplAlloc(s.Points[k], count);
  for (int i = 1; i <= count; ++i) {
    TGm3Vec3 p;
    double r;
    // A point that cannot be read becomes zero and the loop goes on; the error is looked at
    // afterwards, so the arrays are still freed below.
    if (!Gm3CcReadListPoint(i, count, p, r)) p = {0, 0, 0};
    const double c[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; ++k) {
      Gm3SplWrite(s.Points[k], i, c[k]);
      if (i <= 3) pts[i - 1][k] = c[k];
    }
  }
  const bool failed = ErrorByte != 0;
  double startTangent[3] = {}, endTangent[3] = {};
  // With two points both tangents are the unit chord: (3, 4, 0) gives (0.6, 0.8, 0). With more
  // than three they stay zero.
  if (count == 2) {
    double d[3], len2 = 0;
    for (int k = 0; k < 3; ++k) d[k] = pts[1][k] - pts[0][k], len2 += d[k] * d[k];
    const double scale = len2 <= 1e-7 ? 1 : 1 / std::sqrt(len2);
    for (int k = 0; k < 3; ++k) startTangent[k] = endTangent[k] = d[k] * scale;
  } else if (count == 3) {
    // The call leaves the end tangents in the first and third point, which is why the points are
    // copied into the spline before this.
    Gm3ThreePointEndTangents(pts[0], pts[1], pts[2]);
    for (int k = 0; k < 3; ++k) startTangent[k] = pts[0][k], endTangent[k] = pts[2][k];
  }
  if (!failed) {
    Gm3SplineChordParams(s);
    Gm3SplineBuild(s, startTangent, endTangent);
    Gm3CcSampleSpline(s, header.M);
    Gm3SplineFree(s);
  }
  // Runs after a failure too, and frees in the reverse order of allocation.
  for (int k = 2; k >= 0; --k) Gm3SplFree(s.Points[k], count);
  if (!failed) StoreRun(number, header, first);
}

}  // namespace kv
