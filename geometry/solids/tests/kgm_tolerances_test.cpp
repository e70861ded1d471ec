// TOLPROC's settings and the walkers that divide arcs and contours by them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/solids/kgm_module.h"
#include "geometry/solids/model/contour_walkers.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/statements/kgm_tolproc.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/operand_bus.h"

namespace kv::test {
namespace {

class KgmTolerances : public ::testing::Test {
 protected:
  void SetUp() override {
    KgmResetTolerances();
    KgmPendingError = 0;
  }
  void TearDown() override {
    KgmResetTolerances();
    KgmPendingError = 0;
  }
  // TOLPROC with the given cells after the statement word at cell 1.
  void Tolproc(std::vector<std::pair<int16_t, double>> cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
      OperandBus.Cells[2 + i].Tag = cells[i].first;
      OperandBus.Cells[2 + i].SetNumber(cells[i].second);
    }
    KgmTolprocStatement(1, static_cast<int32_t>(1 + cells.size()));
  }
};

TEST_F(KgmTolerances, PercentagesGiveCircleSegments) {
  const double cases[][2] = {{0.005, 20}, {0.5, 23}, {1, 16}, {2, 12}, {5, 8}, {7.18, 6}, {50, 6}};
  for (const auto& c : cases) {
    KgmCircleSegments = 0;
    KgmAbsoluteTolerance = true;
    Tolproc({{tag::Number, c[0]}});
    EXPECT_EQ(KgmCircleSegments, c[1]) << c[0];
    EXPECT_FALSE(KgmAbsoluteTolerance);
    EXPECT_EQ(KgmPendingError, 0);
  }
}

TEST_F(KgmTolerances, OffIsAnAbsoluteChordOfAtLeastAHundredth) {
  Tolproc({{tag::Number, 0.001}, {41, 0}});
  EXPECT_TRUE(KgmAbsoluteTolerance);
  EXPECT_EQ(KgmChordTolerance, 0.01);
  Tolproc({{41, 0}, {8, 0.3}});
  EXPECT_EQ(KgmChordTolerance, 0.3);
  // OFF alone keeps the chord it had.
  Tolproc({{41, 0}});
  EXPECT_EQ(KgmChordTolerance, 0.3);
  // Without OFF only the mode changes.
  Tolproc({});
  EXPECT_FALSE(KgmAbsoluteTolerance);
  EXPECT_EQ(KgmCircleSegments, 20);
}

TEST_F(KgmTolerances, AnotherOperandIsErrorTwoAndChangesNothing) {
  Tolproc({{tag::Number, 5}, {tag::String, 0}, {41, 0}});
  EXPECT_EQ(KgmPendingError, 2);
  EXPECT_FALSE(KgmAbsoluteTolerance);
  EXPECT_EQ(KgmCircleSegments, 20);
}

int InnerPoints(double r, double startAngle, double endAngle) {
  TKgmArcWalker w;
  w.Init(r, std::cos(endAngle) * std::fabs(r), std::sin(endAngle) * std::fabs(r), std::cos(startAngle) * std::fabs(r),
         std::sin(startAngle) * std::fabs(r), 0, 0);
  int n = 0;
  double x, y;
  while (!w.Done && n < 1000) {
    w.Next(x, y);
    ++n;
    EXPECT_NEAR(std::hypot(x, y), std::fabs(r), 1e-9);
  }
  return n;
}

TEST_F(KgmTolerances, ArcWalkerCounts) {
  const double pi = std::numbers::pi;
  // Relative: 20 segments of a full circle, a quarter has 5 steps (4 inner points + the end).
  EXPECT_EQ(InnerPoints(1, 0, 0), 20);
  EXPECT_EQ(InnerPoints(1, 0.1, 0.1 + pi / 2), 5);
  EXPECT_EQ(InnerPoints(-1, 0.1 + pi / 2, 0.1), 5);
  // Shorter than a step: its end once.
  EXPECT_EQ(InnerPoints(1, 0, 0.1), 1);
  // Absolute: a chord tolerance above the radius takes pi/3, giving 6 steps a circle.
  KgmAbsoluteTolerance = true;
  KgmChordTolerance = 2.5;
  EXPECT_EQ(InnerPoints(2, 0, 2.0), 1);  // 2 / (2pi/6); with 2pi/7 it would be 2
  KgmChordTolerance = 0.01;
  const double n = std::trunc(2 * pi / KgmArcCos((10 - 0.01) / 10.01)) + 1;  // 100
  EXPECT_EQ(InnerPoints(10, 0, 1.0), static_cast<int>(std::trunc(1.0 / (2 * pi / n))));
}

TEST_F(KgmTolerances, ContourWalkerGivesTheShortArcsEndTwice) {
  GpsCreateStore();
  // A line from (0,0) to (10,0), an arc of 0.1 rad about (10,1), a line back to (0,0) and
  // the record there that ends the contour.
  const double a = 0.1;
  const double ex = 10 + std::sin(a), ey = 1 - std::cos(a);
  TGpsElement line1{2, 0, 0, 0, 0, 1, 0};
  TGpsElement arc{3, 0, 10, 0, 10, 1, 1};
  TGpsElement line2{2, 0, ex, ey, 0, 0, 0};
  GpsWriteElement(line1, 1);
  GpsWriteElement(arc, 2);
  GpsWriteElement(line2, 3);
  TGpsElement back{2, 0, 0, 0, 0, 0, 0};
  GpsWriteElement(back, 4);
  TKgmContourWalker w;
  w.Init(1, 4);
  std::vector<std::array<double, 3>> pts;
  double x, y;
  bool onArc;
  while (!w.Done && pts.size() < 100) {
    w.Step(x, y, onArc);
    pts.push_back({x, y, onArc ? 1.0 : 0.0});
  }
  ASSERT_EQ(pts.size(), 4u);
  EXPECT_EQ(pts[1][0], 10);
  EXPECT_EQ(pts[2][2], 1);
  EXPECT_NEAR(pts[2][0], ex, 1e-12);
  EXPECT_NEAR(pts[2][1], ey, 1e-12);
  EXPECT_EQ(pts[3][0], ex);
  EXPECT_EQ(pts[3][2], 0);
  EXPECT_NEAR(KgmContourLength(1, 4), 10 + a + std::hypot(ex, ey), 1e-9);
  GpsCloseStore();
}

}  // namespace
}  // namespace kv::test
