/*
 * Checks the row fill of closed outlines and the hidden-line picture that triangles and covers
 * give together. The drawing goes into a sink that keeps lines by row and as single pixels, so the
 * tests compare coordinates and need no image. The cover tests share one scene: triangles and
 * covers are put in first, then Render runs the hidden-line pass and hands the sink back.
 */
#include "geometry/solids/render/polygon_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

#include "geometry/solids/render/hidden_line.h"

namespace kv {
namespace {

// Lines are taken as horizontal: only the first y counts. x2 is open, so a line from 10 to 20 adds
// the pixels 10 to 19, while rows keeps both ends as they came.
class TRows : public TKgmLineSink {
 public:
  void PixelLineRaw(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t) override {
    rows[y1].push_back({x1, x2});
    for (int x = x1; x < x2; ++x) pixels.insert({x, y1});
  }
  std::map<int, std::vector<std::pair<int, int>>> rows;
  std::set<std::pair<int, int>> pixels;
};

using P = TKgmVertexPolygon::TPoint;

TEST(PolygonScan, SquareWithAHolePairsItsEdgesEvenOdd) {
  TRows out;
  TKgmLineFillPolygon poly(out);
  const std::vector<P> points = {{10, 10}, {40, 10}, {40, 40}, {10, 40}, {20, 20}, {30, 20}, {30, 30}, {20, 30}};
  // Both outlines must be loaded before the one ScanFill, as the hole exists only through pairing:
  // row 25 crosses x = 10, 20, 30 and 40, which pair into 10-20 and 30-40.
  poly.Load(points, 0, 3);
  poly.Load(points, 4, 7);
  EXPECT_EQ(+poly.Edges.size(), 8u);
  poly.ScanFill();
  ASSERT_EQ(out.rows.size(), 30u);  // rows 10..39: the bottom row closes the edges
  EXPECT_EQ(out.rows.begin()->first, 10);
  EXPECT_EQ(out.rows.at(15), (std::vector<std::pair<int, int>>{{10, 40}}));
  EXPECT_EQ(out.rows.at(25), (std::vector<std::pair<int, int>>{{10, 20}, {30, 40}}));
}

TEST(PolygonScan, TooFewEdgesAndRepeatedPointsDrawNothing) {
  TRows out;
  TKgmLineFillPolygon poly(out);
  const std::vector<P> points = {{10, 10}, {10, 10}, {30, 30}};
  poly.Load(points, 0, 2);
  // The edge from (10,10) to (10,10) has no length and is not stored; the two that remain enclose
  // nothing.
  EXPECT_EQ(+poly.Edges.size(), 2u);
  poly.ScanFill();
  EXPECT_TRUE(out.rows.empty());
}

// polygons is built on heap and heap on file, so these members must keep their order.
struct TCoverScene {
  std::filesystem::path file = std::filesystem::temp_directory_path() / ("kv_cover_" + std::to_string(::getpid()) + ".swp");
  BlockHeap heap{1 << 22, file.string()};
  TKgmViewSetup setup;
  TGm3ShadeView view{};
  TKgmPolygonStack polygons{heap};
  TKgmCoverArr covers;
  TCoverScene() {
    setup.Window.Right = 99;
    setup.Window.Bottom = 99;
    Gm3ShadeViewInit(view);
    view.MaxX = 99;
    view.MaxY = 99;
    view.DepthScale = Real48Encode(1);
  }
  // With NX and NY zero the cover has one depth over its whole area.
  void AddSquare(int x1, int y1, int x2, int y2, int depth) {
    TKgmCover c;
    c.NX = 0;
    c.NY = 0;
    c.Den = 1;
    c.X0 = static_cast<std::int16_t>(x1);
    c.Y0 = static_cast<std::int16_t>(y1);
    c.Depth0 = static_cast<std::int16_t>(depth);
    const auto s = [](int v) { return static_cast<std::int16_t>(v); };
    c.Edges = {{s(x1), s(y1), s(x2), s(y1)}, {s(x1), s(y1), s(x1), s(y2)}, {s(x2), s(y1), s(x2), s(y2)},
               {s(x1), s(y2), s(x2), s(y2)}};
    covers.Add(std::move(c));
  }
  TRows Render() {
    TRows out;
    KgmHiddenLineRender(setup, view, polygons, &covers, out);
    return out;
  }
};

TEST(Covers, AreOutlinedBelowAnEmptyBandAndHideTrianglesBehind) {
  TCoverScene s;
  s.polygons.NewId();
  *static_cast<TKgmPolygonItem*>(s.polygons.Push()) = {1, {{10, 5, 100}, {30, 5, 100}, {10, 12, 100}}};
  s.polygons.PushTriangle();
  // Rows 31 to 59 lie between the two squares and hold nothing, so the pass has to get across
  // them.
  s.AddSquare(50, 60, 80, 90, 900);   // far below the triangle
  s.AddSquare(5, 8, 25, 30, 900);     // over the triangle's lower part
  const TRows out = s.Render();
  // Rendering uses the covers up; a second Render would not find them.
  EXPECT_EQ(s.covers.CoverCount(), 0u);
  EXPECT_TRUE(out.pixels.count({65, 60}));  // the lower square's top edge
  EXPECT_TRUE(out.pixels.count({50, 75}));  // its left edge
  EXPECT_FALSE(out.pixels.count({65, 75}));
  EXPECT_TRUE(out.pixels.count({15, 8}));   // the upper square's top edge, across the triangle
  EXPECT_FALSE(out.pixels.count({12, 10})); // the triangle's left edge, hidden by the square
  EXPECT_TRUE(out.pixels.count({10, 6}));   // the triangle's left edge above the square
}

TEST(Covers, CoverOfTwoEdgesDrawsNothing) {
  TCoverScene s;
  TKgmCover c;
  c.Den = 1;
  c.Depth0 = 100;
  c.Edges = {{10, 10, 20, 30}, {30, 10, 20, 30}};
  s.covers.Add(std::move(c));
  EXPECT_TRUE(s.Render().pixels.empty());
}

}  // namespace
}  // namespace kv
