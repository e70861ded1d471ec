/*
 * Checks the matrix, vector and angle routines against values worked out by hand. Vectors are rows
 * multiplied from the left, so a translation sits in row 3 and a product applies its left factor
 * first. Most tests push the point (1, 2, 3) through a matrix with Transformed and compare it by
 * ExpectVec within 1e-12; exact comparison is kept for integers, stored constants and results that
 * must snap to a value. Several tests pass one object as both input and output, because the
 * routines have to allow that.
 */
#include "core/homo_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace kv {
namespace {


// Takes v by value, so the in-place VecMulMat4 changes only this copy and calls can be nested. n
// is the number of matrix rows that take part.
TVec4 Transformed(TVec4 v, const TMat4& m, int n) {
  VecMulMat4(v, m, n);
  return v;
}

void ExpectVec(const TVec4& v, double x, double y, double z, double w) {
  EXPECT_NEAR(v[0], x, 1e-12);
  EXPECT_NEAR(v[1], y, 1e-12);
  EXPECT_NEAR(v[2], z, 1e-12);
  EXPECT_NEAR(v[3], w, 1e-12);
}

TEST(HomoMatrix, LayoutIsRowMajor) {
  TMat4 m{};
  m[1][2] = 42;
  double raw[16];
  // Copying the bytes exposes the real memory order: element [1][2] must be double number 6,
  // counted from zero.
  std::memcpy(raw, &m, sizeof raw);
  EXPECT_EQ(raw[4 * 1 + 2], 42);
}

TEST(HomoMatrix, StandardViewMatrices) {
  struct Case {
    const THomoMatrix* m;
    double x, y, z;
  } cases[] = {
      {&HomoIdentity, 1, 2, 3},    {&HomoRotY90, 3, 2, -1},     {&HomoRotYMinus90, -3, 2, 1},
      {&HomoRotY180, -1, 2, -3},   {&HomoRotXMinus90, 1, 3, -2}, {&HomoRotX90, 1, -3, 2},
  };
  // With w = 1 and no translation, only the rotation shows. For HomoRotY90 the new x is the old z
  // and the new z is minus the old x, so (1, 2, 3) becomes (3, 2, -1).
  for (const auto& c : cases) {
    ExpectVec(Transformed({{1, 2, 3, 1}}, c.m->M, 4), c.x, c.y, c.z, 1);
  }
  ExpectVec(Transformed({{1, 0, 0, 0}}, HomoRotY90.M, 4), 0, 0, -1, 0);
  ExpectVec(Transformed({{0, 1, 0, 0}}, HomoRotX90.M, 4), 0, 0, 1, 0);
  // Compared exactly, so the stored constants must keep these eleven decimals; a value computed as
  // sqrt(0.5) would differ and fail.
  EXPECT_EQ(HomoIsometric.M[0][0], -0.70710678119);
  EXPECT_EQ(HomoIsometric.M[2][2], 0.81649658093);
  EXPECT_EQ(HomoIsometric.M[1][2], 0.40824829046);
}

TEST(HomoMatrix, MultiplyOrderAndAliasing) {
  TMat4 b = HomoRotY90.M;
  // The second argument receives the product b * HomoRotX90. Traced: (1, 2, 3) goes to (3, 2, -1)
  // about y, then to (3, 1, 2) about x.
  Mat4Multiply(HomoRotX90.M, b);  // first about y, then about x
  TVec4 step = Transformed(Transformed({{1, 2, 3, 1}}, HomoRotY90.M, 4), HomoRotX90.M, 4);
  TVec4 once = Transformed({{1, 2, 3, 1}}, b, 4);
  ExpectVec(once, step[0], step[1], step[2], step[3]);

  TMat4 a = {{{1, 2, 0, 0}, {3, 4, 0, 0}, {0, 0, 1, 0}, {5, 6, 0, 1}}};
  // Source and target are the same object, so the product must come from the old values: a[0][0] =
  // 1*1 + 2*3 = 7 and a[1][1] = 3*2 + 4*4 = 22.
  Mat4Multiply(a, a);
  EXPECT_EQ(a[0][0], 7);
  EXPECT_EQ(a[0][1], 10);
  EXPECT_EQ(a[1][0], 15);
  EXPECT_EQ(a[1][1], 22);
  EXPECT_EQ(a[3][0], 5 + 5 * 1 + 6 * 3);
}

TEST(HomoMatrix, VecMulMat4RowCount) {
  TMat4 t;
  Mat4Identity(t);
  t[3][0] = 10, t[3][1] = 20, t[3][2] = 30;
  ExpectVec(Transformed({{1, 2, 3, 1}}, t, 4), 11, 22, 33, 1);
  // The only non-zero entry of column 3 is in the omitted row, so w drops to 0 along with the
  // translation.
  ExpectVec(Transformed({{1, 2, 3, 1}}, t, 3), 1, 2, 3, 0);  // translation row left out
  ExpectVec(Transformed({{1, 2, 3, 1}}, t, 0), 0, 0, 0, 0);
  ExpectVec(Transformed({{1, 2, 3, 1}}, t, 9), 11, 22, 33, 1);  // beyond 4 is 4
}

TEST(HomoMatrix, RigidInverseUndoesTheMotion) {
  TMat4 m = HomoRotY90.M;
  Mat4Multiply(HomoRotX90.M, m);
  m[3][0] = 5, m[3][1] = -2, m[3][2] = 7;
  TMat4 r;
  // Bytes of 0xFF make each double a NaN, so an element the inverse fails to write shows up in the
  // checks below.
  std::memset(&r, 0xFF, sizeof r);
  Mat4InvertRigid(m, r);
  ExpectVec(Transformed(Transformed({{1, 2, 3, 1}}, m, 4), r, 4), 1, 2, 3, 1);
  EXPECT_EQ(r[0][3], 0);
  EXPECT_EQ(r[3][3], 1);
  Mat4InvertRigid(m, m);  // in place
  // A byte comparison is stricter than ==: even the sign of a zero must match between the in-place
  // and the separate result.
  EXPECT_EQ(std::memcmp(&m, &r, sizeof m), 0);

  // Point3Transform with the motion expresses a world point in its frame: same as the inverse.
  TMat4 f = HomoRotY90.M;
  f[3][0] = 1, f[3][1] = 1, f[3][2] = 1;
  TMat4 fi;
  Mat4InvertRigid(f, fi);
  double p[3] = {4, 5, 6};
  // Traced: (4, 5, 6) less the translation (1, 1, 1) is (3, 4, 5), and turning back about y gives
  // (-5, 4, 3).
  Point3Transform(p, f, 4);
  TVec4 q = Transformed({{4, 5, 6, 1}}, fi, 4);
  EXPECT_NEAR(p[0], q[0], 1e-12);
  EXPECT_NEAR(p[1], q[1], 1e-12);
  EXPECT_NEAR(p[2], q[2], 1e-12);
  double d[3] = {4, 5, 6};
  Point3Transform(d, f, 3);  // a direction: no translation
  EXPECT_NEAR(d[0], -6, 1e-12);
  EXPECT_NEAR(d[2], 4, 1e-12);
}

TEST(HomoMatrix, TransposeKeepsFourthRowAndColumn) {
  TMat4 m = {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
  TMat4 t;
  // The -1 marks elements that Mat4Transpose3 must leave alone.
  for (auto& row : t.m)
    for (double& x : row) x = -1;
  Mat4Transpose3(m, t);
  EXPECT_EQ(t[0][1], 5);
  EXPECT_EQ(t[2][0], 3);
  EXPECT_EQ(t[0][3], -1);
  EXPECT_EQ(t[3][0], -1);
  Mat4Transpose3(m, m);
  EXPECT_EQ(m[1][0], 2);
  EXPECT_EQ(m[0][3], 4);
}

TEST(HomoMatrix, Mat3Routines) {
  // The matrix is not symmetric, so the two multiplication orders give different results: row 0
  // minus row 2 is (-6, -6, -7), column 0 minus column 2 is (-2, -2, -3).
  const TMat3 m = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}};
  double v[3] = {1, 0, -1};
  VecMulMat3(m, v);  // row vector
  EXPECT_EQ(v[0], -6);
  EXPECT_EQ(v[1], -6);
  EXPECT_EQ(v[2], -7);
  double w[3] = {1, 0, -1};
  Mat3MulVec(m, w);  // column vector
  EXPECT_EQ(w[0], -2);
  EXPECT_EQ(w[1], -2);
  EXPECT_EQ(w[2], -3);

