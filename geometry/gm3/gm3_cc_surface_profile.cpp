// CC n = SS s, PROFILE, K: a contour read in the parameter square of a point-grid surface,
// mapped onto the surface facet by facet: every place where the path crosses a grid line of
// the surface becomes a point of the curve.
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/error_byte.h"
#include "core/real48.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cc_surface.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_module.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_state.h"

namespace kv {

namespace {

constexpr double kProfileTwoPi = 2 * std::numbers::pi;
constexpr int kCannotOpen = err::gm3::CurveSpanMismatch;  // 54

// The walk along the contour: the element being walked (its start moved on crossing by
// crossing), the record whose start ends it, and the next record to read.
struct TContourWalk {
  TGpsElement Previous{}, Current{};
  int32_t Read = 0, Last = 0;
  double Du = 1, Dv = 1;
};

double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// The nearer grid line beyond v towards `towards` in steps of d; false when none lies before it.
bool NextGridLine(double v, double towards, double d, double& g) {
  if (v < towards) {
    g = (std::trunc(v / d + 1e-6) + 1) * d;
    return g < towards;
  }
  if (towards < v) {
    g = std::trunc(v / d - 1e-6) * d;
    return g > towards;
  }
  return false;
}

bool LineStep(TContourWalk& w) {
  const double u = w.Previous.X, v = w.Previous.Y;  // copies: the element's fields are packed
  const double ue = w.Current.X, ve = w.Current.Y;
  double best = 2, bu = 0, bv = 0;
  double g;
  if (NextGridLine(v, ve, w.Dv, g)) {
    const double t = (g - v) / (ve - v);
    best = t, bu = u + t * (ue - u), bv = g;
  }
  if (NextGridLine(u, ue, w.Du, g)) {
    const double t = (g - u) / (ue - u);
    if (t < best) best = t, bu = g, bv = v + t * (ve - v);
  }
  if (best > 1) return false;
  w.Previous.X = Through48(bu);
  w.Previous.Y = Through48(bv);
  return true;
}

double Angle(double cx, double cy, double x, double y) {
  const double a = std::atan2(y - cy, x - cx);
  return a < 0 ? a + kProfileTwoPi : a;
}

bool ArcStep(TContourWalk& w) {
  const TGpsElement& a = w.Previous;
  const double cx = a.P1, cy = a.P2, r = std::fabs(a.P3);
  const int d = a.Kind > 0 ? 1 : -1;
  const double start = Angle(cx, cy, a.X, a.Y), end = Angle(cx, cy, w.Current.X, w.Current.Y);
  double sweep = end - start;
  if (sweep * d < 0) sweep += kProfileTwoPi * d;
  const double left = std::fabs(sweep);
  double best = left;
  double bx = 0, by = 0;
  bool found = false;
  // A crossing of the circle with the grid line at `at` across coordinate `axis` (0 u, 1 v).
  auto tryLine = [&](int axis, double at) {
    const double dist = at - (axis == 0 ? cx : cy);
    if (!(std::fabs(dist) < r)) return;
    const double h = std::sqrt(r * r - dist * dist);
    for (int side : {-1, 1}) {
      const double x = axis == 0 ? at : cx + side * h, y = axis == 0 ? cy + side * h : at;
      double travel = d * (Angle(cx, cy, x, y) - start);
      travel = std::fmod(travel, kProfileTwoPi);
      if (travel < 0) travel += kProfileTwoPi;
      if (travel > 1e-9 && travel < best - 1e-9) best = travel, bx = x, by = y, found = true;
    }
  };
  for (int axis : {1, 0}) {
    const double v = axis == 0 ? a.X : a.Y, step = axis == 0 ? w.Du : w.Dv;
    const double above = (std::trunc(v / step + 1e-6) + 1) * step, below = std::trunc(v / step - 1e-6) * step;
    tryLine(axis, above);
    tryLine(axis, below);
    if (std::trunc(v / step + 1e-6) != std::trunc(v / step - 1e-6)) tryLine(axis, std::trunc(v / step + 1e-6) * step);
  }
  if (!found) return false;
  w.Previous.X = Through48(bx), w.Previous.Y = Through48(by);
  return true;
}

// The current record becomes the element walked, the next one (up to the last) its end.
bool Gm3CcContourNext(TContourWalk& w) {
  if (w.Read > w.Last) return false;
  w.Previous = w.Current;
  GpsReadElement(w.Current, w.Read++);
  return true;
}

// Moves the walked element's start to its next grid crossing; false at its end.
bool Gm3CcContourStep(TContourWalk& w) {
  w.Previous.X = Clamp01(w.Previous.X);
  w.Previous.Y = Clamp01(w.Previous.Y);
  const int kind = std::abs(w.Previous.Kind);
  if (kind == 3 && std::fabs(w.Previous.P3) > 1e-9) return ArcStep(w);
  if (kind == 2) return LineStep(w);
  return false;
}

// Writes the surface point of (u, v); error 106 outside the unit square.
struct TSurfaceWriter {
  uint8_t Surface;
  bool Reversed;
  TGm3CurveHeader& Header;
  bool First = true;
  double Px = 0, Py = 0, Pz = 0;

