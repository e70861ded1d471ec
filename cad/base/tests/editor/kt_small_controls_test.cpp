/*
 * Checks the small controls by driving them through setters and simulated mouse events and then
 * reading pixels or state back. Glyphs are compared with the strips that the drawing functions
 * produce, and the same strips are checked against the loaded resources and golden images. The
 * progress bar and track bar tests use sizes and ranges whose expected positions can be worked out
 * by hand.
 */
#include <gtest/gtest.h>

#include "cad/base/kt_bitmaps.h"
#include "cad/base/kt_glyph_button.h"
#include "cad/base/kt_progress_bar.h"
#include "cad/base/kt_track_bar.h"
#include "graphics/gradient_painters.h"
#include "platform/colors.h"
#include "platform/resource_bundle.h"
#include "tests/support/golden_image.h"

namespace kv::cad {
namespace {

using platform::TBitmap;
using platform::TColor;

// The tile `index` of a strip of square tiles.
bool ShowsTile(const TBitmap& surface, int x0, int y0, const TBitmap& strip, int size, int index, bool skipYellow) {
  // Tiles lie side by side, so tile 3 of a 15-pixel strip begins at x = 45. Pixels in the glyph
  // background colour are passed over when skipYellow is set, because the control shows its parent
  // there.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const TColor want = strip.Pixel(index * size + x, y);
      if (skipYellow && want == kRadioGlyphBackground) continue;
      if (surface.Pixel(x0 + x, y0 + y) != want) return false;
    }
  return true;
}

// A form painted green, for controls that stand on their parent's background.
struct GreenForm : platform::TCanvasControl {
  // The green is painted once, straight onto the form's canvas, and differs from the glyph and
  // system colours the tests look for, so finding it in a child shows that the parent's background
  // came through.
  GreenForm() {
    SetBounds(0, 0, 200, 60);
    Canvas().Brush().color = platform::RGB(10, 120, 10);
    Canvas().FillRect(ClientRect());
  }
};

// The tile index is 1 for checked plus 2 for disabled, so a checked, disabled radio button shows
// tile 3. Glyphs are centred vertically: (21 - 15) / 2 = 3 for the radio button and (17 - 13) / 2
// = 2 for the check box.
TEST(KtGlyphButtons, GlyphByStateAndSide) {
  const TBitmap rb = DrawRadioGlyphs(), cb = DrawCheckGlyphs();
  GreenForm form;
  TKtRadioButton radio;
  radio.SetLayoutParent(&form);
  radio.SetBounds(10, 10, 100, 21);
  radio.SetCaption("Radio");
  radio.Repaint();
  EXPECT_TRUE(ShowsTile(radio.Surface(), 0, 3, rb, 15, 0, true));
  EXPECT_EQ(radio.Surface().Pixel(0, 0), platform::RGB(10, 120, 10));  // the yellow drops out
  radio.SetChecked(true);
  // The surface is read without a Repaint, so this also requires a change of state to show by
  // itself.
  EXPECT_TRUE(ShowsTile(radio.Surface(), 0, 3, rb, 15, 1, true));
  radio.SetEnabled(false);
  EXPECT_TRUE(ShowsTile(radio.Surface(), 0, 3, rb, 15, 3, true));
  radio.SetAlignment(taLeftJustify);
  radio.Repaint();
  EXPECT_TRUE(ShowsTile(radio.Surface(), 100 - 14, 3, rb, 15, 3, true));

  TKtCheckBox check;
  check.SetBounds(0, 0, 80, 17);
  check.SetAlignment(taLeftJustify);
  check.SetEnabled(false);
  check.Repaint();
  EXPECT_TRUE(ShowsTile(check.Surface(), 80 - 13, 2, cb, 13, 2, false));
  check.SetCaption("Check");
  check.SetEnabled(true);
  // The glyph covers x from 67 to 79, so the press and release at x = 70 land on it and toggle the
  // box once.
  check.DispatchMouseDown(platform::mbLeft, platform::ssLeft, 70, 8);
  check.DispatchMouseUp(platform::mbLeft, 0, 70, 8);
  EXPECT_TRUE(check.Checked());
  EXPECT_TRUE(ShowsTile(check.Surface(), 80 - 13, 2, cb, 13, 1, false));
  // The caption as the window system writes it, left of the glyph.
  bool ink = false;
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 80 - 13; ++x) ink |= check.Surface().Pixel(x, y) == platform::RGB(0, 0, 0);
  EXPECT_TRUE(ink);
}