  TMat4 d = {{{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 10, 0}, {0, 0, 0, 1}}};
  EXPECT_DOUBLE_EQ(Mat3Det(d), -3);
  // The full expansion would add 1e-9 * (50 - 48) = 2e-9 to -5, far more than EXPECT_DOUBLE_EQ
  // accepts, so the tiny element must count as zero.
  d[0][0] = 1e-9;  // its term drops out entirely
  EXPECT_DOUBLE_EQ(Mat3Det(d), -2 * (40 - 42) + 3 * (32 - 35));
}

TEST(HomoMatrix, VectorRoutines) {
  TVec4 x{{1, 0, 0, 7}}, y{{0, 1, 0, 8}};
  TVec4 c{{0, 0, 0, 9}};
  Vec3Cross(x, y, c);
  // The fourth component of the output is not written, hence the 9 set beforehand.
  ExpectVec(c, 0, 0, 1, 9);
  Vec3Cross(c, x, c);  // output aliases an input
  ExpectVec(c, 0, 1, 0, 9);
  EXPECT_EQ(Vec3Triple(x, y, TVec4{{0, 0, 2, 0}}), 2);

  TVec4 n{};
  // The order of the arguments fixes the sign: x cross z points along minus y.
  Vec3UnitNormal(TVec4{{2, 0, 0, 0}}, TVec4{{0, 0, 3, 0}}, n);
  ExpectVec(n, 0, -1, 0, 0);
  Vec3UnitNormal(x, TVec4{{2, 0, 0, 0}}, n);  // parallel: zero vector
  EXPECT_TRUE(Vec3IsZero(n));

  struct NormCase {
    TVec4 v;
    double scale;
    double x, y, z;
  } cases[] = {
      {{{3, 4, 0, 0}}, 1, 0.6, 0.8, 0},
      {{{3, 4, 0, 0}}, 10, 6, 8, 0},
      {{{5e-9, 0, 0, 0}}, 1, 0, 0, 0},  // too short
      {{{3, 4, 0, 0}}, 0, 0, 0, 0},     // zero length asked
  };
  for (auto& c : cases) {
    // The second argument is the wanted length: (3, 4) has length 5, so 10 gives (6, 8).
    Vec3Normalize(c.v, c.scale);
    EXPECT_NEAR(c.v[0], c.x, 1e-15);
    EXPECT_NEAR(c.v[1], c.y, 1e-15);
    EXPECT_NEAR(c.v[2], c.z, 1e-15);
  }
  // Each component is held against 1e-8 on its own, with the limit itself already non-zero; the
  // fourth component is ignored.
  EXPECT_TRUE(Vec3IsZero(TVec4{{9e-9, -9e-9, 0, 5}}));
  EXPECT_FALSE(Vec3IsZero(TVec4{{0, 0, 1e-8, 0}}));
  EXPECT_EQ(MaxAbs2(-3, 2), 3);
  EXPECT_EQ(MaxAbs3(1, -2, 1.5), 2);
}

