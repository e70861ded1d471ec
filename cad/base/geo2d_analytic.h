#pragma once
// Plane-geometry routines of the editor's constructing, snapping and picking, on doubles.
// Lines are A*x + B*y + C = 0, mostly with a unit normal; arcs carry a signed radius (positive
// counter-clockwise). Results come back through the leading output references; routines with
// an error path set Geo2dError to 0 first and leave their outputs unwritten when they fail.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kv::cad {

// 0; 1 parallel lines; 2 a line misses a circle; 5 circles apart or nested; 7 coincident
// points, or the last step of a circle crossing failed; 10 concentric circles.
extern int32_t Geo2dError;

// Cramer's rule with the determinant as a 6-byte real, parallel (error 1) within 1e-5 or 1e-4.
void Geo2dSolve2x2R5(double& x, double& y, double a1, double b1, double c1, double a2, double b2,
                     double c2);
void Geo2dSolve2x2R4(double& x, double& y, double a1, double b1, double c1, double a2, double b2,
                     double c2);

void Geo2dLineByPoints(double& a, double& b, double& c, double x1, double y1, double x2, double y2);
void Geo2dLineCanonical(double& a, double& b, double& c, double a0, double b0, double c0);
bool Geo2dSameLine(double a1, double b1, double c1, double a2, double b2, double c2);
inline void Geo2dProjectPointOnLine(double& x, double& y, double a, double b, double c, double px,
                                    double py) {
  const double d = a * px + b * py + c;
  x = px - a * d;
  y = py - b * d;
}
void Geo2dCrossTwoPointLines(double& x, double& y, double x1, double y1, double x2, double y2,
                             double x3, double y3, double x4, double y4);
// Without its crossings (the second line along the first one's normal): error 1 and 0.
double Geo2dParallelLinesDistance(double a1, double b1, double c1, double a2, double b2, double c2);
bool Geo2dLineIsAxial(double a, double b);
inline double Geo2dDistance(double x1, double y1, double x2, double y2) {
  return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}
bool Geo2dSamePoint(double x1, double y1, double x2, double y2);
bool Geo2dPointsDiffer(double x1, double y1, double x2, double y2);
void Geo2dNearerPoint(double& x, double& y, double rx, double ry, double x1, double y1, double x2,
                      double y2);
// The picking queries call these for every record: they stay inline.
inline bool Geo2dInSegmentSpan(double x1, double y1, double x2, double y2, double px, double py) {
  auto between = [](double a, double b, double v) {
    return (std::min(a, b) <= v && v <= std::max(a, b)) || std::fabs(v - a) < 1e-5 ||
           std::fabs(v - b) < 1e-5;
  };
  if (std::fabs(x1 - x2) <= 1e-5) {
    if (std::fabs(y1 - y2) <= 1e-5) return false;
    return between(y1, y2, py);
  }
  return between(x1, x2, px);
}
inline double Geo2dPointSegmentDistance(double px, double py, double x1, double y1, double x2,
                                        double y2, double a, double b, double c) {
  double fx, fy;
  Geo2dProjectPointOnLine(fx, fy, a, b, c, px, py);
  if (Geo2dInSegmentSpan(x1, y1, x2, y2, fx, fy)) return Geo2dDistance(px, py, fx, fy);
  return std::min(Geo2dDistance(px, py, x1, y1), Geo2dDistance(px, py, x2, y2));
}

void Geo2dSinCos(double& s, double& c, double angle);
double Geo2dVectorAngleDeg(double x1, double y1, double x2, double y2);  // [0, 360)
double Geo2dLineAngle(double a, double b, double c);                      // radians
double Geo2dLineAngleDeg(int32_t n);  // of line n of the editor's line table
int32_t Geo2dArcTurnDirection(double cx, double cy, double xs, double ys, double xe, double ye);

void Geo2dPointOnCircle(double& x, double& y, double cx, double cy, double r, double angle);
void Geo2dPointOnCircleDeg(double& x, double& y, double cx, double cy, double r, double angle);
void Geo2dLineCircleCross(double& x, double& y, int32_t side, double a, double b, double c,
                          double cx, double cy, double r);
void Geo2dCircleCircleCross(double& x, double& y, int32_t side, double x1, double y1, double r1,
                            double x2, double y2, double r2);
void Geo2dLineCircleCrossNearest(double& x, double& y, double cx, double cy, double r, double a,
                                 double b, double c, double px, double py);
void Geo2dCircleCircleCrossNearest(double& x, double& y, double x1, double y1, double r1,
                                   double x2, double y2, double r2, double px, double py);
bool Geo2dLineCircleCrossNearestSide(double& x, double& y, int32_t& side, double a, double b,
                                     double c, double cx, double cy, double r, double px, double py);
bool Geo2dCircleCircleCrossNearestSide(double& x, double& y, int32_t& side, double x1, double y1,
                                       double r1, double x2, double y2, double r2, double px,
                                       double py);
void Geo2dNearestPointOnCircle(double& x, double& y, double cx, double cy, double r, double px,
                               double py);
void Geo2dArcTangentAtStart(double& cx, double& cy, double& r, double x1, double y1, double x2,
                            double y2, double a, double b, double c);
void Geo2dArcCentreOnLine(int32_t flag, double& cx, double& cy, double x1, double y1, double x2,
                          double y2, double a, double b, double c, double& r);
double Geo2dPointArcDistance(double px, double py, double cx, double cy, double xs, double ys,
                             double xe, double ye, double r);

// The nine characteristic points of a rectangle (corners, edge midpoints, centre) as x, y pairs.
void Geo2dBoxPoints(double* points, double x, double y, double length, double width, double angle);

}  // namespace kv::cad
