/*
 * Does the 3-D arithmetic of GM3 on the space kernel's vectors. A frame is an origin and two
 * Householder reflections: Gm3FrameFromPoints computes them and the point conversions replay them
 * forwards or backwards, so the frame has to be filled first. A rotation about an axis is a turn
 * about z between a change of basis and its transpose, and the turns about a line or onto a
 * direction build on it. Basis coordinates are solved as the common point of three planes, and the
 * primitive distances first carry the point into the record's own system.
 */
#include "geometry/gm3/gm3_vectors.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include "core/error_byte.h"
#include "errors/gm3.h"
#include "geometry/kernel/space/crossings.h"
#include "geometry/kernel/space/distances.h"

namespace kv {

namespace {

// A line is parallel to a plane when the dot product of its direction and the normal is
// within this.
constexpr space::TTolerance kGm3Parallel{1e-7, 1e-7};

TGm3Vec3 Origin(const TGm3Frame& f) { return {f.Origin[0], f.Origin[1], f.Origin[2]}; }

// Mirrors p in the plane through the frame's origin with normal U, which puts the first edge on
// the +x axis. Dividing by H1 is enough because H1 is half the squared length of U. A near-zero H1
// means the edge already lies along +x.
void FirstReflection(TGm3Vec3& p, const TGm3Frame& f) {
  const double h1 = Real48Decode(f.H1);
  if (h1 <= 1e-14) return;
  const TGm3Vec3 u{f.U[0], f.U[1], f.U[2]};
  const double k = space::Dot(u, p) / h1;
  p = {p.x - k * u.x, p.y - k * u.y, p.z - k * u.z};
}

// Works on y and z only, so x keeps what the first reflection gave it. A near-zero H2, which
// collinear points also store, leaves p unchanged.
void SecondReflection(TGm3Vec3& p, const TGm3Frame& f) {
  const double h2 = Real48Decode(f.H2);
  if (h2 <= 1e-14) return;
  const double vy = Real48Decode(f.V[0]), vz = Real48Decode(f.V[1]);
  const double k = (vy * p.y + vz * p.z) / h2;
  p.y -= k * vy;
  p.z -= k * vz;
}

void Identity(TMat4& m) { Mat4Identity(m); }

// c := a b (row vectors: b applied after a).
TMat4 Mul(const TMat4& a, const TMat4& b) {
  TMat4 c{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[i][k] * b[k][j];
      c[i][j] = s;
    }
  return c;
}

// The world point in the primitive's local system: its translation row off, then its 3x3 part.
TGm3Vec3 Local(const uint8_t* record, int matrixAt, const TGm3Vec3& p) {
  TMat4 m;
  std::memcpy(&m, record + matrixAt, sizeof m);
  // Row 3 is taken off before the 3x3 part acts, whereas Gm3TransformByMatrix adds it afterwards;
  // the two conventions are not interchangeable.
  const double x = p.x - m[3][0], y = p.y - m[3][1], z = p.z - m[3][2];
  return {x * m[0][0] + y * m[1][0] + z * m[2][0], x * m[0][1] + y * m[1][1] + z * m[2][1],
          x * m[0][2] + y * m[1][2] + z * m[2][2]};
}

double Rho(const TGm3Vec3& q) {
  const double s = q.x * q.x + q.y * q.y;
  return s <= 1e-7 ? s : std::sqrt(s);
}

double Field(const uint8_t* record, int at) {
  double v;
  // Copying the bytes lets a double be read at any offset, whatever the record's alignment.
  std::memcpy(&v, record + at, 8);
  return v;
}

}  // namespace

// Fits the frame so that the points land on (0, 0, 0), (L1, 0, 0) and (X2, Q, 0) with Q >= 0. If
// the first two are closer than 1e-7, only the origin and L1 = 0 are written.
void Gm3FrameFromPoints(const TGm3Vec3 pts[3], TGm3Frame& f) {
  f.Origin[0] = pts[0].x;
  f.Origin[1] = pts[0].y;
  f.Origin[2] = pts[0].z;
  const TGm3Vec3 d1 = pts[1] - pts[0];
  TGm3Vec3 w = pts[2] - pts[0];
  const double d2 = space::Dot(d1, d1);
  if (d2 < 1e-14) {
    f.L1 = 0;
    return;
  }
  const double l1 = std::sqrt(d2);
  f.L1 = l1;
  f.U[0] = d1.x - l1;
  f.U[1] = d1.y;
  f.U[2] = d1.z;
  // For an edge (3, 4, 0), l1 = 5, U = (-2, 4, 0) and h1 = 25 - 15 = 10; reflecting the edge then
  // has k = 10 / 10 and gives (5, 0, 0).
  const double h1 = d2 - l1 * d1.x;
  f.H1 = Real48Encode(h1);
  if (h1 > 1e-14) {
    // The second reflection is applied after the first, so it has to be derived from the third
    // point as the first one leaves it.
    const TGm3Vec3 u{f.U[0], f.U[1], f.U[2]};
    const double k = space::Dot(u, w) / h1;
    w = {w.x - k * u.x, w.y - k * u.y, w.z - k * u.z};
  }
  f.X2 = std::fabs(w.x) < 1e-14 ? 0 : w.x;
  const double s = w.y * w.y + w.z * w.z;
  // The points are collinear: H2 = 0 switches the second reflection off, so V need not be set.
  if (s < 1e-14) {
    f.Q = 0;
    f.H2 = Real48Encode(0);
    return;
  }
  const double q = std::sqrt(s);
  f.Q = q;
  f.V[0] = Real48Encode(w.y - q);
  f.V[1] = Real48Encode(w.z);
  f.H2 = Real48Encode(s - q * w.y);
}

void Gm3PointToFrame(const TGm3Vec3& v, TGm3Vec3& out, const TGm3Frame& f) {
  TGm3Vec3 p = v;
  FirstReflection(p, f);
  SecondReflection(p, f);
  out = p;
}

void Gm3PointsToFrame(const TGm3Vec3 points[3], TGm3Vec3 out[3], const TGm3Frame& f) {
  for (int i = 0; i < 3; ++i) Gm3PointToFrame(points[i] - Origin(f), out[i], f);
}

void Gm3PointFromFrame(const TGm3Vec3& p, TGm3Vec3& out, const TGm3Frame& f) {
  TGm3Vec3 q = p;
  // A reflection is its own inverse, so the pair is undone in the opposite order, and the origin
  // is added last.
  SecondReflection(q, f);
  FirstReflection(q, f);
  out = {q.x + f.Origin[0], q.y + f.Origin[1], q.z + f.Origin[2]};
}

void Gm3TransformByMatrix(const TMat4& m, TGm3Vec3& p, TGm3Vec3 rows[3], bool rowsByMatrix) {
  // Every new coordinate needs all three old ones, hence the copy. The rows are directions and
  // take no translation.
  const TGm3Vec3 q = p;
  p = {q.x * m[0][0] + q.y * m[1][0] + q.z * m[2][0] + m[3][0], q.x * m[0][1] + q.y * m[1][1] + q.z * m[2][1] + m[3][1],
       q.x * m[0][2] + q.y * m[1][2] + q.z * m[2][2] + m[3][2]};
  for (int i = 0; i < 3; ++i) {
    if (rowsByMatrix) {
      const TGm3Vec3 r = rows[i];
      rows[i] = {r.x * m[0][0] + r.y * m[1][0] + r.z * m[2][0], r.x * m[0][1] + r.y * m[1][1] + r.z * m[2][1],
                 r.x * m[0][2] + r.y * m[1][2] + r.z * m[2][2]};
    } else {
      rows[i] = {m[i][0], m[i][1], m[i][2]};
    }
  }
}

// The axis must have unit length: only then is A orthogonal, with the axis as its row 2 and its
// transpose as its inverse. At brings the axis onto z, R turns there and A brings it back, so
// positive angles turn counter-clockwise about the axis.
void Gm3AxisAngleMatrix(const TGm3Vec3& axis, TMat4& out, Real48 angle48) {
  const double theta = Real48Decode(angle48);
  double s = std::sqrt(axis.y * axis.y + axis.z * axis.z), a, b, c;
  // Along x, b and c would be divided by almost 0; just the sign of axis.x is kept.
  if (s <= 1e-7) {
    a = axis.x < 0 ? -1 : 1;
    b = 0;
    c = 1;
    s = 0;
  } else {
    a = axis.x;
    b = axis.y / s;
    c = axis.z / s;
  }
  TMat4 A{};
  A[0][0] = s, A[0][1] = -a * b, A[0][2] = -a * c;
  A[1][1] = c, A[1][2] = -b;
  A[2][0] = a, A[2][1] = b * s, A[2][2] = c * s;
  A[3][3] = 1;
  TMat4 At{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) At[i][j] = A[j][i];
  TMat4 R;
  Identity(R);
  R[0][0] = std::cos(theta), R[0][1] = std::sin(theta);
  R[1][0] = -std::sin(theta), R[1][1] = std::cos(theta);
  out = Mul(Mul(At, R), A);
}

void Gm3RotationAboutLine(const TGm3Vec3& point, const TGm3Vec3& axis, TMat4& out, Real48 angle) {
  TMat4 to, back, rot;
  Identity(to);
  Identity(back);
  to[3][0] = -point.x, to[3][1] = -point.y, to[3][2] = -point.z;
  back[3][0] = point.x, back[3][1] = point.y, back[3][2] = point.z;
  Gm3AxisAngleMatrix(axis, rot, angle);
  // The left factor acts first. A quarter turn about the z direction through (1, 0, 0) takes (2,
  // 0, 0) to (1, 0, 0), (0, 1, 0) and finally (1, 1, 0).
  out = Mul(Mul(to, rot), back);
}

namespace {

void RotationOntoDirection(const TGm3Vec3& d, TMat4& out) {
  const TGm3Vec3 z{0, 0, 1};
  TGm3Vec3 axis = space::Cross(z, d);
  const double n = std::sqrt(space::Dot(axis, axis));
  // For d along +z or -z the cross product vanishes and x serves as the axis: the angle is then 0
  // or pi, and a half turn about x does take +z to -z.
  axis = n > 1e-12 ? TGm3Vec3{axis.x / n, axis.y / n, axis.z / n} : TGm3Vec3{1, 0, 0};
  double theta;
  Gm3AngleBetween(z, d, theta);
  Gm3AxisAngleMatrix(axis, out, Real48EncodeExt(theta));
}

}  // namespace

void Gm3FrameFromAxis(const TGm3Vec3& o, const TGm3Vec3& a, TMat4& out) {
  TGm3Vec3 d = a - o;
  const double l2 = space::Dot(d, d);
  const double l = l2 <= 1e-7 ? 1 : std::sqrt(l2);
  d = {d.x / l, d.y / l, d.z / l};
  RotationOntoDirection(d, out);
  // Set last, because the rotation call overwrites the whole matrix, row 3 included.
  out[3][0] = o.x, out[3][1] = o.y, out[3][2] = o.z;
}

void Gm3MatrixFromDirection(const TGm3Vec3& direction, TMat4& out) { RotationOntoDirection(direction, out); }

void Gm3AxisRotation(TMat4& out, int axis, double angle) {
  out = TMat4{};
  for (int i = 0; i < 4; ++i) out[i][i] = 1;
  const double c = std::cos(angle), s = std::sin(angle);
  // The two axes the rotation turns, the first towards the second.
  int a = -1, b = -1;
  // The pairs run cyclically (y to z, z to x, x to y), which keeps all three turns
  // counter-clockwise; a quarter turn with code 3 takes (1, 0, 0) to (0, 1, 0).
  switch (axis) {
    case 1: a = 1, b = 2; break;
    case 2: a = 2, b = 0; break;
    case 3: a = 0, b = 1; break;
    default: return;
  }
  out[a][a] = c;
  out[a][b] = s;
  out[b][a] = -s;
  out[b][b] = c;
}

// Takes the dot product as the cosine, so both vectors must be unit; the result is unsigned, 0 to
// pi. Angles within about 0.0045 of 0 or pi snap to them, which also keeps the root's argument
// from going negative.
void Gm3AngleBetween(const TGm3Vec3& u, const TGm3Vec3& v, double& angle) {
  const double c = space::Dot(u, v);
  if (std::fabs(c) > 1 - 1e-5) angle = c > 0 ? 0 : std::numbers::pi;
  else if (std::fabs(c) < 1e-9) angle = std::numbers::pi / 2;
  else {
    // Uses the size of c alone, so an obtuse angle is mirrored afterwards: c = -0.5 gives pi / 3,
    // then 2 pi / 3.
    angle = std::atan(std::sqrt((1 - c * c) / (c * c)));
    if (c < -1e-9) angle = std::numbers::pi - angle;
  }
}

// Solves A x + B y + C z + D = 0 for the three planes by elimination with row pivoting. A pivot
// below 1e-7 returns false and leaves out unwritten; the limit is absolute, so the scale of the
// coefficients matters.
bool Gm3ThreePlanesPoint(const TGm3Plane planes[3], TGm3Vec3& out) {
  double r[3][4];
  for (int i = 0; i < 3; ++i) r[i][0] = planes[i].A, r[i][1] = planes[i].B, r[i][2] = planes[i].C, r[i][3] = planes[i].D;
  int p = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(r[i][0]) > std::fabs(r[p][0])) p = i;
  std::swap(r[0], r[p]);
  if (std::fabs(r[0][0]) < 1e-7) return false;
  for (int i = 1; i < 3; ++i) {
    const double k = r[i][0] / r[0][0];
    // Column 0 is not cleared, since nothing reads it again in these rows.
    for (int j = 1; j < 4; ++j) r[i][j] -= k * r[0][j];
  }
  if (std::fabs(r[2][1]) > std::fabs(r[1][1])) std::swap(r[1], r[2]);
  if (std::fabs(r[1][1]) < 1e-7) return false;
  const double k = r[2][1] / r[1][1];
  r[2][2] -= k * r[1][2];
  r[2][3] -= k * r[1][3];
  if (std::fabs(r[2][2]) < 1e-7) return false;
  // Back substitution, with D moved across the equals sign. Planes x + y - 3, x - y - 1 and z - 2
  // give z = 2, y = -2 / -2 = 1 and x = -(1 - 3) = 2.
  const double z = -r[2][3] / r[2][2];
  const double y = -(r[1][2] * z + r[1][3]) / r[1][1];
  const double x = -(r[0][1] * y + r[0][3] + r[0][2] * z) / r[0][0];
  out = {x, y, z};
  return true;
}

