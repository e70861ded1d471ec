#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/fnt_font.h"
#include "graphics/vector_font_canvas_pen.h"
#include "platform/bitmap.h"

namespace kv {
namespace {

// One world unit per pixel, y up from the bottom row.
void Flip(double x, double y, int32_t& px, int32_t& py) {
  px = static_cast<int32_t>(std::lround(x));
  py = 39 - static_cast<int32_t>(std::lround(y));
}

TEST(CanvasPen, StrokesReachTheirLastPixel) {
  platform::TBitmap bitmap(40, 40);
  bitmap.Canvas().Pen().color = platform::RGB(255, 0, 0);
  TFont2ViewCanvasStub pen(&bitmap.Canvas(), Flip);
  EXPECT_EQ(pen.height, 10.0);
  pen.height = 13;
  pen.SetPos(10, 10);
  // One glyph: a vertical stroke from (0,0) to (0,12), then across to (12,12).
  std::vector<uint8_t> data;
  for (int code = 33; code <= 255; ++code) {
    if (code == 'L')
      data.insert(data.end(), {0x30, 0xF0, 0xFC});
    else
      data.push_back(255);
    data.push_back(0);
  }
  TFNTFont font("L.FNT", data.size(), data.data());
  font.DrawText("L", pen);
  const platform::TColor red = platform::RGB(255, 0, 0);
  EXPECT_EQ(bitmap.Pixel(10, 29), red);  // (10, 10)
  EXPECT_EQ(bitmap.Pixel(10, 17), red);  // (10, 22): the corner
  EXPECT_EQ(bitmap.Pixel(22, 17), red);  // (22, 22): the end, which the line leaves out
  EXPECT_EQ(bitmap.Pixel(23, 17), platform::RGB(255, 255, 255));
  EXPECT_DOUBLE_EQ(pen.posX, 22);
}

TEST(CanvasPen, SettersAndMappingWithoutCanvasOrCallback) {
  TFont2ViewCanvasStub pen(nullptr, nullptr);
  int32_t px = 5, py = 5;
  pen.MapPoint(3, 4, px, py);
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 0);
  pen.MoveTo(1, 1);  // nothing to draw on: nothing happens
  pen.LineTo(2, 2);
  pen.SetSlant(15);
  pen.SetDirection(0.5);
  pen.SetPosX(3);
  pen.SetPosY(4);
  EXPECT_EQ(pen.GetSlant(), 15);
  EXPECT_EQ(pen.direction, 0.5);
  EXPECT_EQ(pen.posX, 3);
  EXPECT_EQ(pen.posY, 4);
}

}  // namespace
}  // namespace kv
