// AS and SOLID as the translator lays them on the bus: face chains of primitives with their
// caps, point-grid and plane-region faces, copies, joins and MATR transforms; and the mass
// statements over those bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_vectors.h"
#include "geometry/gm3/statements/gm3_solid_faces.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_surface_hooks.h"
#include "geometry/gm3/surfaces/gm3_surface_types.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"
#include "runtime/vm/operand_bus.h"
#include "tests/support/statement_bus.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

using namespace gm3word;

// The tests build bodies by running statements, then check them in two ways: by reading the stored
// face chain back, or by running a mass statement and reading its number from the bus or its point
// from the object store. Points 1 to 3 are the shared geometry, and the tests use points 8 and 9
// to receive moments, so those numbers must not be reused for geometry.
class Gm3SolidStatements : public Gm3Fixture {
 protected:
  void SetUp() override {
    Gm3InstallSurfaceCacheHooks();
    Gm3InstallStatements();
    Gm3Fixture::SetUp();
    // Points 1 and 2 are the axis of the cylinders, so their height is 2 and their base lies in z
    // = 0. Point 3 is the centre of the spheres, away from the origin and off that axis.
    PutPoint(1, 0, 0, 0);
    PutPoint(2, 0, 0, 2);
    PutPoint(3, 1, 2, 3);
  }
  static std::vector<TGm3Face> Chain(bool as, int n) {
    std::vector<TGm3Face> f;
    // gtest's ASSERT macros need a function returning void. A failed read is therefore only
    // recorded here, and the caller goes on with whatever is in f.
    EXPECT_TRUE(Gm3ReadFaceChain(as, n, f));
    return f;
  }
  // VOLUME or AREA of SOLID n: the number left in the statement's cell.
  static double Mass(int op, int n) {
    EXPECT_EQ(Gm3Words(op, {W(Solid, n)}), 0);
    // The bus is shared by all statements, so the number has to be fetched before the next one is
    // placed.
    return OperandBus.Cells[1].Number();
  }
  static TGm3Vec3 PointOf(int n) {
    TGm3Vec3 p{};
    Gm3GetObject(gm3kind::Point, static_cast<uint16_t>(n), &p);
    return p;
  }
  // Plane system n through origin o with axes along x and y (right-handed normal x cross y).
  static void PutSystem(int n, TGm3Vec3 o, TGm3Vec3 x, TGm3Vec3 y) {
    TGm3PlaneSystem s{};
    // The frame is built from the origin and the tips of the two axes. The normal is their cross
    // product and is not scaled, so x and y must be perpendicular unit vectors for a unit normal.
    // With o = (0, 0, 2), x = (1, 0, 0), y = (0, 1, 0) the normal is (0, 0, 1) and D is -2, the
    // plane z = 2. Exchanging x and y turns the normal round.
    const TGm3Vec3 pts[3] = {o, {o.x + x.x, o.y + x.y, o.z + x.z}, {o.x + y.x, o.y + y.y, o.z + y.z}};
    Gm3FrameFromPoints(pts, s.Frame);
    const double nx = x.y * y.z - x.z * y.y, ny = x.z * y.x - x.x * y.z, nz = x.x * y.y - x.y * y.x;
    s.Plane = {nx, ny, nz, -(nx * o.x + ny * o.y + nz * o.z)};
    Gm3PutObject(gm3kind::PlaneSystem, static_cast<uint16_t>(n), &s);
  }
  // The square [0, side]^2 as a contour; its first and last records.
  static std::pair<int32_t, int32_t> Square(double side) {
    const int32_t first = GpsWritePos;
    // The last line returns to the start point, because a body needs a closed profile: TRANS
    // refuses an open one with 73.
    const int32_t last = Write(first, {Start(0, 0), Line(side, 0), Line(side, side), Line(0, side), Line(0, 0)});
    return {first, last};
  }
};

