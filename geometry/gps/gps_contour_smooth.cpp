// K(L or C, P1, P2, ...): a tangent-continuous contour of arcs and lines from P1, tangent to
// the start element, through every following point: each piece is the arc through the next
// point that continues the current tangent, or a line when the point lies on the tangent.
// K(M m, P c, P s, P e): an Archimedean spiral about c from s to e, sampled finely enough for
// the tolerance |m|; the samples and a start tangent replace the operands on the bus and the
// same construction runs on them.
//
// Registers while it runs: GpsElemBuf's start is the current point, GpsLine[1] the chord's
// perpendicular bisector, GpsLine[2] the normal at the current point (where the next centre
// lies), GpsLine[3] the tangent there.
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/error_byte.h"
#include "core/plane_geometry.h"
#include "core/real48.h"
#include "errors/gps.h"
#include "geometry/kernel/plane/crossings.h"
#include "geometry/gps/geo48.h"
#include "geometry/gps/gps_contour.h"
#include "runtime/vm/operand_bus.h"

namespace kv {

namespace {

constexpr double kSmoothEps = 1e-5;
constexpr plane::TNumberPolicy kSmoothHeld{kSmoothEps, true, false};

double Value(int cell) { return OperandBus.Cells[cell].Number(); }

void SetLine(int k, double a, double b, double c) { GpsLine[k] = {Through48(a), Through48(b), Through48(c)}; }
// The line through (x, y) perpendicular to the line (a, b, .).
void SetPerpendicular(int k, double a, double b, double x, double y) {
  a = Through48(a), b = Through48(b), x = Through48(x), y = Through48(y);
  GpsLine[k] = {-b, a, b * x - a * y};
}

class TSmooth {
 public:
  void Run() {
    const TOperandBus& bus = OperandBus;
    const int start = GpsArgs.Pos;
    if (start + 7 > GpsArgs.Count || std::abs(bus.Cells[start + 4].Tag) != 1) {
      ErrorByte = err::gps::BadCombination;
      return;
    }
    GpsElemBuf = TGpsElement{};
    GpsElemBuf.X = Value(start + 5);
    GpsElemBuf.Y = Value(start + 6);
    const double p1x = GpsElemBuf.X, p1y = GpsElemBuf.Y;
    const int s = Geo48SignTol(bus.Cells[start].Tag);
    double e1 = Value(start + 1), e2 = Value(start + 2);
    const double e3 = s * Value(start + 3);
    const int kind = std::abs(bus.Cells[start].Tag);
    if (kind == 2) {
      newKind_ = 2 * s;
      e1 *= s;
      e2 *= s;
      if (std::fabs(e1 * p1x + e2 * p1y + e3) >= kSmoothEps) return void(ErrorByte = err::gps::LineMissesPoint);
      SetLine(3, e1, e2, e3);
      SetPerpendicular(2, e1, e2, p1x, p1y);
    } else if (kind == 3) {
      newKind_ = 3 * s;
      arcFlag_ = true;
      OperandBus.Cells[start + 3].SetNumber(e3);
      Geo48LineThroughPoints(e1, e2, p1x, p1y);
      if (std::fabs(std::fabs(e3) - std::hypot(p1x - e1, p1y - e2)) >= kSmoothEps) {
        return void(ErrorByte = err::gps::CircleMissesPoint);
      }
      ErrorByte = 0;
      prevX_ = Through48(e1), prevY_ = Through48(e2);
      dir_ = s;
      SetLine(2, GpsRes[1], GpsRes[2], GpsRes[3]);
      SetPerpendicular(3, GpsRes[1], GpsRes[2], p1x, p1y);
    } else {
      return void(ErrorByte = err::gps::BadCombination);
    }
    r_ = TGpsElement{};
    r_.Kind = static_cast<int16_t>(newKind_);
    r_.P1 = Value(start + 1);
    r_.P2 = Value(start + 2);
    r_.P3 = Value(start + 3);
    GpsArgs.Pos = start + 4;
    while (GpsArgs.Pos < GpsArgs.Count - 4) {
      const int q = GpsArgs.Pos + 4;
      GpsX[1] = Value(q + 1);
      GpsY[1] = Value(q + 2);
      Next(GpsX[1], GpsY[1]);
      GpsElemBuf.X = GpsX[1];
      GpsElemBuf.Y = GpsY[1];
      GpsArgs.Pos = q;
      if (bus.Cells[q].Tag != 1) return void(ErrorByte = err::gps::BadCombination);
    }
    newKind_ = 1;
    Write();
  }