// With themes on, the control must look exactly like the platform's own check box, so both get the
// same bounds, caption and state and their pictures are compared pixel by pixel.
TEST(KtGlyphButtons, WithThemesTheWindowSystemsButtonShows) {
  platform::SetThemesEnabled(true);
  TKtCheckBox kt;
  platform::TCheckControl plain(platform::ckCheckBox);
  for (platform::TCheckControl* c : {static_cast<platform::TCheckControl*>(&kt), &plain}) {
    c->SetBounds(0, 0, 90, 17);
    c->SetCaption("Themed");
    c->SetChecked(true);
  }
  const TBitmap a = kt.Picture(), b = plain.Picture();
  // The theme switch is global. It is turned off before the first ASSERT, because a failed ASSERT
  // leaves the test at once and would keep themes on for the tests that follow.
  platform::SetThemesEnabled(false);
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.Height(), b.Height());
  int differ = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) differ += a.Pixel(x, y) != b.Pixel(x, y);
  EXPECT_EQ(differ, 0);
  // The box was checked above, so one click clears it.
  kt.ClickBox();
  EXPECT_FALSE(kt.Checked());
}

TEST(KtGlyphButtons, Resources) {
  const struct {
    const char* name;
    int w, h;
  } cases[] = {{"RB4", 60, 15}, {"CB4", 52, 13}, {"btn", 104, 26}};
  // The radio and check strips hold four square tiles each: 4 * 15 = 60 and 4 * 13 = 52.
  for (const auto& c : cases) {
    const TBitmap b = LoadKcadBitmap(c.name);
    EXPECT_EQ(b.Width(), c.w) << c.name;
    EXPECT_EQ(b.Height(), c.h) << c.name;
  }
  // An unknown name gives an empty bitmap, not an exception.
  EXPECT_TRUE(LoadKcadBitmap("none").Empty());
  // The grey skin keeps its levels through its 8-bit file.
  const TBitmap drawn = DrawComboButtonSkin(), loaded = LoadKcadBitmap("btn");
  EXPECT_EQ(loaded.Pixel(13, 10), drawn.Pixel(13, 10));
  EXPECT_EQ(loaded.Pixel(90, 20), drawn.Pixel(90, 20));
  EXPECT_TRUE(test::MatchesGolden(DrawRadioGlyphs(), "kcad_rb4.png"));
  EXPECT_TRUE(test::MatchesGolden(DrawCheckGlyphs(), "kcad_cb4.png"));
  EXPECT_TRUE(test::MatchesGolden(loaded, "kcad_btn.png"));
}

#ifdef KV_KCAD_LIBRARY
// Built only when KV_KCAD_LIBRARY gives the library to open. The bitmaps stored in it must equal
// the drawn ones in size and in each pixel.
TEST(KtGlyphButtons, TheLibraryCarriesItsBitmaps) {
  platform::TResourceBundle bundle;
  ASSERT_TRUE(bundle.Open(KV_KCAD_LIBRARY));
  const struct {
    const char* name;
    TBitmap drawn;
  } cases[] = {{"RB4", DrawRadioGlyphs()}, {"CB4", DrawCheckGlyphs()}, {"btn", DrawComboButtonSkin()}};
  for (const auto& c : cases) {
    const platform::HRSRC r = bundle.FindResource(kBitmapResourceType, c.name);
    const void* data = bundle.LoadResource(r);
    ASSERT_NE(data, nullptr) << c.name;
    TBitmap b;
    ASSERT_TRUE(b.LoadFromBytes({static_cast<const char*>(data), platform::TResourceBundle::SizeofResource(r)}));
    // Sizes are asserted first because the loop below uses b's bounds to read both bitmaps.
    ASSERT_EQ(b.Width(), c.drawn.Width()) << c.name;
    ASSERT_EQ(b.Height(), c.drawn.Height()) << c.name;
    int differ = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) differ += b.Pixel(x, y) != c.drawn.Pixel(x, y);
    EXPECT_EQ(differ, 0) << c.name;
  }
  // The grey skin is stored with 8 bits a pixel.
  const platform::HRSRC btn = bundle.FindResource(kBitmapResourceType, "btn");
  const auto* bytes = static_cast<const unsigned char*>(bundle.LoadResource(btn));
  // In a BMP file the bits per pixel stand at offset 28: 14 bytes of file header, then 14 bytes
  // into the info header.
  EXPECT_EQ(bytes[28], 8);
}
#endif

