/*
 * Checks the vector, matrix and box functions with inputs whose results can be worked out by hand.
 * Exact comparisons are used where the arithmetic has no rounding, and tolerances where roots,
 * sines or elimination bring some in. Several cases sit right at a limit, such as the shortest
 * vector that can be normalised, the sides of an angle or boxes that just touch, so a changed
 * comparison operator shows up here.
 */
#include "geometry/curves/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/float_error.h"
#include "core/kt_box.h"

namespace kv {
namespace {

TEST(VectorMath, LengthsDoNotOverflow) {
  // The square of 1e300 is beyond the range of a double, so a plain root of summed squares would
  // be infinite here.
  const double big = VecLength(TKTPointD2{1e300, 1e300});
  EXPECT_TRUE(std::isfinite(big));
  // Dividing by 1e300 first makes the tolerance a relative one.
  EXPECT_NEAR(big / 1e300, std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(VecLength(TKTPointD3{1e300, -1e300, 1e300}) / 1e300, std::sqrt(3.0), 1e-15);
  EXPECT_EQ(VecLength(TKTPointD3{0, 0, 0}), 0);
  EXPECT_EQ(VecLength(TKTPointS2{3, -4}), 5);
  EXPECT_EQ(PointDist(TKTPointD3{1, 2, 3}, TKTPointD3{1, 2, 5}), 2);
  EXPECT_EQ(PointDistSq(TKTPointD2{0, 0}, TKTPointD2{3, 4}), 25);
}

TEST(VectorMath, NormalisingANullVector) {
  const char* message = "Cannot norm the null-length vector.";
  try {
    // The length 1e-13 is not zero but lies under the 1e-12 limit of the plain form.
    VecNormalize(TKTPointD2{1e-13, 0});
    ADD_FAILURE() << "no error";
  } catch (const TMathLibError& e) {
    EXPECT_STREQ(e.what(), message);
  }
  EXPECT_THROW(VecNormalize(TKTPointS2{0, 0}), TMathLibError);
  EXPECT_THROW(VecNormalize(TKTPointD3{0, 1e-13, 0}), TMathLibError);
  EXPECT_THROW(VecNormalizeScaled(TKTPointD2{0, 0}), TMathLibError);
  EXPECT_THROW(VecNormalizeScaled(TKTPointD3{0, 0, 0}), TMathLibError);
  // The scaled forms refuse only an exact zero.
  const TKTPointD2 tiny = VecNormalizeScaled(TKTPointD2{1e-13, 0});
  // Exact, because the length of a vector along an axis is its one coordinate and 1e-13 / 1e-13 is
  // 1.
  EXPECT_EQ(tiny.x, 1);
  EXPECT_EQ(tiny.y, 0);
  const TKTPointD3 unit = VecNormalize(TKTPointD3{0, 3, 4});
  EXPECT_DOUBLE_EQ(unit.y, 0.6);
  EXPECT_DOUBLE_EQ(unit.z, 0.8);
}

TEST(VectorMath, PlaneAndSpaceProducts) {
  // The plane product is positive when the second vector lies counter-clockwise of the first, and
  // swapping the two changes the sign.
  EXPECT_EQ(Cross(TKTPointD2{1, 0}, TKTPointD2{0, 1}), 1);
  EXPECT_EQ(Cross(TKTPointS2{0, 1}, TKTPointS2{1, 0}), -1);
  const TKTPointD3 z = Cross(TKTPointD3{1, 0, 0}, TKTPointD3{0, 1, 0});
  EXPECT_TRUE(z.x == 0 && z.y == 0 && z.z == 1);
  EXPECT_EQ(Dot(TKTPointD3{1, 2, 3}, TKTPointD3{4, 5, 6}), 32);
  const TKTPointD2 left = PerpLeft({2, 1}), right = PerpRight({2, 1});
  EXPECT_TRUE(left.x == -1 && left.y == 2);
  EXPECT_TRUE(right.x == 1 && right.y == -2);
  EXPECT_EQ(Perp({2, 1}, false).y, -2);
  // (1, 2) doubled is (2, 4), and adding (-1, -1) leaves (1, 3).
  const TKTPointD2 sum = VecAdd(VecScale(TKTPointD2{1, 2}, 2), VecNegate({1, 1}));
  EXPECT_TRUE(PointsEqual(sum, TKTPointD2{1, 3}));
}

TEST(VectorMath, InsideAnAngle) {
  const TKTPointD2 east{1, 0}, north{0, 1}, west{-1, 0}, south{0, -1}, ne{1, 1}, sw{-1, -1};
  struct Case {
    TKTPointD2 a, b, p;
    bool inside;
  };
  for (const Case& c : std::initializer_list<Case>{
           {east, north, ne, true},
           {east, north, sw, false},
           {east, north, east, false},  // the sides themselves are outside
           {north, east, sw, true},     // the reflex angle from north round to east
           {north, east, ne, false},
           {east, west, north, true},   // half a turn
           {east, west, south, false},
       })
    EXPECT_EQ(IsInsideAngle(c.a, c.b, c.p), c.inside);
  // With equal sides the angle is empty: Cross(a, p) and Cross(p, a) have opposite signs, so they
  // are never both positive.
  for (const TKTPointD2& p : {east, north, west, south, ne, sw}) EXPECT_FALSE(IsInsideAngle(ne, ne, p));
}

TEST(VectorMath, TolerantCoincidence) {
  EXPECT_TRUE(PointsCoincide2D({1, 1}, {1 + 5e-13, 1}, 0));  // 0 means 1e-12
  EXPECT_FALSE(PointsCoincide2D({1, 1}, {1 + 2e-12, 1}, 0));
  // The squared distance is 0.64 + 0.64 = 1.28, above the squared tolerance 1.
  EXPECT_FALSE(PointsCoincide2D({0, 0}, {0.8, 0.8}, 1));      // each coordinate within, not the distance
  // The distance is the root of 0.75, about 0.87; with 0.6 in each coordinate it is the root of
  // 1.08, about 1.04, just too far.
  EXPECT_TRUE(PointsCoincide3D({0, 0, 0}, {0.5, 0.5, 0.5}, 1));
  EXPECT_FALSE(PointsCoincide3D({0, 0, 0}, {0.6, 0.6, 0.6}, 1));
}

TEST(VectorMath, Matrices) {
  TMat4 r;
  // Points are row vectors, so (1, 0, 0) picks out the first row of the matrix, which is (cos,
  // sin, 0). The cosine of the rounded KtPi / 2 is not exactly zero, hence the tolerance.
  MatRotation(r, 3, KtPi / 2);
  TKTPointD3 p = TransformPoint(TKTPointD3{1, 0, 0}, r);
  EXPECT_NEAR(p.x, 0, 1e-15);
  EXPECT_NEAR(p.y, 1, 1e-15);
  MatRotation(r, 1, KtPi / 2);
  p = TransformPoint(TKTPointD3{0, 1, 0}, r);
  EXPECT_NEAR(p.z, 1, 1e-15);
  MatRotation(r, 2, KtPi / 2);
  p = TransformPoint(TKTPointD3{0, 0, 1}, r);
  EXPECT_NEAR(p.x, 1, 1e-15);
  // There is no axis 7, so the matrix must come back as the identity, with nothing left over from
  // the previous rotation.
  MatRotation(r, 7, 1);
  TMat4 identity;
  MatIdentity(identity);
  EXPECT_EQ(std::memcmp(&r, &identity, sizeof r), 0);

  // A rotation after a translation, inverted: the product is the identity.
  TMat4 t, m;
  // Mat4Multiply leaves its product in the second argument, so m gathers the factors while t can
  // be changed and used again.
  MatTranslation(t, 1, -2, 3);
  MatRotation(r, 3, 0.3);
  m = r;
  Mat4Multiply(t, m);
  t[0][1] = 0.25;  // not rigid
  Mat4Multiply(t, m);
  // The extra 0.25 is a shear, which keeps the determinant at 1 although the matrix is no longer a
  // rigid motion. Inverting it by transposing the rotation part would therefore fail the check
  // below.
  EXPECT_NEAR(MatDeterminant4(m), 1, 1e-12);
  TMat4 inverse = m;
  MatInvert(inverse);
  Mat4Multiply(inverse, m);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(m[i][j], i == j ? 1 : 0, 1e-12) << i << j;

  // Row and column 2 stay zero, so elimination meets a pivot of exactly 0 in its third step.
  TMat4 singular{};
  singular[0][0] = singular[1][1] = singular[3][3] = 1;
  EXPECT_EQ(MatDeterminant4(singular), 0);
  EXPECT_THROW(MatInvert(singular), EZeroDivide);
  const TMat3 d3{{{2, 0, 1}, {1, 3, 2}, {1, 1, 2}}};
  // Along the first row: 2 * (3 * 2 - 2 * 1) = 8, then 0, then 1 * (1 * 1 - 3 * 1) = -2, together
  // 6.
  EXPECT_EQ(MatDeterminant3(d3), 6);
}

TEST(VectorMath, PlaneTransformsAndLifting) {
  const TMat3 m{{{0, 1, 0}, {-1, 0, 0}, {5, 6, 1}}};  // a quarter turn, then (5, 6)
  const TKTPointD2 p = TransformPoint(TKTPointD2{1, 2}, m);
  // x is 2 * -1 + 5 = 3 and y is 1 * 1 + 6 = 7.
  EXPECT_TRUE(p.x == 3 && p.y == 7);
  const TKTPointS2 q = TransformPoint(TKTPointS2{1, 2}, m);
  EXPECT_TRUE(q.x == 3 && q.y == 7);
  const TKTPlaneMatrixW w{{{0, 1, 0}, {-1, 0, 0}, {5, 6, 1}}};
  TMat4 lifted;
  PlaneMatrixTo3D(w, lifted);
  EXPECT_EQ(lifted[2][2], 1);  // r0 x r1 keeps z for a turn
  EXPECT_EQ(lifted[3][3], 1);
  const TKTPointD3 s = TransformPoint(TKTPointD3{1, 2, 4}, lifted);
  EXPECT_TRUE(s.x == 3 && s.y == 7 && s.z == 4);
  TMat4 shift;
  MatTranslation(shift, 10, 10, 10);
  const TKTPointS3 turned = RotatePoint(TKTPointS3{1, 2, 3}, shift);
  // The rotation part of a pure shift is the identity, so RotatePoint leaves the point alone,
  // while TransformPoint adds the 10.
  EXPECT_TRUE(turned.x == 1 && turned.y == 2 && turned.z == 3);
  const TKTPointS3 moved = TransformPoint(TKTPointS3{1, 2, 3}, shift);
  EXPECT_EQ(moved.z, 13);
}

TEST(VectorMath, Boxes) {
  TKTBoxS2 s;
  EXPECT_TRUE(s.empty);
  // A value other than 0, so that the reset made by adding a point can be seen.
  s.cache = 4;
  BoxAddPoint(s, TKTPointS2{2, 3});
  EXPECT_FALSE(s.empty);
  EXPECT_EQ(s.cache, 0);
  EXPECT_TRUE(s.minX == 2 && s.maxX == 2 && s.minY == 3 && s.maxY == 3);
  BoxAddPoint(s, TKTPointS2{-1, 5});
  EXPECT_TRUE(s.minX == -1 && s.maxY == 5);
  TKTBox other(2);
  EXPECT_FALSE(BoxOverlapsKTBox(s, other));  // an empty box overlaps nothing
  // This is the upper right corner of s, which now spans -1 .. 2 by 3 .. 5.
  const double corner[] = {2, 5};
  other.AddPoint(corner);
  EXPECT_TRUE(BoxOverlapsKTBox(s, other));  // touching counts
  const double far[] = {2.5, 6};
  // Without clearing, the box would keep the touching corner and still overlap.
  other.Clear();
  other.AddPoint(far);
  EXPECT_FALSE(BoxOverlapsKTBox(s, other));
  TKTBoxS3 b3;
  BoxAddPoint(b3, TKTPointS3{1, 1, -1});
  BoxAddPoint(b3, TKTPointS3{0, 2, 4});
  EXPECT_TRUE(b3.minZ == -1 && b3.maxZ == 4 && b3.minX == 0);

  // The box of an arc takes the extremes it passes.
  struct Case {
    TKTPointD2 p1, p2;
    double minX, minY, maxX, maxY;
  };
  for (const Case& c : std::initializer_list<Case>{
           {{-1, 0}, {1, 0}, -1, -1, 1, 0},  // left to right below the centre
           {{1, 0}, {-1, 0}, -1, 0, 1, 1},   // right to left above it
           {{0, -1}, {0, 1}, 0, -1, 1, 1},   // upwards on the right
           {{0, 1}, {0, -1}, -1, -1, 0, 1},  // downwards on the left
           {{1, 0}, {0, 1}, 0, 0, 1, 1},     // a quarter: no extreme between
       }) {
    // The arcs run counter-clockwise on the unit circle round the origin. End points that are
    // extremes themselves come in as end points, so the strict comparisons need not report them.
    TKTBoxD2 box;
    ArcBox2D(c.p1, c.p2, TKTPointD2{0, 0}, box, 1);
    EXPECT_EQ(box.minX, c.minX);
    EXPECT_EQ(box.minY, c.minY);
    EXPECT_EQ(box.maxX, c.maxX);
    EXPECT_EQ(box.maxY, c.maxY);
  }
  TKTBoxD2 d;
  BoxAddPoint(d, TKTPointD2{1, 1});
  BoxClear(d);
  EXPECT_TRUE(d.empty);
  TKTPointS3 flat;
  PointD2ToS3({1.5, 2.5}, flat);
  EXPECT_TRUE(flat.x == 1.5f && flat.y == 2.5f && flat.z == 0);
  TKTPointD3 withZ;
  WithZ(MakeVector2(1, 2), withZ, 3);
  EXPECT_TRUE(PointsEqual(withZ, MakePoint3(1, 2, 3)));
}

}  // namespace
}  // namespace kv