 private:
  void Next(double qx, double qy) {
    const double mx = Through48((GpsElemBuf.X + qx) / 2), my = Through48((GpsElemBuf.Y + qy) / 2);
    Geo48MakeLineElement(GpsElemBuf, qx, qy);
    const double ca = GpsRes[1], cb = GpsRes[2], cc = GpsRes[3];
    SetPerpendicular(1, ca, cb, mx, my);
    const TGpsLine& l1 = GpsLine[1];
    const TGpsLine& l2 = GpsLine[2];
    // The centre where the perpendiculars meet; none where they are parallel.
    plane::TPoint<double> centre;
    if (!plane::CrossLines<double>({l2.A, l2.B, l2.C}, {l1.A, l1.B, l1.C}, kSmoothEps, kSmoothHeld, centre)) {
      newKind_ = GpsElemBuf.Kind;
      Write();
      SetLine(3, ca, cb, cc);
      SetPerpendicular(2, ca, cb, qx, qy);
      return;
    }
    newKind_ = 3;
    const double cx = centre.x, cy = centre.y;
    GpsRes[1] = cx;
    GpsRes[2] = cy;
    GpsRes[3] = std::hypot(qx - cx, qy - cy);
    const TGpsLine& l3 = GpsLine[3];
    if (arcFlag_) {
      if (Geo48SignTol(l3.A * prevX_ + l3.B * prevY_ + l3.C) != Geo48SignTol(l3.A * cx + l3.B * cy + l3.C))
        dir_ = -dir_;
    } else {
      // The first arc turns towards its centre: counter-clockwise when the centre lies left
      // of the start tangent.
      dir_ = l3.A * cx + l3.B * cy + l3.C > 0 ? 1 : -1;
      arcFlag_ = true;
    }
    Write();
    prevX_ = Through48(cx), prevY_ = Through48(cy);
    Geo48LineThroughPoints(cx, cy, qx, qy);
    SetLine(2, GpsRes[1], GpsRes[2], GpsRes[3]);
    SetPerpendicular(3, GpsRes[1], GpsRes[2], qx, qy);
  }

  // Writes the piece that ends at the current point, unless it continues the one before.
  void Write() {
    ErrorByte = 0;
    const int rk = std::abs(r_.Kind), nk = std::abs(newKind_);
    bool write = true;
    if (rk == 2 && nk == 2) {
      if (newKind_ != r_.Kind) dir_ = -dir_;
      else if (written_) write = false;
    } else if (rk == 3 && nk == 2) {
      const TGpsLine& l2 = GpsLine[2];
      const double d = Through48(l2.A * GpsX[1] + l2.B * GpsY[1] + l2.C);
      if (Geo48SignTol(r_.Kind) * d < 0) dir_ = -dir_;
    } else if (rk == 3 && nk == 3) {
      if (written_ && std::fabs(GpsRes[1] - r_.P1) < kSmoothEps && std::fabs(GpsRes[2] - r_.P2) < kSmoothEps &&
          std::fabs(dir_ * GpsRes[3] - r_.P3) < kSmoothEps)
        write = false;
    }
    if (!write) return;
    r_.Kind = static_cast<int16_t>(newKind_);
    r_.X = GpsElemBuf.X;
    r_.Y = GpsElemBuf.Y;
    r_.P1 = GpsRes[1];
    r_.P2 = GpsRes[2];
    r_.P3 = GpsRes[3];
    if (nk == 3) {
      r_.Kind = static_cast<int16_t>(3 * dir_);
      r_.P3 = dir_ * GpsRes[3];
    }
    GpsAppendRecord(r_);
    written_ = true;
  }

