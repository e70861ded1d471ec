// The 3-D services beside independent results: rotations beside Eigen's, frames, planes and
// distances beside values worked out by hand.
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/error_byte.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/gm3_vectors.h"
#include "geometry/gm3/tests/gm3_fixture.h"

namespace kv::test {
namespace {

// The matrix moves q in place. With false the call fills rows from the matrix, and they are
// dropped here.
TGm3Vec3 Apply(const TMat4& m, const TGm3Vec3& p) {
  TGm3Vec3 q = p, rows[3];
  Gm3TransformByMatrix(m, q, rows, false);
  return q;
}

TEST(Gm3Vectors, AxisRotationsAgreeWithEigen) {
  // Both directions of x, the coordinate axes, two slanted axes and one a hair off -y, where a
  // case chosen by comparing with zero could go astray. They are normalized before use.
  const double axes[][3] = {{0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {1, 2, 3}, {-0.3, 0.1, -2}, {0, -1, 1e-9}};
  for (const auto& a : axes) {
    Eigen::Vector3d axis(a[0], a[1], a[2]);
    axis.normalize();
    for (const double angle : {0.3, -1.2, std::numbers::pi / 2, 2.9}) {
      // Real48 keeps fewer digits than a double, and near 3 the rounding alone can exceed the
      // 1e-12 tolerance. Eigen therefore gets the angle as decoded again, not the one in the list.
      const Real48 angle48 = Real48EncodeExt(angle);
      const double used = Real48Decode(angle48);
      TMat4 m;
      Gm3AxisAngleMatrix({axis.x(), axis.y(), axis.z()}, m, angle48);
      const Eigen::Matrix3d r = Eigen::AngleAxisd(used, axis).toRotationMatrix();
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)  // row vectors: M is the transpose of Eigen's
          EXPECT_NEAR(m[i][j], r(j, i), 1e-12) << a[0] << " " << a[1] << " " << a[2] << " at " << angle;
      EXPECT_EQ(m[3][3], 1);
    }
  }
}

// The rotations about the coordinate axes are those about the unit axes, counter-clockwise.
TEST(Gm3Vectors, RotationsAboutTheCoordinateAxes) {
  const TGm3Vec3 units[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 1; axis <= 3; ++axis)
    for (const double angle : {0.4, -2.1, std::numbers::pi / 2}) {
      TMat4 m, general;
      // This call gets the angle as a double and the next one gets it rounded to Real48, so the
      // two matrices are compared with a wider tolerance.
      Gm3AxisRotation(m, axis, angle);
      Gm3AxisAngleMatrix(units[axis - 1], general, Real48EncodeExt(angle));
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(m[i][j], general[i][j], 1e-11) << axis << " " << i << j;
    }
  TMat4 quarter;
  Gm3AxisRotation(quarter, 3, std::numbers::pi / 2);
  const TGm3Vec3 turned = Apply(quarter, {1, 0, 0});
  EXPECT_NEAR(turned.y, 1, 1e-15) << "x turns towards y about z";
  TMat4 none;
  // An axis number outside 1 to 3 must still yield a usable matrix; here it keeps z at 3.
  Gm3AxisRotation(none, 7, 1);
  EXPECT_EQ(Apply(none, {1, 2, 3}).z, 3);
}

TEST(Gm3Vectors, RotationAboutALineKeepsTheLine) {
  const TGm3Vec3 p{1, 2, 3};
  // Normalized this is (0, 0.6, 0.8), so the point two units along the line from p is (1, 3.2,
  // 4.6), and it must stay there.
  Eigen::Vector3d axis(0, 3, 4);
  axis.normalize();
  TMat4 m;
  const Real48 angle = Real48EncodeExt(0.7);
  Gm3RotationAboutLine(p, {axis.x(), axis.y(), axis.z()}, m, angle);
  const TGm3Vec3 onLine = Apply(m, {1 + 2 * axis.x(), 2 + 2 * axis.y(), 3 + 2 * axis.z()});
  EXPECT_NEAR(onLine.x, 1 + 2 * axis.x(), 1e-12);
  EXPECT_NEAR(onLine.y, 2 + 2 * axis.y(), 1e-12);
  EXPECT_NEAR(onLine.z, 3 + 2 * axis.z(), 1e-12);
  // The expected point is worked out without the tested matrix: (5, 2, 3) less the line's point is
  // (4, 0, 0), which Eigen turns before the line's point is added back.
  const Eigen::Vector3d q = Eigen::AngleAxisd(Real48Decode(angle), axis) * Eigen::Vector3d(4, 0, 0) +
                            Eigen::Vector3d(1, 2, 3);
  const TGm3Vec3 got = Apply(m, {5, 2, 3});
  EXPECT_NEAR(got.x, q.x(), 1e-12);
  EXPECT_NEAR(got.y, q.y(), 1e-12);
  EXPECT_NEAR(got.z, q.z(), 1e-12);
}

TEST(Gm3Vectors, FrameFromAxisTurnsZOntoTheDirection) {
  struct Case {
    TGm3Vec3 o, a;
  };
  // The first direction is (3, 4, 0) / 5, so the third row must be (0.6, 0.8, 0). The next two run
  // straight down and straight up z, where the direction has no part in the xy plane to turn by.
  for (const Case c : {Case{{1, 1, 1}, {4, 5, 1}}, Case{{0, 0, 0}, {0, 0, -3}}, Case{{2, 0, 0}, {2, 0, 7}},
                       Case{{0, 0, 0}, {1, -2, 2}}}) {
    TMat4 m;
    Gm3FrameFromAxis(c.o, c.a, m);
    const double l = std::sqrt((c.a.x - c.o.x) * (c.a.x - c.o.x) + (c.a.y - c.o.y) * (c.a.y - c.o.y) +
                               (c.a.z - c.o.z) * (c.a.z - c.o.z));
    EXPECT_NEAR(m[2][0], (c.a.x - c.o.x) / l, 1e-10);
    EXPECT_NEAR(m[2][1], (c.a.y - c.o.y) / l, 1e-10);
    EXPECT_NEAR(m[2][2], (c.a.z - c.o.z) / l, 1e-10);
    EXPECT_EQ(m[3][0], c.o.x);
    EXPECT_EQ(m[3][2], c.o.z);
  }
  TMat4 down;
  // Infinitely many frames have z pointing down; these checks settle on the one that keeps x and
  // reverses y.
  Gm3FrameFromAxis({0, 0, 0}, {0, 0, -3}, down);  // a half turn about x
  EXPECT_NEAR(down[0][0], 1, 1e-12);
  EXPECT_NEAR(down[1][1], -1, 1e-10);
}

TEST(Gm3Vectors, AFrameFlattensItsThreePoints) {
  struct Case {
    TGm3Vec3 p[3];
  };
  const Case cases[] = {
      {{{1, 2, 3}, {4, 6, 3}, {0, 5, 9}}},
      {{{0, 0, 0}, {5, 0, 0}, {1, 2, 3}}},     // P0 -> P1 along +x: no first reflection
      {{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}},     // P2 on the line: q = 0
      {{{0, 0, 0}, {-2, 0, 0}, {0, -1, 0}}},
  };
  // In the first case P0 to P1 is (3, 4, 0), of length 5, and P0 to P2 is (-1, 3, 6). The part
  // along the line is 9 / 5 = 1.8 and the part across it sqrt(46 - 3.24), so the points land at
  // (0, 0, 0), (5, 0, 0) and about (1.8, 6.54, 0).
  for (const Case& c : cases) {
    TGm3Frame f{};
    Gm3FrameFromPoints(c.p, f);
    TGm3Vec3 out[3];
    Gm3PointsToFrame(c.p, out, f);
    const double l1 = std::sqrt((c.p[1].x - c.p[0].x) * (c.p[1].x - c.p[0].x) +
                                (c.p[1].y - c.p[0].y) * (c.p[1].y - c.p[0].y) +
                                (c.p[1].z - c.p[0].z) * (c.p[1].z - c.p[0].z));
    EXPECT_NEAR(out[0].x, 0, 1e-12);
    EXPECT_NEAR(out[1].x, l1, 1e-9);
    EXPECT_NEAR(out[1].y, 0, 1e-9);
    EXPECT_NEAR(out[1].z, 0, 1e-9);
    EXPECT_NEAR(out[2].x, f.X2, 1e-9);
    EXPECT_NEAR(out[2].y, f.Q, 1e-9);
    EXPECT_NEAR(out[2].z, 0, 1e-9);
    // The third point lands on the side where y is not negative, even in the last case, where it
    // starts out at y = -1.
    EXPECT_GE(Copy(f.Q), 0);
    // Going back must restore the original points, also when the three lie on one line and so fix
    // no plane.
    for (int k = 0; k < 3; ++k) {
      TGm3Vec3 back;
      Gm3PointFromFrame(out[k], back, f);
      EXPECT_NEAR(back.x, c.p[k].x, 1e-9);
      EXPECT_NEAR(back.y, c.p[k].y, 1e-9);
      EXPECT_NEAR(back.z, c.p[k].z, 1e-9);
    }
  }
  // The two degenerate cases once more, now for exact zeros and not just values within a
  // tolerance.
  TGm3Frame along{};
  const TGm3Vec3 x[3] = {{0, 0, 0}, {5, 0, 0}, {1, 2, 3}};
  Gm3FrameFromPoints(x, along);
  EXPECT_EQ(Real48Decode(along.H1), 0);
  TGm3Frame onLine{};
  const TGm3Vec3 l[3] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
  Gm3FrameFromPoints(l, onLine);
  EXPECT_EQ(Copy(onLine.Q), 0);
  EXPECT_EQ(Real48Decode(onLine.H2), 0);
}

TEST(Gm3Vectors, AnglesBetweenUnitVectors) {
  double a;
  // The true angle is about 0.0032, yet the answer must be exactly 0: vectors this close count as
  // parallel.
  Gm3AngleBetween({1, 0, 0}, {0.999995, std::sqrt(1 - 0.999995 * 0.999995), 0}, a);
  EXPECT_EQ(a, 0);
  Gm3AngleBetween({1, 0, 0}, {-1, 0, 0}, a);
  EXPECT_EQ(a, std::numbers::pi);
  Gm3AngleBetween({1, 0, 0}, {0, 1, 0}, a);
  EXPECT_EQ(a, std::numbers::pi / 2);
  // The cosine is -0.5, an angle of 120 degrees, so obtuse angles come out as such and are not
  // folded back below a right angle.
  Gm3AngleBetween({1, 0, 0}, {-0.5, std::sqrt(0.75), 0}, a);
  EXPECT_NEAR(a, 2 * std::numbers::pi / 3, 1e-12);
  EXPECT_EQ(Gm3PolarAngle(0, 2), std::numbers::pi / 2);
  // Angles run from 0 up to a full turn, so straight down is 3 pi / 2 and not -pi / 2. The origin,
  // which has no direction, gives 0.
  EXPECT_EQ(Gm3PolarAngle(0, -2), 3 * std::numbers::pi / 2);
  EXPECT_EQ(Gm3PolarAngle(0, 0), 0);
  EXPECT_NEAR(Gm3PolarAngle(-1, -1), 5 * std::numbers::pi / 4, 1e-12);
  EXPECT_NEAR(Gm3PolarAngle(1, -1), 7 * std::numbers::pi / 4, 1e-12);
}

TEST(Gm3Vectors, PlanesMeetInAPointUnlessDependent) {
  // The fourth number is added to the products, so the planes are z = 3, x = 1 and y + z = 5,
  // which leaves y = 2.
  const TGm3Plane planes[3] = {{0, 0, 1, -3}, {1, 0, 0, -1}, {0, 1, 1, -5}};
  TGm3Vec3 p{9, 9, 9};
  ASSERT_TRUE(Gm3ThreePlanesPoint(planes, p));
  EXPECT_NEAR(p.x, 1, 1e-12);
  EXPECT_NEAR(p.y, 2, 1e-12);
  EXPECT_NEAR(p.z, 3, 1e-12);
  // x = 1 and x = 1.5 are parallel, so there is no common point; the call returns false and leaves
  // q as it was.
  const TGm3Plane dependent[3] = {{1, 0, 0, -1}, {2, 0, 0, -3}, {0, 1, 0, 0}};
  TGm3Vec3 q{9, 9, 9};
  EXPECT_FALSE(Gm3ThreePlanesPoint(dependent, q));
  EXPECT_EQ(q.x, 9);
  TGm3Vec3 c;
  // The result holds the factors of the basis vectors: 2 (1, 0, 0) + 1 (1, 1, 0) + 2 (0, 0, 2) =
  // (3, 1, 4).
  ASSERT_TRUE(Gm3PointInBasis({1, 0, 0}, {1, 1, 0}, {0, 0, 2}, c, {3, 1, 4}));
  EXPECT_NEAR(c.x, 2, 1e-12);
  EXPECT_NEAR(c.y, 1, 1e-12);
  EXPECT_NEAR(c.z, 2, 1e-12);
}

TEST(Gm3Vectors, ALineParallelToAPlaneIsError91) {
  const TGm3Plane z0{0, 0, 1, 0};
  TGm3Vec3 out{7, 7, 7};
  // The error byte is global, so it is cleared before the call and again at the end, lest the
  // expected error reach another test.
  ErrorByte = 0;
  Gm3LinePlanePoint(z0, {1, 2, 5}, {0, 0, 1}, out);
  EXPECT_EQ(ErrorByte, 0);
  EXPECT_NEAR(out.x, 1, 1e-12);
  EXPECT_NEAR(out.z, 0, 1e-12);
  // Preset again, so that the 7 found afterwards shows that the failing call wrote no point.
  out = {7, 7, 7};
  Gm3LinePlanePoint(z0, {1, 2, 5}, {1, 0, 0}, out);
  EXPECT_EQ(ErrorByte, err::gm3::LineParallelToPlane);
  EXPECT_EQ(out.x, 7);
  ErrorByte = 0;
}

TEST(Gm3Vectors, DistancesToLines) {
  const TGm3Line x{{0, 0, 0}, {1, 0, 0}, 0};
  // The offset across the line is (3, 4), hence 5; the 5 along x plays no part.
  EXPECT_NEAR(Gm3PointLineDistance(x, {5, 3, 4}), 5, 1e-12);
  // Close to the line the answer is still a distance, not its square.
  EXPECT_NEAR(Gm3PointLineDistance(x, {2, 1e-4, 0}), 1e-4, 1e-15);
  TGm3Vec3 foot;
  Gm3ProjectPointOnLine({3, 2, 1}, x, foot);
  EXPECT_EQ(foot.x, 3);
  EXPECT_EQ(foot.y, 0);
  const TGm3Line y{{0, 7, 5}, {0, 1, 0}, 0};
  double d, t;
  Gm3LineLineDistance(x, y, d, t);
  EXPECT_NEAR(d, 5, 1e-12);
  // The parameter belongs to the second line and counts from its own point: from y = 7 it takes -7
  // to come level with the x axis.
  EXPECT_NEAR(t, -7, 1e-12);
}

// A primitive record: the doubles, then the identity placement at `matrixAt`.
std::vector<uint8_t> Primitive(std::vector<double> values, int matrixAt, int size) {
  std::vector<uint8_t> r(static_cast<size_t>(size), 0);
  // The values must end before matrixAt, as the matrix is copied second and would overwrite them:
  // two doubles take 16 bytes and six take 48, the offsets used below.
  std::memcpy(r.data(), values.data(), values.size() * 8);
  TMat4 m;
  Mat4Identity(m);
  std::memcpy(r.data() + matrixAt, &m, sizeof m);
  return r;
}

TEST(Gm3Vectors, DistancesToPrimitives) {
  // Radius 2 and height 10: the point is 5 from the axis, hence 3 from the wall. At either end
  // height the answer is 1e20, so only heights strictly between count.
  const auto cyl = Primitive({2, 10}, 16, 145);
  EXPECT_NEAR(Gm3CylinderDistance(cyl.data(), {5, 0, 3}), 3, 1e-12);
  EXPECT_EQ(Gm3CylinderDistance(cyl.data(), {5, 0, 0}), 1e20);  // level with the base
  EXPECT_EQ(Gm3CylinderDistance(cyl.data(), {5, 0, 10}), 1e20);
  const auto tor = Primitive({5, 1}, 16, 145);
  // In the plane through the axis the point is (8 - 5, 4) from the centre of the tube, a distance
  // of 5, less the tube's radius of 1.
  EXPECT_NEAR(Gm3TorusDistance(tor.data(), {0, 8, 4}), 4, 1e-12);
  const auto cone = Primitive({4, 2, 6, 2, 0.5, 0}, 48, 177);
  // Radius 4 at the base, 2 at the top, height 6. The first point is 3 outside the base rim and 4
  // below it, hence 5; the second is straight above the top's edge by 4. The third is beside the
  // wall, where the radius is 3: a gap of 2, times 0.5, gives 1.
  EXPECT_NEAR(Gm3ConeDistance(cone.data(), {7, 0, -4}), 5, 1e-12);
  EXPECT_NEAR(Gm3ConeDistance(cone.data(), {2, 0, 10}), 4, 1e-12);
  EXPECT_NEAR(Gm3ConeDistance(cone.data(), {5, 0, 3}), (5 - 4 + 2 * 3.0 / 6) * 0.5, 1e-12);
}

TEST(Gm3Vectors, QuadraticRoots) {
  double t1, t2;
  // The coefficients come with the constant first: 4 + 2t = 0 is linear, and its one root fills
  // both results.
  ASSERT_TRUE(Gm3SolveQuadratic(t1, t2, 4, 2, 0));
  EXPECT_EQ(t1, -2);
  EXPECT_EQ(t2, -2);
  // With neither t nor its square present there is nothing to solve, so the answer is false.
  EXPECT_FALSE(Gm3QuadraticRoots(t1, t2, 4, 0, 0));
  ASSERT_TRUE(Gm3QuadraticRoots(t1, t2, -6, 1, 1));  // t^2 + t - 6
  // The greater root comes first.
  EXPECT_EQ(t1, 2);
  EXPECT_EQ(t2, -3);
  EXPECT_FALSE(Gm3QuadraticRoots(t1, t2, 1, 0, 1));
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

TEST(Gm3Vectors, RowVectorsGoThroughTheMatrixOrBecomeItsRows) {
  TMat4 m{};
  m[0][1] = 1, m[1][0] = -1, m[2][2] = 1, m[3][3] = 1;  // a quarter turn about z
  m[3][0] = 5;
  TGm3Vec3 p{1, 0, 0}, rows[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 2}};
  // With true the rows are multiplied like directions, while p also takes the translation: (1, 0,
  // 0) turns to (0, 1, 0) and moves on to (5, 1, 0).
  Gm3TransformByMatrix(m, p, rows, true);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 1);
  EXPECT_EQ(rows[0].y, 1);  // directions turn, without the translation
  EXPECT_EQ(rows[1].x, -1);
  EXPECT_EQ(rows[2].z, 2);
  // With false the rows are replaced by those of the matrix. Had they been multiplied once more,
  // rows[1] would be (0, -1, 0) and not (-1, 0, 0).
  Gm3TransformByMatrix(m, p, rows, false);
  EXPECT_EQ(rows[1].x, -1);
  EXPECT_EQ(rows[1].y, 0);
  EXPECT_EQ(rows[0].y, 1);
}

TEST(Gm3Vectors, PairListsWalkBothWays) {
  double a[4], b[4];
  for (int k = 0; k < 3; ++k) {
    double x[4] = {double(k), 0, 0, 0}, y[4] = {0, double(k) + 1, 0, 0};
    // The second argument picks the action: 0 adds a pair, 1 reads and 2 frees the list. When
    // adding, the third is 0 for the first pair, 2 for the last and 1 between; when reading, 0
    // starts the walk and 1 goes on.
    Gm3PairLists(1, 0, k == 0 ? 0 : (k == 2 ? 2 : 1), x, y);
  }
  Gm3PairLists(1, 1, 0, a, b);
  EXPECT_EQ(a[0], 0);
  Gm3PairLists(1, 1, 1, a, b);
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(b[1], 2);
  Gm3.WalkReversed = 1;
  Gm3PairLists(1, 1, 0, a, b);  // from the tail, the second vector negated
  EXPECT_EQ(a[0], 2);
  EXPECT_EQ(b[1], -3);
  Gm3PairLists(1, 1, 1, a, b);
  EXPECT_EQ(a[0], 1);
  // The direction is a global, so it is put back before anything else walks a list.
  Gm3.WalkReversed = 0;
  Gm3PairLists(1, 2, 0, a, b);
  // A marker that no stored pair holds, to show that reading the freed list writes nothing.
  a[0] = 7;
  Gm3PairLists(1, 1, 0, a, b);  // freed: nothing comes
  EXPECT_EQ(a[0], 7);
}

}  // namespace
}  // namespace kv::test
