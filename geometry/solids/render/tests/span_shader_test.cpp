/*
 * Runs single spans through the flat, perspective and textured shaders and checks what a span
 * leaves behind: the runs in the log and the depths in the buffer. The fixture joins a scene, a
 * log and a depth buffer into the target a shader draws to. A shader gets its gradients or its
 * plane before DrawSpan, which takes the first column, the row and the last column. Larger depths
 * are nearer, and a run ends where visibility or colour changes.
 */
#include "geometry/solids/render/span_shader.h"

#include <gtest/gtest.h>

#include "render_fixture.h"
#include "geometry/solids/render/texture.h"

namespace kv {
namespace {

using test::TRenderScene;
using test::TRenderTargetFixture;
using test::TSpanLog;

// A flat shader at a constant depth.
void SetDepth(TKgmFlatShader& shader, int depth) { KgmGradientInit(shader.Grad[0], 0, 0, 1, 0, 0, depth); }

TEST(FlatShader, RunsSplitWhereThePixelsBehindChange) {
  TRenderScene scene;
  TSpanLog log;
  TRenderTargetFixture f(scene, log);
  // Columns 10..14 of row 3 already hold a nearer depth.
  f.depth.LoadRow(10, 3, 5);
  for (int i = 0; i < 5; ++i) f.depth.Row()[i] = 900;
  TKgmFlatShader shader(f.target, 12, 80);
  SetDepth(shader, 500);
  // The five columns at 900 beat the new depth of 500, so 5..20 falls into the runs 5..9 and
  // 15..20. Run ends are inclusive, and the hidden cells must keep their 900.
  shader.DrawSpan(5, 3, 20);
  ASSERT_EQ(log.spans.size(), 2u);
  EXPECT_EQ(log.spans[0].x1, 5);
  EXPECT_EQ(log.spans[0].x2, 9);
  EXPECT_EQ(log.spans[1].x1, 15);
  EXPECT_EQ(log.spans[1].x2, 20);
  EXPECT_EQ(log.spans[0].hue, 4);
  EXPECT_EQ(log.spans[0].level, 80);
  EXPECT_EQ(f.depth.DepthAt(12, 3), 900);
  EXPECT_EQ(f.depth.DepthAt(20, 3), 500);
}

TEST(FlatShader, HiddenSpanSendsNothingAndOnePixelSpanOneRun) {
  TRenderScene scene;
  TSpanLog log;
  TRenderTargetFixture f(scene, log);
  TKgmFlatShader shader(f.target, 3, 50);
  SetDepth(shader, 0);  // depth 0 is never drawn
  shader.DrawSpan(0, 0, 30);
  EXPECT_TRUE(log.spans.empty());
  EXPECT_EQ(f.depth.DepthAt(5, 0), 0);
  SetDepth(shader, 700);
  // The run starts and ends at column 7 and must be sent although no later column follows to close
  // it.
  shader.DrawSpan(7, 1, 7);
  ASSERT_EQ(log.spans.size(), 1u);
  EXPECT_EQ(log.spans[0].x1, 7);
  EXPECT_EQ(log.spans[0].x2, 7);
}

TEST(PerspShader, LevelsFallOffTowardsTheEdgeOfTheView) {
  TRenderScene scene;
  scene.setup.Window.XMin = -32;
  scene.setup.Window.XMax = 32;
  scene.setup.Window.YMin = -24;
  scene.setup.Window.YMax = 24;
  scene.setup.Perspective.On = true;
  scene.setup.Perspective.Near = -10;
  scene.view.MinDepth = Real48Encode(-3);
  scene.view.MaxDepth = Real48Encode(-1);
  scene.view.DepthScale = Real48Encode(1500);
  TSpanLog log;
  TRenderTargetFixture f(scene, log);
  TKgmPerspShader shader(f.target, 12);
  // The coefficients describe the plane z + 20 = 0, parallel to the screen, so the square-on ray
  // lies in the middle of the 64 by 48 window, near column 32 of row 24.
  const double plane[4] = {0, 0, 1, 20};
  shader.SetPlane(plane);
  shader.DrawSpan(0, 24, 63);
  ASSERT_GT(log.spans.size(), 3u);
  // Brightest in the middle of the row, where the ray meets the face square on.
  int best = 0, bestX = -1;
  // The strict comparison keeps the first of equally bright runs, and x1 is that run's left end,
  // so the column found may lie a little off 32.
  for (const auto& s : log.spans)
    if (s.level > best) best = s.level, bestX = s.x1;
  EXPECT_EQ(best, 124);
  EXPECT_NEAR(bestX, 32, 4);
  EXPECT_LT(log.spans.front().level, 100);
  EXPECT_EQ(f.depth.DepthAt(32, 24), 1500);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

TEST(TexturedShader, CheckerSpanSendsOneRunPerSquare) {
  test::TRenderScene scene;
  test::TSpanLog log;
  test::TRenderTargetFixture f(scene, log);
  TKgmCheckerTexture checker(2, 4);
  checker.SetMapping(1, 2, 1);  // four squares across u 0..2047
  TKgmTexturedShader shader(f.target, checker, 90);
  // Depth 500; u = 64 a column from column 0; v = 0.
  KgmGradientInit(shader.Grad[0], 0, 0, 1, 0, 0, 500);
  // The first three numbers are a plane's normal, so the slope along x is minus the first over the
  // third, 64 a column. A square of 512 then covers 8 columns.
  KgmGradientInit(shader.Grad[1], -64, 0, 1, 0, 0, 0);
  KgmGradientInit(shader.Grad[2], 0, 0, 1, 0, 0, 0);
  shader.DrawSpan(0, 5, 31);
  ASSERT_EQ(log.spans.size(), 4u);
  const int hues[4] = {2, 4, 2, 4};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(log.spans[i].x1, 8 * i) << i;
    EXPECT_EQ(log.spans[i].x2, 8 * i + 7) << i;
    EXPECT_EQ(log.spans[i].hue, hues[i]) << i;
    EXPECT_EQ(log.spans[i].level, f.target.Intensities.Levels[90]);  // colours 0..7 take the bent levels
  }
}

TEST(TexturedShader, PictureTextureSendsTrueColourRuns) {
  test::TRenderScene scene;
  test::TSpanLog log;
  test::TRenderTargetFixture f(scene, log);
  TKgmBitmapTexture picture(TKgmPicture{2, 1, {0x0000FF, 0x00FF00}});
  picture.SetMapping(1, 1, 1);
  TKgmTexturedShader shader(f.target, picture, 63);
  KgmGradientInit(shader.Grad[0], 0, 0, 1, 0, 0, 500);
  // Scaling the normal by 65536 leaves the slope at 16384 / 65536 = 0.25. The last columns pass u
  // = 1 and are held there, which is why columns 2 to 7 form a single run.
  KgmGradientInit(shader.Grad[1], -65536.0 / 4, 0, 65536, 0, 0, 0);  // a quarter texel a column
  KgmGradientInit(shader.Grad[2], 0, 0, 1, 0, 0, 0);
  shader.DrawSpan(0, 0, 7);
  ASSERT_EQ(log.spans.size(), 2u);
  EXPECT_TRUE(log.spans[0].rgb);
  EXPECT_EQ(log.spans[0].r, 255);
  // u = 0.5 + x / 4: texel 0 for columns 0 and 1, texel 1 (clamped to the extent) after.
  EXPECT_EQ(log.spans[0].x2, 1);
  EXPECT_EQ(log.spans[1].g, 255);
  EXPECT_EQ(log.spans[1].x1, 2);
  EXPECT_EQ(log.spans[1].x2, 7);
}

}  // namespace
}  // namespace kv