TEST_F(Gm3SolidStatements, SolidOfACylinderIsItsSurfaceAndTwoCaps) {
  ASSERT_EQ(Gm3Statement(Cyl, 1, {W(P3D, 1), W(P3D, 2), Gm3Num(1)}), 0);
  ASSERT_EQ(Gm3Statement(As, 4, {W(Cyl, 1)}), 0);
  const auto as = Chain(true, 4);
  ASSERT_EQ(as.size(), 1u);
  // The unary plus hands gtest a promoted copy. Its comparisons take references, which cannot bind
  // to a packed field, and a byte would be printed as a character.
  EXPECT_EQ(+as[0].Type, gm3surface::Cylinder);
  EXPECT_EQ(+as[0].Number, 1);
  EXPECT_EQ(+as[0].Whole, 1);

  // Unlike AS, which refers to CYL 1 itself, SOLID stores a copy under the next free number, here
  // 2, and closes the open ends with caps.
  ASSERT_EQ(Gm3Statement(Solid, 1, {W(Cyl, 1), W(M, 0.01)}), 0);
  const auto s = Chain(false, 1);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(+s[0].Type, gm3surface::Cylinder);
  EXPECT_EQ(+s[0].Number, 2);  // the primitive's copy
  EXPECT_EQ(+s[1].Type, gm3surface::BoundedPlane);
  EXPECT_EQ(+s[1].Reversed, 1);
  EXPECT_EQ(+s[1].Whole, 0);
  EXPECT_EQ(+s[2].Reversed, 0);
  EXPECT_NE(+s[1].Cells, +s[2].Cells);  // copied, not shared
  EXPECT_NE(+s[1].Number, +s[2].Number);
  // The caps have no step of their own: theirs is twice the finer of the two steps of the
  // cylinder's side.
  EXPECT_DOUBLE_EQ(+s[1].StepU, 2 * std::min(+s[0].StepU, +s[0].StepV));
  // The caps lie in the planes z = 0 and z = 2, their normals away from the body.
  TGm3BoundedPlane top{};
  Gm3GetObject(gm3kind::BoundedPlane, static_cast<uint16_t>(s[2].Number), &top);
  EXPECT_NEAR(+top.System.Plane.C, 1, 1e-12);
  EXPECT_NEAR(+top.System.Plane.D, -2, 1e-12);
  TGm3BoundedPlane bottom{};
  Gm3GetObject(gm3kind::BoundedPlane, static_cast<uint16_t>(s[1].Number), &bottom);
  EXPECT_NEAR(+bottom.System.Plane.C, -1, 1e-12);
}

