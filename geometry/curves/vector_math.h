#pragma once
// The curve library's vectors, matrices and boxes: 2-D and 3-D vectors in doubles and in
// singles (the types of core/kt_defs.h, whose conversions this library uses), plane and
// space matrices (core/homo_matrix.h) and axis-aligned boxes.
//
// Matrices take row vectors from the left: in space x' = x m00 + y m10 + z m20 + m30 (the
// translation is the last row), in the plane x' = x m00 + y m10 + m20,
// y' = x m01 + y m11 + m21.
#include <stdexcept>

#include "core/homo_matrix.h"
#include "core/kt_defs.h"

namespace kv {

class TKTBox;

// The error of this library: "Cannot norm the null-length vector."
class TMathLibError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void PointD2ToS3(const TKTPointD2& src, TKTPointS3& dst);  // z = 0

TKTPointD2 PerpLeft(const TKTPointD2& v);   // (-y, x)
TKTPointD2 PerpRight(const TKTPointD2& v);  // (y, -x)
TKTPointD2 Perp(const TKTPointD2& v, bool left);

// The plane cross product a.x b.y - a.y b.x, and the vector product in space.
double Cross(const TKTPointD2& a, const TKTPointD2& b);
double Cross(const TKTPointS2& a, const TKTPointS2& b);
TKTPointD3 Cross(const TKTPointD3& a, const TKTPointD3& b);
double Dot(const TKTPointD2& a, const TKTPointD2& b);
double Dot(const TKTPointS2& a, const TKTPointS2& b);
double Dot(const TKTPointD3& a, const TKTPointD3& b);

// Scaled by the largest coordinate, so huge vectors do not overflow.
double VecLength(const TKTPointD2& v);
double VecLength(const TKTPointS2& v);
double VecLength(const TKTPointD3& v);
double PointDist(const TKTPointD2& a, const TKTPointD2& b);
double PointDist(const TKTPointS2& a, const TKTPointS2& b);
double PointDist(const TKTPointD3& a, const TKTPointD3& b);
double PointDistSq(const TKTPointD2& a, const TKTPointD2& b);

// The unit vector; the plain forms throw TMathLibError below a length of 1e-12, the scaled
// forms only for a length of exactly 0.
TKTPointD2 VecNormalize(const TKTPointD2& v);
TKTPointS2 VecNormalize(const TKTPointS2& v);
TKTPointD3 VecNormalize(const TKTPointD3& v);
TKTPointD2 VecNormalizeScaled(const TKTPointD2& v);
TKTPointD3 VecNormalizeScaled(const TKTPointD3& v);

TKTPointD2 VecAdd(const TKTPointD2& a, const TKTPointD2& b);
TKTPointS2 VecAdd(const TKTPointS2& a, const TKTPointS2& b);
TKTPointD3 VecAdd(const TKTPointD3& a, const TKTPointD3& b);
TKTPointD2 VecSub(const TKTPointD2& a, const TKTPointD2& b);  // a - b
TKTPointS2 VecSub(const TKTPointS2& a, const TKTPointS2& b);
TKTPointD3 VecSub(const TKTPointD3& a, const TKTPointD3& b);
TKTPointD2 VecScale(const TKTPointD2& v, double k);
TKTPointS2 VecScale(const TKTPointS2& v, float k);
TKTPointD3 VecScale(const TKTPointD3& v, double k);
TKTPointD2 VecNegate(const TKTPointD2& v);

bool PointsEqual(const TKTPointD2& a, const TKTPointD2& b);
bool PointsEqual(const TKTPointS2& a, const TKTPointS2& b);
bool PointsEqual(const TKTPointD3& a, const TKTPointD3& b);
bool PointsEqual(const TKTPointS3& a, const TKTPointS3& b);
// Every coordinate within tol and the points within tol of each other; tol 0 means 1e-12.
bool PointsCoincide3D(const TKTPointD3& p, const TKTPointD3& q, double tol);
bool PointsCoincide2D(const TKTPointD2& p, const TKTPointD2& q, double tol);
// Whether p points into the angle turning counter-clockwise from a to b.
bool IsInsideAngle(const TKTPointD2& a, const TKTPointD2& b, const TKTPointD2& p);

void MatIdentity(TMat4& m);
void MatTranslation(TMat4& m, double tx, double ty, double tz);
// Axis 1, 2 or 3 turns about x, y or z, counter-clockwise seen from the positive axis; any
// other axis gives the identity.
void MatRotation(TMat4& m, int axis, double angle);
double MatDeterminant3(const TMat3& m);
double MatDeterminant4(const TMat4& m);
// In place; a zero pivot (a singular matrix) throws EZeroDivide.
void MatInvert(TMat4& m);

TKTPointD2 TransformPoint(const TKTPointD2& p, const TMat3& m);
TKTPointS2 TransformPoint(const TKTPointS2& p, const TMat3& m);
TKTPointD3 TransformPoint(const TKTPointD3& p, const TMat4& m);
TKTPointS3 TransformPoint(const TKTPointS3& p, const TMat4& m);
// The rotation part only: no translation.
TKTPointS3 RotatePoint(const TKTPointS3& p, const TMat4& m);

// A plane transformation with weights: each row x, y and a third value w.
struct TKTPlaneMatrixW {
  TKTPointD3 rows[3];
};
// Rows (r0.x, r0.y, 0, r0.w), (r1.x, r1.y, 0, r1.w), (0, 0, r0 x r1, 0), (r2.x, r2.y, 0, r2.w).
void PlaneMatrixTo3D(const TKTPlaneMatrixW& plane, TMat4& m);

// Boxes: new and cleared boxes are empty; the first point sets both corners. Adding a point
// resets the cached value to 0.
struct TKTBoxS2 {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool empty = true;
  double cache = 0;
};
struct TKTBoxS3 {
  float minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;
  bool empty = true;
  double cache = 0;
};
struct TKTBoxD2 {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool empty = true;
  double cache = 0;
};
void BoxAddPoint(TKTBoxS2& box, const TKTPointS2& p);
void BoxAddPoint(TKTBoxS3& box, const TKTPointS3& p);
void BoxAddPoint(TKTBoxD2& box, const TKTPointD2& p);
void BoxClear(TKTBoxD2& box);
// Neither box empty, and both the x and the y ranges meet (ends included).
bool BoxOverlapsKTBox(const TKTBoxS2& a, const TKTBox& b);
// The box of the arc from p1 to p2 about c with radius r (the extreme points it passes).
void ArcBox2D(const TKTPointD2& p1, const TKTPointD2& p2, const TKTPointD2& c, TKTBoxD2& box, double r);

TKTPointD3 MakePoint3(double x, double y, double z);
void WithZ(const TKTPointD2& p, TKTPointD3& out, double z);
TKTPointD2 MakeVector2(double x, double y);

}  // namespace kv
