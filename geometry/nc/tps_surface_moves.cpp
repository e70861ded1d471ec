// Moves on a sphere and on a tilted plane.
//
// Sphere (xs, ys, zs, rs), side s (-1 a bowl, +1 a dome), tool radius R and corner radius r,
// the tool tip at Z0 outside the sphere's reach. The centre of the tool's corner runs on the
// offset sphere of radius rho = rs + s r, so over a point Q at the distance k = |Q - axis| -
// s (R - r) of the corner centre from the axis the tip stands at
//
//   z(Q) = zs + s sqrt(rho^2 - k^2) - r.
//
// The contact circle (radius D about the axis) is where z(Q) = Z0: inside it the tool follows
// the sphere, outside it stays at Z0. A straight move crossing it is cut at its intersections
// I1, I2 and the part between is sampled on the circle of half its chord (equal angles, chords
// within 0.01); a sample chord that would still leave the sphere's height by more than 0.01 is
// halved until it does not, which only adds points.
#include "geometry/nc/tps_surface_moves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/error_byte.h"
#include "errors/tps.h"
#include "geometry/nc/tps_display.h"
#include "geometry/nc/tps_geometry.h"
#include "geometry/nc/tps_motion.h"
#include "geometry/nc/tps_state.h"

namespace kv {

namespace {

constexpr double kSurfaceTwoPi = 2 * std::numbers::pi;
// How often a sample chord may be halved, and at how many points it is checked.
constexpr int kMostHalvings = 12;
constexpr int kChordChecks = 8;

struct TSphere {
  double Xs = 0, Ys = 0, Zs = 0, Rs = 0;
  int S = -1;
  double Z0 = 0, R = 0, r = 0;
  double Rho = 0, D = 0, E = 0;