bool Gm3BasisCoordinates(const TGm3Vec3& a, const TGm3Vec3& b, const TGm3Vec3& c, TGm3Vec3& out,
                         const TGm3Vec3& t) {
  // One plane per coordinate, its unknowns being the three factors; t is negated because a plane's
  // terms sum to 0. Coplanar a, b and c give false.
  const TGm3Plane planes[3] = {{a.x, b.x, c.x, -t.x}, {a.y, b.y, c.y, -t.y}, {a.z, b.z, c.z, -t.z}};
  return Gm3ThreePlanesPoint(planes, out);
}

// The direction comes before the point and both have one type, so swapped arguments would still
// compile.
void Gm3LinePlaneIntersection(const TGm3Plane& plane, const TGm3Vec3& d, const TGm3Vec3& p, TGm3Vec3& out) {
  const auto at = space::Crossing(space::TLine{space::AsPoint(p), d}, space::TPlane{{plane.A, plane.B, plane.C}, plane.D},
                                  kGm3Parallel);
  if (!at) {
    ErrorByte = err::gm3::LineParallelToPlane;
    return;
  }
  out = space::AsVector(at->point);
}

void Gm3ProjectPointOnLine(const TGm3Vec3& p, const TGm3Line& line, TGm3Vec3& out) {
  const TGm3Vec3 o{line.P[0], line.P[1], line.P[2]}, d{line.D[0], line.D[1], line.D[2]};
  // No division by the squared length of d: the line's direction has to be a unit vector.
  const double t = space::Dot(p - o, d);
  if (std::fabs(t) <= 1e-7) out = o;
  else out = {o.x + t * d.x, o.y + t * d.y, o.z + t * d.z};
}

