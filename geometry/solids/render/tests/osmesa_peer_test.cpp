// The depth-buffer picture of two triangles that pass through each other, drawn by the renderer
// and by Mesa's llvmpipe (OSMesa) from the same pixel vertices and depths: which triangle is
// seen at each pixel must agree but for the pixels along edges and the crossing line, where
// the two fill rules and depth roundings may differ.
#include <GL/gl.h>
#include <GL/osmesa.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "render_fixture.h"

namespace kv {
namespace {

constexpr int kW = 64, kH = 48;

struct TTri {
  std::int16_t v[3][3];
  std::uint32_t colour;  // the renderer's pixel for hue 1 or 2 at level 124
};

TEST(OsmesaPeer, CrossingTrianglesShowTheSameFaces) {
  const TTri tris[2] = {{{{2, 2, 200}, {60, 10, 2800}, {10, 45, 200}}, 1},
                        {{{5, 30, 2600}, {62, 4, 300}, {58, 46, 2600}}, 2}};
  // The renderer.
  test::TRenderScene scene;
  TKgmPixelBuffer picture(kW, kH, 0);
  test::TRenderTargetFixture f(scene, picture);
  for (const TTri& t : tris) {
    TKgmFlatRaster raster(f.target, static_cast<std::uint8_t>(t.colour));
    raster.Level = 124;
    raster.SetTriangle(t.v[0], t.v[1], t.v[2]);
    raster.Draw();
  }
  // llvmpipe: pixel centres at +0.5, depth larger nearer.
  std::vector<unsigned char> buffer(kW * kH * 4);
  OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, kW, kH));
  OSMesaPixelStore(OSMESA_Y_UP, 0);
  glViewport(0, 0, kW, kH);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kW, kH, 0, -3001, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBegin(GL_TRIANGLES);
  for (const TTri& t : tris) {
    glColor3ub(t.colour == 1 ? 255 : 0, t.colour == 2 ? 255 : 0, 0);
    for (const auto& p : t.v) glVertex3f(p[0], p[1], p[2]);
  }
  glEnd();
  glFinish();
  // The face seen at each pixel: 0 none, 1 or 2 (hues 1 and 2 at the top level: full blue
  // and full green).
  std::vector<int> ours(kW * kH), peer(kW * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const unsigned char* px = &buffer[(static_cast<std::size_t>(y) * kW + x) * 4];
      peer[y * kW + x] = px[0] > 128 ? 1 : px[1] > 128 ? 2 : 0;
      const std::uint32_t mine = picture.Pixel(x, y);
      ours[y * kW + x] = mine == 0x0000FFu ? 1 : mine == 0x00FF00u ? 2 : 0;
    }
  int compared = 0, differ = 0, inside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int a = ours[y * kW + x], b = peer[y * kW + x];
      if (std::getenv("KV_DUMP")) std::printf("%c%s", a == b ? ".12"[a] : 'x', x == kW - 1 ? "\n" : "");
      if (a == 0 && b == 0) continue;
      ++compared;
      if (a == b) continue;
      ++differ;
      // A difference off the boundaries of the renderer's picture is a fault.
      bool onBoundary = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < kW && ny < kH && ours[ny * kW + nx] != a) onBoundary = true;
        }
      inside += !onBoundary;
    }
  OSMesaDestroyContext(context);
  ASSERT_GT(compared, 1500);
  EXPECT_EQ(inside, 0);
  EXPECT_LT(differ, compared / 10) << differ << " of " << compared;
}

}  // namespace
}  // namespace kv
