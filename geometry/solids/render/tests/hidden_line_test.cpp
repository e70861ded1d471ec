#include "geometry/solids/render/hidden_line.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace kv {
namespace {

class TOutline : public TKgmLineSink {
 public:
  void PixelLineRaw(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    EXPECT_EQ(y1, y2);
    EXPECT_LT(x1, x2);
    for (int x = x1; x < x2; ++x) pixels.insert({x, y1});
  }
  bool Near(double x, double y, int r = 1) const {
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (pixels.count({static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy})) return true;
    return false;
  }
  std::set<std::pair<int, int>> pixels;
};

struct THidden {
  std::filesystem::path file = std::filesystem::temp_directory_path() / ("kv_hidden_" + std::to_string(::getpid()) + ".swp");
  BlockHeap heap{1 << 22, file.string()};
  TKgmViewSetup setup;
  TGm3ShadeView view{};
  TKgmPolygonStack polygons{heap};
  THidden() {
    setup.Window.Right = 99;
    setup.Window.Bottom = 99;
    Gm3ShadeViewInit(view);
    view.MinX = 0;
    view.MaxX = 99;
    view.MinY = 0;
    view.MaxY = 99;
    view.MinDepth = Real48Encode(0);
    view.MaxDepth = Real48Encode(3000);
    view.DepthScale = Real48Encode(1);
  }
  void Push(std::int32_t number, TKgmPixelVertex a, TKgmPixelVertex b, TKgmPixelVertex c) {
    *static_cast<TKgmPolygonItem*>(polygons.Push()) = {number, {a, b, c}};
    polygons.PushTriangle();
  }
  TOutline Render() {
    TOutline out;
    KgmHiddenLineRender(setup, view, polygons, nullptr, out);
    return out;
  }
};

// The outline of the square filled over columns 20..59 and rows 20..60: its left column and
// top row, and the column and row just past its right and bottom ends, where the number
// changes back to the background.
std::set<std::pair<int, int>> SquareBorder() {
  std::set<std::pair<int, int>> border;
  for (int y = 20; y <= 60; ++y) {
    border.insert({20, y});
    border.insert({60, y});
  }
  for (int x = 20; x <= 59; ++x) {
    border.insert({x, 20});
    border.insert({x, 61});
  }
  border.insert({60, 20});
  return border;
}

TEST(HiddenLine, TrianglesOfOneFaceShowNoDiagonal) {
  THidden h;
  h.polygons.NewId();
  h.Push(1, {20, 20, 100}, {60, 20, 100}, {60, 60, 100});
  h.Push(1, {20, 20, 100}, {60, 60, 100}, {20, 60, 100});
  const TOutline same = h.Render();
  EXPECT_FALSE(same.Near(40, 40, 3));  // the diagonal's middle
  EXPECT_TRUE(same.Near(40, 20, 0));
  EXPECT_TRUE(same.Near(20, 40, 0));
  EXPECT_TRUE(same.Near(60, 40, 0));
  EXPECT_TRUE(same.Near(40, 61, 0));
  EXPECT_EQ(same.pixels, SquareBorder());

  THidden d;
  d.polygons.NewId();
  d.Push(1, {20, 20, 100}, {60, 20, 100}, {60, 60, 100});
  d.polygons.NewId();
  d.Push(2, {20, 20, 100}, {60, 60, 100}, {20, 60, 100});
  const TOutline two = d.Render();
  EXPECT_TRUE(two.Near(40, 40, 1));
  for (int k = 25; k <= 55; k += 5) EXPECT_TRUE(two.Near(k, k, 1)) << k;
}

TEST(HiddenLine, NearerTriangleHidesTheFartherOnesBorder) {
  THidden h;
  h.polygons.NewId();
  h.Push(1, {10, 10, 100}, {70, 10, 100}, {10, 70, 100});   // far
  h.polygons.NewId();
  h.Push(1, {30, 30, 900}, {90, 30, 900}, {30, 90, 900});   // near, over the far one's corner
  const TOutline out = h.Render();
  // The far triangle's long edge from (70, 10) to (10, 70) passes (40, 40), inside the near one.
  EXPECT_FALSE(out.Near(40, 40, 2));
  EXPECT_FALSE(out.Near(45, 35, 2));
  EXPECT_TRUE(out.Near(60, 20, 1));   // the far edge where it is seen
  EXPECT_TRUE(out.Near(60, 30, 0));   // the near top edge
  EXPECT_TRUE(out.Near(30, 60, 0));   // the near left edge
  EXPECT_TRUE(out.Near(60, 60, 1));   // the near long edge
  EXPECT_FALSE(out.Near(35, 45, 1));   // the far long edge again, hidden
  EXPECT_FALSE(out.Near(50, 50, 3));   // inside the near triangle
}

TEST(HiddenLine, CubeShowsOnlyItsVisibleEdges) {
  THidden h;
  // A unit cube turned 30 degrees about y and 20 about x, seen along -z, 40 pixels a unit.
  const double ay = 30 * M_PI / 180, ax = 20 * M_PI / 180;
  auto project = [&](std::array<double, 3> p) {
    const double x1 = p[0] * std::cos(ay) + p[2] * std::sin(ay), z1 = -p[0] * std::sin(ay) + p[2] * std::cos(ay);
    const double y2 = p[1] * std::cos(ax) - z1 * std::sin(ax), z2 = p[1] * std::sin(ax) + z1 * std::cos(ax);
    return std::array<double, 3>{50 + 40 * x1, 50 - 40 * y2, z2};  // pixel x, y; larger z nearer
  };
  std::array<std::array<double, 3>, 8> corner;
  for (int i = 0; i < 8; ++i)
    corner[i] = project({(i & 1) ? 0.5 : -0.5, (i & 2) ? 0.5 : -0.5, (i & 4) ? 0.5 : -0.5});
  auto pixel = [&](int i) {
    return TKgmPixelVertex{static_cast<std::int16_t>(std::lround(corner[i][0])),
                           static_cast<std::int16_t>(std::lround(corner[i][1])),
                           static_cast<std::int16_t>(std::lround((corner[i][2] + 1) * 1000))};
  };
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    h.polygons.NewId();
    h.Push(1, pixel(f[0]), pixel(f[1]), pixel(f[2]));
    h.Push(1, pixel(f[0]), pixel(f[2]), pixel(f[3]));
  }
  const TOutline out = h.Render();
  // The farthest corner's three edges are hidden; the nearest corner's three are seen.
  int farthest = 0, nearest = 0;
  for (int i = 1; i < 8; ++i) {
    if (corner[i][2] < corner[farthest][2]) farthest = i;
    if (corner[i][2] > corner[nearest][2]) nearest = i;
  }
  int hiddenChecked = 0;
  for (int bit : {1, 2, 4}) {
    for (double t : {0.3, 0.5, 0.7}) {
      const int a = farthest, b = farthest ^ bit;
      const double x = corner[a][0] + t * (corner[b][0] - corner[a][0]), y = corner[a][1] + t * (corner[b][1] - corner[a][1]);
      const int c = nearest, e = nearest ^ bit;
      const double nx = corner[c][0] + t * (corner[e][0] - corner[c][0]), ny = corner[c][1] + t * (corner[e][1] - corner[c][1]);
      EXPECT_TRUE(out.Near(nx, ny, 1)) << "seen edge " << c << "-" << e << " at " << t;
      // Hidden edges lie inside the silhouette; only those not behind a seen edge are checked.
      bool nearSeenEdge = false;
      for (int bit2 : {1, 2, 4}) {
        const double ex = corner[nearest ^ bit2][0] - corner[nearest][0], ey = corner[nearest ^ bit2][1] - corner[nearest][1];
        const double px = x - corner[nearest][0], py = y - corner[nearest][1];
        const double s = std::clamp((px * ex + py * ey) / (ex * ex + ey * ey), 0.0, 1.0);
        nearSeenEdge |= std::hypot(px - s * ex, py - s * ey) < 4;
      }
      if (!nearSeenEdge) {
        ++hiddenChecked;
        EXPECT_FALSE(out.Near(x, y, 1)) << "hidden edge " << a << "-" << b << " at " << t;
      }
    }
  }
  EXPECT_GE(hiddenChecked, 4);
}