TEST_F(Gm3SolidStatements, RedefinitionTakesNewSlotsAndErrorsStoreNothing) {
  ASSERT_EQ(Gm3Statement(Sphere, 1, {W(P3D, 3), Gm3Num(2)}), 0);
  ASSERT_EQ(Gm3Statement(Solid, 1, {W(Sphere, 1)}), 0);
  const uint16_t before = Gm3Counters.SolidSlots;
  ASSERT_EQ(Gm3Statement(Solid, 1, {W(Sphere, 1)}), 0);
  // A sphere is closed and needs no caps, so its body is one face and takes one slot. The
  // redefinition does not go back to the slot of the old body.
  EXPECT_EQ(+Gm3Counters.SolidSlots, before + 1);
  const struct {
    int Op;
    std::vector<TCell> Cells;
    int Error;
  } cases[] = {
      {Solid, {Gm3Num(0), W(Semicolon), W(Sphere, 1)}, 1},
      {Solid, {Gm3Num(2), W(Semicolon), W(Sphere, 9)}, 87},  // no such primitive
      {Solid, {Gm3Num(2), W(Semicolon), W(P3D, 1)}, 3},
      {Solid, {Gm3Num(2), W(Semicolon), W(As, 1)}, 73},       // an AS in a SOLID join
      {Solid, {Gm3Num(2), W(Semicolon), W(Solid, 7)}, 73},    // a missing body
      {As, {Gm3Num(2), W(Semicolon), W(SS, 5)}, 87},          // no such surface
      {As, {Gm3Num(2), W(Semicolon), W(K, 1), V(1), V(5), V(0)}, 73},  // no plane system
  };
  for (const auto& c : cases) {
    // The counter is read again for each case, so a case that wrongly takes a slot fails alone and
    // does not upset the ones after it.
    const uint16_t slots = Gm3Counters.SolidSlots;
    EXPECT_EQ(Gm3Words(c.Op, c.Cells), +c.Error) << c.Error;
    EXPECT_EQ(+Gm3Counters.SolidSlots, slots) << c.Error;
  }
  // A full slot counter refuses the body whole.
  Gm3Counters.SolidSlots = kGm3LastFaceSlot - 1;
  ASSERT_EQ(Gm3Statement(Cyl, 1, {W(P3D, 1), W(P3D, 2), Gm3Num(1)}), 0);
  // Counted after CYL 1 is stored, so a difference could only come from the copy that SOLID makes.
  // The body needs three slots, more than are left, and the refusal must not leave that copy
  // behind.
  const int32_t cylinders = Gm3ObjectCount(gm3kind::Cylinder);
  EXPECT_EQ(Gm3Statement(Solid, 3, {W(Cyl, 1)}), 87);
  EXPECT_EQ(Gm3ObjectCount(gm3kind::Cylinder), cylinders);
  EXPECT_EQ(+Gm3Counters.SolidSlots, kGm3LastFaceSlot - 1);
}

