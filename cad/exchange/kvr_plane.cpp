/*
 * Builds the coordinate systems of drawing planes and converts points into them, and applies the
 * planar transform of one insert. Matrices act on row vectors: the first three rows are the axes
 * and the fourth is the origin. Degenerate input, a null normal or a singular matrix, throws
 * EKVRGeneratorError.
 */
#include "cad/exchange/kvr_plane.h"

#include <cmath>
#include <utility>

namespace kv::cad {

TKvrVec3 KvrNormalize(const TKvrVec3& v) {
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // Written as a negation so that a NaN length is refused too.
  if (!(l >= 1e-10)) throw EKVRGeneratorError("Cannot normalize the null-length vector");
  return {v[0] / l, v[1] / l, v[2] / l};
}

TKvrMatrix4 KvrInvert4(const TKvrMatrix4& m) {
  TKvrMatrix4 a = m, inv{};
  for (int i = 0; i < 4; ++i) inv[i][i] = 1;
  for (int col = 0; col < 4; ++col) {
    // The largest remaining element of the column becomes the pivot, which avoids dividing by zero
    // or by a tiny value.
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    if (!(std::fabs(a[pivot][col]) > 1e-300)) throw EKVRGeneratorError("Cannot invert a singular matrix");
    std::swap(a[col], a[pivot]);
    std::swap(inv[col], inv[pivot]);
    // Kept aside because the loop overwrites a[col][col] while still dividing by it.
    const double d = a[col][col];
    for (int c = 0; c < 4; ++c) {
      a[col][c] /= d;
      inv[col][c] /= d;
    }
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      const double f = a[r][col];
      if (f == 0) continue;
      for (int c = 0; c < 4; ++c) {
        a[r][c] -= f * a[col][c];
        inv[r][c] -= f * inv[col][c];
      }
    }
  }
  return inv;
}

namespace {

TKvrVec3 Cross(const TKvrVec3& a, const TKvrVec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

}  // namespace

TOCS TOCS::Create(std::string name, double elevation, const TKvrVec3& normal) {
  TOCS o;
  o.Name = std::move(name);
  o.Elevation = elevation;
  const TKvrVec3 n = KvrNormalize(normal);
  o.Normal = n;
  // A normal close to z would be nearly parallel to the z axis and give a poor cross product, so y
  // is used instead. The normal (0, 0, 1) yields x = (1, 0, 0) and y = (0, 1, 0).
  const TKvrVec3 axis =
      std::fabs(n[0]) < 1.0 / 64 && std::fabs(n[1]) < 1.0 / 64 ? TKvrVec3{0, 1, 0} : TKvrVec3{0, 0, 1};
  const TKvrVec3 x = KvrNormalize(Cross(axis, n));
  const TKvrVec3 y = Cross(n, x);
  o.Matrix = {{{x[0], x[1], x[2], 0}, {y[0], y[1], y[2], 0}, {n[0], n[1], n[2], 0}, {0, 0, elevation, 1}}};
  return o;
}

TOCS TOCS::CreateDefault() {
  TOCS o;
  o.Matrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  return o;
}

TKvrVec3 TOCS::ToLocal(const TKvrVec3& p) const {
  const TKvrMatrix4 inv = KvrInvert4(Matrix);
  const double v[4] = {p[0], p[1], p[2], 1};
  TKvrVec3 r{};
  for (int c = 0; c < 3; ++c) {
    double s = 0;
    for (int k = 0; k < 4; ++k) s += v[k] * inv[k][c];
    r[c] = s;
  }
  return r;
}

// The order is fixed: base point, scale, rotation, shift. With base (1, 0), scale 2, a quarter
// turn and Dx 5, (3, 0) goes through (2, 0), (4, 0) and (0, 4) to (5, 4).
void TPlanarTrans::Apply(double& x, double& y) const {
  x -= BaseX;
  y -= BaseY;
  if (Scale) {
    x *= ScaleX;
    y *= ScaleY;
  }
  if (Rotate) {
    const double rx = x * CosA - y * SinA, ry = x * SinA + y * CosA;
    x = rx;
    y = ry;
  }
  if (MoveX) x += Dx;
  if (MoveY) y += Dy;
}

}  // namespace kv::cad
