#include "graphics/arc_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/bitmap.h"

namespace kv {
namespace {

TEST(ArcGeometry, ArcStepAndItsLimits) {
  EXPECT_NEAR(static_cast<double>(ArcAngleStep(100, 1)), 2 * std::acos(0.99), 1e-12);
  EXPECT_NEAR(static_cast<double>(ArcAngleStep(100, 1)), 0.2831, 1e-4);
  // A quarter circle of radius 100 takes 6 chords.
  EXPECT_EQ(std::lround(std::ceil(M_PI / 2 / static_cast<double>(ArcAngleStep(100, 1)))), 6);
  EXPECT_EQ(ArcAngleStep(-100, -1), ArcAngleStep(100, 1));
  EXPECT_EQ(ArcAngleStep(100, 0.00005), 0);
  EXPECT_EQ(ArcAngleStep(0.5, 1), -1);
  EXPECT_NEAR(static_cast<double>(ArcAngleStep(1, 1)), M_PI / 2, 1e-12);  // c = 0
}

TEST(ArcGeometry, CurveFlatnessOfHalfCircleAndCoincidentEnds) {
  TExtPoint m;
  EXPECT_NEAR(static_cast<double>(CurveFlatness({5, 0}, {-5, 0}, m, 0, 0, 5, 1e-9)), 5, 1e-12);
  EXPECT_NEAR(static_cast<double>(m.x), 0, 1e-12);
  EXPECT_NEAR(static_cast<double>(m.y), 5, 1e-12);
  // Coincident ends: the point opposite and the whole diameter.
  EXPECT_NEAR(static_cast<double>(CurveFlatness({3, 4}, {3, 4}, m, 0, 0, 5, 1e-6)), 10, 1e-12);
  EXPECT_NEAR(static_cast<double>(m.x), -3, 1e-12);
  EXPECT_NEAR(static_cast<double>(m.y), -4, 1e-12);
  // A quarter arc of radius 10: height r - r*cos(45 degrees).
  // The arc runs clockwise from b to a: (0, 10) to (10, 0) is the short quarter...
  EXPECT_NEAR(static_cast<double>(CurveFlatness({10, 0}, {0, 10}, m, 0, 0, 10, 1e-9)), 10 - 10 * std::sqrt(0.5),
              1e-9);
  EXPECT_NEAR(static_cast<double>(m.x), 10 * std::sqrt(0.5), 1e-9);
  // ... and the other way round the three quarters through the far side.
  EXPECT_NEAR(static_cast<double>(CurveFlatness({0, 10}, {10, 0}, m, 0, 0, 10, 1e-9)), 10 + 10 * std::sqrt(0.5),
              1e-9);
  EXPECT_NEAR(static_cast<double>(m.x), -10 * std::sqrt(0.5), 1e-9);
}

TEST(ArcGeometry, CrossingsOfCirclesAndLines) {
  TExtPoint q[2];
  ASSERT_EQ(CircleLineCrossing(q, 0, 0, 1, 0, 1, 0, 1e-9), 2);
  EXPECT_NEAR(static_cast<double>(q[0].x), -1, 1e-12);
  EXPECT_NEAR(static_cast<double>(q[1].x), 1, 1e-12);
  EXPECT_EQ(CircleLineCrossing(q, 0, 0, 1, 0, 1, -2, 1e-9), 0);
  ASSERT_EQ(CircleLineCrossing(q, 0, 0, 1, 0, 1, -1, 1e-9), 1);
  EXPECT_NEAR(static_cast<double>(q[0].y), 1, 1e-12);

  EXPECT_EQ(CircleCircleCrossing(q, 0, 0, 1, 0, 0, 2, 1e-9), -1);
  EXPECT_EQ(CircleCircleCrossing(q, 0, 0, 1, 5, 0, 1, 1e-9), 0);
  EXPECT_EQ(CircleCircleCrossing(q, 0, 0, 5, 0.5, 0, 1, 1e-9), 0);  // one inside the other
  ASSERT_EQ(CircleCircleCrossing(q, 0, 0, 5, 8, 0, 5, 1e-9), 2);
  // From the first centre towards the second, Q0 is on the left.
  EXPECT_NEAR(static_cast<double>(q[0].x), 4, 1e-9);
  EXPECT_NEAR(static_cast<double>(q[0].y), 3, 1e-9);
  EXPECT_NEAR(static_cast<double>(q[1].y), -3, 1e-9);

  TDoublePoint p[2];
  EXPECT_EQ(CircleAxisLineCrossing(p, 0, 1, -3, 0, 0, 5), 2);
  EXPECT_NEAR(p[0].x, -4, 1e-12);
  EXPECT_NEAR(p[1].x, 4, 1e-12);
  EXPECT_EQ(CircleAxisLineCrossing(p, 0, 1, -5, 0, 0, 5), 1);
  EXPECT_EQ(CircleAxisLineCrossing(p, 0, 1, -6, 0, 0, 5), 0);
}

TEST(ArcGeometry, PixelAngleAndSideTest) {
  EXPECT_EQ(PixelAngle(0, 0, 0, 0), 0);
  EXPECT_NEAR(static_cast<double>(PixelAngle(-1, 0, 0, 0)), M_PI, 1e-12);
  EXPECT_NEAR(static_cast<double>(PixelAngle(0, 1, 0, 0)), M_PI / 2, 1e-12);
  EXPECT_NEAR(static_cast<double>(PixelAngle(0, -1, 0, 0)), -M_PI / 2, 1e-12);
  EXPECT_NEAR(static_cast<double>(PixelAngle(-1, -1, 0, 0)), 5 * M_PI / 4, 1e-12);
  // Not strictly left of (0,0)->(1,0) with y up.
  EXPECT_TRUE(ChordSideTest(1, {0, 0}, {1, 0}, {0.5, -1}, 0.0001));
  EXPECT_FALSE(ChordSideTest(1, {0, 0}, {1, 0}, {0.5, 1}, 0.0001));
  EXPECT_TRUE(ChordSideTest(-1, {0, 0}, {1, 0}, {0.5, 1}, 0.0001));
  EXPECT_TRUE(ChordSideTest(1, {0, 0}, {1, 0}, {1, 0.00001}, 0.0001));  // coincides with p2
}

TEST(ArcGeometry, CuttingAPixelCircleToARectangle) {
  TCutArray cuts;
  EXPECT_FALSE(GdiClipCircleToRect({0, 0, 100, 100}, 50, 50, cuts, 10));    // wholly inside
  EXPECT_FALSE(GdiClipCircleToRect({0, 0, 100, 100}, 500, 50, cuts, 10));   // box misses
  // Crossing only the top edge twice: the inner arc is the one piece.
  ASSERT_TRUE(GdiClipCircleToRect({0, 0, 100, 100}, 50, -5, cuts, 20));
  ASSERT_EQ(cuts.size(), 1u);
  const TCutPiece& p = cuts[0];
  EXPECT_EQ(p.startY, 0);
  EXPECT_EQ(p.endY, 0);
  EXPECT_LT(p.startAngle, p.endAngle);
  EXPECT_NEAR((p.startAngle + p.endAngle) / 2, M_PI / 2, 1e-9);  // through the lowest point
  // Two crossings on one pixel give no piece.
  EXPECT_FALSE(GdiClipCircleToRect({0, 0, 100, 100}, 50, -20, cuts, 20));

  // Drawn pieces stay within a pixel of the circle.
  platform::TBitmap b(101, 101);
  b.Canvas().Pen().color = 0xFF;
  DrawCutArcs(nullptr, &b.Canvas(), 50, -5, 20, cuts.empty() ? TCutArray{p} : cuts);
  int drawn = 0;
  for (int y = 0; y < 101; ++y)
    for (int x = 0; x < 101; ++x)
      if (b.Pixel(x, y) == 0xFF) {
        ++drawn;
        EXPECT_NEAR(std::hypot(x - 50, y + 5), 20, 2.0);  // a chord's sagitta plus rounding
      }
  EXPECT_GT(drawn, 20);
}

TEST(ArcGeometry, PaletteWrapsAtSixteen) {
  EXPECT_EQ(KgrPaletteColor(12), 0x0000FFu);
  EXPECT_EQ(KgrPaletteColor(28), 0x0000FFu);
  EXPECT_EQ(KgrPaletteColor(9), 0xFF0000u);
  EXPECT_EQ(KgrPaletteColor(7), 0xC0C0C0u);
}

}  // namespace
}  // namespace kv