  double AxisDistance(double x, double y) const { return Distance2D(x, y, Xs, Ys); }
  // z at the distance d from the axis.
  double HeightAt(double d) const {
    const double k = d - S * (R - r);
    return Zs + S * std::sqrt(std::max(0.0, Rho * Rho - k * k)) - r;
  }
  double Height(double x, double y) const { return HeightAt(AxisDistance(x, y)); }
  bool Outside(double x, double y) const { return AxisDistance(x, y) > D + kTpsEpsilon; }
};

TSphere CurrentSphere() {
  const TTpsState& st = Tps();
  const TTpsSphereModifier& m = st.Reg.Sphere;
  TSphere s;
  s.Xs = m.X, s.Ys = m.Y, s.Zs = m.Z, s.Rs = m.R;
  s.S = m.Side >= 0 ? 1 : -1;
  s.Z0 = m.SavedZ;
  s.R = st.ToolRadius.Get();
  s.r = st.ToolCornerRadius.Get();
  s.Rho = s.Rs + s.S * s.r;
  return s;
}

bool InActiveRange(const TSphere& s) {
  return s.S < 0 ? s.Zs - s.Rs <= s.Z0 && s.Z0 <= s.Zs : s.Zs <= s.Z0 && s.Z0 <= s.Zs + s.Rs;
}

// D and e; false with error 3 when the tool's height does not meet the offset sphere.
bool ContactRadius(TSphere& s) {
  const double lift = s.Zs - s.Z0 - s.r;
  if (TpsSign(lift) == s.S) {
    // Near the rim of the bowl: the contact is on the line from the section point at the tip's
    // height to the sphere's centre.
    const double h = s.Z0 - s.Zs;
    const double q = s.Rs * s.Rs - h * h;
    if (q < -kTpsEpsilon) {
      ErrorByte = err::tps::LineMissesCircle;
      return false;
    }
    const double px = std::sqrt(std::max(0.0, q));
    TpsSetLineThroughPoints(px, h, 0, 0);
    if (ErrorByte != 0) return false;
    const double b = Tps().Reg.L[1].B;
    s.D = std::abs(std::abs(px + s.r * b) + s.S * (s.R - s.r));
    // The lift puts the tip on the sphere where the contact part begins: the corner centre
    // on the line, r from the rim (r - |h - r A| would leave it above the sphere).
    s.E = s.Z0 - s.HeightAt(s.D);
    return true;
  }
  const double q = s.Rho * s.Rho - lift * lift;
  if (q < -kTpsEpsilon) {
    ErrorByte = err::tps::LineMissesCircle;
    return false;
  }
  s.D = std::abs(std::sqrt(std::max(0.0, q)) + s.S * (s.R - s.r));
  s.E = 0;
  return true;
}

TTpsXyz SurfaceCurrent() {
  const TTpsState& s = Tps();
  return {s.Current.X.Get(), s.Current.Y.Get(), s.Current.Z.Get()};
}

// One output move: displayed and put out with the sphere flag cleared around it.
void Emit(double x, double y, double z) {
  TTpsState& s = Tps();
  const uint8_t flag = s.SphereFlag;
  s.SphereFlag = 0;
  const TTpsXyz c = SurfaceCurrent();
  TpsShowMove(c.x, c.y, c.z, x, y, z);
  TpsMoveTo(x, y, z);
  s.SphereFlag = flag;
}

void EmitArc(double r, double cx, double cy, double ex, double ey) {
  TTpsState& s = Tps();
  const uint8_t flag = s.SphereFlag;
  s.SphereFlag = 0;
  TpsShowArc(r, cx, cy, ex, ey);
  TpsArcTo(r, cx, cy, ex, ey);
  s.SphereFlag = flag;
}

// The largest distance of the sphere's height from the chord between two points on it.
double ChordDeviation(const TSphere& s, double ax, double ay, double az, double bx, double by, double bz) {
  double worst = 0;
  for (int i = 1; i < kChordChecks; ++i) {
    const double t = static_cast<double>(i) / kChordChecks;
    const double x = ax + t * (bx - ax), y = ay + t * (by - ay);
    worst = std::max(worst, std::abs(az + t * (bz - az) - s.Height(x, y)));
  }
  return worst;
}

// A move on the sphere to (x, y, z(x, y)), in halves while a chord leaves the sphere.
void EmitOnSphere(const TSphere& s, double x, double y, int depth = 0) {
  const TTpsXyz c = SurfaceCurrent();
  const double z = s.Height(x, y);
  if (depth < kMostHalvings && ChordDeviation(s, c.x, c.y, c.z, x, y, z) > kTpsChordTolerance &&
      Distance2D(c.x, c.y, x, y) > kTpsEpsilon) {
    EmitOnSphere(s, (c.x + x) / 2, (c.y + y) / 2, depth + 1);
    EmitOnSphere(s, x, y, depth + 1);
    return;
  }
  Emit(x, y, z);
}

// Whether P lies between A and B on their segment.
bool SurfaceBetween(double ax, double ay, double bx, double by, double px, double py) {
  const auto same = [](double x1, double y1, double x2, double y2) {
    return std::abs(x1 - x2) < kTpsEpsilon && std::abs(y1 - y2) < kTpsEpsilon;
  };
  if (same(ax, ay, px, py) || same(bx, by, px, py)) return true;
  return std::abs((Distance2D(ax, ay, bx, by) - Distance2D(px, py, ax, ay)) - Distance2D(px, py, bx, by)) < kTpsEpsilon;
}

// Whether P lies on the arc from S to E with signed radius a.
bool OnArc(double a, double sx, double sy, double ex, double ey, double px, double py) {
  const double chord = Distance2D(sx, sy, ex, ey);
  if (chord < kTpsEpsilon) return true;  // a full circle
  if (std::abs(px - sx) < kTpsEpsilon && std::abs(py - sy) < kTpsEpsilon) return true;
  const double left = ((ex - sx) * (py - sy) - (ey - sy) * (px - sx)) / chord;
  return (a > 0 ? 1 : -1) * left < kTpsEpsilon;
}

// The chords of an arc: each chord end handed to `chord`; the last is the arc's end.
template <typename F>
void ArcChords(double r, double cx, double cy, double sx, double sy, double ex, double ey, F chord) {
  double sweep = 0;
  TpsArcSweep(sweep, cx, cy, r, sx, sy, ex, ey);
  if (Distance2D(sx, sy, ex, ey) < kTpsEpsilon) sweep = kSurfaceTwoPi;
  const double step = TpsChordStep(std::abs(r));
  const int n = static_cast<int>(std::min(std::trunc(sweep / step), 1e6)) + 1;
  const double turn = (r > 0 ? 1 : -1) * sweep / n;
  const double c = std::cos(turn), s = std::sin(turn);
  double vx = sx - cx, vy = sy - cy;
  for (int i = 1; i <= n; ++i) {
    if (i == n) {
      chord(ex, ey);
      return;
    }
    const double tx = vx * c - vy * s;
    vy = vx * s + vy * c;
    vx = tx;
    chord(cx + vx, cy + vy);
  }
}

}  // namespace

double TpsChordStep(double c) {
  const double t = c + kTpsChordTolerance;
  return std::acos(std::clamp(2 * c * c / (t * t) - 1, -1.0, 1.0));
}

double TpsSphereHeight(double x, double y) {
  TSphere s = CurrentSphere();
  return s.Height(x, y);
}

void TpsSphereMove(double xt, double yt) {
  TTpsState& st = Tps();
  TSphere s = CurrentSphere();
  if (!InActiveRange(s)) {
    st.SphereFlag = 0;
    TpsShowMove(st.Current.X.Get(), st.Current.Y.Get(), st.Current.Z.Get(), xt, yt, s.Z0);
    TpsMoveTo(xt, yt, s.Z0);
    return;
  }
  if (!ContactRadius(s)) return;
  const TTpsXyz c = SurfaceCurrent();
  // At its place: onto the sphere, or back to Z0 off it.
  if (Distance2D(c.x, c.y, xt, yt) < kTpsEpsilon) {
    if (s.Outside(c.x, c.y)) {
      if (std::abs(c.z - s.Z0) >= kTpsEpsilon) Emit(c.x, c.y, s.Z0);
    } else {
      Emit(c.x, c.y, s.Height(c.x, c.y));
    }
    return;
  }
  // The move's line against the contact circle: its foot F from the axis, I1 and I2 the
  // entry and the exit along the move.
  const double len = Distance2D(c.x, c.y, xt, yt);
  const double ux = (xt - c.x) / len, uy = (yt - c.y) / len;
  const double tf = (s.Xs - c.x) * ux + (s.Ys - c.y) * uy;
  const double fx = c.x + tf * ux, fy = c.y + tf * uy;
  const double df = s.AxisDistance(fx, fy);
  if (df > s.D + kTpsEpsilon) return Emit(xt, yt, s.Z0);
  const double half = std::sqrt(std::max(0.0, s.D * s.D - df * df));
  const double i1x = fx - half * ux, i1y = fy - half * uy, i2x = fx + half * ux, i2y = fy + half * uy;
  const bool startOut = s.Outside(c.x, c.y), endOut = s.Outside(xt, yt);
  if (startOut && endOut && !SurfaceBetween(c.x, c.y, xt, yt, i1x, i1y) && !SurfaceBetween(c.x, c.y, xt, yt, i2x, i2y))
    return Emit(xt, yt, s.Z0);
  // The contact part from S to E.
  double sx = c.x, sy = c.y;
  if (startOut) {
    Emit(i1x, i1y, s.Z0);
    if (s.E > 0) Emit(i1x, i1y, s.Z0 - s.E);
    sx = i1x, sy = i1y;
  }
  const double ex = endOut ? i2x : xt, ey = endOut ? i2y : yt;
  const double t1 = (sx - fx) * ux + (sy - fy) * uy, t2 = (ex - fx) * ux + (ey - fy) * uy;
  if (half > kTpsEpsilon) {
    const auto w = [&](double t) { return s.S * std::sqrt(std::max(0.0, half * half - t * t)); };
    double sweep = 0;
    TpsArcSweep(sweep, 0, 0, -s.S * half, t1, w(t1), t2, w(t2));
    const double step = TpsChordStep(half);
    const int n = static_cast<int>(std::min(std::trunc(sweep / step), 1e6)) + 1;
    const double turn = -s.S * sweep / n;
    const double cs = std::cos(turn), sn = std::sin(turn);
    double qt = t1, qw = w(t1);
    for (int i = 1; i <= n; ++i) {
      const double nt = qt * cs - qw * sn;
      qw = qt * sn + qw * cs;
      qt = nt;
      const double t = i == n ? t2 : qt;
      EmitOnSphere(s, fx + t * ux, fy + t * uy);
    }
  } else {
    EmitOnSphere(s, ex, ey);
  }
  if (endOut) {
    if (s.E > 0) {
      const TTpsXyz at = SurfaceCurrent();
      Emit(at.x, at.y, s.Z0);
    }
    Emit(xt, yt, s.Z0);
  }
}

void TpsSphereArc(double a, double cx, double cy, double ex, double ey) {
  TTpsState& st = Tps();
  TSphere s = CurrentSphere();
  const TTpsXyz c = SurfaceCurrent();
  const double sx = c.x, sy = c.y;
  if (!InActiveRange(s)) {
    st.SphereFlag = 0;
    TpsShowArc(a, cx, cy, ex, ey);
    TpsArcTo(a, cx, cy, ex, ey);
    return;
  }
  if (!ContactRadius(s)) return;
  const int sign = a > 0 ? 1 : -1;
  // The arc's circle K1 against the contact circle K2: I1 by the root -sign(a), I2 by +sign(a).
  TTpsRegisters& g = st.Reg;
  auto crossing = [&](int root, double& x, double& y) {
    TpsSetCircle(1, cx, cy, std::abs(a));
    TpsSetCircle(2, s.Xs, s.Ys, s.D);
    g.Root = root;
    const uint8_t before = ErrorByte;
    ErrorByte = 0;
    TpsIntersectCircles();
    const bool found = ErrorByte == 0;
    ErrorByte = before;
    x = g.K[2].X, y = g.K[2].Y;
    return found;
  };
  double i1x = 0, i1y = 0, i2x = 0, i2y = 0;
  const bool crosses = crossing(-sign, i1x, i1y) && crossing(sign, i2x, i2y);
  const bool startOut = s.Outside(sx, sy), endOut = s.Outside(ex, ey);
  double px = sx, py = sy, qx = ex, qy = ey;
  if (!crosses) {
    if (startOut) {
      st.SphereFlag = 0;
      return EmitArc(a, cx, cy, ex, ey);
    }
  } else {
    const bool on1 = OnArc(a, sx, sy, ex, ey, i1x, i1y), on2 = OnArc(a, sx, sy, ex, ey, i2x, i2y);
    if (startOut && endOut && !on1 && !on2) {
      st.SphereFlag = 0;
      return EmitArc(a, cx, cy, ex, ey);
    }
    if (startOut) {
      px = on1 ? i1x : i2x, py = on1 ? i1y : i2y;
      EmitArc(a, cx, cy, px, py);
      if (s.E > 0) Emit(px, py, s.Z0 - s.E);
    }
    if (endOut) qx = on2 ? i2x : i1x, qy = on2 ? i2y : i1y;
  }
  // The contact part in chords, each a move on the sphere.
  ArcChords(a, cx, cy, px, py, qx, qy, [&](double x, double y) { TpsSphereMove(x, y); });
  if (!crosses || !endOut || ErrorByte != 0) return;
  st.SphereFlag = 0;
  if (s.E > 0) Emit(qx, qy, s.Z0);
  EmitArc(a, cx, cy, ex, ey);
}

void TpsPlaneArc(double r, double cx, double cy, double ex, double ey) {
  const TTpsXyz c = SurfaceCurrent();
  ArcChords(r, cx, cy, c.x, c.y, ex, ey, [&](double x, double y) {
    const TTpsXyz at = SurfaceCurrent();
    TpsShowMove(at.x, at.y, at.z, x, y, at.z);
    TpsMoveTo(x, y, at.z);
  });
}

}  // namespace kv