TEST(HiddenLine, RowsAtOrAboveTheViewTopAreNotEmitted) {
  THidden h;
  h.view.MinY = 30;
  h.polygons.NewId();
  h.Push(1, {20, 20, 100}, {60, 20, 100}, {40, 60, 100});
  const TOutline out = h.Render();
  ASSERT_FALSE(out.pixels.empty());
  for (auto [x, y] : out.pixels) EXPECT_GT(y, 30);
}

TEST(HiddenLine, PerspectivePlanesGiveTheSameOutline) {
  THidden h;
  h.setup.Window.XMin = -5;
  h.setup.Window.XMax = 5;
  h.setup.Window.YMin = -5;
  h.setup.Window.YMax = 5;
  h.setup.Perspective.On = true;
  h.setup.Perspective.Near = -10;
  h.view.MinDepth = Real48Encode(-3);
  h.view.MaxDepth = Real48Encode(-1);
  h.view.DepthScale = Real48Encode(1500);
  TKgmPlaneStack planes(h.heap, 0.05);
  auto push = [&](std::int32_t n, TKgmPlaneVertex a, TKgmPlaneVertex b, TKgmPlaneVertex c, double d) {
    *static_cast<TKgmPlaneItem*>(planes.Push()) = {n, {a, b, c}, {0, 0, 1, d}};
    planes.PushTriangle();
  };
  planes.NewId();
  push(1, {20, 20}, {60, 20}, {60, 60}, 20);
  push(1, {20, 20}, {60, 60}, {20, 60}, 20);
  planes.NewId();
  push(1, {40, 40}, {80, 40}, {40, 80}, 15);  // nearer: z = -15
  TOutline out;
  KgmHiddenLineRender(h.setup, h.view, planes, nullptr, out);
  EXPECT_FALSE(out.Near(30, 30, 3));   // the square's own diagonal
  EXPECT_FALSE(out.Near(50, 50, 2));   // the square's diagonal under the nearer triangle
  EXPECT_TRUE(out.Near(40, 20, 0));    // the square's top edge
  EXPECT_TRUE(out.Near(50, 40, 0));    // the near triangle's top edge
  EXPECT_FALSE(out.Near(45, 60, 2));   // the square's bottom edge under the near triangle
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

TEST(HiddenLine, TheViewsLeftColumnIsDrawnByTheIdKinds) {
  THidden h;
  h.view.MinX = 10;
  h.polygons.NewId();
  h.Push(1, {0, 20, 100}, {60, 20, 100}, {0, 60, 100});
  const TOutline out = h.Render();
  // Column 10 is the first column written and compared: the triangle's row 20 starts there.
  EXPECT_TRUE(out.pixels.count({10, 20}));
  for (auto [x, y] : out.pixels) EXPECT_GE(x, 10);
  // Further down, column 10 lies inside the triangle: no outline there.
  EXPECT_FALSE(out.pixels.count({10, 40}));
}

}  // namespace
}  // namespace kv
