/*
 * Samples stored cylinders, cones, hemispheres and tori into runs of points on the point stream,
 * and can save such a grid as a surface. A grid function first asks its size function for the
 * steps, which also proves that the record exists and the tolerance is usable, so a failure emits
 * nothing. It then passes a point function to GeneratorGrid or MeridianGrid. The ToSurface
 * functions wrap this in the open, draw and close calls and note the range of points in the
 * header.
 */
#include <algorithm>
#include <cmath>

#include "core/real48.h"
#include "geometry/gm3/gm3_display_file.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/surfaces/gm3_primitives.h"

namespace kv {

namespace {

// More steps than this around or along one primitive is no grid one can keep.
constexpr double kMostSteps = 1e6;

using TStatus = TGm3PrimitiveStatus;

void Emit(const double p[3], bool last, uint8_t gridKind) {
  // A one-way grid lifts the pen after every run; a serpentine one draws on.
  Gm3EmitPoint({static_cast<uint8_t>(last ? kGm3EndOfRun : 0), p[0], p[1], p[2]},
               static_cast<uint8_t>(last && gridKind != 'p' ? 1 : 0));
}

// Columns of a straight generator each: the ends evaluated, the points between on the chord.
template <class Point>
void GeneratorGrid(int32_t n, int32_t k, uint8_t gridKind, Point point) {
  // n steps give n + 1 columns, the last closing the surface on the first: n = 4 gives u = 0,
  // 0.25, 0.5, 0.75, 1. Each sum is rounded to 6 bytes, so for other n the last u may miss 1
  // slightly.
  const double du = Through48(1.0 / n);
  double u = 0;
  for (int32_t c = 0; c <= n; ++c) {
    const double start = gridKind == 'p' && (c & 1) ? 1 : 0;
    double p0[3], p1[3];
    point(u, start, p0);
    point(u, 1 - start, p1);
    Emit(p0, false, gridKind);
    for (int32_t j = 1; j < k; ++j) {
      const double f = static_cast<double>(j) / k;
      // A generator is straight, so its inner points lie on the chord and two evaluations serve a
      // whole column. With k = 1 the run is just its two ends.
      const double q[3] = {p0[0] + f * (p1[0] - p0[0]), p0[1] + f * (p1[1] - p0[1]), p0[2] + f * (p1[2] - p0[2])};
      Emit(q, false, gridKind);
    }
    Emit(p1, true, gridKind);
    u = Through48(u + du);
  }
}

// Meridians of m steps each, v by repeated addition, the end point evaluated at 1 (or 0).
template <class Point>
void MeridianGrid(int32_t n, int32_t m, uint8_t gridKind, Point point) {
  const double du = Through48(1.0 / n), dv = Through48(1.0 / m);
  double u = 0;
  for (int32_t c = 0; c <= n; ++c) {
    const bool down = gridKind == 'p' && (c & 1);
    double v = down ? 1 : 0, p[3];
    for (int32_t j = 0; j < m; ++j) {
      point(u, v, p);
      Emit(p, false, gridKind);
      v = Through48(down ? v - dv : v + dv);
    }
    // The summed v carries rounding errors that would leave the end a little off the pole or the
    // tube's seam, so v is not used here.
    point(u, down ? 0 : 1, p);
    Emit(p, true, gridKind);
    u = Through48(u + du);
  }
}

int32_t SegmentsAlong(double length, double step) {
  if (step <= 1e-7) return 1;  // no points between the generator's ends
  // One more than the whole steps that fit: length 10 and step 3 give 3 + 1 = 4 segments of 2.5.
  // The minimum comes before the cast, as a huge quotient would not fit an int32_t.
  return static_cast<int32_t>(std::min(length / step, kMostSteps)) + 1;
}

template <class Grid>
TStatus ToSurface(uint8_t surface, TGm3SurfaceHeader& header, Grid grid) {
  Gm3ShdOpenWrite(0, 0);
  // The count before the grid is the index of its first point, and LastRecord is inclusive: a
  // count going from 100 to 112 gives 100 and 111.
  header.FirstRecord = Gm3PointCount();
  Gm3BeginDraw();
  const TStatus status = grid();
  header.LastRecord = Gm3PointCount() - 1;
  int32_t first = 0, next = 0;  // the header is packed: no references into it
  Gm3ShdCloseWrite(first, next);
  header.ShdFirst = first, header.ShdNext = next;
  Gm3EndDraw();
  // A failed grid leaves LastRecord below FirstRecord. The closing calls above have run by then,
  // whatever the status; only the saving is skipped.
  if (status == TStatus::Ok && header.LastRecord > header.FirstRecord) {
    Gm3SaveView(header);
    Gm3PutSurface(surface, header);
  }
  return status;
}

}  // namespace

// Takes the angle whose chord lies t inside the arc: the cosine of half a step is c = 1 - t /
// radius. Radius 10 and t = 0.1 give c = 0.99, a step of 0.2831 and 22.2 steps, rounded to 22.
int32_t Gm3AngularSteps(double radius, double t, bool& ok) {
  ok = true;
  t = Through48(t);
  if (radius == 0) return 1;
  const double c = Through48(1 - t / radius);
  if (c <= 0) return 1;
  const double step = Through48(2 * std::atan(std::sqrt(1 - c * c) / c));
  const double steps = kGm3TwoPi / step;
  // The negated tests also catch NaN. With a positive radius, t = 0 gives infinite steps, and a
  // negative t gives c > 1 and so the root of a negative number.
  if (!(t > 0) || !(steps <= kMostSteps)) {
    ok = false;
    return 1;
  }
  return static_cast<int32_t>(std::nearbyint(steps));  // halves to even
}

TStatus Gm3CylinderGridSize(uint16_t number, int32_t& n, int32_t& m, double t) {
  alignas(8) TGm3CylinderRecord r{};
  if (!Gm3GetPrimitive(gm3kind::Cylinder, number, r)) return TStatus::RecordMissing;
  bool ok;
  n = Gm3AngularSteps(r.R, t, ok), m = 1;
  return ok ? TStatus::Ok : TStatus::BadTolerance;
}

TStatus Gm3ConeGridSize(uint16_t number, int32_t& n, int32_t& m, double t) {
  alignas(8) TGm3ConeRecord r{};
  if (!Gm3GetPrimitive(gm3kind::Cone, number, r)) return TStatus::RecordMissing;
  const double radius = std::max(r.R1, r.R2);
  bool ok = true;
  m = 1, n = 1;
  // The wider end has the largest chord error, so it sets n. A radius near 0, or a tolerance that
  // reaches it, leaves n at 1.
  if (std::abs(radius) >= 1e-7 && Through48(1 - Through48(t) / radius) >= 1e-7) n = Gm3AngularSteps(radius, t, ok);
  return ok ? TStatus::Ok : TStatus::BadTolerance;
}

TStatus Gm3HemisphereGridSize(uint16_t number, int32_t& n, int32_t& m, double t) {
  alignas(8) TGm3HemisphereRecord r{};
  if (!Gm3GetPrimitive(gm3kind::Hemisphere, number, r)) return TStatus::RecordMissing;
  bool ok;
  // The meridian is a quarter circle; the 1 makes up for the integer division: n = 22 gives 5 + 1
  // = 6.
  n = Gm3AngularSteps(r.R, t, ok), m = n / 4 + 1;
  return ok ? TStatus::Ok : TStatus::BadTolerance;
}

TStatus Gm3SphereGridSize(uint16_t number, int32_t& n, int32_t& m, double t) {
  alignas(8) TGm3SphereRecord r{};
  if (!Gm3GetPrimitive(gm3kind::Sphere, number, r)) return TStatus::RecordMissing;
  bool ok;
  // v spans half a turn, so steps along a meridian have half the angle of those around the axis.
  n = Gm3AngularSteps(r.R, t, ok), m = n;
  return ok ? TStatus::Ok : TStatus::BadTolerance;
}

TStatus Gm3TorusGridSize(uint16_t number, int32_t& n, int32_t& m, double t) {
  alignas(8) TGm3TorusRecord r{};
  if (!Gm3GetPrimitive(gm3kind::Torus, number, r)) return TStatus::RecordMissing;
  bool ok1, ok2;
  n = Gm3AngularSteps(r.A, t, ok1), m = Gm3AngularSteps(r.B, t, ok2);
  return ok1 && ok2 ? TStatus::Ok : TStatus::BadTolerance;
}

TStatus Gm3CylinderGrid(uint16_t number, uint8_t gridKind, double t, double axialStep) {
  int32_t n, m;
  if (TStatus s = Gm3CylinderGridSize(number, n, m, t); s != TStatus::Ok) return s;
  alignas(8) TGm3CylinderRecord r{};
  Gm3GetPrimitive(gm3kind::Cylinder, number, r);
  const int32_t k = SegmentsAlong(r.H, Through48(axialStep));
  GeneratorGrid(n, k, gridKind, [&](double u, double v, double p[3]) { Gm3CylinderPointOf(r, p, 0, u, v); });
  return TStatus::Ok;
}

TStatus Gm3ConeGrid(uint16_t number, uint8_t gridKind, double t, double axialStep) {
  int32_t n, m;
  if (TStatus s = Gm3ConeGridSize(number, n, m, t); s != TStatus::Ok) return s;
  alignas(8) TGm3ConeRecord r{};
  Gm3GetPrimitive(gm3kind::Cone, number, r);
  // The slant length, recovered from C: R1 = 3, R2 = 0 and H = 4 give C = 0.8 and 4 / 0.8 = 5. A
  // flat cone has C = 0 and takes H, which avoids the division.
  const double length = std::abs(r.C) > 1e-7 ? r.H / std::abs(r.C) : r.H;
  const int32_t k = SegmentsAlong(length, Through48(axialStep));
  GeneratorGrid(n, k, gridKind, [&](double u, double v, double p[3]) { Gm3ConePointOf(r, p, 0, u, v); });
  return TStatus::Ok;
}

void Gm3HemisphereGridPoint(const TGm3HemisphereRecord& r, double p[3], double u, double v) {
  v = Through48(v);
  // At v = 1 the meridians would all end in one point. This ends them on a circle of radius about
  // 1.57e-5 * R, so 0.00157 for R = 100.
  if (1 - v < 1e-7) v = 0.99999;
  const double a = Through48(kGm3TwoPi * Through48(u)), f = Through48(v * M_PI / 2);
  const double rho = r.R * std::cos(f);
  TVec4 q{{rho * std::cos(a), rho * std::sin(a), r.R * std::sin(f), 1}};
  VecMulMat4(q, r.Frame, 4);
  p[0] = q[0], p[1] = q[1], p[2] = q[2];
}

TStatus Gm3HemisphereGrid(uint16_t number, uint8_t gridKind, double t) {
  int32_t n, m;
  if (TStatus s = Gm3HemisphereGridSize(number, n, m, t); s != TStatus::Ok) return s;
  alignas(8) TGm3HemisphereRecord r{};
  Gm3GetPrimitive(gm3kind::Hemisphere, number, r);
  MeridianGrid(n, m, gridKind, [&](double u, double v, double p[3]) { Gm3HemisphereGridPoint(r, p, u, v); });
  return TStatus::Ok;
}

TStatus Gm3TorusGrid(uint16_t number, uint8_t gridKind, double t) {
  int32_t n, m;
  if (TStatus s = Gm3TorusGridSize(number, n, m, t); s != TStatus::Ok) return s;
  alignas(8) TGm3TorusRecord r{};
  Gm3GetPrimitive(gm3kind::Torus, number, r);
  MeridianGrid(n, m, gridKind, [&](double u, double v, double p[3]) { Gm3TorusPointOf(r, p, 0, u, v); });
  return TStatus::Ok;
}

// The sign of Step1 is dropped, and a step of 0 leaves only the two ends of each generator.
TStatus Gm3CylinderToSurface(uint8_t surface, TGm3SurfaceHeader& h, uint16_t number) {
  return ToSurface(surface, h, [&] { return Gm3CylinderGrid(number, h.GridKind, h.Accuracy, std::abs(h.Step1)); });
}
TStatus Gm3ConeToSurface(uint8_t surface, TGm3SurfaceHeader& h, uint16_t number) {
  return ToSurface(surface, h, [&] { return Gm3ConeGrid(number, h.GridKind, h.Accuracy, std::abs(h.Step1)); });
}
TStatus Gm3HemisphereToSurface(uint8_t surface, TGm3SurfaceHeader& h, uint16_t number) {
  return ToSurface(surface, h, [&] { return Gm3HemisphereGrid(number, h.GridKind, h.Accuracy); });
}
TStatus Gm3TorusToSurface(uint8_t surface, TGm3SurfaceHeader& h, uint16_t number) {
  return ToSurface(surface, h, [&] { return Gm3TorusGrid(number, h.GridKind, h.Accuracy); });
}

}  // namespace kv