  TGpsElement r_{};
  int newKind_ = 0, dir_ = 1;
  bool arcFlag_ = false, written_ = false;
  double prevX_ = 0, prevY_ = 0;
};

// The direction of (dx, dy) in [0, 2pi).
double Angle2Pi(double dx, double dy) {
  if (std::fabs(dy) < kSmoothEps) return dx > 0 ? 0 : std::numbers::pi;
  if (std::fabs(dx) < kSmoothEps) return dy > 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
  double a = std::atan(dy / dx);
  if (dx < 0) a += std::numbers::pi;
  return a < 0 ? a + 2 * std::numbers::pi : a;
}

double Fold(double a) {
  while (a < 0) a += 2 * std::numbers::pi;
  while (a > 2 * std::numbers::pi) a -= 2 * std::numbers::pi;
  return a;
}

}  // namespace

void GpsSmoothContour() { TSmooth().Run(); }

void GpsSpiralContour() {
  TOperandBus& bus = OperandBus;
  const int w0 = bus.ArgBase();
  const int m = GpsArgs.Pos;
  if (m + 12 > GpsArgs.Count) return void(ErrorByte = err::gps::BadCombination);
  const double tol = Through48(std::fabs(Value(m)));
  const int d = bus.Cells[m].Tag < 0 || Value(m) < 0 ? -1 : 1;
  if (!(tol > 0)) return void(ErrorByte = err::gps::BadCombination);  // the step search would never end
  const double cx = Through48(Value(m + 2)), cy = Through48(Value(m + 3));
  const double sx = Through48(Value(m + 6)), sy = Through48(Value(m + 7));
  const double ex = Through48(Value(m + 10)), ey = Through48(Value(m + 11));
  const double a0 = Through48(Angle2Pi(sx - cx, sy - cy)), a1 = Through48(Angle2Pi(ex - cx, ey - cy));
  double sweep = Through48(a1 - a0);
  if (std::fabs(sweep) < kSmoothEps) {
    sweep = d * 2 * std::numbers::pi;
  } else {
    if (sweep < 0) sweep += 2 * std::numbers::pi;
    if (d == -1) sweep -= 2 * std::numbers::pi;
  }
  sweep = Through48(sweep);
  const double r0 = Through48(std::hypot(sx - cx, sy - cy)), r1 = Through48(std::hypot(ex - cx, ey - cy));
  const int sigma = Geo48SignTol(r1 - r0);
  const double delta = Through48(std::fabs(r1 - r0));
  auto at = [&](double angle, double radius, double& x, double& y) {
    x = Through48(cx + radius * std::cos(angle));
    y = Through48(cy + radius * std::sin(angle));
  };
  // The samples must fit on the bus: a line operand and n + 1 points from w0 + 4.
  const int maxSteps = (BusCells - 1 - (w0 + 11)) / 4;
  int n = 0;
  double qmx = 0, qmy = 0, qpx = 0, qpy = 0;
  for (;;) {
    if (++n > maxSteps) return void(ErrorByte = err::gps::BadCombination);
    const double dr = Through48(sigma * delta / n), da = Through48(d * std::fabs(sweep / n));
    at(Fold(Through48(a0 - da)), Through48(r0 - dr), qmx, qmy);
    at(Fold(Through48(a0 + da)), Through48(r0 + dr), qpx, qpy);
    // Half a turn each way lands both neighbours on one point: no tangent to judge by.
    if (std::fabs(qpx - qmx) < kSmoothEps && std::fabs(qpy - qmy) < kSmoothEps) continue;
    double hx, hy;
    at(Fold(Through48(a0 + da / 2)), Through48(r0 + dr / 2), hx, hy);
    // The circle through s and q+ whose tangent at s runs along q+ - q-: its centre lies on
    // the normal at s and on the perpendicular bisector of s and q+.
    auto unit = [](double a, double b, double c) {
      const double len = std::hypot(a, b);
      return len > 0 ? TGpsLine{Through48(a / len), Through48(b / len), Through48(c / len)} : TGpsLine{0, 0, 0};
    };
    GpsLine[1] = unit(qpx - qmx, qpy - qmy, -((qpx - qmx) * sx + (qpy - qmy) * sy));
    GpsLine[2] = unit(qpx - sx, qpy - sy, -((qpx - sx) * (qpx + sx) + (qpy - sy) * (qpy + sy)) * 0.5);
    ErrorByte = 0;
    Geo48CrossLines();
    // No circle (the lines are parallel): the step is too long to tell.
    if (ErrorByte != 0) continue;
    const double rc = std::hypot(sx - GpsRes[1], sy - GpsRes[2]);
    if (std::fabs(rc - std::hypot(hx - GpsRes[1], hy - GpsRes[2])) < tol) break;
  }
  ErrorByte = 0;
  const double dr = Through48(sigma * delta / n), da = Through48(sweep / n);
  Geo48LineThroughPoints(qmx, qmy, qpx, qpy);
  double la = GpsRes[1], lb = GpsRes[2], lc = GpsRes[3];
  const bool negated = Geo48NormalizeLine(la, lb, lc);
  lc = -(la * sx + lb * sy);
  ErrorByte = 0;
  int cell = w0 + 4;
  auto operand = [&](int16_t kind, double v1, double v2, double v3) {
    bus.Cells[cell++] = MakeCell(kind, 1);
    bus.Cells[cell++] = MakeCell(tag::Number, v1);
    bus.Cells[cell++] = MakeCell(tag::Number, v2);
    bus.Cells[cell++] = MakeCell(tag::Number, v3);
  };
  // The chord q- q+ already runs the way the spiral turns (its steps carry d's sign), so only
  // the normalisation's turn is taken back.
  operand(static_cast<int16_t>(negated ? -2 : 2), la, lb, lc);
  for (int i = 0; i <= n; ++i) {
    double x, y;
    at(Fold(Through48(a0 + i * da)), Through48(r0 + i * dr), x, y);
    operand(1, x, y, 0);
  }
  GpsArgs.Count = w0 + 11 + 4 * n;
  bus.SetArgEnd(GpsArgs.Count);
  GpsArgs.Pos = w0 + 4;
  GpsSmoothContour();
}

}  // namespace kv
