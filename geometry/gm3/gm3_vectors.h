#pragma once
// The GM3 module's 3-D services: the three-point frame, rotations about axes and lines, plane
// and line intersections, distances to lines and to the stored primitives, and small helpers.
// Matrices are 4x4 doubles with row vectors: a point is (x, y, z, 1) M, row 3 the translation.
#include <cstdint>

#include "core/homo_matrix.h"
#include "core/real48.h"
#include "geometry/gm3/gm3_records.h"
#include "geometry/kernel/space/space_types.h"

namespace kv {

// The space kernel's vector: GM3 keeps points and directions in it.
using TGm3Vec3 = space::TVector;

// A 3-D line record (kind 16): a point, a unit direction and one more double.
#pragma pack(push, 1)
struct TGm3Line {
  double P[3];
  double D[3];
  double Extra;
};
#pragma pack(pop)
static_assert(sizeof(TGm3Line) == 56);

void Gm3FrameFromPoints(const TGm3Vec3 points[3], TGm3Frame& frame);
// Both reflections on a vector given relative to the frame's origin.
void Gm3PointToFrame(const TGm3Vec3& v, TGm3Vec3& out, const TGm3Frame& frame);
void Gm3PointsToFrame(const TGm3Vec3 points[3], TGm3Vec3 out[3], const TGm3Frame& frame);
void Gm3PointFromFrame(const TGm3Vec3& p, TGm3Vec3& out, const TGm3Frame& frame);

// point := (point, 1) M; with `rowsByMatrix` each row r := (r, 0) M, else the rows become the
// three upper rows of M.
void Gm3TransformByMatrix(const TMat4& m, TGm3Vec3& point, TGm3Vec3 rows[3], bool rowsByMatrix);
void Gm3AxisAngleMatrix(const TGm3Vec3& axis, TMat4& out, Real48 angle);
void Gm3RotationAboutLine(const TGm3Vec3& point, const TGm3Vec3& axis, TMat4& out, Real48 angle);
// The rotation taking +z onto the unit direction O->A, then the translation by O.
void Gm3FrameFromAxis(const TGm3Vec3& o, const TGm3Vec3& a, TMat4& out);
void Gm3MatrixFromDirection(const TGm3Vec3& direction, TMat4& out);
void Gm3AngleBetween(const TGm3Vec3& u, const TGm3Vec3& v, double& angle);
// The rotation by `angle` radians counter-clockwise about the positive x (1), y (2) or z (3)
// axis; any other code gives the identity.
void Gm3AxisRotation(TMat4& out, int axis, double angle);

bool Gm3ThreePlanesPoint(const TGm3Plane planes[3], TGm3Vec3& out);
// x a + y b + z c = t.
bool Gm3BasisCoordinates(const TGm3Vec3& a, const TGm3Vec3& b, const TGm3Vec3& c, TGm3Vec3& out,
                         const TGm3Vec3& t);
inline bool Gm3PointInBasis(const TGm3Vec3& a, const TGm3Vec3& b, const TGm3Vec3& c, TGm3Vec3& out,
                            const TGm3Vec3& t) {
  return Gm3BasisCoordinates(a, b, c, out, t);
}
// P - t D with t = (n P + d) / (n D); error 91, output untouched, when |n D| <= 1e-7.
void Gm3LinePlaneIntersection(const TGm3Plane& plane, const TGm3Vec3& d, const TGm3Vec3& p, TGm3Vec3& out);
inline void Gm3LinePlanePoint(const TGm3Plane& plane, const TGm3Vec3& p, const TGm3Vec3& d, TGm3Vec3& out) {
  Gm3LinePlaneIntersection(plane, d, p, out);
}
void Gm3ProjectPointOnLine(const TGm3Vec3& p, const TGm3Line& line, TGm3Vec3& out);
double Gm3PointLineDistance(const TGm3Line& line, const TGm3Vec3& p);
// Lines that are not parallel: the distance along the common normal and the parameter of the
// nearest point on the second line.
void Gm3LineLineDistance(const TGm3Line& a, const TGm3Line& b, double& distance, double& param);
// Primitive records of kinds 12 (cylinder), 13 (cone) and 15 (torus).
double Gm3CylinderDistance(const uint8_t* record, const TGm3Vec3& p);
double Gm3ConeDistance(const uint8_t* record, const TGm3Vec3& p);
double Gm3TorusDistance(const uint8_t* record, const TGm3Vec3& p);

// Real roots of c2 t^2 + c1 t + c0 = 0.
bool Gm3QuadraticRoots(double& t1, double& t2, double c0, double c1, double c2);
inline bool Gm3SolveQuadratic(double& t1, double& t2, double a, double b, double c) {
  return Gm3QuadraticRoots(t1, t2, a, b, c);
}
// Angle of (x, y) in [0, 2 pi).
double Gm3PolarAngle(double x, double y);
void Gm3NegateVector(TGm3Vec3& v);

// Two lists of vector pairs (A, B: four doubles each). Operation 0 appends (position 0 starts
// a new list), 1 delivers the current pair and moves on (position 0 rewinds first, to the tail
// when walking reversed; reversed, B comes negated and the walk goes backwards), 2 frees it.
void Gm3PairLists(int list, int operation, int position, double a[4], double b[4]);

}  // namespace kv
