// The point function P: one point into GpsRes[1..2] (GpsRes[3] := 0), its construction chosen
// by the variant code and, where two share a code, by the order code.
#include <cmath>

#include "core/error_byte.h"
#include "core/plane_geometry.h"
#include "errors/gps.h"
#include "geometry/gps/geo48.h"
#include "geometry/gps/gps_contour.h"
#include "geometry/gps/gps_contour_analysis.h"
#include "geometry/gps/gps_handlers.h"
#include "geometry/gps/gps_segment_arc.h"

namespace kv {

namespace {

constexpr double kPointEps = 1e-5;

void PointResult(double x, double y) {
  GpsRes[1] = x;
  GpsRes[2] = y;
}

// (x0, y0) + distance * (cos, sin) of the angle.
void Polar(double x0, double y0, double distance, double angle) {
  double s, c;
  Geo48AngleSinCos(angle, s, c);
  PointResult(x0 + distance * c, y0 + distance * s);
}

// The point of the circle about c of radius r towards q.
void TowardsPoint(double cx, double cy, double r, double qx, double qy) {
  // The result is the centre plus r times the unit vector towards q: centre (0, 0), r = 5, q = (6,
  // 8) gives d = 10 and (3, 4). Once both axis tests have failed, each difference is at least
  // 1e-5, so d cannot be zero.
  const double dx = qx - cx, dy = qy - cy;
  if (std::fabs(dx) < kPointEps) return PointResult(cx, cy + Geo48SignTol(dy) * r);
  if (std::fabs(dy) < kPointEps) return PointResult(cx + Geo48SignTol(dx) * r, cy);
  const double d = std::sqrt(dx * dx + dy * dy);
  PointResult(cx + r * dx / d, cy + r * dy / d);
}

// Finds the point of the line at distance M from point 1. If the point lies on the line, M is a
// signed step along (B, -A): from (2, 0) on y = 0 with B = 1, M = 3 gives (5, 0). Otherwise a
// circle of radius |M| about the point is crossed with the line, which needs |M| to be at least
// the distance d.
void LineAndPointAtDistance() {
  const TGpsLine& l = GpsLine[1];
  const double d = l.A * GpsX[1] + l.B * GpsY[1] + l.C;
  if (std::fabs(d) < kPointEps) return PointResult(GpsX[1] + GpsM * l.B, GpsY[1] - GpsM * l.A);
  if (std::fabs(GpsM) < std::fabs(d)) {
    ErrorByte = err::gps::DistanceBelowPointLine;
    return;
  }
  GpsR[1] = std::fabs(GpsM);
  // GpsSide selects the solution and is shared, so it is reversed for this one call and then
  // restored.
  GpsSide = -GpsSide;
  Geo48CrossLineCircle();
  GpsSide = -GpsSide;
}

void TwoPointsAndAngle() {
  // Variant 141 covers a point and a system in either order as well as two points with an angle;
  // only the order code separates them. Order 41 is brought into the slot layout of 14.
  switch (GpsOrderCode) {
    case 41:
      // The point into slot 1 and the origin into slot 2, through slot 3.
      GpsX[3] = GpsX[1], GpsY[3] = GpsY[1];
      GpsX[1] = GpsX[2], GpsY[1] = GpsY[2];
      GpsX[2] = GpsX[3], GpsY[2] = GpsY[3];
      [[fallthrough]];
    case 14:
      GpsPointFromFrame(GpsRes[1], GpsRes[2]);
      return;
    case 11:
      GpsTurnAbout(GpsX[1], GpsY[1], GpsX[2], GpsY[2], GpsA[1], GpsRes[1], GpsRes[2]);
      return;
    default:
      ErrorByte = err::gps::BadOperandOrder;
  }
}

// The point that has in system 1 the coordinates point 2 has in system 3.
void FromFrameToFrame() {
  if (GpsOrderCode != 414) {
    ErrorByte = err::gps::BadOperandOrder;
    return;
  }
  double s2, c2, s1, c1;
  // The second system has its origin in slot 3 but its angle in A[2], because the point between
  // the systems takes no angle slot.
  Geo48AngleSinCos(GpsA[2], s2, c2);
  Geo48AngleSinCos(GpsA[1], s1, c1);
  const double dx = GpsX[2] - GpsX[3], dy = GpsY[2] - GpsY[3];
  // u and v are the point's coordinates in the second system; the last line turns them by the
  // first system's angle and adds its origin. Point (3, 1) in a system at (1, 1) with angle 0
  // gives u = 2, v = 0, and a first system at (10, 0) turned by 90 degrees places it at (10, 2).
  const double u = dx * c2 + dy * s2;
  const double v = -dx * s2 + dy * c2;
  PointResult(GpsX[1] + u * c1 - v * s1, GpsY[1] + u * s1 + v * c1);
}

}  // namespace

void GpsPointFunction() {
  const double x1 = GpsX[1], y1 = GpsY[1], x2 = GpsX[2], y2 = GpsY[2];
  const TGpsLine& l = GpsLine[1];
  switch (GpsVariantCode) {
    case 2: Geo48CrossLines(); break;
    case 4:
      // A vertical line has no single y for a given x, so a B near zero is refused before the
      // division.
      if (std::fabs(l.B) <= kPointEps) ErrorByte = err::gps::LineParallelToAxis;
      else PointResult(x1, -(l.A * x1 + l.C) / l.B);
      break;
    case 28:
      if (std::fabs(l.A) <= kPointEps) ErrorByte = err::gps::LineParallelToAxis;
      else PointResult(-(l.B * y1 + l.C) / l.A, y1);
      break;
    case 30:
    case 759: PointResult(x1, y1); break;
    case 31: {
      double x = x1, y = y1;
      Geo48ReflectPoint(x, y);
      PointResult(x, y);
      break;
    }
    // Adds the two points as vectors: (1, 2) and (3, 4) give (4, 6).
    case 60: PointResult(x1 + x2, y1 + y2); break;
    case 141: TwoPointsAndAngle(); break;
    case 252: FromFrameToFrame(); break;
    case 274: LineAndPointAtDistance(); break;
    // M is a ratio of the distance between the points: 10 apart with M = 0.25 puts the result 2.5
    // from point 2.
    case 303:
      Polar(x2, y2, GpsM * std::hypot(x1 - x2, y1 - y2), Geo48DirectionAngle(x1, y1, x2, y2));
      break;
    case 324: Polar(0, 0, GpsM, GpsA[1]); break;
    case 354:
    case 435: Polar(x1, y1, GpsM, GpsA[1]); break;
    case 760: Geo48CrossLineCircle(); break;
    case 789:
      // A lone radius is in R[1] in either order, but in order 13 the circle's centre comes second
      // and is in slot 2.
      if (GpsOrderCode == 13) TowardsPoint(x2, y2, GpsR[1], x1, y1);
      else TowardsPoint(x1, y1, GpsR[1], x2, y2);
      break;
    case 840: Polar(x1, y1, GpsR[1], GpsA[1]); break;
    case 1518: Geo48CrossCircles(); break;
    case 8748: {
      TGpsElement e{};
      if (GpsContourRecord(GpsN, true, e)) PointResult(e.X, e.Y);
      break;
    }
    case 2217:
      // The number is made negative whatever sign the operand had. The call leaves its point in
      // X[2], Y[2]; the query's variant 2460 makes the same call for the distance.
      GpsK[1].Number = -std::abs(GpsK[1].Number);
      GpsContourPointDistance();
      PointResult(GpsX[2], GpsY[2]);
      break;
    case 2460:
      GpsPointAlongContour();
      if (ErrorByte == 0) PointResult(GpsX[1], GpsY[1]);
      break;
    case 4455:
      GpsContourContactDistance();
      if (ErrorByte == 0) PointResult(GpsX[1], GpsY[1]);
      break;
    case 8749: GpsContourIntersections(nullptr, false); break;
    case 19683:
    case 26244: GpsArcPoint(GpsArcArg[1], GpsSolutionNumber(), GpsRes[1], GpsRes[2]); break;
    case 59049:
    case 65610: {
      const TGpsSegment& s = GpsSegmentArg[1];
      const int32_t n = GpsSolutionNumber();
      // End n takes a pair of values: n = 1 reads V[0], V[1] and n = 2 reads V[2], V[3].
      if (n == 1 || n == 2) PointResult(s.V[2 * n - 2], s.V[2 * n - 1]);
      else ErrorByte = err::gps::BadCombination;
      break;
    }
    case 9507: GpsContourCircleCrossings(); break;
    case 10935: GpsContourContourIntersections(); break;
    default: ErrorByte = err::gps::BadCombination; break;
  }
  // "Точка      # "
  GpsPrintOut("\xD2\xEE\xF7\xEA\xE0      # ", {{"  X = ", GpsRes[1]}, {"  Y = ", GpsRes[2]}});
  // GpsDispatch stores all three results in the target, and operand reading takes UndefinedValue
  // in the third as an undefined element, so no leftover value may stay here.
  GpsRes[3] = 0;
}

}  // namespace kv
