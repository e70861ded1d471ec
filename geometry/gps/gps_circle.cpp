// The circle function C: centre and radius into GpsRes[1..3]. Radii are signed while the
// construction runs (the sign picks sides in tangent constructions); the stored radius is
// its absolute value, the print-out shows it with its sign.
#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/error_byte.h"
#include "core/plane_geometry.h"
#include "errors/gps.h"
#include "geometry/gps/geo48.h"
#include "geometry/gps/gps_contour_analysis.h"
#include "geometry/gps/gps_contour.h"
#include "geometry/gps/gps_handlers.h"
#include "geometry/gps/gps_segment_arc.h"
#include "runtime/vm/opcodes_inline.h"

namespace kv {

namespace {

void CircleResult(double x, double y, double r) {
  GpsRes[1] = x;
  GpsRes[2] = y;
  GpsRes[3] = r;
}

void SwapFirstTwoPoints() {
  std::swap(GpsX[1], GpsX[2]);
  std::swap(GpsY[1], GpsY[2]);
}

// The circle touching the three lines on the sides their orientations give.
void ThreeLines() {
  // A centre at equal signed distance from two lines lies on the difference of their equations, so
  // two differences cross at it; the normals must be unit length. Lines (1, 0, 0), (0, 1, 0) and
  // (-0.6, -0.8, 2.4) give the centre (1, 1) and radius 1.
  const TGpsLine l3 = GpsLine[3];
  // Must precede the next assignment, which overwrites the second line that this difference still
  // needs.
  GpsLine[1] = {GpsLine[1].A - GpsLine[2].A, GpsLine[1].B - GpsLine[2].B, GpsLine[1].C - GpsLine[2].C};
  GpsLine[2] = {GpsLine[2].A - l3.A, GpsLine[2].B - l3.B, GpsLine[2].C - l3.C};
  Geo48CrossLines();
  if (ErrorByte != 0) {
    ErrorByte = err::gps::BadOperandOrder;
    return;
  }
  GpsRes[3] = l3.A * GpsRes[1] + l3.B * GpsRes[2] + l3.C;
}

void MirrorOrTouchLine() {
  if (GpsOrderCode == 32) {
    double x = GpsX[1], y = GpsY[1];
    const double r = GpsR[1];
    Geo48ReflectPoint(x, y);
    return CircleResult(x, y, r);
  }
  int32_t mode;
  if (GpsOrderCode == 219) mode = -2;
  else if (GpsOrderCode == 129) mode = -1;
  else {
    ErrorByte = err::gps::BadOperandOrder;
    return;
  }
  // Recasts the point as circle 1 with radius 0 and moves the given radius to slot 2, where the
  // tangent construction looks for it. The copy has to come before the zero.
  GpsR[2] = GpsR[1];
  GpsR[1] = 0;
  Geo48TangentCircleLineCircle(mode);
}

void AboutPointOrThroughTwo() {
  const int32_t order = GpsOrderCode;
  // The given radius widens or narrows the circle through the other point: with points (0, 0) and
  // (3, 4) and GpsR[1] = -2 the radius is 3. Order 119 does not use this value.
  const double r = std::fabs(std::hypot(GpsX[1] - GpsX[2], GpsY[1] - GpsY[2]) + GpsR[1]);
  if (order == 13 || order == 19) return CircleResult(GpsX[1], GpsY[1], r);
  if (order == 31 || order == 91) return CircleResult(GpsX[2], GpsY[2], r);
  if (order != 119) {
    ErrorByte = err::gps::BadOperandOrder;
    return;
  }
  // Two circles of radius 0 stand for the points, so the tangent construction finds a circle of
  // the given radius through both.
  GpsR[3] = GpsR[1];
  GpsR[1] = GpsR[2] = 0;
  Geo48TangentCircleTwoCircles();
}

void TouchLineAndCircle() {
  const int32_t order = GpsOrderCode;
  // No registers move here: the circle's radius is already in slot 1 and the wanted radius in slot
  // 2, as the construction expects.
  if (order == 239 || order == 299) Geo48TangentCircleLineCircle(-2);
  else if (order % 100 == 29) Geo48TangentCircleLineCircle(-1);
  else ErrorByte = err::gps::BadOperandOrder;
}

void TouchTwoCirclesFromPairs() {
  const int32_t order = GpsOrderCode;
  const int32_t tail = order % 100;
  if (tail != 19 && tail != 39 && tail != 99) {
    ErrorByte = err::gps::BadOperandOrder;
    return;
  }
  // Makes room for a point treated as a circle of radius 0, saving the wanted radius before slot 2
  // is reused. Radii 4 and 5 become 0, 4, 5 for orders 139 and 199, where the point is circle 1,
  // and 4, 0, 5 for the others.
  GpsR[3] = GpsR[2];
  if (order == 139 || order == 199) {
    GpsR[2] = GpsR[1];
    GpsR[1] = 0;
  } else {
    GpsR[2] = 0;
  }
  Geo48TangentCircleTwoCircles();
}

void CentreOnPoint() {
  CircleResult(GpsX[1], GpsY[1], GpsR[1]);
  if (GpsPointNumber > 0)
    GpsReportCircleCentre(QelRoundInt(GpsTargetNumber()), GpsPointNumber, GpsX[1], GpsY[1]);
}

}  // namespace

// Picks the construction by GpsVariantCode, and some helpers then use GpsOrderCode to tell which
// operand came first. Each case, failing ones included, goes on to the print-out and the final
// absolute value, so callers must check ErrorByte before using GpsRes.
void GpsCircleFunction() {
  const double x1 = GpsX[1], y1 = GpsY[1], r1 = GpsR[1];
  switch (GpsVariantCode) {
    case 3: ThreeLines(); break;
    case 31: {
      const TGpsLine& l = GpsLine[1];
      CircleResult(x1, y1, std::fabs(l.A * x1 + l.B * y1 + l.C));
      break;
    }
    case 731: Geo48CrossOffsetLines(); break;
    case 759: CentreOnPoint(); break;
    case 760: MirrorOrTouchLine(); break;
    case 789: AboutPointOrThroughTwo(); break;
    case 870: {
      if (GpsOrderCode == 13) SwapFirstTwoPoints();
      double x, y;
      GpsTurnAbout(GpsX[1], GpsY[1], GpsX[2], GpsY[2], GpsA[1], x, y);
      CircleResult(x, y, r1);
      break;
    }
    case 1002: CircleResult(x1, y1, GpsM + r1); break;
    case 1032: {
      // Puts the points in the order the formula expects, with the fixed point second. The new
      // centre lies GpsM times their distance from it, and the radius scales too: for points 5
      // apart, radius 3 and GpsM = 2 these are 10 and 6.
      if (GpsOrderCode == 13) SwapFirstTwoPoints();
      const double px = GpsX[1], py = GpsY[1], cx = GpsX[2], cy = GpsY[2];
      const double angle = Geo48DirectionAngle(px, py, cx, cy);
      const double distance = GpsM * std::hypot(px - cx, py - cy);
      double s, c;
      Geo48AngleSinCos(angle, s, c);
      CircleResult(cx + distance * c, cy + distance * s, GpsM * r1);
      break;
    }
    case 1083: {
      double s, c;
      Geo48AngleSinCos(GpsA[1], s, c);
      CircleResult(x1 + GpsM * c, y1 + GpsM * s, r1);
      break;
    }
    case 1489: TouchLineAndCircle(); break;
    case 1518: TouchTwoCirclesFromPairs(); break;
    case 2247: Geo48TangentCircleTwoCircles(); break;
    case 2217: GpsContourPointDistance(); break;
    case 19683: {
      const TGpsArc& a = GpsArcArg[1];
      CircleResult(a.V[0], a.V[1], GpsArcRadius(a));
      break;
    }
    case 8748: {
      TGpsElement e{};
      if (!GpsContourRecord(GpsN, false, e)) break;
      if (std::abs(e.Kind) != 3) ErrorByte = err::gps::NotArcOrNoTangent;
      else CircleResult(e.P1, e.P2, std::fabs(e.P3));
      break;
    }
    case 32:
    case 61:
    case 90:
    case 761:
    case 790:
    case 819:
    case 1519:
    case 1548:
    case 2277:
    case 8838: GpsTangentCircles(); break;
    default: ErrorByte = err::gps::BadCombination; break;
  }
  // "Окpужность # "
  GpsPrintOut("\xCE\xEAp\xF3\xE6\xED\xEE\xF1\xF2\xFC # ",
              {{"  X = ", GpsRes[1]}, {"  Y = ", GpsRes[2]}, {"  R = ", GpsRes[3]}});
  // Has to follow the print-out, which shows the sign. In variant 1002 a radius of 5 with GpsM =
  // -8 is printed as -3 and stored as 3.
  GpsRes[3] = std::fabs(GpsRes[3]);
}

}  // namespace kv
