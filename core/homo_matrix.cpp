/*
 * Holds the fixed view matrices and does the matrix and vector arithmetic of the 3-D code. Points
 * are row vectors, so a product applies its left factor first and row 3 carries the translation.
 * The matrix products and the cross product work from copies, which lets an output be one of the
 * inputs. The normal, triple product and angle routines are built from the cross product,
 * normalising and arc cosine routines here.
 */
#include "core/homo_matrix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

namespace {
// Parameters named a, b or c in the functions below hide these constants.
constexpr double a = 0.70710678119, b = 0.57735026919, c = 0.40824829046, d = 0.81649658093;
}  // namespace

// Rows first to last, each (x, y, z, w).
constinit const THomoMatrix HomoIdentity(
    TMat4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
constinit const THomoMatrix HomoRotY90(
    TMat4{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}});
constinit const THomoMatrix HomoRotYMinus90(
    TMat4{{{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 0, 1}}});
constinit const THomoMatrix HomoRotY180(
    TMat4{{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}}});
constinit const THomoMatrix HomoRotXMinus90(
    TMat4{{{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}});
constinit const THomoMatrix HomoRotX90(
    TMat4{{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}});
// The decimal literals as they have always been, not the exact roots.
constinit const THomoMatrix HomoIsometric(
    TMat4{{{-a, -b, c, 0}, {a, -b, c, 0}, {0, b, d, 0}, {0, 0, 0, 1}}});

void Mat4Identity(TMat4& m) {
  m = TMat4{};
  for (int i = 0; i < 4; ++i) m[i][i] = 1;
}

void Mat4Multiply(const TMat4& a, TMat4& b) {
  // Both operands are copied because b is overwritten while its rows are still needed, and a may
  // be the same matrix.
  const TMat4 x = b, y = a;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += x[i][k] * y[k][j];
      b[i][j] = s;
    }
}

void Mat4Transpose3(const TMat4& m, TMat4& t) {
  const TMat4 x = m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[j][i] = x[i][j];
}

void Mat4InvertRigid(const TMat4& m, TMat4& r) {
  const TMat4 x = m;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r[i][j] = x[j][i];
    r[i][3] = 0;
    // The rows of a rotation are its inverse's columns, so the new translation is minus the old
    // one dotted with each row. For HomoRotY90 with translation (1, 2, 3) this gives (3, -2, -1),
    // which takes (1, 2, 3) back to the origin.
    r[3][i] = -(x[3][0] * x[i][0] + x[3][1] * x[i][1] + x[3][2] * x[i][2]);
  }
  r[3][3] = 1;
}

void VecMulMat4(TVec4& v, const TMat4& m, int32_t n) {
  // With n = 3 the translation row is left out, as suits a direction; with n = 4 it counts v[3]
  // times.
  n = std::clamp<int32_t>(n, 0, 4);
  TVec4 r{};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < n; ++i) r[j] += v[i] * m[i][j];
  v = r;
}

void Point3Transform(double* p, const TMat4& m, int32_t n) {
  double q[3] = {p[0], p[1], p[2]};
  if (n > 3)
    for (int i = 0; i < 3; ++i) q[i] -= m[3][i];
  for (int i = 0; i < 3; ++i) p[i] = m[i][0] * q[0] + m[i][1] * q[1] + m[i][2] * q[2];
}

void VecMulMat3(const TMat3& m, double* v) {
  const double x[3] = {v[0], v[1], v[2]};
  for (int j = 0; j < 3; ++j) v[j] = x[0] * m[0][j] + x[1] * m[1][j] + x[2] * m[2][j];
}

void Mat3MulVec(const TMat3& m, double* v) {
  const double x[3] = {v[0], v[1], v[2]};
  for (int i = 0; i < 3; ++i) v[i] = m[i][0] * x[0] + m[i][1] * x[1] + m[i][2] * x[2];
}

double Mat3Det(const TMat4& m) {
  constexpr double eps = 1e-8;
  double det = 0;
  if (std::fabs(m[0][0]) > eps) det += m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]);
  if (std::fabs(m[0][1]) > eps) det -= m[0][1] * (m[1][0] * m[2][2] - m[2][0] * m[1][2]);
  if (std::fabs(m[0][2]) > eps) det += m[0][2] * (m[1][0] * m[2][1] - m[2][0] * m[1][1]);
  return det;
}

void Vec3Cross(const TVec4& a, const TVec4& b, TVec4& c) {
  const TVec4 x = a, y = b;
  c[0] = x[1] * y[2] - x[2] * y[1];
  c[1] = x[2] * y[0] - x[0] * y[2];
  c[2] = x[0] * y[1] - x[1] * y[0];
}

void Vec3Normalize(TVec4& v, double scale) {
  const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero scale asks for the zero vector; dividing by it would give no number at all.
  const double l = scale == 0 ? 0 : len / scale;
  // A negative scale makes l negative and so also ends in the zero vector. For (3, 4, 0) and scale
  // 10, l is 0.5 and the result is (6, 8, 0).
  if (l <= 1e-8) {
    v[0] = v[1] = v[2] = 0;
    return;
  }
  for (int i = 0; i < 3; ++i) v[i] /= l;
}

// Parallel or very short inputs, whose cross product is no longer than 1e-8, give the zero vector,
// so a caller can test the result with Vec3IsZero.
void Vec3UnitNormal(const TVec4& a, const TVec4& b, TVec4& n) {
  Vec3Cross(a, b, n);
  Vec3Normalize(n, 1);
}

double Vec3Triple(const TVec4& a, const TVec4& b, const TVec4& c) {
  TVec4 x{};
  Vec3Cross(b, c, x);
  return a[0] * x[0] + a[1] * x[1] + a[2] * x[2];
}

bool Vec3IsZero(const TVec4& v) {
  return std::fabs(v[0]) < 1e-8 && std::fabs(v[1]) < 1e-8 && std::fabs(v[2]) < 1e-8;
}

double Vec3Angle(const TVec4& a, const TVec4& b) {
  return ArcCosE8(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

double ArcCosE8(double x) {
  constexpr double band = 1 - 1e-10;
  // The bands come first: they catch cosines that rounding pushed past 1 or -1, which would put a
  // negative number under the root, and the division by an x near zero.
  if (x > band) return 0;
  if (x <= -band) return std::numbers::pi;
  if (std::fabs(x) <= 1e-8) return std::numbers::pi / 2;
  const double t = std::atan(std::sqrt(1 - x * x) / x);
  // atan gives a negative angle for a negative x; adding pi moves it to the second quadrant. For x
  // = -0.5 it is -pi/3, which becomes 2*pi/3.
  return t < 0 ? t + std::numbers::pi : t;
}

double MaxAbs2(double a, double b) { return std::max(std::fabs(a), std::fabs(b)); }

double MaxAbs3(double a, double b, double c) {
  return std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
}

}  // namespace kv