TEST_F(Gm3SolidStatements, PlaneRegionStepsFollowTheContourBox) {
  PutSystem(1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t first = GpsWritePos;
  const int32_t last = Write(first, {Start(0, 0), Line(10, 0), Line(10, 4), Line(0, 4), Line(0, 0)});
  // A contour takes four cells: K, its first and last record, and a further value that is 0 here.
  // The plane system that places it follows.
  const std::vector<TCell> k{W(K, 1), V(first), V(last), V(0), W(PLS, 1)};
  ASSERT_EQ(Gm3Statement(As, 1, k), 0);
  EXPECT_DOUBLE_EQ(Chain(true, 1)[0].StepU, 0.2);
  EXPECT_DOUBLE_EQ(Chain(true, 1)[0].StepV, 0.2);
  auto withStep = k;
  withStep.push_back(Gm3Num(2));
  ASSERT_EQ(Gm3Statement(As, 1, withStep), 0);
  const TGm3Face f = Chain(true, 1)[0];
  // The step in the statement is a length, stored as a share of the contour's box in each
  // direction: 2 along the side of 10 gives 0.2, along the side of 4 gives 0.5.
  EXPECT_DOUBLE_EQ(+f.StepU, 2.0 / 10);
  EXPECT_DOUBLE_EQ(+f.StepV, 2.0 / 4);
  EXPECT_EQ(+f.Whole, 0);
  TGm3BoundedPlane plane{};
  Gm3GetObject(gm3kind::BoundedPlane, static_cast<uint16_t>(f.Number), &plane);
  EXPECT_EQ(+plane.XMax, 10);
  EXPECT_EQ(+plane.YMax, 4);
  withStep.push_back(Gm3Num(5));  // 5 / 4 is above 1
  // The second number is the step along v alone. Its share of 1.25 is not accepted, and v gets the
  // 0.2 of a statement without steps.
  ASSERT_EQ(Gm3Statement(As, 1, withStep), 0);
  EXPECT_DOUBLE_EQ(Chain(true, 1)[0].StepV, 0.2);
  EXPECT_EQ(Gm3Statement(As, 2, {W(K, 1), V(first), V(last), V(0), W(PLS, 9)}), 32);
}

TEST_F(Gm3SolidStatements, MatrCopyLeavesTheSourceAndInPlaceRewrites) {
  ASSERT_EQ(Gm3Statement(Cyl, 1, {W(P3D, 1), W(P3D, 2), Gm3Num(1)}), 0);
  ASSERT_EQ(Gm3Statement(Solid, 1, {W(Cyl, 1)}), 0);
  TMat4 shift{};
  Mat4Identity(shift);
  // Points are row vectors, so the translation stands in the fourth row: this one adds 5 to x.
  shift[3][0] = 5;
  Gm3PutObject(gm3kind::Matrix, 1, &shift);
  const double v1 = Mass(Volume, 1);
  ASSERT_EQ(Gm3Statement(Solid, 2, {W(Solid, 1), W(Matr, 1)}), 0);
  EXPECT_NEAR(Mass(Volume, 2), v1, 1e-6 * v1);
  // Centre of 1 about x = 0, of 2 about x = 5: the first moments differ by 5 V.
  ASSERT_EQ(Gm3Words(Centre, {W(Solid, 1), W(P3D, 8)}), 0);
  ASSERT_EQ(Gm3Words(Centre, {W(Solid, 2), W(P3D, 9)}), 0);
  EXPECT_NEAR(PointOf(8).x, 0, 1e-4);
  // CENTRE stores the first moment, not divided by the volume. For a volume of about 2 pi moved by
  // 5, x is about 31.4 and not 5.
  EXPECT_NEAR(PointOf(9).x, 5 * v1, 1e-3);
  const uint16_t slots = Gm3Counters.SolidSlots;
  ASSERT_EQ(Gm3Statement(Solid, 1, {W(Solid, 1), W(Matr, 1)}), 0);
  EXPECT_EQ(+Gm3Counters.SolidSlots, slots);  // rewritten in its own slots
  ASSERT_EQ(Gm3Words(Centre, {W(Solid, 1), W(P3D, 8)}), 0);
  EXPECT_NEAR(PointOf(8).x, 5 * v1, 1e-3);
  // A matrix of zeros would collapse the body into nothing, so the transform is refused.
  TMat4 flat{};
  Gm3PutObject(gm3kind::Matrix, 2, &flat);
  EXPECT_EQ(Gm3Statement(Solid, 3, {W(Solid, 1), W(Matr, 2)}), 87);
}

TEST_F(Gm3SolidStatements, MassOfPrimitivesWithinTheirSampling) {
  PutPoint(4, 0, 0, 3);
  ASSERT_EQ(Gm3Statement(Cyl, 1, {W(P3D, 1), W(P3D, 2), Gm3Num(1)}), 0);
  ASSERT_EQ(Gm3Statement(Sphere, 1, {W(P3D, 3), Gm3Num(2)}), 0);
  ASSERT_EQ(Gm3Statement(Tor, 1, {W(P3D, 1), W(P3D, 2), Gm3Num(3), Gm3Num(1)}), 0);
  // The second point only gives the direction of the axis: it lies 3 from the centre, while the
  // expected volume and area come from the radius 1.5 alone.
  ASSERT_EQ(Gm3Statement(Hsp, 1, {W(P3D, 1), W(P3D, 4), Gm3Num(1.5)}), 0);
  ASSERT_EQ(Gm3Statement(Cn, 1, {W(P3D, 1), Gm3Num(2), W(P3D, 2), Gm3Num(1)}), 0);
  // The areas include the caps that SOLID adds. The cylinder has 2 pi for its caps and 4 pi for
  // its side; the hemisphere's 3 pi r^2 is the dome's 2 pi r^2 and the base's pi r^2; the cone
  // frustum has caps of radius 2 and 1 and a side of slant sqrt(5).
  const struct {
    int Word;
    double Volume, Area;
  } cases[] = {
      {Cyl, M_PI * 2, 2 * M_PI + 2 * M_PI * 2},
      {Sphere, 4.0 / 3 * M_PI * 8, 4 * M_PI * 4},
      {Tor, 2 * M_PI * M_PI * 3, 4 * M_PI * M_PI * 3},
      {Hsp, 2.0 / 3 * M_PI * 1.5 * 1.5 * 1.5, 3 * M_PI * 1.5 * 1.5},
      {Cn, M_PI * 2 / 3 * (4 + 2 + 1), M_PI * (4 + 1) + M_PI * 3 * std::hypot(1, 2)},
  };
  int n = 10;
  for (const auto& c : cases) {
    // Each primitive above has number 1 in its own kind, so the word alone selects it. The fine M
    // keeps the sampled faces within the 1 % allowed below.
    ASSERT_EQ(Gm3Statement(Solid, n, {W(c.Word, 1), W(M, 0.001)}), 0) << c.Word;
    EXPECT_NEAR(Mass(Volume, n), +c.Volume, 0.01 * c.Volume) << c.Word;
    EXPECT_NEAR(Mass(Area, n), +c.Area, 0.01 * c.Area) << c.Word;
    ++n;
  }
}

TEST_F(Gm3SolidStatements, CubeOfSideTwoFromJoinedPlaneRegions) {
  // Six faces, each system's normal pointing out of the cube [0, 2]^3.
  PutSystem(1, {0, 0, 0}, {0, 1, 0}, {1, 0, 0});  // z = 0, normal -z
  PutSystem(2, {0, 0, 2}, {1, 0, 0}, {0, 1, 0});  // z = 2, +z
  PutSystem(3, {0, 0, 0}, {1, 0, 0}, {0, 0, 1});  // y = 0, -y
  PutSystem(4, {0, 2, 0}, {0, 0, 1}, {1, 0, 0});  // y = 2, +y
  PutSystem(5, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});  // x = 0, -x
  PutSystem(6, {2, 0, 0}, {0, 1, 0}, {0, 0, 1});  // x = 2, +x
  const auto [first, last] = Square(2);
  std::vector<TCell> join;
  // One contour serves all six faces, as each system lays the same square of side 2 onto its own
  // side of the cube.
  for (int i = 1; i <= 6; ++i) {
    // A plane face's triangles run against its system's normal unless it is turned round.
    ASSERT_EQ(Gm3Statement(As, i, {W(K, 1), V(first), V(last), V(0), W(PLS, i), W(Rgt), Gm3Num(0.5)}), 0);
    join.push_back(W(As, i));
  }
  ASSERT_EQ(Gm3Statement(As, 7, join), 0);
  ASSERT_EQ(Chain(true, 7).size(), 6u);
  // A SOLID takes no AS reference; the sweep that closes a profile is not built, so the
  // joined faces become a SOLID directly.
  ASSERT_TRUE(Gm3StoreFaceChain(false, 1, Chain(true, 7)));
  EXPECT_NEAR(Mass(Volume, 1), 8, 1e-5);
  EXPECT_NEAR(Mass(Area, 1), 24, 1e-5);
  ASSERT_EQ(Gm3Words(Centre, {W(Solid, 1), W(P3D, 8)}), 0);
  const TGm3Vec3 c = PointOf(8);
  // The volume 8 times the centroid's coordinate 1.
  EXPECT_NEAR(+c.x, 8, 1e-9);
  EXPECT_NEAR(+c.y, 8, 1e-9);
  EXPECT_NEAR(+c.z, 8, 1e-9);
  ASSERT_EQ(Gm3Words(Inerc, {W(Solid, 1), W(P3D, 9)}), 0);
  const TGm3Vec3 i2 = PointOf(9);
  // INERC gives the integrals of x^2, y^2 and z^2, not moments about the axes: over this cube the
  // first is 2 * 2 * 2^3 / 3 = 32 / 3.
  EXPECT_NEAR(+i2.x, 32.0 / 3, 1e-9);
  EXPECT_NEAR(+i2.y, 32.0 / 3, 1e-9);
  EXPECT_NEAR(+i2.z, 32.0 / 3, 1e-9);
  EXPECT_EQ(Gm3Words(Centre, {W(Solid, 1), Gm3Num(3)}), 106);
  EXPECT_EQ(Gm3Words(Inerc, {W(Solid, 1), Gm3Num(3)}), 105);
  EXPECT_EQ(Gm3Words(Volume, {W(Solid, 2)}), 87);
}

