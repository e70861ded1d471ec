// SURFAREA of a surface grid as the statement reads it from the bus: the faceted area of a
// cylinder's grid, and the errors of a missing surface and of an access cache with no free slot.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"
#include "geometry/gm3/surfaces/gm3_surface_hooks.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"

namespace kv::test {
namespace {

using namespace gm3word;

class Gm3SurfAreaStatement : public Gm3Fixture {
 protected:
  void SetUp() override {
    Gm3InstallSurfaceCacheHooks();
    Gm3InstallStatements();
    Gm3Fixture::SetUp();
    PutPoint(1, 0, 0, 0);
    PutPoint(2, 0, 0, 10);
    ASSERT_EQ(Gm3Statement(Cyl, 1, {W(P3D, 1), W(P3D, 2), Gm3Num(5)}), 0);
    for (int n : {3, 4, 5}) ASSERT_EQ(Gm3Statement(SS, n, {W(Cyl, 1), W(M, 0.01), W(Step, 2.5)}), 0);
  }
};

TEST_F(Gm3SurfAreaStatement, CylinderGridAreaLiesJustInsideTheCylinder) {
  ASSERT_EQ(Gm3Words(Surfarea, {W(SS, 3)}), 0);
  const double area = OperandBus.Cells[1].Number(), exact = 2 * std::numbers::pi * 5 * 10;
  // The facets are chords of the circle: a little less than the exact area, within 1 %.
  EXPECT_LT(area, exact);
  EXPECT_GT(area, 0.99 * exact);
  EXPECT_EQ(Gm3SurfaceOpenCount, 0);  // the surface is closed again
}

TEST_F(Gm3SurfAreaStatement, MissingSurfaceAndFullCache) {
  EXPECT_EQ(Gm3Words(Surfarea, {W(SS, 9)}), 35);
  EXPECT_EQ(Gm3Words(Surfarea, {W(SS, 251)}), 35);
  ASSERT_TRUE(Gm3SurfaceOpen(4));
  ASSERT_TRUE(Gm3SurfaceOpen(5));
  OperandBus.Cells[1].Tag = 0;
  EXPECT_EQ(Gm3Words(Surfarea, {W(SS, 3)}), 54);
  EXPECT_NE(OperandBus.Cells[1].Tag, tag::Number);  // no value is left
  Gm3SurfaceClose(4);
  Gm3SurfaceClose(5);
  EXPECT_EQ(Gm3Words(Surfarea, {W(SS, 3)}), 0);
}

TEST_F(Gm3SurfAreaStatement, OtherOperandsAndMissingPointsOrLines) {
  EXPECT_EQ(Gm3Words(Surfarea, {W(M, 1)}), 34);
  EXPECT_EQ(Gm3Words(Surfarea, {W(P3D, 1), W(P3D, 2), W(P3D, 7)}), 87);
  EXPECT_EQ(Gm3Words(Surfarea, {W(P3D, 1), W(P3D, 0), W(P3D, 2)}), 86);
  EXPECT_EQ(Gm3Words(Surfarea, {W(L3D, 3), W(L3D, 4)}), 87);
  EXPECT_EQ(Gm3Words(Surfarea, {W(CC, 0)}), 86);
  EXPECT_EQ(Gm3Words(Surfarea, {W(CC, 5)}), 87);
  // Coincident points make no angle: 0.
  ASSERT_EQ(Gm3Words(Surfarea, {W(P3D, 1), W(P3D, 1), W(P3D, 2)}), 0);
  EXPECT_EQ(OperandBus.Cells[1].Number(), 0);
}

}  // namespace
}  // namespace kv::test
