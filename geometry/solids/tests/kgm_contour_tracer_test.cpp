// The contour tracer steps along lines and arcs with its direction and path length; the
// cleaner drops elements of no length; INTERS lists the crossings into a set.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/solids/model/contour_crossings.h"
#include "geometry/solids/model/contour_walkers.h"
#include "geometry/solids/tests/kgm_test_contours.h"
#include "runtime/io/gps_file.h"

namespace kv::test {
namespace {

class KgmContourTracerTest : public ::testing::Test {
 protected:
  void SetUp() override { GpsCreateStore(); }
  void TearDown() override { GpsCloseStore(); }
};

TEST_F(KgmContourTracerTest, ASquareTakesOneStepASideAndMeasuresItsPerimeter) {
  const auto k = WriteContour(Square(0, 0, 4));
  TKgmContourTracer t;
  t.Init(k[0], k[1], 0.01);
  t.MeasureLength = true;
  std::vector<std::array<double, 2>> points{{t.X, t.Y}};
  int steps = 0;
  while (!t.Done && steps < 10) {
    t.Step();
    points.push_back({t.X, t.Y});
    ++steps;
  }
  EXPECT_EQ(steps, 4);
  EXPECT_DOUBLE_EQ(t.Length, 16);
  EXPECT_DOUBLE_EQ(points[1][0], 4);
  EXPECT_DOUBLE_EQ(points[1][1], 0);
  EXPECT_DOUBLE_EQ(points[4][0], 0);
  EXPECT_DOUBLE_EQ(points[4][1], 0);
}

TEST_F(KgmContourTracerTest, AFullCircleInStepsOfTheChordTolerance) {
  // One closed arc of radius 10 counter-clockwise, then the clockwise one.
  for (double r : {10.0, -10.0}) {
    GpsWritePos = GpsHighWater;
    const int32_t first = GpsWritePos;
    GpsWriteElement(TGpsElement{static_cast<int16_t>(r > 0 ? 3 : -3), 0, 10, 0, 0, 0, r}, GpsWritePos);
    GpsWriteElement(TGpsElement{1, 0, 10, 0, 0, 0, 0}, GpsWritePos);
    TKgmContourTracer t;
    t.Init(first, first + 1, 0.1);
    t.MeasureLength = true;
    const double step = 2 * std::acos(1 - 0.1 / 10);
    const int count = static_cast<int>(std::trunc(2 * std::numbers::pi / step));
    int steps = 0;
    while (!t.Done && steps < 1000) {
      t.Step();
      ++steps;
      if (!t.Done) {
        EXPECT_NEAR(std::hypot(t.X, t.Y), 10, 1e-9);
        // The direction runs along the circle the way the arc goes.
        EXPECT_NEAR(t.DX * t.X + t.DY * t.Y, (r > 0 ? 10 : -10), 1e-9);
      }
    }
    EXPECT_EQ(steps, count + 1) << r;
    EXPECT_NEAR(t.Length, 2 * std::numbers::pi * 10, 1e-9) << r;
    EXPECT_NEAR(KgmContourLength(first, first + 1), 2 * std::numbers::pi * 10, 1e-9);
  }
}

TEST_F(KgmContourTracerTest, TheCleanerDropsElementsOfNoLengthOnly) {
  TPoly p = Square(0, 0, 4);
  const auto plain = WriteContour(p);
  int32_t first = plain[0], last = plain[1];
  KgmCleanContour(first, last);
  EXPECT_EQ(first, plain[0]);
  EXPECT_EQ(last, plain[1]);
  // The same square with its corner (4, 0) given twice: a record of no length.
  std::vector<TGpsElement> records;
  for (int32_t i = plain[0]; i <= plain[1]; ++i) {
    TGpsElement e{};
    GpsReadElement(e, i);
    records.push_back(e);
    if (i == plain[0] + 1) records.push_back(e);
  }
  GpsWritePos = GpsHighWater;
  first = GpsWritePos;
  for (const TGpsElement& e : records) GpsWriteElement(e, GpsWritePos);
  last = GpsWritePos - 1;
  const double area = KgmContourArea(first, last);
  KgmCleanContour(first, last);
  EXPECT_EQ(last - first, 4);
  EXPECT_DOUBLE_EQ(KgmContourArea(first, last), area);
  EXPECT_EQ(KgmContourLineCrossings(first, last, 0, 1, -2).size(), 2u);
}

}  // namespace
}  // namespace kv::test