TEST_F(Gm3SolidStatements, TransOfASquareIsTheCubeWithItsMoments) {
  const auto [first, last] = Square(2);
  const std::vector<TCell> k{W(K, 1), V(first), V(last), V(0)};
  // TRANS sweeps the profile along the vector from point 1 to point 2, here 2 up the z axis. No
  // plane system follows the contour, and the square is taken in z = 0.
  std::vector<TCell> trans{W(Trans), W(P3D, 1), W(P3D, 2)};
  trans.insert(trans.end(), k.begin(), k.end());
  ASSERT_EQ(Gm3Statement(Solid, 1, trans), 0);
  EXPECT_EQ(Chain(false, 1).size(), 6u);  // four sides and two caps
  EXPECT_NEAR(Mass(Volume, 1), 8, 1e-5);
  EXPECT_NEAR(Mass(Area, 1), 24, 1e-5);
  ASSERT_EQ(Gm3Words(Centre, {W(Solid, 1), W(P3D, 8)}), 0);
  const TGm3Vec3 c = PointOf(8);
  EXPECT_NEAR(+c.x, 8, 1e-6);
  EXPECT_NEAR(+c.y, 8, 1e-6);
  EXPECT_NEAR(+c.z, 8, 1e-6);
  ASSERT_EQ(Gm3Words(Inerc, {W(Solid, 1), W(P3D, 9)}), 0);
  const TGm3Vec3 i2 = PointOf(9);
  EXPECT_NEAR(+i2.x, 32.0 / 3, 1e-6);
  EXPECT_NEAR(+i2.y, 32.0 / 3, 1e-6);
  EXPECT_NEAR(+i2.z, 32.0 / 3, 1e-6);
  // A clockwise profile bounds the same body.
  const int32_t f2 = GpsWritePos;
  const int32_t l2 = Write(f2, {Start(0, 0), Line(0, 2), Line(2, 2), Line(2, 0), Line(0, 0)});
  ASSERT_EQ(Gm3Statement(Solid, 2, {W(Trans), W(P3D, 1), W(P3D, 2), W(K, 1), V(f2), V(l2), V(0)}), 0);
  EXPECT_NEAR(Mass(Volume, 2), 8, 1e-5);

  auto withAngle = trans;
  withAngle.push_back(W(A, 30));
  EXPECT_EQ(Gm3Statement(Solid, 3, withAngle), 73);
  // Both points of the axis are the same, so ROT has no direction to turn about.
  std::vector<TCell> same{W(Rot), W(P3D, 1), W(P3D, 1)};
  same.insert(same.end(), k.begin(), k.end());
  EXPECT_EQ(Gm3Statement(Solid, 3, same), 49);
  const int32_t f3 = GpsWritePos;
  const int32_t l3 = Write(f3, {Start(0, 0), Line(2, 0), Line(2, 2)});  // open
  EXPECT_EQ(Gm3Statement(Solid, 3, {W(Trans), W(P3D, 1), W(P3D, 2), W(K, 1), V(f3), V(l3), V(0)}), 73);
  // None of the refused statements above may have left a body 3. The record on the heap only gives
  // the read somewhere to write.
  EXPECT_FALSE(Gm3GetSolid(3, *std::make_unique<TGm3SolidRecord>()));
}

