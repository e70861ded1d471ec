#pragma once
// Elementary plane geometry on 6-byte reals, shared by the graphics database, snapping, NC
// and the DXF writer. 6-byte real arguments are decoded and computed in extended precision;
// 6-byte real results (and the intermediate values the algorithms store) are rounded to 40
// bits through Real48EncodeExt. Angles are radians, counter-clockwise from +x. Lines are
// A*x + B*y + C = 0; LineThroughPoints gives a unit normal and the direction (B, -A).
//
// Outputs an operation does not reach keep their values. Arithmetic faults are checked and
// thrown as EMathError (EOverflow for a result beyond the 6-byte range, EInvalidOp for the
// square root of a negative number), except inside SegmentPolarD and SegmentPolarR2.
#include <cstdint>

#include "core/real48.h"
#include "core/short_string.h"

namespace kv {

// Outcome of the last operation that sets it (also read by the graphics database).
enum : int16_t {
  kGeoOk = 0,
  kGeoLineMissesCircle = 2,
  kGeoCirclesApart = 5,
  kGeoPointsCoincide = 7,  // also: the last step of a circle-circle intersection failed
  kGeoConcentric = 10,
  kGeoParallel = 99,
};
extern int16_t GeoState;

// Solve2x2R's own parallel flag: 1 parallel, 0 otherwise.
extern int32_t Solve2x2RParallel;

int32_t SignE5(double x);
int32_t SignR48(Real48 x);  // 0 whenever |x| < 1e-6
// Values above 1 are taken as 1; below -1 throws EInvalidOp.
Real48 RealArcCos(Real48 x);
// No clamp: |x| > 1 throws EInvalidOp.
double ArcCosE5(double x);

void SegmentPolarR(Real48 x1, Real48 y1, Real48 x2, Real48 y2, Real48& len, Real48& angle);
// Never throws: any fault gives length and angle 0.
void SegmentPolarD(Real48 x1, Real48 y1, Real48 x2, Real48 y2, double& len, double& angle);
void SegmentPolarR2(Real48 x1, Real48 y1, Real48 x2, Real48 y2, Real48& len, Real48& angle);
void PolarPointR(Real48 x0, Real48 y0, Real48 r, Real48 angle, Real48& x, Real48& y);
void PolarPointD(Real48 x0, Real48 y0, Real48 r, Real48 angle, double& x, double& y);
Real48 DistanceR(Real48 x1, Real48 y1, Real48 x2, Real48 y2);

// GeoState 7 (and a, b, c untouched) when the points are closer than sqrt(1e-5), else 0.
void LineThroughPoints(Real48 x1, Real48 y1, Real48 x2, Real48 y2, double& a, double& b,
                       double& c);
void LineThroughPointDir(double dx, double dy, double x, double y, double& a, double& b,
                         double& c);
// The line through (x, y) at `angle`, shifted so that the point evaluates to `offset`.
void LineNormalForm(double x, double y, double offset, double angle, double& a, double& b,
                    double& c);
double LineDirectionAngle(double a, double b, double c);  // in (-pi, pi]
// Direction of the vector from (x0, y0) to (x, y) in [-pi/2, 3pi/2), its differences held as
// 6-byte reals and judged with 1e-5: 0 for a null vector, 0 or pi when dy is below the
// tolerance, +-pi/2 when dx is. Callers that want [0, 2pi) take Geo48DirectionAngle2Pi.
double Geo48DirectionAngle(double x, double y, double x0, double y0);
double Geo48DirectionAngle2Pi(double x, double y, double x0, double y0);
// What Solve2x2D leaves in ErrorByte when the lines are parallel (|det| <= 1e-4).
inline constexpr uint8_t kSolveParallel = 1;
// ErrorByte := 0, or kSolveParallel (x, y untouched) when |det| <= 1e-4.
void Solve2x2D(double a1, double b1, double c1, double a2, double b2, double c2, double& x,
               double& y);
// The same with det rounded to a 6-byte real; reports through Solve2x2RParallel.
void Solve2x2R(double a1, double b1, double c1, double a2, double b2, double c2, double& x,
               double& y);
// Solve2x2R's rule with the caller's tolerance: false (x, y untouched) when |det| <= tol.
bool Solve2x2RWithin(double a1, double b1, double c1, double a2, double b2, double c2,
                     double tol, double& x, double& y);
double PointLineDistance(double a, double b, double c, double x, double y);
void PerpendicularFoot(Real48 x1, Real48 y1, Real48 x2, Real48 y2, Real48 xp, Real48 yp,
                       double& x, double& y);

// Tests only the extent along the segment's main axis, not the distance from its line.
bool PointOnSegmentR(Real48 x1, Real48 y1, Real48 x2, Real48 y2, Real48 x, Real48 y);
// The two outermost of four collinear points: (x1, y1) the largest, (x2, y2) the smallest
// by x, or by y when A and B share their x within 0.01. Ties go to the later point.
void CollinearSegmentsSpan(Real48 xa, Real48 xb, Real48 xc, Real48 xd, Real48 ya, Real48 yb,
                           Real48 yc, Real48 yd, Real48& x1, Real48& y1, Real48& x2, Real48& y2);

// Polar angle of (dx, dy) in [0, 2*pi): exact on the axes (a component within 1e-5 of 0).
double GpsPolarAngle(Real48 dy, Real48 dx);
// r between a and b, ends widened by 1e-5; never when a == b.
bool GpsBetweenE5(double a, double b, double r);
double Distance2D(double x1, double y1, double x2, double y2);

void DegToDMS(Real48 angle, int16_t& d, int16_t& m, int16_t& s);
// Fixed-point text with `digits` decimals (0..200), trailing zeros and dot trimmed.
void RealToTrimmedStr(int32_t digits, Real48 x, ShortString& s);

}  // namespace kv