double Gm3PointLineDistance(const TGm3Line& line, const TGm3Vec3& p) {
  const space::TLine l{{line.P[0], line.P[1], line.P[2]}, {line.D[0], line.D[1], line.D[2]}};
  return space::Distance(l, space::AsPoint(p));
}

void Gm3LineLineDistance(const TGm3Line& a, const TGm3Line& b, double& distance, double& param) {
  const TGm3Vec3 pa{a.P[0], a.P[1], a.P[2]}, da{a.D[0], a.D[1], a.D[2]};
  const TGm3Vec3 pb{b.P[0], b.P[1], b.P[2]}, db{b.D[0], b.D[1], b.D[2]};
  TGm3Vec3 n = space::Cross(da, db);
  const double nn = std::sqrt(space::Dot(n, n));
  n = {n.x / nn, n.y / nn, n.z / nn};
  const TGm3Vec3 w = pb - pa;
  distance = std::fabs(space::Dot(w, n));
  // pa + s da = pb + t db + k n: t from the component across da within the plane of da and n.
  const TGm3Vec3 m = space::Cross(da, n);
  // m is perpendicular to da and n, so s and k drop out. With a the x axis and b from (0, -2, 3)
  // along y, m = (0, -1, 0) and t = -2 / -1 = 2.
  param = -space::Dot(w, m) / space::Dot(db, m);
}

