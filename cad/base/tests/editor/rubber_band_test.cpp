/*
 * Drags a rubber band over a panel and checks both the pixels on the screen overlay and the
 * rectangle reported at the end. The band works in the coordinates of its control, while the
 * overlay uses screen coordinates, so expected pixels are shifted by the positions of form and
 * panel. A drag runs from BeginDrag through DragTo to EndDrag, after which the overlay must be
 * empty again.
 */
#include "cad/base/rubber_band.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/screen_overlay.h"

namespace kv::cad {
namespace {

using platform::TCanvasControl;
using platform::TRect;
using platform::TScreenOverlay;

// A form at (100, 50) with a panel at (10, 20) on it.
class RubberBandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The overlay is a single shared object, so pixels left by another test would spoil the checks
    // for an empty screen.
    TScreenOverlay::Instance().Clear();
    form.SetBounds(100, 50, 200, 150);
    panel.SetLayoutParent(&form);
    panel.SetBounds(10, 20, 120, 100);
    band.SetControl(&panel);
    band.OnRubberband = [this](TRubberBand&, const TRect& r) { got = r; };
  }
  static platform::TColor At(int x, int y) { return TScreenOverlay::Instance().Pixels().Pixel(x, y); }

  TCanvasControl form, panel;
  TRubberBand band;
  // The values of -1 stay in place until the event fires, which shows whether it did.
  TRect got{-1, -1, -1, -1};
};

TEST_F(RubberBandTest, DragsAndReportsItsRectangleUnnormalised) {
  band.BeginDrag(10, 10);
  EXPECT_TRUE(band.active());
  EXPECT_TRUE(TScreenOverlay::Instance().Clean());  // nothing drawn yet
  band.DragTo(50, 40);
  EXPECT_EQ(At(110 + 10, 70 + 10), 0xFFFFFFu);  // the band's corner on the screen
  EXPECT_EQ(band.CurX(), 50);
  band.EndDrag(50, 40);
  EXPECT_FALSE(band.active());
  EXPECT_EQ(got, (TRect{10, 10, 50, 40}));
  EXPECT_TRUE(TScreenOverlay::Instance().Clean());
  band.BeginDrag(50, 40);
  band.DragTo(20, 20);
  // The reported corner is the point given to EndDrag, not the last DragTo at 20, 20. The band
  // drawn at that last point must still be erased.
  band.EndDrag(10, 10);
  EXPECT_EQ(got, (TRect{50, 40, 10, 10}));
  EXPECT_TRUE(TScreenOverlay::Instance().Clean());
}

TEST_F(RubberBandTest, ThicknessNestsRectangles) {
  band.Thickness = 3;
  band.BeginDrag(10, 10);
  band.DragTo(50, 40);
  // The panel's origin is at 110, 70 on the screen, so the corner is at 120, 80. Three nested
  // frames cover the diagonal up to 122, 82, and the next pixel stays empty.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(At(120 + i, 80 + i), 0xFFFFFFu) << i;
  EXPECT_EQ(At(123, 83), 0u);
  band.EndDrag(50, 40);
  EXPECT_TRUE(TScreenOverlay::Instance().Clean());
}

TEST_F(RubberBandTest, FormOnlyCutsTheBandInsideTheForm) {
  band.BeginDrag(10, 10);
  band.DragTo(400, 40);  // far beyond the form's right edge at 300
  const auto& px = TScreenOverlay::Instance().Pixels();
  int rightmost = -1;
  for (int x = 0; x < px.Width(); ++x)
    if (px.Pixel(x, 80) != 0) rightmost = x;
  // The form covers the columns 100 to 299, so the cut band ends at 298.
  EXPECT_EQ(rightmost, 298);  // one pixel inside the outer edge
  band.EndDrag(400, 40);
  band.FormOnly = false;
  band.BeginDrag(10, 10);
  band.DragTo(400, 40);
  // Either of the columns 508 and 509 may hold the right edge; the test just needs the band to
  // reach beyond the form.
  EXPECT_EQ(At(110 + 400 - 1, 80) | At(110 + 400 - 2, 80), 0xFFFFFFu);
  band.EndDrag(400, 40);
}

TEST_F(RubberBandTest, ChangingTheControlErasesAndEndsTheBand) {
  band.BeginDrag(10, 10);
  band.DragTo(50, 40);
  TCanvasControl other;
  band.SetControl(&other);
  EXPECT_FALSE(band.active());
  EXPECT_TRUE(TScreenOverlay::Instance().Clean());
  // The drag has already ended with the change of control, so this call must do nothing.
  band.EndDrag(50, 40);
  EXPECT_EQ(got.left, -1);  // no event
  TRubberBand orphan;
  // A band without a control cannot start a drag and throws; one constructed with a control can
  // start at once.
  EXPECT_THROW(orphan.BeginDrag(1, 1), std::runtime_error);
  TRubberBand owned(&form);
  owned.BeginDrag(1, 1);
  EXPECT_EQ(owned.Control(), &form);
}

}  // namespace
}  // namespace kv::cad
