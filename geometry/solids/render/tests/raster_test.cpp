/*
 * Checks the triangle rasters, from the edge and gradient arithmetic up to whole flat, patterned,
 * Gouraud and perspective triangles. A scene holds the setup, view, intensity table and span
 * state; a target fixture adds a new depth buffer and the sink that receives the spans. Tests of
 * coverage log the spans and compare pixels. Tests of hiding draw two rasters through one target
 * into one picture, so that both meet the same depth buffer.
 */
#include "geometry/solids/render/raster.h"

#include <gtest/gtest.h>

#include <map>

#include "render_fixture.h"

namespace kv {
namespace {

using test::TRenderScene;
using test::TRenderTargetFixture;
using test::TSpanLog;

// Holds x, y, depth and, for Gouraud shading, a level; values left out of the braces are zero.
struct V {
  std::int16_t a[5];
};

// Each call makes its own depth buffer, so triangles drawn by separate calls cannot hide each
// other, even in one scene.
std::set<std::pair<int, int>> DrawFlat(TRenderScene& scene, V p1, V p2, V p3, std::uint8_t colour = 4) {
  TSpanLog log;
  TRenderTargetFixture f(scene, log);
  TKgmFlatRaster raster(f.target, colour);
  raster.Level = 100;
  raster.SetTriangle(p1.a, p2.a, p3.a);
  raster.Draw();
  return log.Pixels();
}

// Only the outermost columns of a row survive, so a gap inside a row does not show here.
std::map<int, std::pair<int, int>> RowsOf(const std::set<std::pair<int, int>>& pixels) {
  std::map<int, std::pair<int, int>> rows;
  for (auto [x, y] : pixels) {
    auto it = rows.find(y);
    if (it == rows.end()) rows[y] = {x, x};
    else it->second = {std::min(it->second.first, x), std::max(it->second.second, x)};
  }
  return rows;
}

TEST(EdgeStepper, SevenAcrossTwoDownStepsThreeThenFour) {
  TKgmEdgeStepper e{};
  // The arguments are y1, x1, x2, y2, as the horizontal case 5, 0, 9, 5 below shows. Seven columns
  // over two rows give 3 with remainder 1, and the remainder is paid on the second row: 0, 3, 7.
  KgmEdgeInit(e, 0, 0, 7, 2);
  EXPECT_EQ(+e.Step, 3);
  KgmEdgeStep(e);
  EXPECT_EQ(+e.X, 3);
  EXPECT_FALSE(e.Done);
  KgmEdgeStep(e);
  EXPECT_EQ(+e.X, 7);
  EXPECT_TRUE(e.Done);
  KgmEdgeInit(e, 5, 0, 9, 5);
  EXPECT_TRUE(e.Done);  // horizontal
  KgmEdgeInit(e, 4, 7, 0, 2);  // given bottom first: the signs flip
  EXPECT_EQ(+e.Step, 3);
}

TEST(Gradient, IsThePlaneThroughTheVerticesAndOverflowIsFlat) {
  TKgmGradient g{};
  // a = 2x + 3y + 10 through (0,0), (4,0), (0,4): numerators as the raster makes them.
  const double den = 4.0 * 4 - 0;
  // The init divides and negates: -32 / 16 gives the slope 2 and -48 / 16 the slope 3, both kept
  // in units of 1/65536.
  KgmGradientInit(g, -(8.0 * 4 - 0), -(4.0 * 12 - 0), den, 0, 0, 10);
  EXPECT_EQ(+g.DADX, 2 * 65536);
  EXPECT_EQ(+g.DADY, 3 * 65536);
  KgmGradientMoveTo(g, 3, 5);
  EXPECT_EQ(KgmFixedToInt(g.Value), 10 + 6 + 15);
  // The x slope is far too large for fixed point. Both slopes then become zero, even the y slope,
  // which would have fitted.
  KgmGradientInit(g, -1e12, -1, 1, 0, 0, 7);
  EXPECT_EQ(+g.DADX, 0);
  EXPECT_EQ(+g.DADY, 0);
}

TEST(FlatRaster, FlatBottomAndFlatTopTrianglesEndOnTheirLastRow) {
  TRenderScene scene;
  const auto bottom = RowsOf(DrawFlat(scene, {{10, 2, 500}}, {{20, 12, 500}}, {{0, 12, 500}}));
  ASSERT_FALSE(bottom.empty());
  // The apex row is walked but has no width of its own (right columns are open).
  EXPECT_EQ(bottom.begin()->first, 3);
  EXPECT_EQ(bottom.rbegin()->first, 12);
  // The base runs from 0 to 20, and its right end is left out.
  EXPECT_EQ(bottom.at(12), std::make_pair(0, 19));
  const auto top = RowsOf(DrawFlat(scene, {{0, 3, 500}}, {{20, 3, 500}}, {{10, 13, 500}}));
  ASSERT_FALSE(top.empty());
  EXPECT_EQ(top.begin()->first, 3);
  EXPECT_EQ(top.rbegin()->first, 12);
  EXPECT_EQ(top.at(3), std::make_pair(0, 19));
}

TEST(FlatRaster, ZeroAreaAndOffWindowTrianglesDrawNothing) {
  TRenderScene scene;
  EXPECT_TRUE(DrawFlat(scene, {{0, 5, 500}}, {{20, 5, 500}}, {{9, 5, 500}}).empty());
  EXPECT_TRUE(DrawFlat(scene, {{0, 0, 500}}, {{10, 10, 500}}, {{20, 20, 500}}).empty());
  // Begins at column 70, to the right of the window's last column 63.
  EXPECT_TRUE(DrawFlat(scene, {{70, 0, 500}}, {{90, 0, 500}}, {{80, 10, 500}}).empty());
  // Depth 0 never passes the test against a fresh buffer.
  EXPECT_TRUE(DrawFlat(scene, {{0, 0, 0}}, {{20, 0, 0}}, {{0, 20, 0}}).empty());
}

TEST(FlatRaster, TwoHalvesOfARectangleCoverItOnceWithoutGaps) {
  TRenderScene scene;
  // The halves share the diagonal from (4,4) to (30,20). A pixel on it must belong to exactly one
  // of them.
  const auto a = DrawFlat(scene, {{4, 4, 500}}, {{30, 4, 500}}, {{30, 20, 500}});
  const auto b = DrawFlat(scene, {{4, 4, 500}}, {{30, 20, 500}}, {{4, 20, 500}});
  std::set<std::pair<int, int>> both;
  for (const auto& p : a) {
    EXPECT_FALSE(b.count(p)) << p.first << "," << p.second;
    both.insert(p);
  }
  both.insert(b.begin(), b.end());
  const auto rows = RowsOf(both);
  ASSERT_EQ(rows.size(), 17u);
  for (const auto& [y, span] : rows) {
    EXPECT_EQ(span, std::make_pair(4, 29)) << y;
  }
  // Rows 4 to 20 are 17 and columns 4 to 29 are 26, 442 pixels in all. This count catches the gaps
  // that the row extents cannot show.
  EXPECT_EQ(both.size(), 17u * 26u);
}

TEST(FlatRaster, ColumnsAtOrLeftOfMinXAreNotDrawn) {
  TRenderScene scene;
  // MinX itself is excluded: with 5 the first column drawn is 6.
  scene.view.MinX = 5;
  const auto rows = RowsOf(DrawFlat(scene, {{0, 0, 500}}, {{20, 0, 500}}, {{0, 10, 500}}));
  for (const auto& [y, span] : rows) EXPECT_GE(span.first, 6);
  EXPECT_EQ(rows.at(0).first, 6);
}

TEST(FlatRaster, NearerTriangleHidesTheFartherDrawnAfterIt) {
  TRenderScene scene;
  TKgmPixelBuffer picture(64, 48, 0);
  TRenderTargetFixture f(scene, picture);
  TKgmFlatRaster near(f.target, 12), far(f.target, 10);
  near.Level = far.Level = 124;
  // The greater depth is the nearer one. The triangles end at x + y = 20 and x + y = 45, so (6,6)
  // lies in both and (20,10) only in the second.
  const V n1{{0, 0, 2000}}, n2{{20, 0, 2000}}, n3{{0, 20, 2000}};
  const V f1{{5, 5, 1000}}, f2{{40, 5, 1000}}, f3{{5, 40, 1000}};
  near.SetTriangle(n1.a, n2.a, n3.a);
  near.Draw();
  far.SetTriangle(f1.a, f2.a, f3.a);
  far.Draw();
  const std::uint32_t red = picture.Pixel(1, 1), green = picture.Pixel(30, 6);
  EXPECT_NE(red, 0u);
  EXPECT_NE(green, 0u);
  EXPECT_NE(red, green);
  EXPECT_EQ(picture.Pixel(6, 6), red);     // both cover it: the nearer stays
  EXPECT_EQ(picture.Pixel(20, 10), green);  // only the farther
  EXPECT_EQ(f.depth.DepthAt(6, 6), 2000);
  EXPECT_EQ(f.depth.DepthAt(20, 10), 1000);
}

TEST(PatternedRaster, PatternThreePhaseTwoDrawsEvenColumnsOfEvenRows) {
  TRenderScene scene;
  scene.state.DitherPhase = 1;  // the raster takes the next phase, 2
  // The high digit of 0x34 is the pattern, the low one the colour. Rows 2, 4 and so on to 28 hold
  // 14, 13 and so on to 1 even columns, 105 pixels together, just over the bound below.
  const auto pixels = DrawFlat(scene, {{1, 1, 500}}, {{30, 1, 500}}, {{1, 30, 500}}, 0x34);
  ASSERT_GT(pixels.size(), 100u);
  for (auto [x, y] : pixels) {
    EXPECT_EQ(x % 2, 0) << x << "," << y;
    EXPECT_EQ(y % 2, 0) << x << "," << y;
  }
}

TEST(PatternedRaster, PatternTwoIsACheckerboardOverTheOtherTriangle) {
  TRenderScene scene;
  TKgmPixelBuffer picture(64, 48, 0);
  TRenderTargetFixture f(scene, picture);
  TKgmFlatRaster under(f.target, 2), over(f.target, 0x24);
  under.Level = over.Level = 124;
  const V u1{{0, 0, 1000}}, u2{{40, 0, 1000}}, u3{{0, 40, 1000}};
  const V o1{{0, 0, 2000}}, o2{{40, 0, 2000}}, o3{{0, 40, 2000}};
  under.SetTriangle(u1.a, u2.a, u3.a);
  under.Draw();
  over.SetTriangle(o1.a, o2.a, o3.a);
  over.Draw();
  // The test does not fix which parity shows the nearer triangle; it samples one pixel of each and
  // expects the block to alternate between the two.
  const std::uint32_t a = picture.Pixel(4, 4), b = picture.Pixel(5, 4);
  EXPECT_NE(a, b);
  for (int y = 2; y < 10; ++y)
    for (int x = 2; x < 10; ++x) EXPECT_EQ(picture.Pixel(x, y), ((x + y) % 2 == 0) ? a : b) << x << "," << y;
}

TEST(GouraudRaster, RunsEndOnlyWhereTheLevelChanges) {
  TRenderScene scene;
  TSpanLog log;
  TRenderTargetFixture f(scene, log);
  TKgmGouraudRaster raster(f.target, 12);
  // The level rises from 10 to 40 over 60 columns. The third vertex repeats 10, so the level stays
  // the same down a column.
  const V p1{{0, 0, 500, 10}}, p2{{60, 0, 500, 40}}, p3{{0, 40, 500, 10}};
  raster.SetTriangle(p1.a, p2.a, p3.a);
  raster.Draw();
  ASSERT_FALSE(log.spans.empty());
  std::map<int, int> lastLevel, lastEnd;
  for (const auto& s : log.spans) {
    EXPECT_EQ(s.hue, 4);
    if (lastEnd.count(s.y)) {
      // The spans of a row must come from left to right and touch: x2 is closed, so the next one
      // starts at x2 + 1.
      EXPECT_EQ(s.x1, lastEnd[s.y] + 1);
      EXPECT_GT(s.level, lastLevel[s.y]);  // the level grows to the right
    }
    lastEnd[s.y] = s.x2;
    lastLevel[s.y] = s.level;
  }
  // Row 0: level 10.5 at column 0 growing by 0.5 a column: runs of two pixels between a first
  // and a last one of one pixel.
  std::vector<std::pair<int, int>> row0;
  for (const auto& s : log.spans)
    if (s.y == 0) row0.push_back({s.x1, s.x2});
  // Column 0, then 29 pairs from 1-2 to 57-58, then column 59: 31 runs.
  ASSERT_EQ(row0.size(), 31u);
  EXPECT_EQ(row0.front(), std::make_pair(0, 0));
  EXPECT_EQ(row0[1], std::make_pair(1, 2));
  EXPECT_EQ(row0.back(), std::make_pair(59, 59));
}

TEST(PerspectiveRaster, FaceSquareToTheEyeIsLitFullyAtTheCentre) {
  TRenderScene scene;
  // The world window -3.2..3.2 by -2.4..2.4 over 64 x 48 pixels; the eye 10 from the picture.
  scene.setup.Window.XMin = -3.2;
  scene.setup.Window.XMax = 3.2;
  scene.setup.Window.YMin = -2.4;
  scene.setup.Window.YMax = 2.4;
  scene.setup.Perspective.On = true;
  scene.setup.Perspective.Near = -10;
  // Depth -3 maps to 0 and -1 to 3000, so the face at -2 is stored as (-2 + 3) * 1500 = 1500.
  scene.view.MinDepth = Real48Encode(-3);
  scene.view.MaxDepth = Real48Encode(-1);
  scene.view.DepthScale = Real48Encode(1500);
  TSpanLog log;
  TRenderTargetFixture f(scene, log);
  TKgmPerspectiveRaster raster(f.target, 4);
  const double plane[4] = {0, 0, 1, 20};  // z = -20, seen at depth -20 / 10 = -2
  // The vertices give only x and y; the depth is worked out from the plane.
  const V p1{{0, 0}}, p2{{63, 0}}, p3{{0, 47}};
  raster.SetTriangle(p1.a, plane, p2.a, p3.a);
  raster.Draw();
  ASSERT_FALSE(log.spans.empty());
  EXPECT_EQ(f.depth.DepthAt(10, 10), 1500);
  int best = 0;
  for (const auto& s : log.spans) best = std::max(best, s.level);
  // The logged levels are table entries, so full light is compared with entry 124 and not with the
  // number 124.
  EXPECT_EQ(best, f.target.Intensities.Levels[124]);
}

}  // namespace
}  // namespace kv