double Gm3CylinderDistance(const uint8_t* record, const TGm3Vec3& p) {
  const TGm3Vec3 q = Local(record, 16, p);
  const double radius = Field(record, 0), height = Field(record, 8);
  // On or beyond the end planes 1e20 stands for no distance; between them the result is negative
  // inside the wall.
  if (q.z <= 0 || q.z >= height) return 1e20;
  return Rho(q) - radius;
}

double Gm3ConeDistance(const uint8_t* record, const TGm3Vec3& p) {
  const TGm3Vec3 q = Local(record, 48, p);
  const double r0 = Field(record, 0), r1 = Field(record, 8), h = Field(record, 16);
  const double k = Field(record, 24), f = Field(record, 32);
  const double rho = Rho(q);
  // Past either end this is the unsigned distance to that end's rim circle, not to its disc.
  if (q.z <= 0) return std::sqrt((rho - r0) * (rho - r0) + q.z * q.z);
  if (q.z >= h) return std::sqrt((rho - r1) * (rho - r1) + (q.z - h) * (q.z - h));
  // The wall radius at this height is r0 - k z / h; the radial gap, negative inside, is scaled by
  // the stored f.
  return (rho - r0 + k * q.z / h) * f;
}

double Gm3TorusDistance(const uint8_t* record, const TGm3Vec3& p) {
  const TGm3Vec3 q = Local(record, 16, p);
  const double R = Field(record, 0), r = Field(record, 8);
  const double rho = Rho(q);
  // Distance to the tube's centre circle less the tube radius: R = 10, r = 2, rho = 13 and z = 4
  // give 5 - 2 = 3.
  return std::sqrt((rho - R) * (rho - R) + q.z * q.z) - r;
}