TEST_F(Gm3SolidStatements, ExportWritesTrianglesThatCloseTheVolume) {
  TempDir dir;
  ASSERT_EQ(Gm3Statement(Cyl, 1, {W(P3D, 1), W(P3D, 2), Gm3Num(1)}), 0);
  ASSERT_EQ(Gm3Statement(Solid, 1, {W(Cyl, 1), W(M, 0.01)}), 0);
  const double volume = Mass(Volume, 1);
  const std::string a = (dir / "A").string();
  // The file name is a string cell, so the statement is placed and dispatched by hand. ErrorByte
  // is cleared first, or an earlier error could be taken for this statement's.
  Gm3Place(Export, {MakeCell(Solid, 1), StrCell(a)});
  ErrorByte = 0;
  Gm3Dispatch();
  ASSERT_EQ(ErrorByte, 0);
  ASSERT_TRUE(std::filesystem::exists(dir / "B"));  // the caps' raster corners
  std::ifstream in(a, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A number with four decimals and the blank after it. A line is three corners of three such
  // numbers, with two more blanks between corners, ended by CR LF.
  const std::string n = R"(-?\d+\.\d{4} )";
  const std::regex line("(" + n + n + n + "  " + n + n + n + "  " + n + n + n + ")\r\n");
  double six = 0;
  size_t lines = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it) {
    std::istringstream row((*it)[1].str());
    double p[9];
    for (double& x : p) row >> x;
    const double ab[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]}, ac[3] = {p[6] - p[0], p[7] - p[1], p[8] - p[2]};
    // Adds six times the signed volume of the tetrahedron between the origin and the triangle, a .
    // (ab x ac). Over a closed surface with its corners ordered outward the parts sum to six times
    // the volume; a missing or reversed face would change the sum.
    six += p[0] * (ab[1] * ac[2] - ab[2] * ac[1]) + p[1] * (ab[2] * ac[0] - ab[0] * ac[2]) + p[2] * (ab[0] * ac[1] - ab[1] * ac[0]);
    ++lines;
  }
  ASSERT_GT(lines, 100u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(lines));  // every line has the form
  EXPECT_NEAR(six / 6, volume, 1e-3 * volume);  // four decimals lose a little
  // Names whose sibling would end in a dot or a separator, or run past 255, write nothing.
  for (const std::string bad : {(dir / "C-").string(), (dir / "C.").string(), (dir / "C\xff").string()}) {
    // The second file's name is the first with its last character raised by one, as A gives B.
    // Here "-" would give ".", "." would give "/", and the byte 255 has no successor.
    Gm3Place(Export, {MakeCell(Solid, 1), StrCell(bad)});
    ErrorByte = 0;
    Gm3Dispatch();
    EXPECT_EQ(ErrorByte, 85) << bad;
    EXPECT_FALSE(std::filesystem::exists(bad)) << bad;
  }
  Gm3Place(Export, {MakeCell(Solid, 1), StrCell((dir / "none" / "A").string())});
  ErrorByte = 0;
  Gm3Dispatch();
  EXPECT_EQ(ErrorByte, 85);
  Gm3Place(Export, {MakeCell(Solid, 1), MakeCell(tag::Number, 2)});
  ErrorByte = 0;
  Gm3Dispatch();
  EXPECT_EQ(ErrorByte, 83);
  // ErrorByte is global, so the error of the last refusal is not left for the next test.
  ErrorByte = 0;
}

TEST_F(Gm3SolidStatements, InertiaAboutALineIsTheSumOfTheOtherTwoAxes) {
  ASSERT_EQ(Gm3Statement(Cyl, 1, {W(P3D, 1), W(P3D, 2), Gm3Num(1)}), 0);
  ASSERT_EQ(Gm3Statement(Solid, 1, {W(Cyl, 1), W(M, 0.001)}), 0);
  ASSERT_EQ(Gm3Words(Inerc, {W(Solid, 1), W(P3D, 9)}), 0);
  const TGm3Vec3 i = PointOf(9);
  // The cylinder's own axis: the integral of x^2 + y^2, pi r^4 h / 2.
  EXPECT_NEAR(i.x + i.y, M_PI, 0.01 * M_PI);
  EXPECT_EQ(Gm3Words(Inerc, {W(Solid, 1), W(L3D, 1), Gm3Num(0)}), 79);  // no variable for the result
}

}  // namespace
}  // namespace kv::test
