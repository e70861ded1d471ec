// Numeric values (classes 5 to 11) into RX; the defined letter is the first operand of its kind,
// so the x of a point is X2. Angles are delivered in degrees.
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_contour.h"
#include "cad/base/geo2d_contour_query.h"
#include "cad/base/geo2d_dispatch.h"
#include "cad/base/geo2d_primitives.h"
#include "cad/base/geo2d_travel.h"

namespace kv::cad {
namespace {

constexpr double kDeg = 180 / std::numbers::pi;
constexpr double kValueTol = 1e-5;

// Into (-180, 180]: atan of y/x moved by 180 when x < 0.
double HalfTurnAngle(double y, double x) {
  // The caller must rule out x near zero first, since y / x has no guard here. (y 1, x -1) gives
  // atan -45, moved to 135; (-1, -1) gives 45, moved to -135.
  double t = std::atan(y / x) * kDeg;
  if (x < 0) t += t <= 0 ? 180 : -180;
  return t;
}

// The direction is (l[1], -l[0]), at right angles to the normal: {-1, 1} gives 45. A vertical line
// is settled before the division and gives 90 or 270, so this result can lie outside the half-turn
// range.
double LineAngle(const double* l) {
  if (std::fabs(l[1]) < kValueTol) return l[0] < 0 ? 90 : 270;
  return HalfTurnAngle(-l[0], l[1]);
}

// c and s are the dot and cross products of the two normals, so s / c is the tangent of the signed
// turn from l1 to l2. Swapping the lines flips the sign.
double AngleBetween(const double* l1, const double* l2) {
  const double c = l1[0] * l2[0] + l1[1] * l2[1];
  const double s = l1[0] * l2[1] - l1[1] * l2[0];
  if (std::fabs(c) < kValueTol) return s < 0 ? -90 : 90;
  return HalfTurnAngle(s, c);
}

double Clamped(double v) { return std::fabs(v) < kValueTol ? 0 : v; }

// Crossing counts never fail: N1 is made positive and the error cleared.
void CountCrossings(void (*count)()) {
  auto& b = Geo2dCoreBlock;
  b.N[0] = 1;
  count();
  b.Error = 0;
  // The counting routines take no arguments and hand back their count in N[1], so the operand
  // there is overwritten.
  b.RX = b.N[1];
}

void ElementKind() {
  auto& b = Geo2dCoreBlock;
  Geo2dContourRef c;
  if (!Geo2dContourOf(0, c)) return;
  // N[1] counts from 1 and First + N[1] may reach Last: with First 10 and Last 14, numbers 1 to 4
  // pass and 5 fails. Widening before the addition keeps a huge N[1] from overflowing.
  if (b.N[1] <= 0 || static_cast<int64_t>(c.First) + b.N[1] > c.Last) {
    b.Error = kGeo2dBeyondContour;
    return;
  }
  b.RX = c.Element(b.N[1]).Kind;
}

}  // namespace

// Dispatches on Operation, reading operands from the shared block and writing the answer to RX. In
// the cases that test for failure RX is not assigned here, so callers must look at Error before
// using it.
void Geo2dValueOp() {
  auto& b = Geo2dCoreBlock;
  const double* l1 = b.L[0];
  const double* l2 = b.L[1];
  Geo2dContourRef c;
  switch (b.Operation) {
    case 24:
    case 88:
    case 1048:
      b.RX = b.X[1];
      break;
    case 36:
    case 100:
    case 1060:
      b.RX = b.Y[1];
      break;
    case 44:
    case 1068:
    case 2092:
      b.RX = b.X[2] - b.X[1];
      break;
    case 56:
    case 1080:
    case 2104:
      b.RX = b.Y[2] - b.Y[1];
      break;
    case 65:
      b.RX = LineAngle(l1);
      break;
    case 66:
      b.RX = AngleBetween(l1, l2);
      break;
    case 84:
      b.RX = Geo2dPointAngle(b.X[0], b.Y[0], 0, 0) * kDeg;
      break;
    case 104:
      b.RX = Geo2dPointAngle(b.X[1], b.Y[1], b.X[0], b.Y[0]) * kDeg;
      break;
    case 148:
      b.RX = b.A[1] * kDeg;
      break;
    case 258: {
      if (std::fabs(l1[0] * l2[1] - l2[0] * l1[1]) >= kValueTol) {
        b.Error = kGeo2dNotParallel;
        break;
      }
      // Normalising works on copies because the block's own lines are only read here. Once both
      // are normalised, the gap is the difference of the constant terms.
      double a[3] = {l1[0], l1[1], l1[2]}, c2[3] = {l2[0], l2[1], l2[2]};
      Geo2dLineNormalise(a[0], a[1], a[2]);
      Geo2dLineNormalise(c2[0], c2[1], c2[2]);
      b.RX = std::fabs(a[2] - c2[2]);
      break;
    }
    case 277:
      // There is no division by the length of the normal, so the result is a true distance only
      // for a line whose normal has length 1.
      b.RX = std::fabs(l1[0] * b.X[0] + l1[1] * b.Y[0] + l1[2]);
      break;
    case 296:
      b.RX = std::hypot(b.X[1] - b.X[0], b.Y[1] - b.Y[0]);
      break;
    case 1301:
      // Negative when the line cuts the circle: a centre 5 away gives 2 for radius 3 and -2 for
      // radius 7.
      b.RX = Clamped(std::fabs(l1[0] * b.X[0] + l1[1] * b.Y[0] + l1[2]) - std::fabs(b.R[0]));
      break;
    case 1320: {
      // Pattern 13 means the circle was the second operand, so its centre is at index 1 and the
      // point at 0. The radius is in R[0] either way.
      const int cc = b.Pattern == 13 ? 1 : 0, p = 1 - cc;
      b.RX = Clamped(std::hypot(b.X[p] - b.X[cc], b.Y[p] - b.Y[cc]) - std::fabs(b.R[0]));
      break;
    }
    case 2068:
      b.RX = b.R[1];
      break;
    case 2344: {
      const double d = std::hypot(b.X[1] - b.X[0], b.Y[1] - b.Y[0]);
      const double r1 = std::fabs(b.R[0]), r2 = std::fabs(b.R[1]);
      const double s = r1 + r2, t = std::fabs(r1 - r2);
      // The concentric test must come first, or d = 0 would fall into the nested branch. For radii
      // 5 and 2, d = 10 gives 3 (apart), d = 1 gives 2 (one inside the other), and d = 4 gives 0
      // (crossing).
      if (d <= kValueTol)
        b.RX = 1e308;
      else if (d - s > kValueTol)
        b.RX = d - s;
      else if (d - t < -kValueTol)
        b.RX = std::fabs(d - t);
      else
        b.RX = 0;
      break;
    }
    case 4352:
      if (Geo2dContourOf(0, c)) b.RX = Geo2dContourLength(c);
      break;
    case 4372:
      // Forces a non-positive value whatever sign came in, and writes it to the block itself,
      // where it is not restored afterwards.
      b.K[0][0] = -std::abs(b.K[0][0]);
      Geo2dNearestOnContour();
      if (!b.Error) b.RX = b.RV;
      break;
    case 4392:
      Geo2dLengthBetween();
      if (!b.Error) b.RX = b.M;
      break;
    case 8512:
      Geo2dTravelDistance();
      if (!b.Error) b.RX = b.M;
      break;
    case 17429: {
      const double d = std::fabs(l1[0] * b.X[0] + l1[1] * b.Y[0] + l1[2]);
      const double r = std::fabs(b.R[0]);
      // Touching is tested before cutting so the tolerance wins at the edge. With r = 3, d = 3
      // gives 1, d = 2 gives 2 and d = 4 gives 0.
      b.RX = std::fabs(d - r) < kValueTol ? 1 : (d < r ? 2 : 0);
      break;
    }
    case 18472: {
      // Distance and radii are taken before the crossing call, so they describe the operands
      // whatever that call writes to the block.
      const double d = std::hypot(b.X[1] - b.X[0], b.Y[1] - b.Y[0]);
      const double r1 = std::fabs(b.R[0]), r2 = std::fabs(b.R[1]);
      if (!Geo2dCrossCircles()) {
        b.Error = 0;
        b.RX = 0;
      } else {
        // One contact if the circles touch from outside or inside: radii 5 and 2 give 1 at d = 7
        // or d = 3, and 2 at d = 5.
        b.RX = std::fabs(d - (r1 + r2)) < kValueTol || std::fabs(d - std::fabs(r1 - r2)) < kValueTol ? 1 : 2;
      }
      break;
    }
    case 20480:
      if (Geo2dContourOf(0, c)) b.RX = c.Elements();
      break;
    case 20481:
      CountCrossings(Geo2dContourLineCrossings);
      break;
    case 20500:
      if (Geo2dContourOf(0, c)) b.RX = Geo2dElementOfPoint(c, b.X[0], b.Y[0]);
      break;
    case 21524:
      CountCrossings(Geo2dContourCircleCrossings);
      break;
    case 24576:
      CountCrossings(Geo2dContourCrossings);
      break;
    case 36868:
      ElementKind();
      break;
    default:
      b.Error = kGeo2dBadOperation;
      break;
  }
}

}  // namespace kv::cad