// Coefficients come in ascending order. False leaves both roots unwritten; a linear equation
// returns its one root twice.
bool Gm3QuadraticRoots(double& t1, double& t2, double c0, double c1, double c2) {
  if (c2 == 0) {
    if (c1 == 0) return false;
    t1 = t2 = -c0 / c1;
    return true;
  }
  const double d = c1 * c1 - 4 * c2 * c0;
  if (d < -1e-7) return false;
  // A discriminant down to -1e-7 is accepted, so its absolute value goes under the root. For c0 =
  // 2, c1 = -3, c2 = 1 the roots are 2 and 1; t1 is the smaller one when c2 is negative.
  const double r = std::sqrt(std::fabs(d));
  t1 = (r - c1) / (2 * c2);
  t2 = (-c1 - r) / (2 * c2);
  return true;
}

double Gm3PolarAngle(double x, double y) {
  // Handled apart to avoid dividing by 0; the origin gets angle 0.
  if (x == 0) return y > 0 ? std::numbers::pi / 2 : (y < 0 ? 3 * std::numbers::pi / 2 : 0);
  double a = std::atan(y / x);
  if (x < 0) a += std::numbers::pi;
  else if (y < 0) a += 2 * std::numbers::pi;
  // A tiny negative angle plus 2 pi can round to 2 pi itself, which must fold back to 0 to stay in
  // the half-open range.
  return a >= 2 * std::numbers::pi ? a - 2 * std::numbers::pi : a;
}

void Gm3NegateVector(TGm3Vec3& v) { v = {-v.x, -v.y, -v.z}; }

}  // namespace kv
