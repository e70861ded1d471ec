// MATR and PL/PLS: matrices from sequences, products, mirrors and plane systems; planes and
// plane systems from every kind of operand, their modifiers and their errors.
#include <cmath>

#include "core/view3d.h"
#include "geometry/gm3/gm3_matrices.h"
#include "geometry/gm3/gm3_planes.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"

namespace kv::test {
namespace {

using namespace gm3word;
// These are the codes of the statement words themselves, passed as op; references inside the
// operands use the names from gm3word.
constexpr int kMatr = 106, kPl = 122, kPls = 151;

void ExpectPoint(const TGm3Vec3& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-12);
  EXPECT_NEAR(p.y, y, 1e-12);
  EXPECT_NEAR(p.z, z, 1e-12);
}

// The plane is Ax + By + Cz + D = 0. Each coefficient is compared by itself, so the same plane
// with all its signs turned would fail.
void ExpectPlane(const TGm3Plane& p, double a, double b, double c, double d) {
  EXPECT_NEAR(p.A, a, 1e-12);
  EXPECT_NEAR(p.B, b, 1e-12);
  EXPECT_NEAR(p.C, c, 1e-12);
  EXPECT_NEAR(p.D, d, 1e-12);
}

using Gm3Matrices = Gm3Fixture;

TEST_F(Gm3Matrices, SequencesApplyTheirItemsInOrder) {
  ASSERT_EQ(Gm3Statement(kMatr, 1, {W(Rot), W(Z), W(A, 90), W(Trans, 1), Gm3Num(0), Gm3Num(0)}), 0);
  // The rotation takes (1, 0, 0) to (0, 1, 0) and the translation then gives (1, 1, 0). In the
  // other order the point would go to (2, 0, 0) and end at (0, 2, 0).
  ExpectPoint(Apply(GetMatrix(1), {1, 0, 0}), 1, 1, 0);
  // After a base: MATR m, ROT Z A 90, TRANS 1, 0, 0 is M_m R T.
  ASSERT_EQ(Gm3Statement(kMatr, 2, {W(Trans, 0), Gm3Num(0), Gm3Num(5)}), 0);
  ASSERT_EQ(Gm3Statement(kMatr, 3, {W(Matr, 2), W(Rot), W(Z), W(A, 90), W(Trans, 1), Gm3Num(0), Gm3Num(0)}), 0);
  // The base acts first: (1, 0, 0) rises to (1, 0, 5), turns to (0, 1, 5) and moves to (1, 1, 5).
  ExpectPoint(Apply(GetMatrix(3), {1, 0, 0}), 1, 1, 5);
  // A rotation about X and one about Y, counter-clockwise about the positive axis.
  ASSERT_EQ(Gm3Statement(kMatr, 4, {W(Rot), W(X), W(A, 90)}), 0);
  ExpectPoint(Apply(GetMatrix(4), {0, 1, 0}), 0, 0, 1);
  ASSERT_EQ(Gm3Statement(kMatr, 4, {W(Rot), W(Y), W(A, 90)}), 0);
  ExpectPoint(Apply(GetMatrix(4), {0, 0, 1}), 1, 0, 0);
}

TEST_F(Gm3Matrices, ProductsMirrorsAndLines) {
  Gm3Statement(kMatr, 1, {W(Trans, 1), Gm3Num(0), Gm3Num(0)});
  Gm3Statement(kMatr, 2, {W(Rot), W(Z), W(A, 90)});
  // MATR m, MATR k is M_k M_m: k acts first.
  ASSERT_EQ(Gm3Statement(kMatr, 3, {W(Matr, 2), W(Matr, 1)}), 0);
  // The translation moves the origin to (1, 0, 0) and the rotation turns that to (0, 1, 0). With
  // the rotation first the result would be (1, 0, 0).
  ExpectPoint(Apply(GetMatrix(3), {0, 0, 0}), 0, 1, 0);
  ASSERT_EQ(Gm3Statement(kPl, 1, {W(XY)}), 0);
  ASSERT_EQ(Gm3Statement(kMatr, 4, {W(Symmetry), W(PL, 1)}), 0);
  ExpectPoint(Apply(GetMatrix(4), {1, 2, 3}), 1, 2, -3);
  PutPoint(1, 1, 0, 0);
  PutPoint(2, 1, 0, 5);
  // The axis runs from the first point to the second, here upwards at x = 1, and the turn is
  // counter-clockwise about that direction, so the order of the points matters.
  ASSERT_EQ(Gm3Statement(kMatr, 5, {W(P3D, 1), W(P3D, 2), W(A, 90)}), 0);
  // Measured from the axis, (2, 0, 0) is (1, 0, 0). It turns to (0, 1, 0), and adding the axis
  // point back gives (1, 1, 0).
  ExpectPoint(Apply(GetMatrix(5), {2, 0, 0}), 1, 1, 0);
  PutLine(1, {1, 0, 0}, {0, 0, 1});
  ASSERT_EQ(Gm3Statement(kMatr, 6, {W(L3D, 1), W(A, 90)}), 0);
  ExpectPoint(Apply(GetMatrix(6), {2, 0, 0}), 1, 1, 0);
}

TEST_F(Gm3Matrices, RefusedForms) {
  TMat4 half{};
  Mat4Identity(half);
  half[3][3] = 0.5;
  // The matrix goes straight into the store, since a statement is not needed to make one with such
  // a corner entry. Number 9 also leaves 8 unwritten although it lies below the count.
  Gm3PutObject(gm3kind::Matrix, 9, &half);
  PutPoint(1, 1, 1, 1);
  // An initializer_list does not own its cells. Initializing the rows in braces keeps their arrays
  // alive as long as cases itself; a list assigned to a row later would be left pointing at a dead
  // array.
  const struct {
    double Target;
    std::initializer_list<TCell> Operands;
    int Error;
  } cases[] = {
      {1, {W(Matr, 9), W(Rot), W(Z), W(A, 10)}, 2},   // m[3][3] is not 1
      {1, {W(Matr, 8), W(Rot), W(Z), W(A, 10)}, 2},   // no such matrix
      {1, {W(Rot), W(A, 10)}, 6},                     // no axis
      {1, {W(Rot), W(Z), Gm3Num(10)}, 7},                // no A
      {1, {W(Trans, 1), W(X), Gm3Num(0)}, 5},            // not a number
      {1, {W(P3D, 1), W(P3D, 1), W(A, 30)}, 73},      // the same point twice
      {1, {W(P3D, 0), W(P3D, 1), W(A, 30)}, 86},
      {1, {W(P3D, 1), W(P3D, 7), W(A, 30)}, 87},
      {1, {W(Symmetry), W(P3D, 1)}, 13},
      {1, {W(Symmetry), W(PL, 4)}, 32},
      {1, {W(PLS, 300)}, 32},
      {1, {W(XY)}, 3},
      {0, {W(Rot), W(Z), W(A, 10)}, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(Gm3Statement(kMatr, c.Target, c.Operands), c.Error);
  // The count is the highest number written, not the number of matrices, so the one matrix stored
  // under 9 makes it 9.
  EXPECT_EQ(Gm3ObjectCount(gm3kind::Matrix), 9);
}

using Gm3Planes = Gm3Fixture;

TEST_F(Gm3Planes, CoordinateNumberAndAngleForms) {
  ASSERT_EQ(Gm3Statement(kPl, 1, {W(XY)}), 0);
  ExpectPlane(GetPlane(1), 0, 0, 1, 0);
  // Three plain numbers give the foot of the perpendicular from the origin. The normal along (0,
  // 0, -5) would be (0, 0, -1) with D = -5; the sign rule turns both.
  ASSERT_EQ(Gm3Statement(kPl, 2, {Gm3Num(0), Gm3Num(0), Gm3Num(-5)}), 0);
  ExpectPlane(GetPlane(2), 0, 0, 1, 5);  // z = -5, sign rule
  ASSERT_EQ(Gm3Statement(kPl, 3, {W(X, 2), W(Y, 2), W(Z, 2)}), 0);
  const double k = 1 / std::sqrt(3.0);
  // The intercepts 2, 2, 2 mean x + y + z = 2; dividing by the root of 3 makes the normal a unit
  // vector and D = -2k.
  ExpectPlane(GetPlane(3), k, k, k, -2 * k);
  ASSERT_EQ(Gm3Statement(kPl, 4, {W(A, 90), W(A, 0), W(R, 1)}), 0);
  // An angle of 90 acts as 89.999. The cosine is then about 1.7e-5 instead of 0, far above the
  // tolerance, so the test tells the two apart.
  const double a = 89.999 * M_PI / 180;
  ExpectPlane(GetPlane(4), std::cos(a), std::sin(a), 0, -1);
  // Nine numbers are three points: the origin, (1, 0, 0) and (0, 1, 0). The cross product of the
  // two edges is +z.
  ASSERT_EQ(Gm3Statement(kPl, 5, {Gm3Num(0), Gm3Num(0), Gm3Num(0), Gm3Num(1), Gm3Num(0), Gm3Num(0), Gm3Num(0), Gm3Num(1), Gm3Num(0)}), 0);
  ExpectPlane(GetPlane(5), 0, 0, 1, 0);
}

TEST_F(Gm3Planes, PlaneSystemsCarryTheirFrame) {
  ASSERT_EQ(Gm3Statement(kPls, 1, {W(XZ)}), 0);
  TGm3PlaneSystem ps{};
  Gm3GetObject(gm3kind::PlaneSystem, 1, &ps);
  ExpectPlane(ps.Plane, 0, 1, 0, 0);
  TMat4 m;
  Gm3ObjectMatrix(1, m, true);
  ExpectPoint({m[0][0], m[0][1], m[0][2]}, 1, 0, 0);
  // The in-plane axes are x and z, whose cross product is -y, while the stored normal is +y. The
  // normal therefore cannot be derived from rows 0 and 1 in that order.
  ExpectPoint({m[1][0], m[1][1], m[1][2]}, 0, 0, 1);
  // TRANS moves the origin along the normal; MATR carries the frame and sets its rows.
  ASSERT_EQ(Gm3Statement(kPls, 2, {W(PLS, 1), W(Trans, 3)}), 0);
  Gm3ObjectMatrix(2, m, true);
  // Row 3 holds the origin, which moves from 0 to 3 along the normal (0, 1, 0).
  ExpectPoint({m[3][0], m[3][1], m[3][2]}, 0, 3, 0);
  Gm3Statement(kMatr, 1, {W(Rot), W(Z), W(A, 90)});
  ASSERT_EQ(Gm3Statement(kPls, 3, {W(PLS, 1), W(Matr, 1)}), 0);
  Gm3GetObject(gm3kind::PlaneSystem, 3, &ps);
  EXPECT_EQ(ps.RowsSet, 1);
  // The quarter turn about z carries the normal (0, 1, 0) to (-1, 0, 0). It stays negative: the
  // sign rule seen for number operands is not applied to a carried frame.
  ExpectPlane(ps.Plane, -1, 0, 0, 0);
  // A plane system from the view: its axes are the screen's, at right angles to the normal;
  // the view turned to find them is turned back.
  View3DSetAngles(30, 40);
  // State and matrix are saved before the statement and compared exactly afterwards, so a view
  // that is merely close to the old one fails.
  View3DState before;
  View3DGetState(before);
  const TMat4 matrix = View3DMatrix;
  ASSERT_EQ(Gm3Statement(kPls, 4, {Gm3Num(0), Gm3Num(0), Gm3Num(4)}), 0);
  EXPECT_TRUE(View3DSameState(before));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(View3DMatrix[i / 4][i % 4], matrix[i / 4][i % 4]) << i;
  Gm3ObjectMatrix(4, m, true);
  // The normal may face either way along z, so its size alone is checked.
  EXPECT_NEAR(std::fabs(m[2][2]), 1, 1e-9);
  ExpectPoint({m[3][0], m[3][1], m[3][2]}, 0, 0, 4);
  View3DReset();
}

TEST_F(Gm3Planes, ReferencesAndModifiers) {
  Gm3Statement(kPl, 1, {W(XY)});
  ASSERT_EQ(Gm3Statement(kPl, 2, {W(PL, 1)}), 0);
  EXPECT_EQ(Gm3ObjectCount(gm3kind::Plane), 1);  // a reference alone writes nothing
  ASSERT_EQ(Gm3Statement(kPl, 2, {W(PL, 1), W(Trans, 3)}), 0);
  ExpectPlane(GetPlane(2), 0, 0, 1, -3);
  Gm3Statement(kMatr, 1, {W(Trans, 0), Gm3Num(0), Gm3Num(2)});
  ASSERT_EQ(Gm3Statement(kPl, 3, {W(XY), W(Matr, 1)}), 0);
  // The translation lifts z = 0 to z = 2, hence D = -2.
  ExpectPlane(GetPlane(3), 0, 0, 1, -2);
  EXPECT_EQ(Gm3Statement(kPl, 4, {W(XY), W(Matr, 0)}), 2);
  // XY already fixes the plane, so an X operand after it is refused.
  EXPECT_EQ(Gm3Statement(kPl, 4, {W(XY), W(X, 1)}), 73);
}

TEST_F(Gm3Planes, PointsLinesAndPlanes) {
  PutPoint(1, 0, 0, 1e-4);  // 1e-4 off the x axis
  PutPoint(2, 0, 0, 1);
  PutPoint(3, 1, 0, 0);
  PutPoint(4, 0, 0, 0);
  PutLine(1, {0, 0, 0}, {1, 0, 0});
  PutLine(2, {0, 0, 3}, {0, 1, 0});
  PutLine(3, {0, 0, 3}, {1, 0, 0});
  // The point-line form accepts the point 1e-4 away, PERPEN refuses it.
  ASSERT_EQ(Gm3Statement(kPl, 1, {W(P3D, 1), W(L3D, 1)}), 0);
  // The line's direction (1, 0, 0) crossed with the offset (0, 0, 1e-4) is (0, -1e-4, 0), which
  // becomes -1 in y once it has unit length.
  ExpectPlane(GetPlane(1), 0, -1, 0, 0);
  EXPECT_EQ(Gm3Statement(kPl, 2, {W(Perpen), W(L3D, 1), W(P3D, 1)}), 104);
  ASSERT_EQ(Gm3Statement(kPl, 2, {W(Perpen), W(L3D, 1), W(P3D, 2)}), 0);
  ExpectPlane(GetPlane(2), 1, 0, 0, 0);
  ASSERT_EQ(Gm3Statement(kPl, 3, {W(P3D, 3), W(P3D, 2)}), 0);  // through p, normal along q
  // The position vector of point 2, (0, 0, 1), serves as the normal, and point 3 at (1, 0, 0) puts
  // the plane at z = 0.
  ExpectPlane(GetPlane(3), 0, 0, 1, 0);
  ASSERT_EQ(Gm3Statement(kPl, 4, {W(Parall), W(L3D, 1), W(P3D, 2)}), 0);
  // The normal runs from the line to the point, and the plane passes through the point at z = 1,
  // so D = -1.
  ExpectPlane(GetPlane(4), 0, 0, 1, -1);
  ASSERT_EQ(Gm3Statement(kPls, 5, {W(L3D, 1), W(L3D, 2)}), 0);  // skew: through l, parallel to m
  TGm3PlaneSystem ps{};
  Gm3GetObject(gm3kind::PlaneSystem, 5, &ps);
  // The directions x and y give the normal z. D = 0 shows that the plane holds the first line;
  // through the second, at z = 3, it would be -3.
  ExpectPlane(ps.Plane, 0, 0, 1, 0);
  ASSERT_EQ(Gm3Statement(kPl, 6, {W(L3D, 1), W(L3D, 3)}), 0);  // parallel lines
  // Parallel directions have no cross product to use, so the normal comes from x crossed with the
  // offset (0, 0, 3) between the lines, which is -y.
  ExpectPlane(GetPlane(6), 0, -1, 0, 0);
  Gm3Statement(kPl, 7, {W(XY)});
  Gm3Statement(kPl, 8, {W(YZ)});
  ASSERT_EQ(Gm3Statement(kPl, 9, {W(Perpen), W(PL, 7), W(PL, 8), W(P3D, 2)}), 0);
  // The new normal is at right angles to both given normals: (0, 0, 1) crossed with (1, 0, 0) is
  // (0, 1, 0).
  ExpectPlane(GetPlane(9), 0, 1, 0, 0);
  ASSERT_EQ(Gm3Statement(kPls, 10, {W(Perpen), W(PL, 7), W(L3D, 1)}), 0);
  ExpectPlane(GetPlane(10), 0, 1, 0, 0);  // a plane, also in PLS
}

TEST_F(Gm3Planes, ErrorsOfTheForms) {
  PutPoint(1, 0, 0, 0);
  PutPoint(2, 1, 1, 1);
  PutLine(1, {0, 0, 0}, {1, 0, 0});
  PutLine(2, {5, 0, 0}, {-1, 0, 0});
  // Plane 7 is the one plane defined here: naming it twice gives parallel normals, while 8 and 9
  // are missing.
  Gm3Statement(kPl, 7, {W(XY)});
  const struct {
    int Op;
    double Target;
    std::initializer_list<TCell> Operands;
    int Error;
  } cases[] = {
      {kPl, 1, {Gm3Num(0), Gm3Num(0), Gm3Num(0)}, 41},
      {kPl, 1, {Gm3Num(0), Gm3Num(0), Gm3Num(0), Gm3Num(1), Gm3Num(1), Gm3Num(1), Gm3Num(2), Gm3Num(2), Gm3Num(2)}, 42},
      {kPl, 1, {Gm3Num(1), Gm3Num(2)}, 29},
      {kPl, 1, {W(X, 1), W(Z, 1), W(Z, 1)}, 75},
      {kPl, 1, {W(X, 1), W(Y, 1), W(X, 1)}, 76},
      {kPl, 1, {W(A, 1), W(R, 1)}, 30},
      {kPl, 1, {W(A, 1), W(A, 1), W(A, 1)}, 31},
      {kPl, 1, {W(P3D, 2), W(P3D, 1)}, 41},
      {kPl, 1, {W(P3D, 9)}, 87},
      {kPl, 1, {W(P3D, -1)}, 87},
      {kPl, 1, {W(P3D, 1), W(L3D, 1)}, 104},
      {kPl, 1, {W(Parall), W(P3D, 2), W(L3D, 1)}, 73},
      {kPl, 1, {W(L3D, 1), W(P3D, 2)}, 73},
      {kPl, 1, {W(L3D, 1), W(L3D, 2)}, 103},
      {kPl, 1, {W(L3D, 0), W(L3D, 2)}, 86},
      {kPl, 1, {W(Perpen), W(PL, 7), W(PL, 7), W(P3D, 2)}, 42},
      {kPl, 1, {W(Perpen), W(PL, 7), W(PL, 8), W(P3D, 2)}, 32},
      {kPl, 1, {W(PL, 9)}, 32},
      {kPl, 0, {W(XY)}, 28},
  };
  for (const auto& c : cases) EXPECT_EQ(Gm3Statement(c.Op, c.Target, c.Operands), c.Error);
  EXPECT_EQ(Gm3ObjectCount(gm3kind::Plane), 7);
}

}  // namespace
}  // namespace kv::test
