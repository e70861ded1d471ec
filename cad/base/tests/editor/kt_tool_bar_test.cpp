/*
 * Paints a tool bar and a cool bar into their surfaces and checks chosen pixels, button bounds and
 * events. The tool bar fixture sets up one button of each interesting sort: plain, drop-down,
 * separator and disabled. Simulated mouse events change the state of a button, and a Repaint must
 * follow before its pixels are read. The cool bar test stands apart and checks the gradient, the
 * grip geometry and the resize event.
 */
#include "cad/base/kt_tool_bar.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cad/base/kt_cool_bar.h"
#include "graphics/gradient_painters.h"
#include "platform/colors.h"
#include "tests/support/golden_image.h"

namespace kv::cad {
namespace {

using platform::RGB;
using platform::TBitmap;

TBitmap Solid(platform::TColor c) {
  TBitmap b(16, 16);
  // The loop stops one row short on purpose: filling the last row as well would make the picture's
  // own colour the transparent one.
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 16; ++x) b.SetPixel(x, y, c);
  return b;  // the bottom row (white) is the transparent colour
}

// The image lists are declared before the bar, which is given the address of one of them, so they
// are destroyed after it. The disabled list is filled here but not attached; the test that needs
// it does that itself.
struct Bar : ::testing::Test {
  void SetUp() override {
    images.Add(Solid(RGB(200, 0, 0)));
    disabled.Add(Solid(RGB(0, 0, 200)));
    bar.SetBounds(0, 0, 200, 24);
    bar.SetImages(&images);
    TKtToolButton plain, drop, sep, off;
    plain.ImageIndex = 0;
    drop.Style = tbsDropDown;
    drop.ImageIndex = 0;
    sep.Style = tbsSeparator;
    off.ImageIndex = 0;
    off.Enabled = false;
    bar.Buttons = {plain, drop, sep, off};
    bar.LayoutButtons();
  }
  platform::TColor At(int x, int y) const { return bar.Surface().Pixel(x, y); }
  platform::TImageList images{16, 16}, disabled{16, 16};
  TKtToolBar bar;
};

TEST_F(Bar, FlatFacesOnlyUnderTheMouseAndWhenPressed) {
  bar.Repaint();
  // This point lies inside the first button but outside its picture, so it shows the face or the
  // bar behind it. The value serves as the reference for the later states.
  const platform::TColor under = At(1, 20);  // the bar shows through a flat face
  EXPECT_EQ(under, platform::ColorToRGB(platform::clBtnFace));
  bar.DispatchMouseEnter();
  bar.DispatchMouseMove(0, 5, 5);
  bar.Repaint();
  EXPECT_NE(At(1, 20), under);  // a hot face now
  EXPECT_EQ(At(0, 1), ColorScale(platform::clBtnHighlight, 0.85));
  bar.DispatchMouseLeave();
  bar.Repaint();
  EXPECT_EQ(At(1, 20), under);
  // The press comes after the mouse has left, so the dark edge is due to the press and not to
  // hovering.
  bar.DispatchMouseDown(platform::mbLeft, platform::ssLeft, 5, 5);
  bar.Repaint();
  EXPECT_EQ(At(0, 5), platform::ColorToRGB(platform::clBtnShadow));  // pressed: dark left edge
  int clicks = 0;
  // The handler is attached while the button is already down, and the click is still counted
  // because it is raised on release.
  bar.Buttons[0].OnClick = [&] { ++clicks; };
  bar.DispatchMouseUp(platform::mbLeft, 0, 5, 5);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Bar, DropDownButtonsWidenAtTheirFirstPaint) {
  EXPECT_EQ(bar.Buttons[1].Bounds.Width(), bar.ButtonWidth);
  bar.Repaint();
  // LayoutButtons gives a drop-down button the plain width; the 14 pixels for the arrow are added
  // by Repaint. Code that needs the final bounds has to read them after a paint.
  EXPECT_EQ(bar.Buttons[1].Bounds.Width(), bar.ButtonWidth + 14);
  // The arrow's apex below the split.
  const int x0 = bar.Buttons[1].Bounds.left + bar.ButtonWidth - 1, y = bar.ButtonHeight / 2 - 1;
  // The arrow points down: its top row is at y and its tip three rows lower, in a slightly lighter
  // shade than the row above.
  EXPECT_EQ(At(x0 + 6, y + 3), ColorScale(platform::clBtnShadow, 1.1));
  EXPECT_EQ(At(x0 + 4, y), platform::ColorToRGB(platform::clBtnShadow));
}

TEST_F(Bar, DisabledImagesGreyedOrFromTheirOwnList) {
  bar.Repaint();
  // The bounds are read after the first paint because the drop-down button to the left has widened
  // by then.
  const platform::TRect r = bar.Buttons[3].Bounds;
  const int cx = r.left + r.Width() / 2, cy = r.top + r.Height() / 2;
  const platform::TColor greyed = At(cx, cy);
  const int cr = platform::GetRValue(greyed), cg = platform::GetGValue(greyed), cb = platform::GetBValue(greyed);
  // The spread between the strongest and weakest channel tells grey from colour. The untouched
  // picture, 200, 0, 0, would have a spread of 200.
  EXPECT_LT(std::max({cr, cg, cb}) - std::min({cr, cg, cb}), 20);  // a grey shade
  EXPECT_NE(greyed, RGB(200, 0, 0));
  bar.SetDisabledImages(&disabled);
  bar.Repaint();
  EXPECT_EQ(At(cx, cy), RGB(0, 0, 200));  // drawn enabled
  // The separate list serves disabled buttons; an enabled one still draws from the main list.
  EXPECT_EQ(At(bar.Buttons[0].Bounds.left + 11, 11), RGB(200, 0, 0));
}

TEST_F(Bar, Picture) {
  bar.Buttons.push_back({});
  bar.Buttons.back().Style = tbsTextButton;
  bar.Buttons.back().Caption = "Text";
  bar.Buttons.back().Width = 50;
  bar.LayoutButtons();
  bar.DispatchMouseEnter();
  bar.DispatchMouseMove(0, 5, 5);
  bar.Repaint();
  EXPECT_TRUE(test::MatchesGolden(bar.Surface(), "kt_tool_bar.png"));
}

TEST(KtCoolBar, GradientBackgroundAndGrips) {
  TKtCoolBar cool;
  cool.SetBounds(0, 0, 120, 40);
  platform::TCanvasControl band;
  band.SetBounds(10, 20, 60, 16);
  cool.Bands.push_back(&band);
  cool.Vertical = true;
  cool.Repaint();
  const TBitmap& s = cool.Surface();
  EXPECT_EQ(s.Pixel(0, 5), ColorScale(platform::clInfoBk, 1.08));
  EXPECT_EQ(s.Pixel(60, 5), s.Pixel(60, 35));  // horizontal: one colour per column
  EXPECT_NE(s.Pixel(60, 5), s.Pixel(0, 5));
  // The grip strip carries the bar's own gradient, so it lines up with the background.
  const platform::TRect g = TKtCoolBar::GripRect(band);
  // For a band from x 10 to 70 with its top at 20, the strip runs from 10 + 1 to 70 - 2 and from
  // 20 - 8 to 20 - 2, just above the band.
  EXPECT_EQ(g, (platform::TRect{11, 12, 68, 18}));
  EXPECT_EQ(s.Pixel(40, 12), s.Pixel(40, 2));
  // Six dots, the middle of each in cl3DDkShadow.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s.Pixel(10 + 3 + 4 * i + 1, 10 + 6), platform::ColorToRGB(platform::cl3DDkShadow)) << i;
  int resized = 0;
  cool.OnParentResize = [&] { ++resized; };
  // The handler is set after the first SetBounds, so this change of size is the one it counts.
  cool.SetSize(130, 40);
  EXPECT_EQ(resized, 1);
}

}  // namespace
}  // namespace kv::cad
