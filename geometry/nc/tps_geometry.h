#pragma once
// The plane-geometry kit of the NC statements: pure functions over numbers and elements, and
// operations on the module's registers (Tps().Reg) that report failures through the error
// byte and leave their result registers unchanged then. ε = 1e-5 throughout; angles are
// radians counter-clockwise from +x.
#include <cstdint>

#include "core/plane_geometry.h"  // Distance2D
#include "runtime/io/gps_file.h"

namespace kv {

inline constexpr double kTpsEpsilon = 1e-5;

// -1, 0 or +1 with a dead zone of ε.
int TpsSign(double v);
// The direction from (fx, fy) to (tx, ty) in [0, 2π); a vector of length ε or less leaves
// `angle` as it was.
void TpsDirectionAngle(double& angle, double tx, double ty, double fx, double fy);
// The direction of the line with normal (A, B), that is of (B, -A).
double TpsLineDirection(double a, double b);
double TpsArcCos(double v);
// The angle an arc of centre (cx, cy) and signed radius r sweeps from (x1, y1) to (x2, y2) in
// its direction, in [0, 2π).
void TpsArcSweep(double& sweep, double cx, double cy, double r, double x1, double y1, double x2, double y2);
double TpsDistanceSquared(double x1, double y1, double x2, double y2);
// Reflects the point in L1.
void TpsMirrorPoint(double& x, double& y);
bool TpsNotLeftOf(int side, double ax, double ay, double bx, double by, double px, double py);
bool TpsWithinSegment(double ax, double ay, double bx, double by, double px, double py);
void TpsTangentAtPoint(const TGpsElement& e, double& tx, double& ty, double px, double py);
void TpsTangentAtStart(const TGpsElement& e, double& tx, double& ty, double ex, double ey);
void TpsTangentAtEnd(const TGpsElement& e, const TGpsElement& next, double& tx, double& ty);
bool TpsSameCarrier(const TGpsElement& a, const TGpsElement& b);

// Register operations (k: 1 .. 3).
void TpsSetLine(int k, double a, double b, double c);
void TpsSetCircle(int k, double x, double y, double r);
void TpsSetLineThroughPoints(double x1, double y1, double x2, double y2);  // error 2
void TpsSetLineAtAngle(double theta);                                       // through the current point
void TpsSetLineThroughPointAtAngle(double x, double y, double theta);
void TpsIntersectLines();       // P2 := L1 ∩ L2; error 4
void TpsIntersectLineCircle();  // P2 := L1 ∩ K1 by the root selector; errors 3, 6
void TpsIntersectCircles();     // P2 := K1 ∩ K2; overwrites L1; errors 30, 31, 19
void TpsIntersectWithArc(const TGpsElement& a, const TGpsElement& b, double px, double py);
void TpsIntersectWithLine(const TGpsElement& a, const TGpsElement& b, double px, double py);
void TpsKeepNearest(double px, double py);
bool TpsPointOnArc(const TGpsElement& e, double ex, double ey);
bool TpsPointOnLine(const TGpsElement& e, double ex, double ey);
bool TpsSlotPointOnArc(int slot);
bool TpsSlotPointOnLine(int slot);
// Distance and side of (px, py) from the contour of element records first .. last.
void TpsContourDistance(int32_t first, int32_t last, double px, double py);
void TpsCornerAngle(double ux, double uy, double vx, double vy, double side);
// The corner links of the working contour at corners that do not diverge towards the side
// removed, their neighbours cut at their intersection; the error byte is left clear.
void TpsTrimCornerLinks(double side);

}  // namespace kv