// Position 50 of 0 to 200 on a 100-pixel bar puts the divider at 50 * 100 / 200 = 25, with the
// done part left of it and the rest from 26 on.
TEST(KtProgressBar, DoneDividerAndRest) {
  TKtProgressBar bar;
  bar.SetBounds(0, 0, 100, 10);
  bar.Min = 0, bar.Max = 200;
  bar.SetPosition(50);
  bar.SetProgressColorBegin(platform::RGB(255, 0, 0));
  bar.SetProgressColorEnd(platform::RGB(100, 0, 0));
  bar.SetBackColorBegin(platform::RGB(0, 0, 255));
  bar.SetBackColorEnd(platform::RGB(0, 0, 55));
  bar.Repaint();
  // The reference is kept across the later repaints, so the test relies on Surface returning the
  // same bitmap each time.
  const TBitmap& s = bar.Surface();
  EXPECT_EQ(s.Pixel(0, 5), platform::RGB(255, 0, 0));
  EXPECT_EQ(s.Pixel(25, 5), ColorScale(platform::RGB(100, 0, 0), 2));  // the divider
  EXPECT_EQ(s.Pixel(26, 5), platform::RGB(0, 0, 255));                 // the rest begins
  EXPECT_LT(platform::GetBValue(s.Pixel(99, 5)), platform::GetBValue(s.Pixel(60, 5)));  // towards the end colour
  bar.SetPosition(0);
  bar.Repaint();
  EXPECT_EQ(s.Pixel(0, 5), platform::RGB(0, 0, 255));  // nothing done: the divider in the back colour
  // Complete inside a status bar: nothing is painted.
  platform::TCanvasControl status;
  status.SetBounds(0, 0, 300, 20);
  bar.StatusBar = &status;
  bar.SetPosition(200);
  // A marker colour is laid down after the position is set; it survives the Repaint only if the
  // bar paints nothing over it.
  bar.Canvas().Brush().color = 0x123456;
  bar.Canvas().FillRect(bar.ClientRect());
  bar.Repaint();
  EXPECT_EQ(s.Pixel(50, 5), 0x123456u);
}

TEST(KtTrackBar, HintFollowsTheThumbOfAVerticalBar) {
  TKTTrackBar bar;
  bar.Orientation = trVertical;
  bar.SetBounds(20, 30, 30, 120);
  bar.Min = 0, bar.Max = 20;
  bar.ShowTrackHint = true;
  // Position 10 lies in the middle of the channel.
  bar.DispatchMouseDown(platform::mbLeft, platform::ssLeft, 15, 60);
  EXPECT_EQ(bar.Position(), 10);
  EXPECT_TRUE(bar.HintVisible());
  EXPECT_EQ(bar.HintText(), "10");
  // The hint stands 5 pixels right of the bar at the height of the mouse, offset by the bar's own
  // position: (55, 90).
  EXPECT_EQ(bar.HintPos(), (platform::TPoint{20 + 30 + 5, 30 + 60}));
  // Moving 25 pixels down gives five steps. Over the full 120 pixels it would be about 4.2, so the
  // channel is shorter than the bar.
  bar.DispatchMouseMove(platform::ssLeft, 16, 85);
  EXPECT_EQ(bar.HintText(), "15");
  bar.DispatchMouseUp(platform::mbLeft, 0, 16, 85);
  EXPECT_FALSE(bar.HintVisible());
  // The handler can veto the hint by clearing show, even though ShowTrackHint is still set.
  bar.OnTrackHint = [](std::string&, bool& show) { show = false; };
  bar.DispatchMouseDown(platform::mbLeft, platform::ssLeft, 15, 60);
  EXPECT_FALSE(bar.HintVisible());
  TKTTrackBar flat;  // a horizontal bar shows no hint
  flat.SetBounds(0, 0, 120, 30);
  flat.ShowTrackHint = true;
  flat.DispatchMouseDown(platform::mbLeft, platform::ssLeft, 60, 15);
  EXPECT_FALSE(flat.HintVisible());
}

TEST(KtTrackBar, StandsOnItsParentsBackground) {
  GreenForm form;
  TKTTrackBar bar;
  bar.SetLayoutParent(&form);
  bar.SetBounds(10, 10, 120, 30);
  bar.Repaint();
  EXPECT_EQ(bar.Surface().Pixel(1, 1), platform::RGB(10, 120, 10));
  EXPECT_EQ(bar.Surface().Pixel(60, 13), platform::ColorToRGB(platform::clBtnShadow));  // the channel
}

}  // namespace
}  // namespace kv::cad