TEST(HomoMatrix, ArcCosE8Table) {
  // A tol of 0 demands the exact constant. Inputs very near -1, 0 and 1 snap to pi, pi/2 and 0,
  // and those beyond the domain are clamped. The row for -0.999 is looser because its expected
  // value has only ten decimals.
  struct Case {
    double x, expected, tol;
  } cases[] = {
      {0.5, std::numbers::pi / 3, 1e-15},       {-0.5, 2 * std::numbers::pi / 3, 1e-15}, {1, 0, 0},
      {1.5, 0, 0},                 {1e-9, std::numbers::pi / 2, 0},         {-1e-9, std::numbers::pi / 2, 0},
      {-1, std::numbers::pi, 0},                {-1 + 1e-11, std::numbers::pi, 0},       {-1.5, std::numbers::pi, 0},
      {-0.999, 3.0968675664, 1e-10}, {0.999, std::acos(0.999), 1e-15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_NEAR(ArcCosE8(c.x), c.expected, c.tol);
  }
}

TEST(HomoMatrix, AngleBetweenVectors) {
  const TVec4 x{{1, 0, 0, 0}};
  EXPECT_EQ(Vec3Angle(x, x), 0);
  EXPECT_EQ(Vec3Angle(x, TVec4{{-1, 0, 0, 0}}), std::numbers::pi);  // opposite
  EXPECT_EQ(Vec3Angle(x, TVec4{{0, 0, 1, 0}}), std::numbers::pi / 2);
  // Keeps the second vector at unit length; its dot product with x is -h, the cosine of 135
  // degrees.
  const double h = std::sqrt(0.5);
  EXPECT_NEAR(Vec3Angle(x, TVec4{{-h, h, 0, 0}}), 3 * std::numbers::pi / 4, 1e-15);
}

}  // namespace
}  // namespace kv
