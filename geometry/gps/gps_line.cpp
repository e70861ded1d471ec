// The line function L: one line in normal form into GpsRes[1..3] (A, B, C), normalised by
// Geo48NormalizeLine, so that lines are stored with a unit normal and the direction (B, -A).
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/error_byte.h"
#include "errors/gps.h"
#include "geometry/gps/geo48.h"
#include "geometry/gps/gps_contour.h"
#include "geometry/gps/gps_contour_analysis.h"
#include "geometry/gps/gps_handlers.h"
#include "geometry/gps/gps_segment_arc.h"

namespace kv {

namespace {

// Below this |B| TurnedAboutPoint takes the line as vertical, because C / B and A / B would have a
// divisor near zero.
constexpr double kLineEps = 1e-5;

void LineResult(double a, double b, double c) {
  GpsRes[1] = a;
  GpsRes[2] = b;
  GpsRes[3] = c;
}

// The line through (x, y) with direction angle `angle`, moved by `offset` along its normal.
void LineAtAngle(double x, double y, double angle, double offset) {
  double a = -std::sin(angle), b = std::cos(angle);
  // At 90 degrees a is -1 but the cosine leaves about 6e-17; setting b to exactly 0 keeps that
  // residue out of a vertical line.
  if (std::fabs(a) > 0.99999999) {
    a = Geo48SignTol(a);
    b = 0;
  }
  if (std::fabs(b) > 0.999999999) b = Geo48SignTol(b);
  // C makes a * x + b * y + C equal `offset` at the given point: angle 0 through (0, 5) with
  // offset 2 gives b = 1, C = -3, the line y = 3.
  LineResult(a, b, -(x * a + y * b) + offset);
}

// The line turned about P1 by a1.
void TurnedAboutPoint() {
  const TGpsLine& l = GpsLine[1];
  const double x1 = GpsX[1], y1 = GpsY[1], a1 = GpsA[1];
  const double c = std::cos(a1), s = std::sin(a1);
  double phi;
  // An axis intercept of the line, (0, -C/B) or (-C/A, 0) if vertical, is turned about P1 into
  // X[2], Y[2]. Turning y = 0 by 90 degrees about (1, 0) takes (0, 0) to (1, -1) and gives a = -1,
  // C = 1, the line x = 1.
  if (std::fabs(l.B) > kLineEps) {
    const double k = y1 + l.C / l.B;
    phi = std::atan(-l.A / l.B) + a1;
    GpsX[2] = x1 - x1 * c + k * s;
    GpsY[2] = y1 - x1 * s - k * c;
  } else {
    const double k = l.C / l.A + x1;
    phi = a1 - std::numbers::pi / 2;
    GpsX[2] = x1 - k * c + y1 * s;
    GpsY[2] = y1 - k * s - y1 * c;
  }
  GpsA[1] = phi;
  double a = -std::sin(phi), b = std::cos(phi);
  if (std::fabs(a) > 0.999999) a = Geo48SignTol(a);
  if (std::fabs(b) > 0.999999) b = Geo48SignTol(b);
  LineResult(a, b, -(GpsX[2] * a + GpsY[2] * b));
}

// Through a point given in a coordinate system, at an angle from the system's x axis.
void ThroughFramePoint() {
  if (GpsOrderCode != 14) {
    ErrorByte = err::gps::BadOperandOrder;
    return;
  }
  const double a3 = GpsA[1];
  // GpsPointFromFrame gets no angle argument; the second angle goes into slot 1, where variant 141
  // of the point function also has the system's angle.
  GpsA[1] = GpsA[2];
  double x, y;
  GpsPointFromFrame(x, y);
  GpsA[1] = a3 + GpsA[2];
  GpsX[1] = x;
  GpsY[1] = y;
  LineAtAngle(x, y, GpsA[1], 0);
}

// The point counts as a circle of radius 0. In order 13 the circle's centre is in slot 2 but its
// radius in R[1], so the radius is copied to R[2] before R[1] is cleared.
void TangentFromPoint() {
  switch (GpsOrderCode) {
    case 13:
    case 19:
      GpsR[2] = GpsR[1];
      GpsR[1] = 0;
      break;
    case 31:
    case 91: GpsR[2] = 0; break;
    default: ErrorByte = err::gps::BadOperandOrder; return;
  }
  Geo48TangentTwoCircles();
}

}  // namespace

void GpsLineFunction() {
  const TGpsLine& l = GpsLine[1];
  const double x1 = GpsX[1], y1 = GpsY[1];
  switch (GpsVariantCode) {
    case 1: LineResult(l.A, l.B, l.C); break;
    // Moves the line by the vector (x1, y1) rather than through that point: y = 2 with (0, 3)
    // becomes y = 5.
    case 31: LineResult(l.A, l.B, l.C - l.A * x1 - l.B * y1); break;
    case 60: Geo48LineThroughPoints(x1, y1, GpsX[2], GpsY[2]); break;
    case 111: LineAtAngle(x1, y1, GpsA[1], 0); break;
    case 112: TurnedAboutPoint(); break;
    case 222: ThroughFramePoint(); break;
    case 244: LineResult(l.A, l.B, l.C - GpsM); break;
    // M is a ratio here: the result is the parallel through P1 moved by M * d towards the line.
    // For y = 0, P1 = (0, 4) and M = 0.5 it is y = 2; this needs a unit normal.
    case 274: {
      const double d = l.A * x1 + l.B * y1 + l.C;
      const double qx = x1 - GpsM * d * l.A, qy = y1 - GpsM * d * l.B;
      LineResult(l.A, l.B, -(l.A * qx + l.B * qy));
      break;
    }
    // X, Y and R serve as raw coefficients A, B, C: the numbers 3, 4, 10 give 0.6, 0.8, 2.
    case 759: {
      const double s = std::sqrt(x1 * x1 + y1 * y1);
      if (s == 0) ErrorByte = err::gps::LineCoefficientsZero;
      else LineResult(x1 / s, y1 / s, GpsR[1] / s);
      break;
    }
    case 789: TangentFromPoint(); break;
    case 840: LineAtAngle(x1, y1, GpsA[1], GpsR[1]); break;
    case 1518: Geo48TangentTwoCircles(); break;
    case 8748: {
      TGpsElement e{};
      if (!GpsContourRecord(GpsN, false, e)) break;
      if (std::abs(e.Kind) != 2) ErrorByte = err::gps::NotLine;
      else LineResult(e.P1, e.P2, e.P3);
      break;
    }
    case 2217: GpsContourTangentLine(true); break;
    case 59049: {
      const TGpsSegment& s = GpsSegmentArg[1];
      Geo48LineThroughPoints(s.V[0], s.V[1], s.V[2], s.V[3]);
      break;
    }
    case 2268: GpsContourTangentLine(false); break;
    default: ErrorByte = err::gps::BadCombination; break;
  }
  if (ErrorByte == 0) Geo48NormalizeLine(GpsRes[1], GpsRes[2], GpsRes[3]);
  // "Пpямая     # "
  GpsPrintOut("\xCFp\xFF\xEC\xE0\xFF     # ", {{"  A = ", GpsRes[1]}, {"  B = ", GpsRes[2]}, {"  C = ", GpsRes[3]}});
}

}  // namespace kv
