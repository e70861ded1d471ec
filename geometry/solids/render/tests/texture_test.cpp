/*
 * Checks textures from the definition record to the pixels of a drawn triangle. Colours, mapping
 * and creation are tested on the texture objects alone; the two raster cases then draw a
 * checkerboard through the fixture and look up the logged hue at chosen pixels. Extents hold the
 * size of one repeat until SetMapping turns them into the highest coordinate, so a texture built
 * by hand gets that call once before its colours are read. KgmTextureCreate makes the call itself.
 */
#include "geometry/solids/render/texture.h"

#include <gtest/gtest.h>

#include <map>

#include "render_fixture.h"

namespace kv {
namespace {

TEST(Palette, NearestColourFollowsTheSortedDistances) {
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(KgmNearestPaletteColor(kKgmPalette[i][0], kKgmPalette[i][1], kKgmPalette[i][2]), i) << i;
  EXPECT_EQ(KgmNearestPaletteColor(10, 10, 240), 12);   // nearly pure red
  EXPECT_EQ(KgmNearestPaletteColor(200, 200, 200), 7);  // light grey
  EXPECT_EQ(KgmNearestPaletteColor(20, 20, 20), 0);
}

TEST(CheckerTexture, ColoursAreTakenModuloSixteenAndSquaresAre512Wide) {
  TKgmTextureDef def{};
  def.Order = 1;
  def.Repeat1 = 1;
  def.Repeat2 = 1;
  KgmTextureDefSetChecker(def, -3, 19);
  auto made = KgmTextureCreate(def, nullptr);
  ASSERT_EQ(made.Error, 0);
  auto& checker = static_cast<TKgmCheckerTexture&>(*made.Texture);
  EXPECT_EQ(checker.ColourA, 3);
  EXPECT_EQ(checker.ColourB, 3);
  TKgmCheckerTexture two(1, 2);
  two.SetMapping(1, 2, 1);
  EXPECT_EQ(two.ExtentU, 2047);
  EXPECT_EQ(two.ExtentV, 1023);
  EXPECT_EQ(two.Color(0, 0), 1);
  // 600 has bit 512 set and 0 has not, so the second colour shows; at 600, 600 both have it and
  // the first returns. 1100 is 1024 + 76, with the bit clear again.
  EXPECT_EQ(two.Color(600, 0), 2);
  EXPECT_EQ(two.Color(600, 600), 1);
  EXPECT_EQ(two.Color(1100, 0), 1);
  EXPECT_EQ(two.Color(5000, -40), two.Color(2047, 0));  // clamped before mirroring
}

TEST(TextureMapping, MirrorAndExchangeAfterClamping) {
  TKgmCheckerTexture t(0, 0);
  t.ExtentU = 10;
  t.ExtentV = 20;
  // The sizes 10 and 20 become the limits 9 and 19. u = 3 mirrors to 9 - 3 = 6 before the
  // exchange; exchanging first would hold each value against the other's limit.
  t.SetMapping(2, -1, 1);  // Y first, u mirrored
  EXPECT_TRUE(t.SwapUV);
  EXPECT_TRUE(t.MirrorU);
  std::int32_t u = 3, v = 25;
  t.MapCoords(u, v);
  EXPECT_EQ(u, 19);  // v clamped to 19, then exchanged
  EXPECT_EQ(v, 6);   // u mirrored from 9
}

TKgmPicture ThreeByTwo() {
  // Windows colours: red in the low byte. Row 0 on top.
  return {3, 2, {0x0000FF, 0x00FF00, 0xFF0000, 0x000000, 0xFFFFFF, 0x808080}};
}

TEST(BitmapTexture, EveryTexelReadsThePicture) {
  TKgmTextureDef def{};
  def.Order = 1;
  def.Repeat1 = 1;
  def.Repeat2 = 1;
  KgmTextureDefSetBitmap(def, "wood");
  std::string asked;
  auto made = KgmTextureCreate(def, [&](const std::string& name) -> std::optional<TKgmPicture> {
    asked = name;
    return ThreeByTwo();
  });
  ASSERT_EQ(made.Error, 0);
  EXPECT_EQ(asked, "wood.BMP");
  const TKgmTexture& t = *made.Texture;
  EXPECT_EQ(+t.ExtentU, 2);
  EXPECT_EQ(+t.ExtentV, 1);
  const TKgmPicture picture = ThreeByTwo();
  // Palette numbers read the picture's rows from the top and true colours from the bottom, so at
  // 0, 0 the number is 12, red, while RGB answers black.
  const int expectedColour[2][3] = {{12, 10, 9}, {0, 15, 8}};
  for (int v = 0; v < 2; ++v)
    for (int u = 0; u < 3; ++u) {
      EXPECT_EQ(+t.Color(u, v), expectedColour[v][u]) << u << "," << v;
      std::uint8_t r, g, b;
      ASSERT_TRUE(t.RGB(u, v, r, g, b));
      const std::uint32_t c = picture.Pixel(u, 1 - v);  // rows run upwards for true colour
      EXPECT_EQ(r, c & 255) << u << "," << v;
      EXPECT_EQ(g, c >> 8 & 255);
      EXPECT_EQ(b, c >> 16 & 255);
    }
  EXPECT_EQ(picture.Pixel(3, 0), 0xFFFFFFFFu);  // outside: an invalid colour, not black
}

TEST(BitmapTexture, MissingFileAndUndefinedEntryAreErrors) {
  TKgmTextureDef def{};
  KgmTextureDefSetBitmap(def, "none");
  EXPECT_EQ(KgmTextureCreate(def, [](const std::string&) { return std::optional<TKgmPicture>(); }).Error, 20);
  TKgmTextureDef undefined{};
  // A zeroed record has kind 0, which is refused before a loader would be needed.
  EXPECT_EQ(KgmTextureCreate(undefined, nullptr).Error, 3);
  TKgmTextureDef longName{};
  KgmTextureDefSetBitmap(longName, std::string(100, 'a'));
  EXPECT_EQ(KgmTextureDefBitmapName(longName).size(), 80u);
}

TEST(TexturedRaster, CheckerQuadShowsItsSquares) {
  test::TRenderScene scene;
  test::TSpanLog log;
  test::TRenderTargetFixture f(scene, log);
  TKgmCheckerTexture checker(2, 4);
  checker.SetMapping(1, 1, 1);
  TKgmTexturedRaster raster(f.target, checker);
  // u, v from 0 at the left and top to 1023 over 32 pixels: squares of 16 pixels.
  const std::int16_t a[6] = {0, 0, 500, 100, 0, 0}, b[6] = {32, 0, 500, 100, 1024, 0}, c[6] = {0, 32, 500, 100, 0, 1024};
  raster.SetTriangle(a, b, c);
  raster.Draw();
  std::map<std::pair<int, int>, int> hue;
  for (const auto& s : log.spans) {
    EXPECT_EQ(s.x1, s.x2);  // one pixel a span
    hue[{s.x1, s.y}] = s.hue;
  }
  // at() throws for a pixel that was not drawn, so a gap fails the case instead of reading as hue
  // 0. At column 20, u is 20 * 1024 / 32 = 640, past 512 and so in the second square.
  EXPECT_EQ(hue.at({2, 2}), 2);
  EXPECT_EQ(hue.at({20, 2}), 4);
  EXPECT_EQ(hue.at({2, 20}), 4);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

TEST(PhongTexturedRaster, CheckerFollowsTheTextureCoordinatesThroughThePerspective) {
  test::TRenderScene scene;
  scene.setup.Window.XMin = -5;
  scene.setup.Window.XMax = 5;
  scene.setup.Window.YMin = -3.75;
  scene.setup.Window.YMax = 3.75;
  scene.setup.Window.ScaleX = 63 / 10.0;
  scene.setup.Window.OffsetX = 31.5;
  scene.setup.Window.ScaleY = 47 / 7.5;
  scene.setup.Window.OffsetY = 23.5;
  scene.setup.Perspective.On = true;
  scene.setup.Perspective.Near = -10;
  for (int i = 0; i < 4; ++i) scene.setup.Matrix[i][i] = 1;
  scene.view.MinDepth = Real48Encode(-3);
  scene.view.MaxDepth = Real48Encode(-1);
  scene.view.DepthScale = Real48Encode(1500);
  scene.view.Front = Real48Encode(-200000);
  const TKgmVertexContext c{scene.setup, scene.view};
  TGm3DisplayVertex v[3]{};
  // z = -20 is twice the near distance of 10, so x from -10 to 10 shrinks to -5..5, which the
  // window spreads over columns 0 to 63: -5 * 6.3 + 31.5 = 0.
  const double p[3][3] = {{-10, -7.5, -20}, {10, -7.5, -20}, {-10, 7.5, -20}};
  const double uv[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  const double n[3] = {0, 0, 1};
  for (int i = 0; i < 3; ++i) Gm3SetShadedVertex(c, v[i], p[i], n, uv[i][0], uv[i][1]);
  EXPECT_EQ(+v[0].Screen.PixelX, 0);
  EXPECT_EQ(+v[1].Screen.PixelX, 63);

  test::TSpanLog log;
  test::TRenderTargetFixture f(scene, log);
  TKgmCheckerTexture checker(2, 4);
  checker.SetMapping(1, 1, 1);
  TKgmPhongTexturedRaster raster(f.target, checker);
  const double plane[4] = {0, 0, 1, 20};
  auto screen = [&](int i) { return reinterpret_cast<const std::int16_t*>(&v[i].Screen); };
  raster.SetTriangle(screen(0), plane, screen(1), screen(2));
  raster.Draw();
  std::map<std::pair<int, int>, int> hue;
  // Runs may cover several pixels here, so each is spread over its columns before the lookups.
  for (const auto& s : log.spans)
    for (int x = s.x1; x <= s.x2; ++x) hue[{x, s.y}] = s.hue;
  // Rows count downwards while y grows upwards, so row 40 lies near v = 0. Pixel 40, 40 has u = 40
  // / 63, about 0.63, and v = 7 / 47, about 0.15.
  EXPECT_EQ(hue.at({10, 40}), 2);  // u and v below one half
  EXPECT_EQ(hue.at({40, 40}), 4);  // u above
  EXPECT_EQ(hue.at({5, 10}), 4);   // v above
}

}  // namespace
}  // namespace kv
