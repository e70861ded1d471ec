// PROJEC of a stored curve onto a coordinate plane as a 2-D contour of line elements: space
// curves point by point, plane curves placed by their matrix with arcs stepped within the
// tolerance, or kept as arcs when the curve's plane lies parallel to the projection plane.
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

#include "core/error_byte.h"
#include "core/real48.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

namespace e = err::gm3;
constexpr double kTwoPi = 2 * std::numbers::pi;

struct TP3 {
  double x, y, z;
};

// Line elements written as soon as their direction is new; a point in the same direction
// carries the written element on to its foot.
class TProjecContour {
 public:
  int32_t First = GpsWritePos;

  void Add(double u, double v) {
    if (!Started) {
      Started = true;
      Su = u, Sv = v;
      return;
    }
    const double du = u - Su, dv = v - Sv, l = std::hypot(du, dv);
    if (l < 1e-9) return;  // coincident points make no line
    const double a = Through48(-dv / l), b = Through48(du / l);
    if (std::fabs(a - A) > 1e-5 || std::fabs(b - B) > 1e-5 || a * A + b * B < 0.9999999) {
      GpsWriteElement({2, 0, Su, Sv, a, b, -(a * Su + b * Sv)}, GpsWritePos);
      A = a, B = b;
      Su = u, Sv = v;
      return;
    }
    const double d = (u - Su) * A + (v - Sv) * B;
    Su = u - d * A, Sv = v - d * B;
  }
  void Arc(double u, double v, double cu, double cv, double r) {
    GpsWriteElement({static_cast<int16_t>(r > 0 ? 3 : -3), 0, u, v, cu, cv, r}, GpsWritePos);
    A = B = 10;
    Su = u, Sv = v;
    Started = true;
  }
  int32_t Close() {
    GpsWriteElement({1, 0, Su, Sv, 0, 0, 0}, GpsWritePos);
    return GpsWritePos - 1;
  }

 private:
  bool Started = false;
  double Su = 0, Sv = 0, A = 10, B = 10;
};

// The arc step of chord deviation `tolerance` on radius r; a full turn when none fits.
double ArcStepAngle(double tolerance, double r) {
  if (r == 0) return kTwoPi;
  const double c = 1 - tolerance / r;
  return c > 0 ? 2 * std::atan(std::sqrt(1 - c * c) / c) : kTwoPi;
}

class TProjection {
 public:
  TProjection(int drop) : Drop(drop) {}
  void Point(const TP3& p, double& u, double& v) const {
    const double c[3] = {p.x, p.y, p.z};
    u = c[Drop == 0 ? 1 : 0];
    v = c[Drop == 2 ? 1 : 2];
  }

 private:
  int Drop;  // the coordinate the plane's normal runs along
};

TP3 Place(const TGm3CurveHeader& h, double x, double y) {
  double m[16];
  std::memcpy(m, h.Matrix, sizeof m);  // the packed header's matrix, aligned
  return {x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13], x * m[2] + y * m[6] + m[14]};
}

void SpaceToContour(const TGm3CurveHeader& h, const TProjection& pr, TProjecContour& out) {
  for (int32_t i = h.First; i <= h.Last; ++i) {
    TGpsElement el{};
    if (!GpsReadElement(el, i)) break;
    double u, v;
    pr.Point({el.X, el.Y, el.P1}, u, v);
    out.Add(u, v);
  }
}

