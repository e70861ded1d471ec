// K(M tol, E1, P1, ..., Pn, E2): a smooth curve through the points made of cubic Hermite
// spans, the tangent at P1 from E1, at Pn from E2 and at each inner point along the chord of
// its two neighbours. Every span is sampled at equal parameter steps fine enough for tol and
// written as lines; nearly collinear samples merge.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/error_byte.h"
#include "core/real48.h"
#include "errors/gps.h"
#include "geometry/gps/geo48.h"
#include "geometry/gps/gps_contour.h"
#include "runtime/vm/operand_bus.h"

namespace kv {

namespace {

constexpr double kSplineEps = 1e-5;
// More steps than any span of a drawing needs; a tolerance the samples cannot reach stops here.
constexpr double kMaxSteps = 100000;

struct TVec {
  double X, Y;
};

TVec Direction(double dx, double dy) {
  dx = Through48(dx), dy = Through48(dy);
  const double a = std::fabs(dx) < kSplineEps ? Geo48SignTol(dy) * std::numbers::pi / 2
                                        : std::atan(dy / dx) - (Geo48SignTol(dx) - 1) * std::numbers::pi / 2;
  return {std::cos(a), std::sin(a)};
}

// The tangent at Q from the end element at bus cell `at`: the direction of -d.
bool EndTangent(int at, double qx, double qy, TVec& t) {
  const TOperandBus& bus = OperandBus;
  const int s = Geo48SignTol(bus.Cells[at].Tag);
  const double v1 = bus.Cells[at + 1].Number(), v2 = bus.Cells[at + 2].Number(), v3 = bus.Cells[at + 3].Number();
  const int kind = std::abs(bus.Cells[at].Tag);
  double dx, dy;
  if (kind == 3) {
    const double rho = s * v3;
    const double ex = qx - v1, ey = qy - v2;
    if (std::fabs(std::fabs(rho) - std::hypot(ex, ey)) >= kSplineEps) return ErrorByte = err::gps::CircleMissesPoint, false;
    const int sigma = Geo48SignTol(rho);
    dx = -sigma * ey;
    dy = sigma * ex;
  } else if (kind == 2) {
    const double a = s * v1, b = s * v2, c = s * v3;
    if (std::fabs(a * qx + b * qy + c) >= kSplineEps) return ErrorByte = err::gps::LineMissesPoint, false;
    dx = -b;
    dy = a;
  } else {
    return ErrorByte = err::gps::BadCombination, false;
  }
  t = Direction(-dx, -dy);
  return true;
}

class TSpline {
 public:
  explicit TSpline(double tol) : tol_(tol) {}

  bool Span(TVec pa, TVec pb, TVec ta, TVec tb) {
    const double len = Through48(std::hypot(pb.X - pa.X, pb.Y - pa.Y));
    a_[0] = pa.X, b_[0] = pa.Y;
    a_[1] = len * ta.X, b_[1] = len * ta.Y;
    a_[2] = 3 * (pb.X - pa.X) - len * (2 * ta.X + tb.X);
    b_[2] = 3 * (pb.Y - pa.Y) - len * (2 * ta.Y + tb.Y);
    a_[3] = len * (ta.X + tb.X) - 2 * (pb.X - pa.X);
    b_[3] = len * (ta.Y + tb.Y) - 2 * (pb.Y - pa.Y);
    double k = 1;
    for (;;) {
      k = Through48(k + 1);
      if (k > kMaxSteps) return ErrorByte = err::gps::BadCombination, false;
      if (Deviation(pa, At(1 / k), At(1 / (2 * k))) < tol_ &&
          Deviation(pb, At(1 - 1 / k), At(1 - 1 / (2 * k))) < tol_)
        break;
    }
    const double step = 1 / k;
    if (first_) {
      GpsElemBuf.X = pa.X;
      GpsElemBuf.Y = pa.Y;
    }
    double t = 0;
    do {
      t += step;
      const TVec q = At(t);
      GpsX[1] = q.X;
      GpsY[1] = q.Y;
      Geo48MakeLineElement(GpsElemBuf, q.X, q.Y);
      if (ErrorByte != 0) {
        ErrorByte = 0;  // a sample on the anchor itself
        continue;
      }
      if (first_) {
        pending_ = GpsElemBuf;
        first_ = false;
      } else if (pending_.P1 * GpsElemBuf.P1 + pending_.P2 * GpsElemBuf.P2 <= 0.999999) {
        GpsAppendRecord(pending_);
        pending_ = GpsElemBuf;
      } else {
        continue;  // the anchor stays
      }
      GpsElemBuf.X = q.X;
      GpsElemBuf.Y = q.Y;
    } while (t <= 0.9999999);
    return true;
  }

  void Close(TVec pn) {
    if (!first_) GpsAppendRecord(pending_);
    TGpsElement end{};
    end.Kind = 1;
    end.X = pn.X;
    end.Y = pn.Y;
    GpsAppendRecord(end);
  }

 private:
  TVec At(double t) const {
    return {a_[0] + t * (a_[1] + t * (a_[2] + t * a_[3])), b_[0] + t * (b_[1] + t * (b_[2] + t * b_[3]))};
  }
  static double Deviation(TVec s, TVec q1, TVec qh) {
    const double span = std::max(std::fabs(qh.X - s.X), std::fabs(qh.Y - s.Y));
    if (span == 0) return 0;
    return std::fabs((q1.X - s.X) * (qh.Y - s.Y) - (qh.X - s.X) * (q1.Y - s.Y)) / span;
  }

  double tol_;
  double a_[4] = {}, b_[4] = {};
  bool first_ = true;
  TGpsElement pending_{};
};

}  // namespace

void GpsSplineContour() {
  const TOperandBus& bus = OperandBus;
  const int m = GpsArgs.Pos;
  const double tol = bus.Cells[m].Number();
  if (!(tol > 0)) return void(ErrorByte = err::gps::BadCombination);  // the step search would never end
  const int e1 = m + 1, e2 = GpsArgs.Count - 3;
  // The points between the two end elements.
  const int firstPoint = e1 + 4;
  const int count = (e2 - firstPoint) / 4;
  if (count < 2 || firstPoint + 4 * count != e2) return void(ErrorByte = err::gps::BadCombination);
  auto point = [&](int i) {
    const int at = firstPoint + 4 * i;
    return TVec{bus.Cells[at + 1].Number(), bus.Cells[at + 2].Number()};
  };
  GpsElemBuf = TGpsElement{};
  TVec ta{}, tb{};
  if (!EndTangent(e1, point(0).X, point(0).Y, ta)) return void(ErrorByte = err::gps::ContourNotBuilt);
  TSpline spline(tol);
  TVec pa = point(0), pb = point(1);
  for (int i = 1; i + 1 < count; ++i) {
    const TVec before = point(i - 1), after = point(i + 1);
    tb = Direction(after.X - before.X, after.Y - before.Y);
    if (!spline.Span(pa, pb, ta, tb)) return;
    pa = pb;
    ta = tb;
    pb = point(i + 1);
  }
  const TVec pn = point(count - 1);
  if (!EndTangent(e2, pn.X, pn.Y, tb)) return;
  if (!spline.Span(pa, pb, ta, tb)) return;
  spline.Close(pn);
}

}  // namespace kv
