#include "platform/canvas_control.h"

#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/colors.h"

namespace kv::platform {
namespace {

struct Probe : TCanvasControl {
  int paints = 0, resizes = 0, clicks = 0;
  bool erase = true;
  void Paint() override {
    ++paints;
    Canvas().SetPixel(0, 0, RGB(1, 2, 3));
  }
  void Resize() override { ++resizes; }
  void Click() override { ++clicks; }
  bool EraseBackground() override { return erase ? TCanvasControl::EraseBackground() : false; }
};

TEST(CanvasControlTest, DrawingStaysUntilPaintedOver) {
  Probe p;
  p.SetColor(clWindow);
  p.SetSize(20, 10);
  EXPECT_EQ(p.resizes, 1);
  EXPECT_TRUE(p.PaintPending());
  p.Update();
  EXPECT_EQ(p.paints, 1);
  p.Canvas().SetPixel(5, 5, RGB(255, 0, 0));
  EXPECT_EQ(p.Surface().Pixel(5, 5), RGB(255, 0, 0));
  p.Invalidate();
  EXPECT_EQ(p.Surface().Pixel(5, 5), RGB(255, 0, 0));  // nothing until painted
  p.Update();
  EXPECT_EQ(p.Surface().Pixel(5, 5), 0xFFFFFFu);
  EXPECT_EQ(p.Surface().Pixel(0, 0), RGB(1, 2, 3));
  p.erase = false;
  p.Canvas().SetPixel(5, 5, RGB(255, 0, 0));
  p.Repaint();
  EXPECT_EQ(p.Surface().Pixel(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(p.paints, 3);
}

TEST(CanvasControlTest, PressAndReleaseInsideIsAClick) {
  Probe p;
  p.SetSize(20, 10);
  p.DispatchMouseDown(mbLeft, 0, 3, 3);
  p.DispatchMouseUp(mbLeft, 0, 4, 4);
  p.DispatchMouseDown(mbMiddle, 0, 3, 3);
  p.DispatchMouseUp(mbMiddle, 0, 40, 4);  // released outside
  p.DispatchMouseUp(mbRight, 0, 4, 4);     // never pressed
  EXPECT_EQ(p.clicks, 1);
}

TEST(CanvasControlTest, ShowsAWindowHeadless) {
  Probe p;
  p.SetSize(20, 10);
  p.Show();
  p.SetCursor(crNone);
  EXPECT_EQ(p.Cursor(), crNone);
  ProcessMessages();
  p.Update();
  EXPECT_GE(p.paints, 1);
}

}  // namespace
}  // namespace kv::platform
