// Circles (class 3); the dispatcher makes the radius RV positive afterwards.
#include <cmath>
#include <vector>

#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_contour.h"
#include "cad/base/geo2d_contour_query.h"
#include "cad/base/geo2d_dispatch.h"
#include "cad/base/geo2d_primitives.h"
#include "core/plane_geometry.h"

namespace kv::cad {
namespace {

// The radius is stored with whatever sign the caller computed, since the dispatcher drops it
// later.
void CircleResult(double x, double y, double r) {
  Geo2dCoreBlock.RX = x;
  Geo2dCoreBlock.RY = y;
  Geo2dCoreBlock.RV = r;
}

// Decimal digits, most significant first, so 139 gives 1, 3, 9. The sign is dropped, and 0 gives
// an empty list.
std::vector<int> Digits(int pattern) {
  std::vector<int> d;
  for (pattern = std::abs(pattern); pattern > 0; pattern /= 10) d.insert(d.begin(), pattern % 10);
  return d;
}

// The circle of given radius tangent to two circles or through points (op 2088): the pattern's
// digits before the final R are a point (1), a circle (3) or a circle from X, Y, R (9).
void CircleOfRadiusToTwo() {
  auto& b = Geo2dCoreBlock;
  const std::vector<int> d = Digits(b.Pattern);
  // The size test has to come first, as d[2] does not exist for a shorter pattern.
  if (d.size() != 3 || d[2] != 9) {
    b.Error = kGeo2dBadPattern;
    return;
  }
  auto known = [](int digit) { return digit == 1 || digit == 3 || digit == 9; };
  // One of the two carries the first radius; the second radius is the wanted one.
  if (!known(d[0]) || !known(d[1]) || (d[0] != 1) + (d[1] != 1) != 1) {
    b.Error = kGeo2dBadPattern;
    return;
  }
  // Both radii are taken out before R is rewritten, because R[1] is a source as well as a target.
  // Pattern 139 turns R = (own, wanted) into (0, own, wanted), the point counting as a circle of
  // radius 0.
  const double own = b.R[0], radius = b.R[1];
  b.R[0] = d[0] == 1 ? 0 : own;
  b.R[1] = d[1] == 1 ? 0 : own;
  b.R[2] = radius;
  Geo2dCircleCirclesRadius();
}

// The circle rotated about P by A1; pattern 13 gives the point first.
void Rotated() {
  auto& b = Geo2dCoreBlock;
  // c indexes the centre and p the fixed point: 1 and 0 for pattern 13, otherwise 0 and 1.
  const int c = b.Pattern == 13 ? 1 : 0, p = 1 - c;
  double cs, sn;
  Geo2dAxisSinCos(b.A[0], cs, sn);
  const double dx = b.X[c] - b.X[p], dy = b.Y[c] - b.Y[p];
  CircleResult(b.X[p] + cs * dx - sn * dy, b.Y[p] + sn * dx + cs * dy, b.R[0]);
}

void Scaled() {
  auto& b = Geo2dCoreBlock;
  const int c = b.Pattern == 13 ? 1 : 0, p = 1 - c;
  // A negative M puts the centre on the other side of the fixed point and makes the radius
  // negative too.
  CircleResult(b.X[p] + b.M * (b.X[c] - b.X[p]), b.Y[p] + b.M * (b.Y[c] - b.Y[p]), b.R[0] * b.M);
}

void ElementArc() {
  TGeo2dContourElem r;
  if (Geo2dNumberedElement(kGeo2dArcElem, kGeo2dNotArc, r)) CircleResult(r.A, r.B, std::fabs(r.C));
}

}  // namespace

void Geo2dCircleOp() {
  auto& b = Geo2dCoreBlock;
  switch (b.Operation) {
    case 3: {
      double l1[3], l2[3];
      for (int i = 0; i < 3; ++i) {
        // The difference of two line equations is zero where both give the same value, which for
        // unit normals means equal signed distances. With x = 0, y = 0 and -0.6x - 0.8y + 12 = 0
        // the two differences cross at (5, 5), and the third line gives the radius 5.
        l1[i] = b.L[0][i] - b.L[1][i];
        l2[i] = b.L[1][i] - b.L[2][i];
      }
      double x, y;
      if (Geo2dCrossLinesAt(l1, l2, x, y) != 0) {
        b.Error = kGeo2dBadPattern;
        break;
      }
      CircleResult(x, y, b.L[2][0] * x + b.L[2][1] * y + b.L[2][2]);
      break;
    }
    case 21:
      CircleResult(b.X[0], b.Y[0], PointLineDistance(b.L[0][0], b.L[0][1], b.L[0][2], b.X[0], b.Y[0]));
      break;
    case 22:
    case 41:
    case 60:
    case 1046:
    case 1065:
    case 1084:
    case 2089:
    case 2108:
    case 3132:
    case 19516:
      Geo2dTangentCircle3();
      break;
    case 1026:
      Geo2dCircleTwoLines();
      break;
    case 1044:
      CircleResult(b.X[0], b.Y[0], b.R[0]);
      break;
    case 1045:
      if (b.Pattern == 32) {
        double x = b.X[0], y = b.Y[0];
        Geo2dMirrorPoint(x, y);
        CircleResult(x, y, b.R[0]);
      } else if (b.Pattern == 219 || b.Pattern == 129) {
        // Through the point: a circle of radius 0.
        b.R[1] = b.R[0];
        // Cleared only after its value has moved to R[1], or the wanted radius would be lost.
        b.R[0] = 0;
        Geo2dCircleLineRadius(b.Pattern == 219 ? -2 : -1);
      } else {
        b.Error = kGeo2dBadPattern;
      }
      break;
    case 1064:
      if (b.Pattern == 13 || b.Pattern == 19 || b.Pattern == 31 || b.Pattern == 91) {
        const int p = (b.Pattern == 13 || b.Pattern == 19) ? 0 : 1, c = 1 - p;
        const double d = std::hypot(b.X[c] - b.X[p], b.Y[c] - b.Y[p]);
        // A positive R reaches the far side of the given circle, a negative one its near side: at
        // distance 5, R = 2 gives 7 and R = -2 gives 3.
        CircleResult(b.X[p], b.Y[p], std::fabs(d + b.R[0]));
      } else if (b.Pattern == 119) {
        b.R[2] = b.R[0];
        b.R[0] = b.R[1] = 0;
        Geo2dCircleCirclesRadius();
      } else {
        b.Error = kGeo2dBadPattern;
      }
      break;
    case 1128:
      Rotated();
      break;
    case 1300:
      CircleResult(b.X[0], b.Y[0], b.R[0] + b.M);
      break;
    case 1320:
      Scaled();
      break;
    case 1364: {
      double cs, sn;
      Geo2dAxisSinCos(b.A[0], cs, sn);
      CircleResult(b.X[0] + b.M * cs, b.Y[0] + b.M * sn, b.R[0]);
      break;
    }
    case 2069:
      // The argument follows the place of the digit 2 in the pattern: -2 when it comes first, -1
      // when it comes second, as under 1045.
      if (b.Pattern == 239 || b.Pattern == 299)
        Geo2dCircleLineRadius(-2);
      else if (b.Pattern % 100 == 29)
        Geo2dCircleLineRadius(-1);
      else
        b.Error = kGeo2dBadPattern;
      break;
    case 2088:
      CircleOfRadiusToTwo();
      break;
    case 3112:
      Geo2dCircleCirclesRadius();
      break;
    case 4116:
      Geo2dNearestOnContour();
      if (!b.Error) CircleResult(b.X[0], b.Y[0], b.RV);
      break;
    case 20480:
      ElementArc();
      break;
    default:
      b.Error = kGeo2dBadOperation;
      break;
  }
}

}  // namespace kv::cad
