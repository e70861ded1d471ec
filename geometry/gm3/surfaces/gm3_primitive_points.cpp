/*
 * Builds primitive records from points and dimensions, and evaluates surface points from them.
 * Each evaluation works in the local frame, with the axis on z, adds the offset d there, negated
 * when Mirrored is 1, and lets ToModel place the result. The functions that take a number go
 * through FromStore, which fetches the record and calls the matching PointOf function. Hemisphere
 * and sphere share Gm3SphereLocalPoint.
 */
#include <cmath>
#include <cstring>

#include "core/real48.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/surfaces/gm3_primitives.h"

namespace kv {

namespace {


// (x, y, z, 1) times the frame, the first three components (the row-vector product of
// VecMulMat4, written out for the evaluations that run it millions of times).
inline void ToModel(const TMat4& f, double x, double y, double z, double p[3]) {
  // The fourth row of the frame is the translation. The fourth column is not read, so the frame
  // must be affine.
  const double p0 = x * f[0][0] + y * f[1][0] + z * f[2][0] + f[3][0];
  const double p1 = x * f[0][1] + y * f[1][1] + z * f[2][1] + f[3][1];
  const double p2 = x * f[0][2] + y * f[1][2] + z * f[2][2] + f[3][2];
  p[0] = p0, p[1] = p1, p[2] = p2;
}

// The angle 2 pi t rounded to a 6-byte real, as its sine and cosine are taken from.
double Turn(double t) { return Through48(kGm3TwoPi * Through48(t)); }

}  // namespace

bool Gm3GetPrimitive(int32_t kind, uint16_t number, void* record, size_t size) {
  if (number < 1 || number > Gm3ObjectCount(kind)) return false;
  Gm3GetObject(kind, number, record);
  // A number below the set's count that was never written reads as zeros: no frame.
  double corner;
  // Reads Frame[3][3], which works only while a packed record ends in Frame and the one-byte
  // Mirrored: for the cylinder 145 - 1 - 8 = 136, the last double of a frame that starts at 16. A
  // new record type must keep that tail.
  std::memcpy(&corner, static_cast<const uint8_t*>(record) + size - 1 - sizeof corner, sizeof corner);
  return corner != 0;
}

namespace {

template <class Record>
TGm3PrimitiveStatus FromStore(int32_t kind, uint16_t number, double p[3], double d, double u, double v,
                              void (*point)(const Record&, double*, double, double, double)) {
  alignas(8) Record r{};
  if (!Gm3GetPrimitive(kind, number, &r, sizeof r)) return TGm3PrimitiveStatus::RecordMissing;
  point(r, p, d, u, v);
  return TGm3PrimitiveStatus::Ok;
}

}  // namespace

void Gm3CylinderSetup(const TGm3Vec3& base, const TGm3Vec3& top, TGm3CylinderRecord& r, double radius) {
  r.R = std::abs(radius);
  r.H = space::Length(top - base);
  Gm3FrameFromAxis(base, top, r.Frame);
}

void Gm3ConeSetup(const TGm3Vec3& base, const TGm3Vec3& top, TGm3ConeRecord& r, double r1, double r2) {
  r.R1 = std::abs(r1), r.R2 = std::abs(r2);
  r.H = space::Length(top - base);
  r.D = r.R1 - r.R2;
  const double l = std::sqrt(r.H * r.H + r.D * r.D);
  // (C, S) is the outward normal as its radial and axial parts: R1 = 5, R2 = 2, H = 4 give D = 3,
  // l = 5 and (0.8, 0.6). When H and D both vanish there is no slant to divide by, and the normal
  // is set along the axis.
  if (l < 1e-7) r.C = 0, r.S = 1;
  else r.C = r.H / l, r.S = r.D / l;
  Gm3FrameFromAxis(base, top, r.Frame);
}

void Gm3HemisphereSetup(const TGm3Vec3& centre, const TGm3Vec3& pole, TGm3HemisphereRecord& r, double radius) {
  r.R = std::abs(radius);
  Gm3FrameFromAxis(centre, pole, r.Frame);
}

void Gm3SphereSetup(const TGm3Vec3& centre, TGm3SphereRecord& r, double radius) {
  r.R = radius;
  Mat4Identity(r.Frame);
  // A sphere is given no axis, so the frame only translates and the poles lie along model z.
  r.Frame[3][0] = centre.x, r.Frame[3][1] = centre.y, r.Frame[3][2] = centre.z;
}

void Gm3TorusSetup(const TGm3Vec3& centre, const TGm3Vec3& axis, TGm3TorusRecord& r, double a, double b) {
  r.A = std::abs(a), r.B = std::abs(b);
  Gm3FrameFromAxis(centre, axis, r.Frame);
}

// The sine and cosine of one angle at once.
inline void SinCos(double a, double& s, double& c) { ::sincos(a, &s, &c); }

void Gm3CylinderPointOf(const TGm3CylinderRecord& r, double p[3], double d, double u, double v) {
  // R = 10 and d = 2 give rho = 12, or 8 when Mirrored is 1.
  const double a = Turn(u), rho = d == 0 ? r.R : r.R + Through48(r.Mirrored == 1 ? -d : d);
  double sa, ca;
  SinCos(a, sa, ca);
  ToModel(r.Frame, rho * ca, rho * sa, Through48(v) * r.H, p);
}

void Gm3ConePointOf(const TGm3ConeRecord& r, double p[3], double d, double u, double v) {
  d = Through48(r.Mirrored == 1 ? -d : d);
  v = Through48(v);
  // rho runs from R1 at v = 0 to R1 - D = R2 at v = 1, and d moves along (C, S). With R1 = 5, R2 =
  // 2, H = 4, v = 0.5 and d = 1, rho is 5 - 1.5 + 0.8 = 4.3 and z is 2 + 0.6 = 2.6.
  const double a = Turn(u), rho = r.R1 - v * r.D + d * r.C;
  ToModel(r.Frame, rho * std::cos(a), rho * std::sin(a), v * r.H + d * r.S, p);
}

void Gm3SphereLocalPoint(double radius, double d, double u, double w, double p[3]) {
  const double r = radius + d;
  const double a = Turn(u);
  double g = 1 - w;
  const bool pole = g < 1.0 / 90;
  // 1 / 90 of the quarter circle is one degree. w is held at 89 degrees, which fixes x, and g
  // becomes the part of the way beyond it, from 0 up to 1 / 90 at w = 1.
  if (pole) g = 1.0 / 90 - g, w = 89.0 / 90;
  const double f = Through48(w * M_PI / 2);
  const double rho = r * std::cos(f);
  const double x = rho * std::cos(a);
  double y = rho * std::sin(a), z = r * std::sin(f);
  if (pole) {
    // Over the pole along the plane x = constant, not shrinking to one point.
    const double rho1 = std::abs(x) > 0 ? std::sqrt(r * r - x * x) : r;
    // At w = 1 this reaches 90 degrees, so y is about 0 and z is rho1. For r = 100 and u = 0 the
    // end is near (1.745, 0, 99.985), still r from the centre.
    const double f1 = Through48(f + g * M_PI / 2);
    // The absolute value stops a cosine that rounding has pushed just below 0 from flipping the
    // side chosen by the sign of y.
    y = (y > 0 ? 1 : -1) * std::abs(rho1 * std::cos(f1));
    z = rho1 * std::sin(f1);
  }
  p[0] = x, p[1] = y, p[2] = z;
}

void Gm3HemispherePointOf(const TGm3HemisphereRecord& r, double p[3], double d, double u, double v) {
  d = Through48(r.Mirrored == 1 ? -d : d);
  double q[3];
  Gm3SphereLocalPoint(r.R, d, u, Through48(v), q);
  ToModel(r.Frame, q[0], q[1], q[2], p);
}

void Gm3SpherePointOf(const TGm3SphereRecord& r, double p[3], double d, double u, double v) {
  d = Through48(r.Mirrored == 1 ? -d : d);
  v = Through48(v);
  double q[3];
  // Each half is measured from the equator to its pole: v = 0.75 and v = 0.25 both give w = 0.5, a
  // latitude of 45 degrees, and the lower half is then reflected in z.
  if (v > 0.5) {
    Gm3SphereLocalPoint(r.R, d, u, Through48(2 * v - 1), q);
  } else {
    Gm3SphereLocalPoint(r.R, d, u, Through48(1 - 2 * v), q);
    q[2] = -q[2];
  }
  ToModel(r.Frame, q[0], q[1], q[2], p);
}

void Gm3TorusPointOf(const TGm3TorusRecord& r, double p[3], double d, double u, double v) {
  // Both angles before either sine, so that little lives across the two calls.
  const double a = Turn(u), f = Turn(v);
  // No offset (the usual case) leaves the tube radius as it is: B + 0 is B.
  const double b = d == 0 ? r.B : r.B + Through48(r.Mirrored == 1 ? -d : d);
  double sa, ca, sf, cf;
  SinCos(a, sa, ca);
  SinCos(f, sf, cf);
  // With A = 10 and B = 3, v = 0 gives the outer radius 13, v = 0.5 the inner 7, and v = 0.25 the
  // top, rho = 10 and z = 3. The offset changes only the tube radius.
  const double rho = b * cf + r.A;
  ToModel(r.Frame, rho * ca, rho * sa, b * sf, p);
}

// Fetches the record on every call; for many points of one surface, read it once and call
// Gm3CylinderPointOf, as the grids do.
TGm3PrimitiveStatus Gm3CylinderPoint(uint16_t n, double p[3], double d, double u, double v) {
  return FromStore<TGm3CylinderRecord>(gm3kind::Cylinder, n, p, d, u, v, Gm3CylinderPointOf);
}
TGm3PrimitiveStatus Gm3ConePoint(uint16_t n, double p[3], double d, double u, double v) {
  return FromStore<TGm3ConeRecord>(gm3kind::Cone, n, p, d, u, v, Gm3ConePointOf);
}
TGm3PrimitiveStatus Gm3HemispherePoint(uint16_t n, double p[3], double d, double u, double v) {
  return FromStore<TGm3HemisphereRecord>(gm3kind::Hemisphere, n, p, d, u, v, Gm3HemispherePointOf);
}
TGm3PrimitiveStatus Gm3SpherePoint(uint16_t n, double p[3], double d, double u, double v) {
  return FromStore<TGm3SphereRecord>(gm3kind::Sphere, n, p, d, u, v, Gm3SpherePointOf);
}
TGm3PrimitiveStatus Gm3TorusPoint(uint16_t n, double p[3], double d, double u, double v) {
  return FromStore<TGm3TorusRecord>(gm3kind::Torus, n, p, d, u, v, Gm3TorusPointOf);
}

}  // namespace kv
