// The element queries X, Y, A, M, R, D and N: one number into GpsRes[1]. The query's own cell
// is classified like an operand, so its value takes slot 1 of its register family and the
// operands of that family follow it (in X of a point the point's x is GpsX[2]).
#include <cmath>
#include <numbers>

#include "core/error_byte.h"
#include "core/plane_geometry.h"
#include "errors/gps.h"
#include "geometry/gps/geo48.h"
#include "geometry/gps/gps_contour.h"
#include "geometry/gps/gps_contour_analysis.h"
#include "geometry/gps/gps_handlers.h"
#include "geometry/gps/gps_segment_arc.h"
#include "runtime/image/operand_cell.h"

namespace kv {

namespace {

constexpr double kQueryEps = 1e-5;
constexpr double kToDegrees = 180 / std::numbers::pi;

// An angle from arctan into the direction's half plane (degrees).
double Unfold(double t, bool back) {
  // The arctangent covers only -90 to 90 degrees; a direction pointing back is moved by half a
  // turn and stays within -180 to 180: 45 becomes -135, -45 becomes 135 and 0 becomes 180.
  if (!back) return t;
  return t > 0 ? t - 180 : t + 180;
}

// Measures the direction (B, -A), so B < 0 points back. With B near zero the quotient is avoided:
// A < 0 points up, 90, and otherwise down, 270.
double LineAngle(const TGpsLine& l) {
  if (std::fabs(l.B) < kQueryEps) return l.A < 0 ? 90 : 270;
  return Unfold(std::atan(-l.A / l.B) * kToDegrees, l.B < 0);
}

// For unit normals c and s are the cosine and sine of the turn from l1 to l2. Normals (0, 1) and
// (-1, 0) give c = 0, s = 1 and so 90 degrees.
double AngleBetweenLines(const TGpsLine& l1, const TGpsLine& l2) {
  const double c = l1.A * l2.A + l1.B * l2.B;
  const double s = l1.A * l2.B - l1.B * l2.A;
  if (std::fabs(c) < kQueryEps) return 90.0 * Geo48SignTol(s);
  return Unfold(std::atan(s / c) * kToDegrees, c < 0);
}

// The difference of the C values is the distance only if both normals point the same way: y = 2 as
// (0, 1, -2) and y = 5 as (0, -1, 5) would give 7 instead of 3. GpsPositiv is set for both
// normalisations and then restored, since it holds the POSITIV setting. The line registers
// themselves are changed.
double DistanceOfParallels() {
  const uint8_t positiv = GpsPositiv;
  GpsPositiv = 1;
  TGpsLine& l1 = GpsLine[1];
  TGpsLine& l2 = GpsLine[2];
  Geo48NormalizeLine(l1.A, l1.B, l1.C);
  Geo48NormalizeLine(l2.A, l2.B, l2.C);
  GpsPositiv = positiv;
  if (std::fabs(l1.A * l2.B - l1.B * l2.A) >= kQueryEps) {
    ErrorByte = err::gps::LinesNotParallel;
    return 0;
  }
  return std::fabs(l1.C - l2.C);
}

double CentreLineDistance() {
  const TGpsLine& l = GpsLine[1];
  return std::fabs(l.A * GpsX[1] + l.B * GpsY[1] + l.C);
}

// Negative when the line cuts the circle: centre distance 3 and radius 5 give -2.
double CircleLineGap() {
  const double gap = CentreLineDistance() - std::fabs(GpsR[1]);
  return std::fabs(gap) < kQueryEps ? 0 : gap;
}

// Centres that coincide give UndefinedValue. Centres 10 apart with radii 3 and 4 give 3; centres 1
// apart with radii 5 and 2 lie one inside the other and give 2; circles that cross or touch give
// 0.
double CirclesGap() {
  const double d = std::hypot(GpsX[2] - GpsX[1], GpsY[2] - GpsY[1]);
  if (d <= kQueryEps) return UndefinedValue;
  const double r1 = std::fabs(GpsR[1]), r2 = std::fabs(GpsR[2]);
  const double apart = d - (r1 + r2), inside = d - std::fabs(r1 - r2);
  if (apart > kQueryEps) return apart;
  if (inside < -kQueryEps) return std::fabs(inside);
  return 0;
}

double LineCircleCrossings() {
  const double d = CentreLineDistance(), r = std::fabs(GpsR[1]);
  // Tangency is tested first, so that rounding in d cannot turn one contact into 0 or 2 crossings.
  if (std::fabs(d - r) < kQueryEps) return 1;
  return r > d ? 2 : 0;
}

double CircleCrossings() {
  const double d = std::hypot(GpsX[2] - GpsX[1], GpsY[2] - GpsY[1]);
  const double r1 = std::fabs(GpsR[1]), r2 = std::fabs(GpsR[2]);
  const uint8_t before = ErrorByte;
  // Called only to learn whether the circles meet: a new error means no crossing, so it is
  // withdrawn and counted as 0.
  Geo48CrossCircles();
  if (ErrorByte != before) {
    ErrorByte = before;
    return 0;
  }
  if (std::fabs(d - (r1 + r2)) < kQueryEps || std::fabs(d - std::fabs(r1 - r2)) < kQueryEps) return 1;
  return 2;
}

}  // namespace

// The query's own value is part of the variant code: X of a point is 33, two x values (3 each) and
// one y (27), while Y of a point is 57, one x and two y.
void GpsElementQuery() {
  double& res = GpsRes[1];
  switch (GpsVariantCode) {
    // Coordinates.
    case 33:
    case 762:
    case 114: res = GpsX[2]; break;
    case 57:
    case 786:
    case 138: res = GpsY[2]; break;
    // X of two points: slot 1 holds the query's own value, so the points are in slots 2 and 3.
    case 63:
    case 792:
    case 1521: res = GpsX[3] - GpsX[2]; break;
    case 87:
    case 816:
    case 1545: res = GpsY[3] - GpsY[2]; break;
    // Angles, in degrees.
    case 82: res = LineAngle(GpsLine[1]); break;
    case 83: res = AngleBetweenLines(GpsLine[1], GpsLine[2]); break;
    case 111: res = Geo48DirectionAngle(GpsX[1], GpsY[1], 0, 0) * kToDegrees; break;
    case 141:
      if (std::fabs(GpsX[2] - GpsX[1]) < kQueryEps && std::fabs(GpsY[2] - GpsY[1]) < kQueryEps) res = 0;
      else res = Geo48DirectionAngle(GpsX[2], GpsY[2], GpsX[1], GpsY[1]) * kToDegrees;
      break;
    case 192: res = GpsA[2] * kToDegrees; break;
    // Distances.
    case 303: res = std::hypot(GpsX[2] - GpsX[1], GpsY[2] - GpsY[1]); break;
    case 274: res = CentreLineDistance(); break;
    case 245: res = DistanceOfParallels(); break;
    case 1003: res = CircleLineGap(); break;
    case 1032: {
      const double gap = std::hypot(GpsX[2] - GpsX[1], GpsY[2] - GpsY[1]) - std::fabs(GpsR[1]);
      res = std::fabs(gap) < kQueryEps ? 0 : gap;
      break;
    }
    case 1761: res = CirclesGap(); break;
    case 2430: res = GpsContourLength(); break;
    // Segments and arcs.
    case 59052:
    case 65613:
    case 59076:
    case 65637: {
      const int32_t n = GpsSolutionNumber();
      const bool y = GpsVariantCode == 59076 || GpsVariantCode == 65637;
      // For end 2 the index is 2 for x and 3 for y, matching the pairs in V.
      if (n == 1 || n == 2) res = GpsSegmentArg[1].V[2 * n - 2 + (y ? 1 : 0)];
      else ErrorByte = err::gps::BadCombination;
      break;
    }
    case 19764: res = GpsArcArg[1].V[4] * kToDegrees; break;
    case 26325: {
      const TGpsArc& a = GpsArcArg[1];
      const double start = GpsArcStartAngle(a) * kToDegrees;
      if (GpsN == 1) res = start >= 360 ? start - 360 : start;
      else if (GpsN == 2) res = start + a.V[4] * kToDegrees;
      else ErrorByte = err::gps::BadCombination;
      break;
    }
    case 20412: res = GpsArcRadius(GpsArcArg[1]); break;
    case 2460:
      GpsK[1].Number = -std::abs(GpsK[1].Number);
      GpsContourPointDistance();
      res = GpsRes[3];
      break;
    case 2490: GpsContourLengthBetween(); res = GpsM; break;
    case 4698: GpsContourContactDistance(); res = GpsM; break;
    case 8778: GpsContourElementAt(GpsX[1], GpsY[1]); res = GpsN; break;
    case 8749:
    case 9507: {
      // GpsN holds the N query's own value at this point; 1 replaces it so that this value does
      // not select a solution. The error is cleared because finding no crossing is a valid count.
      GpsN = 1;
      const int32_t count = GpsVariantCode == 8749 ? GpsContourIntersections(nullptr, false) : GpsContourCircleCrossings();
      ErrorByte = 0;
      res = count;
      break;
    }
    case 10935: {
      GpsN = 1;
      const int32_t count = GpsContourContourIntersections();
      // Unlike the two cases above, one error is kept here, and GpsDispatch then drops the result.
      if (ErrorByte != err::gps::DistanceBeforeStart) ErrorByte = 0;
      res = count;
      break;
    }
    // Radius and diameter (the query's own value is in GpsR[1]).
    case 1488: res = GpsStatementCode == 10 ? 2 * GpsR[2] : GpsR[2]; break;
    // Counts.
    case 7321: res = LineCircleCrossings(); break;
    case 8079: res = CircleCrossings(); break;
    case 8748: {
      // Order 999 means at least two N values, the query's own and an element number, and asks for
      // that element's kind. With the query's own N alone the result is the contour's Last -
      // First.
      if (GpsOrderCode != 999) {
        res = GpsK[1].Last - GpsK[1].First;
        break;
      }
      TGpsElement e{};
      if (GpsContourRecord(GpsN, false, e)) res = e.Kind;
      break;
    }
    default: ErrorByte = err::gps::BadCombination; break;
  }
}

}  // namespace kv