void PlanarToContour(const TGm3CurveHeader& h, const TProjection& pr, int drop, double tolerance, TProjecContour& out) {
  // The curve's normal: the third row of its placement.
  double n[3];
  std::memcpy(n, &h.Matrix[8], sizeof n);
  const double nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  const bool parallel = nl > 0 && 1 - std::fabs(n[drop]) / nl < 1e-7;
  // Whether the projection mirrors the curve's plane.
  double ux, uy, vx, vy, ox, oy;
  pr.Point(Place(h, 0, 0), ox, oy);
  pr.Point(Place(h, 1, 0), ux, uy);
  pr.Point(Place(h, 0, 1), vx, vy);
  const bool mirrored = (ux - ox) * (vy - oy) - (uy - oy) * (vx - ox) < 0;
  TGpsElement el{}, next{};
  if (!GpsReadElement(el, h.First)) return;
  for (int32_t i = h.First; i <= h.Last; ++i, el = next) {
    const bool more = i < h.Last && GpsReadElement(next, i + 1);
    double u, v;
    pr.Point(Place(h, el.X, el.Y), u, v);
    const int kind = std::abs(el.Kind);
    if (kind == 3 && more && parallel) {
      double cu, cv;
      pr.Point(Place(h, el.P1, el.P2), cu, cv);
      out.Arc(u, v, cu, cv, mirrored ? -el.P3 : el.P3);
      continue;
    }
    out.Add(u, v);
    if (kind != 3 || !more) continue;
    const double r = el.P3, a = std::atan2(el.Y - el.P2, el.X - el.P1), b = std::atan2(next.Y - el.P2, next.X - el.P1);
    double sweep = r > 0 ? b - a : a - b;
    while (sweep < 0) sweep += kTwoPi;
    if (sweep <= 1e-7) sweep += kTwoPi;
    const int steps = std::max(1, static_cast<int>(std::lround(sweep / ArcStepAngle(tolerance, std::fabs(r)))));
    for (int k = 1; k < steps; ++k) {
      const double t = a + (r > 0 ? 1 : -1) * sweep * k / steps;
      pr.Point(Place(h, el.P1 + std::fabs(r) * std::cos(t), el.P2 + std::fabs(r) * std::sin(t)), u, v);
      out.Add(u, v);
    }
  }
}

int ProjecValue() {
  const TStatementArgs& a = Gm3.Args;
  double tolerance = 0.01;
  std::optional<double> contour;
  std::optional<int32_t> curve;
  std::optional<TGm3Plane> plane;
  for (int at = a.Word + 1; at <= a.Count; ++at) {
    const double v = a.NumberAt(at);
    switch (a.TagAt(at)) {
      case gm3word::M: tolerance = v; break;
      case gm3word::K:
        contour = v;
        at += 3;
        break;
      case gm3word::CC: {
        int32_t n = 0;
        if (!(v > 0) || !Gm3ObjectNumber(v, 250, n)) return e::CurveUndefined;
        if (curve) return e::WrongOperands;  // the curve form is not built
        curve = n;
        break;
      }
      case gm3word::PL: {
        int32_t n = 0;
        TGm3Plane p{};
        if (!(v > 0) || !Gm3ObjectNumber(v, 250, n) || !Gm3ReadPlane(n, p)) return e::PlaneUndefined;
        if (std::fabs(p.A) < 1e-7 && std::fabs(p.B) < 1e-7 && std::fabs(p.C) < 1e-7) return e::PlaneUndefined;
        plane = p;
        break;
      }
      default: return e::UnexpectedOperand;
    }
  }
  if (!curve) return e::OperandMissing;
  if (!plane) return e::NoPlane;
  if (!contour) return e::NoContour;
  // A step from a tolerance not above 0 would never end.
  if (!(tolerance > 0)) return e::WrongOperands;
  int drop = -1;
  const double c[3] = {plane->A, plane->B, plane->C};
  for (int k = 0; k < 3; ++k)
    if (std::fabs(std::fabs(c[k]) - 1) <= 1e-7) drop = k;
  if (drop < 0) return e::PlaneNotAxial;
  TGm3IndexEntry entry{};
  Gm3GetObject(gm3kind::CurveIndex, static_cast<uint16_t>(*curve), &entry);
  if (entry.State == 0) return e::PlaneNotAxial;
  TGm3CurveHeader header{};
  Gm3GetCurve(static_cast<uint16_t>(*curve), header);
  const TProjection projection(drop);
  TProjecContour out;
  if (entry.State == 1) PlanarToContour(header, projection, drop, tolerance, out);
  else SpaceToContour(header, projection, out);
  const int32_t last = out.Close();
  Gm3ReturnElement(gm3word::K, out.First, last, 0, *contour);
  return 0;
}

}  // namespace

void Gm3Projec() {
  ErrorByte = 0;
  if (const int error = ProjecValue()) ErrorByte = static_cast<uint8_t>(error);
}

}  // namespace kv
