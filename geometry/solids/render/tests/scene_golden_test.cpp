// Fixed scenes drawn into the renderer's own picture and compared with golden pictures that
// were looked at: shaded triangles with the depth test, a checker-textured quad, a patterned
// triangle over another, and a hidden-line cube.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "geometry/solids/render/hidden_line.h"
#include "geometry/solids/render/raster.h"
#include "tests/support/golden_image.h"
#include "platform/bitmap.h"
#include "render_fixture.h"

namespace kv {
namespace {

constexpr int kSceneW = 200, kSceneH = 150;

// Pixel gives a colour packed as 0xRRGGBB, which is split here into the three channels that
// platform::RGB takes.
platform::TBitmap ToBitmap(const TKgmPixelBuffer& picture) {
  platform::TBitmap bitmap(picture.Width(), picture.Height());
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const std::uint32_t c = picture.Pixel(x, y);
      bitmap.SetPixel(x, y, platform::RGB(c >> 16 & 255, c >> 8 & 255, c & 255));
    }
  return bitmap;
}

struct TScene {
  TKgmViewSetup setup;
  TGm3ShadeView view{};
  TKgmIntensityTable intensities;
  TKgmSpanState state;
  TKgmPixelBuffer picture{kSceneW, kSceneH, 0xFFFFFF};
  TKgmDepthBuffer depth{0, 0, kSceneW - 1, kSceneH - 1};
  // Built from the members above, so it has to stay below them. One depth buffer serves everything
  // a test draws.
  TKgmRenderTarget target{setup, view, depth, intensities, state, picture};
  TScene() {
    setup.Window.Right = kSceneW - 1;
    setup.Window.Bottom = kSceneH - 1;
    Gm3ShadeViewInit(view);
    view.MinX = -1;
    view.MaxX = kSceneW - 1;
    view.MaxY = kSceneH - 1;
    view.DepthScale = Real48Encode(1);
  }
};

// Builds one raster and feeds it the list three vertices at a time. The length must be a multiple
// of three, because only the start of a triple is checked against the end. A vertex holds x, y,
// depth, level and two texture coordinates, zero where left out.
template <class Raster, class... Extra>
void Draw(TScene& s, std::uint8_t colour, int level, std::initializer_list<std::array<std::int16_t, 6>> tris,
          Extra&... extra) {
  Raster raster(s.target, extra..., colour);
  raster.Level = static_cast<std::uint8_t>(level);
  auto it = tris.begin();
  while (it != tris.end()) {
    const auto& a = *it++;
    const auto& b = *it++;
    const auto& c = *it++;
    raster.SetTriangle(a.data(), b.data(), c.data());
    raster.Draw();
  }
}

// The crossed pair, the quad and the patterned pair lie in separate parts of the picture, so a
// change in one group leaves the others as they were.
TEST(RenderScene, ShadedTexturedAndPatternedTrianglesMatchTheirPicture) {
  TScene s;
  // A flat blue triangle crossed by a Gouraud-shaded red one (depths cross).
  Draw<TKgmFlatRaster>(s, 1, 110, {{{10, 10, 200}}, {{95, 20, 2600}}, {{20, 70, 200}}});
  // Red is nearer on the left, with 2500 at (15,60), and farther at (90,5) with 300, while blue
  // rises from 200 to 2600 towards the right. Each hides a part of the other.
  Draw<TKgmGouraudRaster>(s, 12, 0, {{{15, 60, 2500, 20}}, {{90, 5, 300, 124}}, {{85, 75, 2500, 70}}});
  // A checker quad of two triangles.
  TKgmCheckerTexture checker(2, 14);
  checker.SetMapping(1, 2, 2);
  TKgmTexturedRaster textured(s.target, checker);
  const std::int16_t q[4][6] = {{110, 10, 1000, 100, 0, 0}, {190, 10, 1000, 100, 2047, 0},
                                {190, 70, 1000, 60, 2047, 2047}, {110, 70, 1000, 60, 0, 2047}};
  // Both halves use q[0] and q[2], so they meet along the same diagonal.
  textured.SetTriangle(q[0], q[1], q[2]);
  textured.Draw();
  textured.SetTriangle(q[0], q[2], q[3]);
  textured.Draw();
  // A green triangle seen through a nearer one drawn with pattern 2 (every second pixel).
  Draw<TKgmFlatRaster>(s, 2, 100, {{{20, 85, 500}}, {{100, 85, 500}}, {{60, 145, 500}}});
  Draw<TKgmFlatRaster>(s, 0x25, 124, {{{40, 95, 1500}}, {{130, 110, 1500}}, {{50, 140, 1500}}});
  EXPECT_TRUE(test::MatchesGolden(ToBitmap(s.picture), "solids_render_shaded.png"));
}

class TBlackLines : public TKgmLineSink {
 public:
  // The ramp must be set before the first line, as the spans below are drawn with hue 0 and level
  // 0.
  explicit TBlackLines(TKgmPixelBuffer& picture) : picture(picture) { picture.SetLinearRamp(0, 0); }
  void PixelLineRaw(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t) override {
    // x2 is open here but closed in HSpanIndex: 10 to 14 becomes 10 to 13. With equal ends no
    // pixel is left to draw.
    if (x2 > x1) picture.HSpanIndex(x1, x2 - 1, y1, 0, 0);
  }
  TKgmPixelBuffer& picture;
};

TEST(RenderScene, HiddenLineCubeMatchesItsPicture) {
  TScene s;
  const auto file = std::filesystem::temp_directory_path() / ("kv_scene_" + std::to_string(::getpid()) + ".swp");
  BlockHeap heap(1 << 22, file.string());
  TKgmPolygonStack polygons(heap);
  const double ay = 30 * M_PI / 180, ax = 20 * M_PI / 180;
  // The three low bits of i choose the signs of x, y and z. The corner is turned 30 degrees about
  // y, then 20 about x, and scaled to 80 pixels a unit. Corner 7 turns into about (0.68, 0.41,
  // 0.34), which gives pixel (155,42) and depth 1343.
  auto corner = [&](int i) {
    const double x = (i & 1) ? 0.5 : -0.5, y = (i & 2) ? 0.5 : -0.5, z = (i & 4) ? 0.5 : -0.5;
    const double x1 = x * std::cos(ay) + z * std::sin(ay), z1 = -x * std::sin(ay) + z * std::cos(ay);
    const double y2 = y * std::cos(ax) - z1 * std::sin(ax), z2 = y * std::sin(ax) + z1 * std::cos(ax);
    // y is subtracted because rows grow downwards. Adding 1 to z2 keeps the depth positive, as a
    // corner lies at most 0.87 from the centre.
    return TKgmPixelVertex{static_cast<std::int16_t>(std::lround(100 + 80 * x1)),
                           static_cast<std::int16_t>(std::lround(75 - 80 * y2)),
                           static_cast<std::int16_t>(std::lround((z2 + 1) * 1000))};
  };
  // Neighbouring corners differ in one bit, so each list goes round the rim of its face, and f[0]
  // to f[2] is a diagonal that splits it.
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    // Called once a face, so its two triangles share a number while other faces get a different
    // one.
    polygons.NewId();
    for (const auto& t : {std::array<int, 3>{f[0], f[1], f[2]}, std::array<int, 3>{f[0], f[2], f[3]}}) {
      *static_cast<TKgmPolygonItem*>(polygons.Push()) = {1, {corner(t[0]), corner(t[1]), corner(t[2])}};
      polygons.PushTriangle();
    }
  }
  TBlackLines lines(s.picture);
  KgmHiddenLineRender(s.setup, s.view, polygons, nullptr, lines);
  EXPECT_TRUE(test::MatchesGolden(ToBitmap(s.picture), "solids_render_hidden_cube.png"));
}

}  // namespace
}  // namespace kv