  bool Write(double u, double v, int16_t kind) {
    if (u < 0 || u > 1 || v < 0 || v > 1) {
      ErrorByte = err::gm3::OutsideUnitSquare;
      return false;
    }
    TGpsElement& e = Gm3.ElementBuffer;
    e = TGpsElement{};
    Gm3SurfaceHooks.DerivsAt(Surface, e, kind, Through48(u), Through48(v));
    if (Reversed) {
      e.P2 = -e.P2, e.P3 = -e.P3;
      e.Kind = static_cast<int16_t>(-e.Kind);
    }
    Gm3DrawCurrentPoint();
    GpsWriteElement(e, GpsWritePos);
    if (!First) Header.Length += std::sqrt((e.X - Px) * (e.X - Px) + (e.Y - Py) * (e.Y - Py) + (e.P1 - Pz) * (e.P1 - Pz));
    First = false;
    Px = e.X, Py = e.Y, Pz = e.P1;
    return true;
  }
};

}  // namespace

void Gm3CcSurfaceProfile(uint16_t n, int16_t surface, int32_t first, TGm3CurveHeader& header, int32_t last) {
  Gm3.CurrentSurface = surface;
  const auto s = static_cast<uint8_t>(surface);
  if (!Gm3SurfaceHooks.Open || !Gm3SurfaceHooks.DerivsAt || !Gm3SurfaceHooks.GridSize ||
      !Gm3SurfaceHooks.Open(s)) {
    ErrorByte = kCannotOpen;
    return;
  }
  Gm3BeginDraw();
  int32_t rows = 0, columns = 0;
  Gm3SurfaceHooks.GridSize(s, rows, columns);
  TGm3SurfaceHeader sh{};
  Gm3GetSurface(s, sh);
  TContourWalk w;
  w.Du = columns > 1 ? 1.0 / (columns - 1) : 1;
  w.Dv = rows > 1 ? 1.0 / (rows - 1) : 1;
  header.First = GpsWritePos;
  header.Length = 0;
  TSurfaceWriter out{s, sh.Reversed != 0, header};
  GpsReadElement(w.Current, first);
  w.Read = first + 1;
  w.Last = last;
  bool ok = true;
  while (ok && Gm3CcContourNext(w)) {
    ok = out.Write(w.Previous.X, w.Previous.Y, 4);
    while (ok && Gm3CcContourStep(w)) ok = out.Write(w.Previous.X, w.Previous.Y, 4);
  }
  if (ok) ok = out.Write(w.Current.X, w.Current.Y, 5);
  if (Gm3SurfaceHooks.Close) Gm3SurfaceHooks.Close(s);
  if (ok) {
    header.Last = GpsWritePos - 1;
    Gm3PutCurve(n, header, 2);
  }
  Gm3EndDraw();
}

}  // namespace kv
