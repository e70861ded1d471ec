// The working contour adapted to a tool with a cutting angle: an arc left where its tangent
// reaches the tool's angle, the line of that angle run on to the contour's end (also when it
// is parallel to the end's vertical), and a contour the tool can follow left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/error_byte.h"
#include "geometry/nc/tps_offset_contour.h"
#include "geometry/nc/tps_state.h"

namespace kv {
namespace {

// Along +x, a quarter circle up to a wall x = 20 and up the wall to (20, 30).
std::vector<TGpsElement> ArcToWall() {
  return {{2, 0, 0, 0, 0, -1, 0}, {3, 0, 10, 0, 10, 10, 10}, {2, 0, 20, 10, -1, 0, 20}, {1, 0, 20, 30, 0, 0, 0}};
}

std::vector<TGpsElement> Adapted(double degrees, int side) {
  TpsResetState();
  TTpsState& s = Tps();
  s.ToolRadius.Set(0);
  s.ToolAngle.Set(degrees * std::numbers::pi / 180);
  s.WorkingContour = ArcToWall();
  ErrorByte = 0;
  TpsToolAngleAdapt(side, 1, 0);
  EXPECT_EQ(ErrorByte, 0);
  return s.WorkingContour;
}

TEST(TpsToolAngle, TheArcEndsWhereItsTangentHasTheToolsAngle) {
  const std::vector<TGpsElement> w = Adapted(45, 1);
  ASSERT_EQ(w.size(), 4u);
  const double t = 10 * std::sqrt(0.5);
  // The line of 45° from the arc's point at -45° about its centre, met again on the vertical
  // through the contour's end.
  EXPECT_EQ(w[1].Kind, 3);
  EXPECT_EQ(w[2].Kind, -2);
  EXPECT_NEAR(w[2].X, 10 + t, 1e-6);
  EXPECT_NEAR(w[2].Y, 10 - t, 1e-6);
  EXPECT_NEAR(w[2].P1 * w[2].X + w[2].P2 * w[2].Y + w[2].P3, 0, 1e-6);
  EXPECT_EQ(std::abs(w[3].Kind), 1);
  EXPECT_NEAR(w[3].X, 20, 1e-6);
  EXPECT_NEAR(w[3].Y, 10 - t + (20 - 10 - t), 1e-6);
}

TEST(TpsToolAngle, AVerticalToolLineEndsAtTheContoursEnd) {
  // The line x = 20 is parallel to the end's vertical: the end keeps its own point.
  const std::vector<TGpsElement> w = Adapted(90, 1);
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[2].Kind, -2);
  EXPECT_NEAR(w[2].X, 20, 1e-6);
  EXPECT_NEAR(w[2].Y, 10, 1e-6);
  EXPECT_NEAR(w[3].X, 20, 1e-9);
  EXPECT_NEAR(w[3].Y, 30, 1e-9);
  for (const TGpsElement& e : w) EXPECT_TRUE(std::isfinite(e.X) && std::isfinite(e.Y));
}

TEST(TpsToolAngle, TheOtherSideLeavesTheContour) {
  const std::vector<TGpsElement> before = ArcToWall(), w = Adapted(45, -1);
  ASSERT_EQ(w.size(), before.size());
  for (size_t i = 0; i < w.size(); ++i) {
    EXPECT_EQ(w[i].Kind, before[i].Kind) << i;
    EXPECT_DOUBLE_EQ(w[i].X, before[i].X) << i;
    EXPECT_DOUBLE_EQ(w[i].Y, before[i].Y) << i;
  }
}

}  // namespace
}  // namespace kv
