// Points (class 1) and lines (class 2).
#include <cmath>
#include <cstdlib>

#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_contour.h"
#include "cad/base/geo2d_contour_query.h"
#include "cad/base/geo2d_dispatch.h"
#include "cad/base/geo2d_primitives.h"
#include "cad/base/geo2d_travel.h"
#include "core/plane_geometry.h"

namespace kv::cad {
namespace {

// (x, y) rotated by `angle` about the origin.
void Rotate(double angle, double& x, double& y) {
  double c, s;
  Geo2dAxisSinCos(angle, c, s);
  // The new x waits in rx because the y line still needs the old one.
  const double rx = c * x - s * y;
  y = s * x + c * y;
  x = rx;
}

void PointResult(double x, double y) {
  Geo2dCoreBlock.RX = x;
  Geo2dCoreBlock.RY = y;
}

// Start point of element N1 (N1 = count + 1: the end point).
void ElementStart() {
  auto& b = Geo2dCoreBlock;
  Geo2dContourRef c;
  if (!Geo2dContourOf(0, c)) return;
  // N1 may be one past the element count because the record after the last element holds the end
  // point: with 3 elements, 4 is accepted and 5 is an error.
  if (b.N[0] <= 0 || b.N[0] > c.Elements() + 1) {
    b.Error = kGeo2dBeyondContour;
    return;
  }
  const TGeo2dContourElem r = Geo2dGetRecord(c.First + b.N[0] - 1);
  PointResult(r.X, r.Y);
}

// The line of element N1.
void ElementLine() {
  TGeo2dContourElem r;
  if (!Geo2dNumberedElement(kGeo2dLineElem, kGeo2dNotLine, r)) return;
  Geo2dCoreBlock.RX = r.A;
  Geo2dCoreBlock.RY = r.B;
  Geo2dCoreBlock.RV = r.C;
}

// The point of the circle (cx, cy, r) on the ray from its centre through (px, py).
void PointTowards(double cx, double cy, double r, double px, double py) {
  r = std::fabs(r);
  const double dx = px - cx, dy = py - cy;
  // A point at the centre has dx = dy = 0 and ends here with (cx, cy + r), so the division by d
  // below does not meet zero. Otherwise the offset is scaled to the radius: centre (0, 0), r = 10
  // and point (3, 4) give (6, 8).
  if (std::fabs(dx) < 1e-5) {
    PointResult(cx, cy + (dy < 0 ? -r : r));
  } else if (std::fabs(dy) < 1e-5) {
    PointResult(cx + (dx < 0 ? -r : r), cy);
  } else {
    const double d = std::hypot(dx, dy);
    PointResult(cx + r * dx / d, cy + r * dy / d);
  }
}

}  // namespace

// Leaves the point in RX, RY or sets Error. Where a contour or travel routine hands its point back
// in X, Y, it is copied only while Error is clear.
void Geo2dPointOp() {
  auto& b = Geo2dCoreBlock;
  double c, s;
  switch (b.Operation) {
    case 2:
      Geo2dCrossLines();
      break;
    // Code 5 is L + x: the point of the line at a given x, solved from A*x + B*y + C = 0. Line
    // (0.6, 0.8, -5) with x = 3 gives y = 3.2 / 0.8 = 4. With B near 0 the line is vertical and
    // has no single y.
    case 5:
      if (std::fabs(b.L[0][1]) < 1e-5) {
        b.Error = kGeo2dAxisParallel;
        break;
      }
      PointResult(b.X[0], -(b.L[0][0] * b.X[0] + b.L[0][2]) / b.L[0][1]);
      break;
    case 17:
      if (std::fabs(b.L[0][0]) < 1e-5) {
        b.Error = kGeo2dAxisParallel;
        break;
      }
      PointResult(-(b.L[0][1] * b.Y[0] + b.L[0][2]) / b.L[0][0], b.Y[0]);
      break;
    case 20:
      PointResult(b.X[0], b.Y[0]);
      break;
    case 21: {
      double x = b.X[0], y = b.Y[0];
      Geo2dMirrorPoint(x, y);
      PointResult(x, y);
      break;
    }
    case 40:
      PointResult(b.X[0] + b.X[1], b.Y[0] + b.Y[1]);
      break;
    case 104: {
      double x, y;
      if (b.Pattern == 41 || b.Pattern == 14) {
        // The point in the system's own coordinates.
        const int o = b.Pattern == 41 ? 0 : 1, p = 1 - o;
        x = b.X[p];
        y = b.Y[p];
        Rotate(b.A[0], x, y);
        PointResult(b.X[o] + x, b.Y[o] + y);
      } else if (b.Pattern == 11) {
        // P1 is turned about P2: shifted so that P2 is the origin, rotated, shifted back. P1 (2,
        // 0), P2 (1, 0) and a quarter turn give (1, 1).
        x = b.X[0] - b.X[1];
        y = b.Y[0] - b.Y[1];
        Rotate(b.A[0], x, y);
        PointResult(b.X[1] + x, b.Y[1] + y);
      } else {
        b.Error = kGeo2dBadPattern;
      }
      break;
    }
    case 188: {
      if (b.Pattern != 414) {
        b.Error = kGeo2dBadPattern;
        break;
      }
      // P's coordinates in the second system, taken in the first.
      double x = b.X[1] - b.X[2], y = b.Y[1] - b.Y[2];
      Rotate(-b.A[1], x, y);
      Rotate(b.A[0], x, y);
      PointResult(b.X[0] + x, b.Y[0] + y);
      break;
    }
    case 277: {
      const double* l = b.L[0];
      // With a unit normal this is the distance from the line, so P must lie within 1e-5 of it
      // before it moves by M along (B, -A).
      if (std::fabs(l[0] * b.X[0] + l[1] * b.Y[0] + l[2]) >= 1e-5) {
        b.Error = kGeo2dNotOnLine;
        break;
      }
      PointResult(b.X[0] + l[1] * b.M, b.Y[0] - l[0] * b.M);
      break;
    }
    case 296:
      // M scales the vector from P2 to P1: 0 gives P2, 1 gives P1, 0.5 the midpoint.
      PointResult(b.X[1] + b.M * (b.X[0] - b.X[1]), b.Y[1] + b.M * (b.Y[0] - b.Y[1]));
      break;
    case 320:
      Geo2dAxisSinCos(b.A[0], c, s);
      PointResult(b.M * c, b.M * s);
      break;
    case 340:
      Geo2dAxisSinCos(b.A[0], c, s);
      PointResult(b.X[0] + b.M * c, b.Y[0] + b.M * s);
      break;
    case 404:
      Geo2dAxisSinCos(b.A[0] + b.A[1], c, s);
      PointResult(b.X[0] + b.M * c, b.Y[0] + b.M * s);
      break;
    case 1044:
      PointResult(b.X[0], b.Y[0]);
      break;
    case 1045:
      Geo2dCrossLineCircle();
      break;
    case 1064:
      // The written order decides which pair is the centre: after a leading point it is X2, Y2.
      // Every pattern but 13 is taken as circle first.
      if (b.Pattern == 13)
        PointTowards(b.X[1], b.Y[1], b.R[0], b.X[0], b.Y[0]);
      else
        PointTowards(b.X[0], b.Y[0], b.R[0], b.X[1], b.Y[1]);
      break;
    case 1108:
      Geo2dAxisSinCos(b.A[0], c, s);
      PointResult(b.X[0] + b.R[0] * c, b.Y[0] + b.R[0] * s);
      break;
    case 2088:
      Geo2dCrossCircles();
      break;
    case 4116:
      b.K[0][0] = -std::abs(b.K[0][0]);
      Geo2dNearestOnContour();
      if (!b.Error) PointResult(b.X[1], b.Y[1]);
      break;
    case 4372:
      Geo2dPointAlongContour();
      if (!b.Error) PointResult(b.X[0], b.Y[0]);
      break;
    case 8256:
      Geo2dTravelDistance();
      if (!b.Error) PointResult(b.X[0], b.Y[0]);
      break;
    case 20480:
      ElementStart();
      break;
    case 20481:
      Geo2dContourLineCrossings();
      break;
    case 21524:
      Geo2dContourCircleCrossings();
      break;
    case 24576:
      Geo2dContourCrossings();
      break;
    default:
      b.Error = kGeo2dBadOperation;
      break;
  }
}

// Leaves a line in RX, RY, RV that runs along (RY, -RX), or sets Error. The offset formulas count
// on L1 having a unit normal.
void Geo2dLineOp() {
  auto& b = Geo2dCoreBlock;
  const double* l = b.L[0];
  double c, s;
  switch (b.Operation) {
    case 1:
      b.RX = l[0];
      b.RY = l[1];
      b.RV = l[2];
      break;
    case 21:
      b.RX = l[0];
      b.RY = l[1];
      // Shifts the line by the vector P; it does not pass it through P. The line y = 1, stored as
      // (0, 1, -1), with P (5, 2) gets C = -3, which is y = 3.
      b.RV = l[2] - l[0] * b.X[0] - l[1] * b.Y[0];
      break;
    case 40:
      Geo2dLineThroughPoints(b.X[0], b.Y[0], b.X[1], b.Y[1]);
      break;
    case 84:
      Geo2dAxisSinCos(b.A[0], c, s);
      b.RX = -s;
      b.RY = c;
      b.RV = -(b.RX * b.X[0] + b.RY * b.Y[0]);
      break;
    case 85: {
      // The normal turns with the line; the rotation keeps distances from P.
      Geo2dAxisSinCos(b.A[0], c, s);
      const double a = l[0] * c - l[1] * s, bb = l[0] * s + l[1] * c;
      const double px = b.X[0], py = b.Y[0];
      b.RX = a;
      b.RY = bb;
      b.RV = l[2] + l[0] * px + l[1] * py - (a * px + bb * py);
      break;
    }
    case 168: {
      if (b.Pattern != 14) {
        b.Error = kGeo2dBadPattern;
        break;
      }
      // P and the direction A in the system O (its angle A2).
      double x = b.X[0], y = b.Y[0];
      Rotate(b.A[1], x, y);
      x += b.X[1];
      y += b.Y[1];
      Geo2dAxisSinCos(b.A[0] + b.A[1], c, s);
      b.RX = -s;
      b.RY = c;
      b.RV = -(b.RX * x + b.RY * y);
      break;
    }
    case 257:
      b.RX = l[0];
      b.RY = l[1];
      // Moves the line by M to its left: (0, 1, 0) with M = 3 becomes (0, 1, -3), which is y = 3.
      b.RV = l[2] - b.M;
      break;
    case 277: {
      const double d = l[0] * b.X[0] + l[1] * b.Y[0] + l[2];
      // d is the signed distance of P, and the new line passes through P moved by M*d towards the
      // old one: M = 0 runs through P, 0.5 lies halfway, 1 gives the old line back.
      const double x = b.X[0] - b.M * d * l[0], y = b.Y[0] - b.M * d * l[1];
      b.RX = l[0];
      b.RY = l[1];
      b.RV = -(l[0] * x + l[1] * y);
      break;
    }
    case 1044: {
      const double h = std::hypot(b.X[0], b.Y[0]);
      if (h == 0) {
        b.Error = kGeo2dZeroNormal;
        break;
      }
      // X, Y and R serve as raw A, B, C and are divided by the length of the normal: (3, 4, 10)
      // becomes (0.6, 0.8, 2).
      b.RX = b.X[0] / h;
      b.RY = b.Y[0] / h;
      b.RV = b.R[0] / h;
      break;
    }
    case 1064: {
      // The tangent from a point (a circle of radius 0) to the circle.
      const bool pointFirst = b.Pattern == 13 || b.Pattern == 19;
      if (!pointFirst && b.Pattern != 31 && b.Pattern != 91) {
        b.Error = kGeo2dBadPattern;
        break;
      }
      if (pointFirst) {
        // The tangent routine pairs R1 with the first centre, so the radius moves to R2 before R1
        // becomes 0; the other order would lose it.
        b.R[1] = b.R[0];
        b.R[0] = 0;
      } else {
        b.R[1] = 0;
      }
      Geo2dCommonTangent();
      break;
    }
    case 1108:
      Geo2dAxisSinCos(b.A[0], c, s);
      b.RX = -s;
      b.RY = c;
      // P ends at signed distance R1 from the line: angle 0, P (0, 0) and R1 = 5 give y + 5 = 0,
      // with P five units to its left.
      b.RV = b.R[0] - (b.RX * b.X[0] + b.RY * b.Y[0]);
      break;
    case 2088:
      Geo2dCommonTangent();
      break;
    case 4116:
      Geo2dContourTangent(true);
      break;
    case 4160:
      Geo2dContourTangent(false);
      break;
    case 20480:
      ElementLine();
      break;
    default:
      b.Error = kGeo2dBadOperation;
      break;
  }
}

}  // namespace kv::cad
