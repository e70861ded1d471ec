/*
 * Checks the speed button, the push button and the skin pictures they share by painting into their
 * own surfaces and reading pixels back. One fixture swaps the shared skin pictures for plain
 * colours, so that a pixel tells which picture drew it, and makes the drawn ones anew afterwards.
 * Hover fades run on a manual clock: a test dispatches an enter, moves the clock and compares the
 * levels and times noted at each paint by a recording subclass. The skin pictures, the theme flag
 * and the clock belong to the whole process, so a test that changes one has to put it back for the
 * next.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "graphics/gradient_painters.h"
#include "graphics/kt_button.h"
#include "graphics/kt_skin.h"
#include "graphics/kt_speed_button.h"
#include "tests/support/golden_image.h"
#include "platform/qt_dialog.h"
#include "platform/timer.h"

namespace kv {
namespace {

using platform::TBitmap;
using platform::TColor;
using platform::TRect;

// Solid pictures: set k (0..4) part p (0..2) in colour RGB(10 + 40k, 50 + 60p, 7).
TColor SolidColour(int index) { return platform::RGB(10 + 40 * (index / 3), 50 + 60 * (index % 3), 7); }

// Gives each skin picture its own colour, so a test can name the picture behind a pixel. The
// drawing calls address a set by the one-based number of its left picture: set 1 is pictures 0 to
// 2, set 4 is 3 to 5, set 7 is 6 to 8.
class SolidSkins : public ::testing::Test {
 protected:
  // Sizes stay those of the real pictures; only the colours change. Picture 7, for example, is
  // part 1 of the third set and becomes RGB(90, 110, 7).
  void SetUp() override {
    std::array<TBitmap, kSkinPictureCount> pics;
    for (int i = 0; i < kSkinPictureCount; ++i) {
      auto& p = pics[static_cast<std::size_t>(i)];
      p.SetSize(kSkinPartWidth[i % 3], kSkinPictureHeight);
      p.Canvas().Brush().color = SolidColour(i);
      p.Canvas().FillRect({0, 0, p.Width(), p.Height()});
    }
    ReplaceSkinPictures(pics);
  }
  // The replaced pictures would outlive the test, so they are drawn and tinted again here. Without
  // this a later test, such as the golden row, would paint flat colours.
  void TearDown() override {
    std::array<TBitmap, kSkinPictureCount> made;
    for (int i = 0; i < kSkinPictureCount; ++i) made[static_cast<std::size_t>(i)] = MakeSkinPicture(i);
    TintSkinPictures(made, platform::clBtnFace);
    ReplaceSkinPictures(made);
  }
  // Which part (0 left, 1 centre, 2 right) of set 1 each column of row `y` shows; -1 other.
  static std::vector<int> Parts(const TBitmap& b, int y, int set = 1) {
    std::vector<int> out;
    for (int x = 0; x < b.Width(); ++x) {
      // Only an exact colour counts. A blended pixel, a frame pixel or one from another set stays
      // -1, so a wrong set shows up as clearly as a wrong part.
      int part = -1;
      for (int p = 0; p < 3; ++p)
        if (b.Pixel(x, y) == SolidColour(set - 1 + p)) part = p;
      out.push_back(part);
    }
    return out;
  }
  // Builds the row that Parts should return: a columns of part 0, b of part 1, c of part 2.
  static std::vector<int> Runs(int a, int b, int c) {
    std::vector<int> v(static_cast<std::size_t>(a), 0);
    v.insert(v.end(), static_cast<std::size_t>(b), 1);
    v.insert(v.end(), static_cast<std::size_t>(c), 2);
    return v;
  }
};

// At 40 x 20 the thirds still apply: 40 / 3 gives 13 at each end and the centre takes the 14 left
// over. One pixel more and the ends become squares of 20, which leaves the centre a single column.
TEST_F(SolidSkins, ThreePartSplit) {
  struct Case {
    int w, h, left, centre, right;
  } cases[] = {
      {100, 20, 20, 60, 20},  // wider than twice the height: squares at the ends
      {30, 20, 10, 10, 10},   // otherwise thirds
      {40, 20, 13, 14, 13},   // exactly twice: thirds
      {41, 20, 20, 1, 20},
  };
  for (const auto& c : cases) {
    TBitmap b(c.w, c.h);
    DrawSkinBitmaps(b.Canvas(), {0, 0, c.w, c.h}, 1, 0xFFFFFF, 0);
    EXPECT_EQ(Parts(b, c.h / 2), Runs(c.left, c.centre, c.right)) << c.w << "x" << c.h;
    // The top and bottom rows must split alike, since the parts fill the whole height of the
    // rectangle.
    EXPECT_EQ(Parts(b, 0), Parts(b, c.h - 1)) << c.w;
  }
}

// Factor 0 leaves the skin, 255 leaves the blend colour alone, and 300 must act like 255 instead
// of overflowing the mix.
TEST_F(SolidSkins, BlendFactorZeroKeepsTheSkinAndFullCoversIt) {
  const TColor blend = platform::RGB(200, 10, 90);
  struct Case {
    int factor;
    std::optional<TColor> every;  // the colour of every pixel, when one
  } cases[] = {{0, std::nullopt}, {255, blend}, {300, blend}};
  for (const auto& c : cases) {
    TBitmap b(30, 20);
    DrawSkinBitmaps(b.Canvas(), {0, 0, 30, 20}, 4, blend, c.factor);
    // Set 4 starts at picture 3, and 30 x 20 is split in thirds of 10 columns, so column x shows
    // picture 3 + x / 10.
    for (int x = 0; x < 30; ++x) {
      if (c.every) EXPECT_EQ(b.Pixel(x, 10), *c.every) << c.factor << " x " << x;
      else EXPECT_EQ(b.Pixel(x, 10), SolidColour(3 + x / 10)) << x;
    }
  }
  // For a factor in between, the test asks only that the pixel is neither end of the mix, so it
  // does not depend on rounding.
  TBitmap half(30, 20);
  DrawSkinBitmaps(half.Canvas(), {0, 0, 30, 20}, 4, blend, 128);
  EXPECT_NE(half.Pixel(5, 10), SolidColour(3));
  EXPECT_NE(half.Pixel(5, 10), blend);
}

// A number that is not the first of a set, here 2, is ignored and not rounded to a neighbouring
// set. The new bitmap keeps its white.
TEST_F(SolidSkins, UnknownSetDrawsNothing) {
  TBitmap b(30, 20);
  DrawSkinBitmaps(b.Canvas(), {0, 0, 30, 20}, 2, 0, 0);
  EXPECT_EQ(b.Pixel(15, 10), 0xFFFFFFu);
}

// Keeps two parallel lists, one entry in each for every paint, so that a test can compare which
// hover levels were painted and when.
class TestSpeedButton : public TKtSpeedButton {
 public:
  std::vector<int> painted;  // hover level at each paint
  std::vector<std::int64_t> at;

 protected:
  // The level and the time are noted before the base class paints, so they describe the state this
  // paint started from.
  void Paint() override {
    painted.push_back(HoverLevel());
    at.push_back(platform::TimerClockNow());
    TKtSpeedButton::Paint();
  }
};

// The client of 100 x 20 leaves 98 x 18 for the skin. 98 is more than twice 18, so the ends are
// squares of 18 and the centre gets 98 - 36 = 62 columns.
TEST_F(SolidSkins, SpeedButton2006ChoosesSetsAndLeavesAFramePixel) {
  platform::UseManualClock();
  const int parent = 0;
  TestSpeedButton b;
  b.SetParent(&parent, platform::clBtnFace);
  b.SetViewStyle(vsKC2006);
  b.SetBounds(0, 0, 100, 20);
  b.Repaint();
  // The skin covers the client less one pixel: 18-pixel squares, 62 in the middle.
  std::vector<int> row = Parts(b.Surface(), 10);
  // The first and last columns belong to the frame pixel and are cut off before the comparison.
  EXPECT_EQ(std::vector<int>(row.begin() + 1, row.end() - 1), Runs(18, 62, 18));
  // The three faces use different sets: 1 at rest, 7 while hovered, 13 while pressed. Column 50
  // lies in the centre part, so Parts must give 1 there for whichever set is asked for.
  b.DispatchMouseEnter();
  platform::AdvanceManualClock(160);  // levels 4 and 7 painted
  EXPECT_EQ(Parts(b.Surface(), 10, 7)[50], 1);
  b.DispatchMouseDown(platform::mbLeft, 0, 50, 10);
  EXPECT_EQ(Parts(b.Surface(), 10, 13)[50], 1);
  // The checks above are EXPECTs, which do not leave the test on failure, so the real clock is
  // always restored here.
  platform::UseRealClock();
}

// Runs every test on a clock that moves only when told to, starting at 0, so paint times can be
// compared exactly.
class ManualClock : public ::testing::Test {
 protected:
  void SetUp() override { platform::UseManualClock(); }
  void TearDown() override { platform::UseRealClock(); }
  // Only the address matters: it is the identity of the parent the button is given.
  const int parent = 0;
  // Brings a button to rest with empty lists. They are cleared last, because the Repaint itself
  // adds an entry that is no part of a fade.
  void Make(TestSpeedButton& b, TViewStyle look = vsKC7) {
    b.SetParent(&parent, platform::clBtnFace);
    b.SetViewStyle(look);
    b.SetBounds(0, 0, 60, 22);
    b.Repaint();  // makes the look's timer window
    b.painted.clear();
    b.at.clear();
  }
};

// The fade begins 100 ms after the enter and takes a step each 60 ms: level 4 at 100, 7 at 160, 10
// at 220. It then stops, so the rest of the second advance adds no paint.
TEST_F(ManualClock, HoverFadePaintsThreeTimes) {
  TestSpeedButton b;
  Make(b);
  b.DispatchMouseEnter();
  EXPECT_EQ(TKtSpeedButton::HoveredButton(), &b);
  platform::AdvanceManualClock(99);
  EXPECT_TRUE(b.painted.empty());
  platform::AdvanceManualClock(1000);
  EXPECT_EQ(b.painted, (std::vector<int>{4, 7, 10}));
  // One advance of 1000 runs several timer steps, and each sees the time at which it was due, not
  // the end of the advance.
  EXPECT_EQ(b.at, (std::vector<std::int64_t>{100, 160, 220}));
  EXPECT_EQ(b.HoverLevel(), 10);
}

// At 120 only the step due at 100 has run. The leave repaints at once, and that paint already
// reads level 7, although the step due at 160 never comes.
TEST_F(ManualClock, LeavingStopsTheFade) {
  TestSpeedButton b;
  Make(b, vsKC2006);
  b.DispatchMouseEnter();
  platform::AdvanceManualClock(120);
  b.DispatchMouseLeave();
  EXPECT_EQ(TKtSpeedButton::HoveredButton(), nullptr);
  platform::AdvanceManualClock(1000);
  EXPECT_EQ(b.painted, (std::vector<int>{4, 7}));  // the fade's first step, then the leave
  EXPECT_EQ(b.at.back(), 120);
}

TEST_F(ManualClock, NoFadeWithoutParentOrAfterARelease) {
  {
    // Without a parent the timer runs but paints nothing.
    TestSpeedButton b;
    b.SetViewStyle(vsKC7);
    b.SetBounds(0, 0, 60, 22);
    b.Repaint();
    b.painted.clear();
    b.DispatchMouseEnter();
    platform::AdvanceManualClock(1000);
    EXPECT_TRUE(b.painted.empty());
  }
  TestSpeedButton b;
  Make(b);
  // A release seen over the button sets a flag that holds back the fade at the next enter. The
  // flag lasts until the mouse leaves, and the enter after that fades as usual.
  b.DispatchMouseUp(platform::mbLeft, 0, 5, 5);  // released over it before the mouse came in
  EXPECT_TRUE(b.ReleasedByMouse());
  b.DispatchMouseEnter();
  platform::AdvanceManualClock(1000);
  EXPECT_TRUE(b.painted.empty());
  b.DispatchMouseLeave();
  EXPECT_FALSE(b.ReleasedByMouse());
  // Drops whatever the leave painted, so the list below holds the new fade alone.
  b.painted.clear();
  b.DispatchMouseEnter();
  platform::AdvanceManualClock(1000);
  EXPECT_EQ(b.painted, (std::vector<int>{4, 7, 10}));
}

// There is one hovered button for the whole process. The enter of b takes the place from a with no
// leave in between, and a's fade must end before its first paint at 100.
TEST_F(ManualClock, OneHoveredButtonAndDestroyStopsItsTimer) {
  TestSpeedButton a, b;
  Make(a);
  Make(b);
  a.DispatchMouseEnter();
  b.DispatchMouseEnter();
  EXPECT_EQ(TKtSpeedButton::HoveredButton(), &b);
  platform::AdvanceManualClock(1000);
  EXPECT_TRUE(a.painted.empty());
  {
    TestSpeedButton c;
    Make(c);
    // The button is destroyed while hovered and with its fade pending. Its end must clear the
    // shared pointer and the timer, or the advance below would call into a dead object.
    c.DispatchMouseEnter();
  }
  EXPECT_EQ(TKtSpeedButton::HoveredButton(), nullptr);
  platform::AdvanceManualClock(1000);  // the destroyed button's timer is gone
}

TEST(SpeedButtonGroup, ExclusiveDownInOneParentAndGroup) {
  // Both values are 0, but the addresses differ, and parents are told apart by address.
  const int p1 = 0, p2 = 0;
  TKtSpeedButton a, b, other;
  for (TKtSpeedButton* x : {&a, &b, &other}) {
    x->SetGroupIndex(1);
    x->SetBounds(0, 0, 20, 20);
  }
  a.SetParent(&p1, platform::clBtnFace);
  b.SetParent(&p1, platform::clBtnFace);
  other.SetParent(&p2, platform::clBtnFace);
  int clicks = 0;
  b.OnClick = [&] { ++clicks; };
  auto click = [](TKtSpeedButton& x) {
    x.DispatchMouseDown(platform::mbLeft, 0, 5, 5);
    x.DispatchMouseUp(platform::mbLeft, 0, 5, 5);
  };
  // This button has the same group index under another parent, so neither click below may release
  // it.
  other.SetDown(true);
  click(a);
  EXPECT_TRUE(a.Down());
  EXPECT_EQ(a.State(), bsExclusive);
  click(b);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(b.Down());
  EXPECT_FALSE(a.Down());
  EXPECT_EQ(a.State(), bsUp);
  EXPECT_TRUE(other.Down());
  // The click still counts, as the second on b, although the button stays down. With the next one
  // and the ClickButton call the total comes to 4.
  click(b);  // all up is not allowed
  EXPECT_TRUE(b.Down());
  b.SetAllowAllUp(true);
  click(b);
  EXPECT_FALSE(b.Down());
  // A press of the platform's (a batch run's) goes the same way and repaints the face.
  b.ClickButton();
  EXPECT_EQ(clicks, 4);
  EXPECT_TRUE(b.Down());
  EXPECT_EQ(b.State(), bsExclusive);
  EXPECT_TRUE(b.PaintPending());
  // Outside a group a button never stays down.
  TKtSpeedButton plain;
  plain.SetDown(true);
  EXPECT_FALSE(plain.Down());
  // A disabled button paints disabled and returns to exclusive when enabled again.
  a.SetDown(true);
  a.SetEnabled(false);
  a.Repaint();
  EXPECT_EQ(a.State(), bsDisabled);
  a.SetEnabled(true);
  a.Repaint();
  EXPECT_EQ(a.State(), bsExclusive);
}

// The action is disabled, so the button must become disabled too. The marked pixel shows that the
// glyph is still the bitmap set before, not merely one of the same width.
TEST(SpeedButtonAction, TakesCaptionHintEnabledButNotTheGlyph) {
  TKtSpeedButton b;
  TBitmap glyph(16, 16);
  glyph.SetPixel(3, 3, 0x123456);
  b.SetGlyph(glyph);
  TKtAction action{"Open", "Open a file", false, 7};
  b.SetAction(&action);
  EXPECT_EQ(b.Caption(), "Open");
  EXPECT_EQ(b.Hint(), "Open a file");
  EXPECT_FALSE(b.Enabled());
  EXPECT_EQ(b.Glyph().Width(), 16);
  EXPECT_EQ(b.Glyph().Pixel(3, 3), 0x123456u);
}

// A strip holds up to four pictures side by side, in the order up, disabled, hot, down. A state
// whose picture is missing falls back to the up picture: with 3 the pressed face does, with 2 the
// hot face as well.
TEST(SpeedButtonGlyph, StripPictureByState) {
  const TColor up = 0x0000FF, disabled = 0x00FF00, hot = 0xFF0000, down = 0x00FFFF, key = 0xFF00FF;
  const TColor colours[4] = {up, disabled, hot, down};
  auto make = [&](TKtSpeedButton& b, int count) {
    b.SetBounds(0, 0, 40, 24);
    TBitmap glyph(8 * count, 8);
    for (int i = 0; i < count; ++i) {
      glyph.Canvas().Brush().color = colours[i];
      glyph.Canvas().FillRect({8 * i, 0, 8 * i + 8, 8});
      // The lower left pixel of each picture carries the transparent colour, so it must not appear
      // on the button.
      glyph.SetPixel(8 * i, 7, key);
    }
    b.SetGlyph(glyph);
    b.SetNumGlyphs(count);
  };
  // The glyph is centred at (16, 8); pressed faces shift it by a pixel.
  struct Case {
    int count;
    TColor upC, disabledC, hotC, downC;
  } cases[] = {{4, up, disabled, hot, down}, {3, up, disabled, hot, up}, {2, up, disabled, up, up}};
  for (const auto& c : cases) {
    TKtSpeedButton b;
    make(b, c.count);
    b.Repaint();
    // The client is 40 x 24 and a picture 8 x 8, so this is pixel (4, 4) of the picture. Pressed,
    // the same pixel is found at (21, 13).
    EXPECT_EQ(b.Surface().Pixel(20, 12), c.upC) << c.count;
    EXPECT_NE(b.Surface().Pixel(16, 15), key) << "transparent corner, " << c.count;
    b.SetEnabled(false);
    b.Repaint();
    EXPECT_EQ(b.Surface().Pixel(20, 12), c.disabledC) << c.count;
    b.SetEnabled(true);
    // No Repaint follows the enter or the press: the surface must already show the new picture.
    b.DispatchMouseEnter();
    EXPECT_EQ(b.Surface().Pixel(20, 12), c.hotC) << c.count;
    b.DispatchMouseDown(platform::mbLeft, 0, 5, 5);
    EXPECT_EQ(b.Surface().Pixel(21, 13), c.downC) << c.count;
  }
  // A single disabled glyph is embossed: its shape in shadow over a highlight copy.
  TKtSpeedButton single;
  make(single, 1);
  single.SetEnabled(false);
  single.Repaint();
  EXPECT_EQ(single.Surface().Pixel(20, 12), platform::ColorToRGB(platform::clBtnShadow));
  // The highlight copy lies one pixel lower and to the right. The glyph ends at (23, 15), so (24,
  // 16) is a pixel that only the copy covers.
  EXPECT_EQ(single.Surface().Pixel(24, 16), platform::ColorToRGB(platform::clBtnHighlight));
}

// Glyph 16, spacing 4 and text 32 make 52 together, so the first case starts at 24 and its text at
// 24 + 16 + 4 = 44. In the last case 100 - 48 = 52 pixels are free, a third is 17, and the text
// starts at 17 + 16 + 17 = 50.
TEST(SpeedButtonLayout, GlyphAndCaptionPositions) {
  const TRect client{0, 0, 100, 24};
  struct Case {
    TButtonLayout layout;
    int margin, spacing;
    bool rtl;
    int glyphX, textLeft;
  } cases[] = {
      {blGlyphLeft, -1, 4, false, 24, 44},   // centred together: (100 - 52 + 1) / 2
      {blGlyphRight, -1, 4, false, 60, 24},
      {blGlyphLeft, -1, 4, true, 60, 24},    // right to left swaps the sides
      {blGlyphLeft, 3, 4, false, 3, 23},
      {blGlyphLeft, -1, -1, false, 17, 50},  // margin and spacing a third each of the free room
  };
  for (const auto& c : cases) {
    const auto r = CalcButtonLayout(client, 16, 16, 32, 14, c.layout, c.margin, c.spacing, c.rtl);
    EXPECT_EQ(r.glyphPos.x, c.glyphX) << c.layout << c.margin << c.spacing << c.rtl;
    EXPECT_EQ(r.textBounds.left, c.textLeft) << c.layout << c.margin << c.spacing << c.rtl;
    EXPECT_EQ(r.glyphPos.y, 4);
    EXPECT_EQ(r.textBounds.top, 5);
  }
}

// The base colour depends on the face: one case is mixed with white, one with a fixed colour, and
// the plain grey comes back unchanged.
TEST(SkinColours, BaseColourAndTint) {
  struct Case {
    TColor face, base;
  } cases[] = {
      {platform::RGB(100, 200, 200), ColorBlend(platform::RGB(100, 200, 200), 0xFFFFFF, 0.65, 0.35)},
      {platform::RGB(212, 208, 200), ColorBlend(platform::RGB(212, 208, 200), 0x7B725E, 0.9, 0.1)},
      {platform::RGB(200, 200, 200), platform::RGB(200, 200, 200)},
  };
  for (const auto& c : cases) EXPECT_EQ(SkinBaseColorFor(c.face), c.base) << std::hex << c.face;

  std::array<TBitmap, kSkinPictureCount> pics;
  for (auto& p : pics) p.SetSize(10, 40);
  pics[0].SetPixel(6, 33, 0x404040);
  pics[5].SetPixel(1, 1, 0x202020);
  // Each channel is scaled by the target over the reference pixel of picture 0. The reference is
  // 0x40, so a pixel of 0x20 gets half of each target channel.
  TintSkinPictures(pics, platform::RGB(200, 100, 50));
  EXPECT_EQ(pics[0].Pixel(6, 33), platform::RGB(200, 100, 50));  // the reference itself
  EXPECT_EQ(pics[5].Pixel(1, 1), platform::RGB(100, 50, 25));    // half of it

  // With visual themes the reference is pixel (6, 22).
  for (auto& p : pics) p.SetSize(10, 40);
  pics[0].SetPixel(6, 22, 0x202020);
  pics[0].SetPixel(6, 33, 0x404040);
  platform::SetThemesEnabled(true);
  // The reference is now 0x20, so the 0x40 pixel is doubled: 200 would become 400 and is held at
  // 255, while 100 and 50 become 200 and 100.
  TintSkinPictures(pics, platform::RGB(200, 100, 50));
  platform::SetThemesEnabled(false);
  EXPECT_EQ(pics[0].Pixel(6, 22), platform::RGB(200, 100, 50));
  EXPECT_EQ(pics[0].Pixel(6, 33), platform::RGB(255, 200, 100));
}

// A click needs the space key pressed and then released on this button. A release alone does
// nothing, and the release of another key in between cancels the press.
TEST(KtButton, SpaceClicksAndUiStateAnswer) {
  TKtButton b;
  b.SetBounds(0, 0, 75, 25);
  int clicks = 0;
  b.OnClick = [&] { ++clicks; };
  b.KeyUp(platform::VK_SPACE);
  EXPECT_EQ(clicks, 0);
  b.KeyDown(platform::VK_SPACE);
  EXPECT_TRUE(b.SpacePressed());
  b.KeyUp('A');
  EXPECT_FALSE(b.SpacePressed());
  b.KeyDown(platform::VK_SPACE);
  b.KeyUp(platform::VK_SPACE);
  EXPECT_EQ(clicks, 1);
  const int answers[] = {TKtButton::UpdateUIState(0), TKtButton::UpdateUIState(1), TKtButton::UpdateUIState(3),
                         TKtButton::UpdateUIState(4)};
  EXPECT_EQ(std::vector<int>(std::begin(answers), std::end(answers)), (std::vector<int>{0, 1, 1, 0}));
}

// The upper row has eight cells, two classic and three for each other look, and the lower has
// seven. Each cell is 80 wide with a gap of 4. The manual clock keeps the hovered faces the same
// in every run.
TEST(ButtonPicture, RowMatchesGolden) {
  platform::UseManualClock();
  const int parent = 0;
  const TColor back = platform::ColorToRGB(platform::clBtnFace);
  TBitmap row(8 * 84 + 4, 2 * 30 + 4);
  row.Canvas().Brush().color = back;
  row.Canvas().FillRect({0, 0, row.Width(), row.Height()});
  int x = 4;
  auto place = [&](platform::TCanvasControl& c, int y) {
    c.Repaint();
    row.Canvas().Draw(x, y, c.Surface());
  };
  for (TViewStyle look : {vsClassic, vsKC2006, vsKC7}) {
    for (int variant = 0; variant < 3; ++variant) {
      if (look == vsClassic && variant == 2) continue;
      TKtSpeedButton b;
      b.SetParent(&parent, platform::clBtnFace);
      b.SetViewStyle(look);
      b.SetBounds(0, 0, 80, 24);
      b.SetCaption(variant == 0 ? "Normal" : variant == 1 ? "Hover" : "Down");
      b.Repaint();
      if (variant == 1) {
        b.DispatchMouseEnter();
        // 1000 ms is well past the last fade step at 220, so the hover picture shows the finished
        // level and not one in between.
        platform::AdvanceManualClock(1000);
      }
      if (variant == 2) b.DispatchMouseDown(platform::mbLeft, 0, 5, 5);
      place(b, 4);
      x += 84;
    }
  }
  x = 4;
  for (TViewStyle look : {vsClassic, vsKC2006, vsKC7}) {
    for (int variant = 0; variant < 2; ++variant) {
      TKtButton b;
      b.SetParent(&parent, platform::clBtnFace);
      b.SetViewStyle(look);
      b.SetBounds(0, 0, 80, 26);
      b.SetCaption(variant == 0 ? "OK" : "Disabled");
      b.SetFocused(variant == 0);
      b.SetEnabled(variant == 0);
      place(b, 34);
      x += 84;
    }
  }
  TKtSpeedButton blended;
  blended.SetParent(&parent, platform::clBtnFace);
  blended.SetViewStyle(vsKC2006);
  blended.SetBlendColor(platform::RGB(0, 120, 255));
  blended.SetBlendFactor(96);
  blended.SetBounds(0, 0, 80, 26);
  blended.SetCaption("Blend");
  place(blended, 34);
  platform::UseRealClock();
  EXPECT_TRUE(test::MatchesGolden(row, "kt_buttons.png"));
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// The bar is a callback that paints the button's canvas and is told where the button stands in the
// bar, here (30, 4). It colours by that origin, so a pixel proves both that the bar was painted
// and that the origin was right.
TEST(SpeedButtonToolBar, IdleFlatButtonsStandOnTheBarsBackground) {
  struct Case {
    TViewStyle look;
    bool flat, transparent, hover, pressed;
    bool barPainted;
  } cases[] = {
      {vsKC2006, true, true, false, false, true},
      {vsKC7, true, true, false, false, true},
      {vsClassic, true, false, false, false, true},
      {vsClassic, true, true, false, false, false},  // transparent classic: no bar
      {vsKC7, false, true, false, false, false},     // not flat
      {vsKC7, true, true, true, false, false},       // hovered
      {vsKC2006, true, true, false, true, false},    // pressed
  };
  const int parent = 0;
  for (const Case& k : cases) {
    TKtSpeedButton b;
    b.SetParent(&parent, platform::RGB(0, 0, 90));
    b.SetBounds(30, 4, 40, 20);
    b.SetViewStyle(k.look);
    b.SetFlat(k.flat);
    b.SetTransparent(k.transparent);
    // Outside a group SetDown(true) has no effect, so the pressed case needs a group index.
    b.SetGroupIndex(1);
    b.SetAllowAllUp(true);
    std::vector<platform::TPoint> calls;
    b.SetToolBar([&calls](platform::TCanvas& c, platform::TPoint origin) {
      calls.push_back(origin);
      c.Brush() = {platform::RGB(origin.x, origin.y, 7), platform::TBrushStyle::bsSolid};
      c.FillRect({0, 0, c.Width(), c.Height()});
    });
    if (k.hover) b.DispatchMouseEnter();
    if (k.pressed) b.SetDown(true);
    // Hovering or pressing may already have painted, so only the calls of the Repaint below are
    // counted.
    calls.clear();
    b.Repaint();
    EXPECT_EQ(!calls.empty(), k.barPainted) << k.look << k.flat << k.transparent << k.hover << k.pressed;
    if (!calls.empty()) {
      EXPECT_EQ(calls[0], (platform::TPoint{30, 4}));
    }
    // The idle flat classic look draws no face: the bar itself shows, or the parent's colour.
    if (k.look == vsClassic) {
      EXPECT_EQ(b.Surface().Pixel(2, 2), k.barPainted ? platform::RGB(30, 4, 7) : platform::RGB(0, 0, 90));
    }
  }
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// The probes lie within three pixels of each edge of the 80 x 26 button. There a themed skin
// button must equal the classic one, while (10, 10) lies inside on the face.
TEST(KtButton, WithThemesTheStandardFrameGoesRoundTheSkin) {
  // The lambda returns the surface by value, so the picture outlives the button it was painted by.
  auto paint = [](TViewStyle look) {
    TKtButton b;
    b.SetBounds(0, 0, 80, 26);
    b.SetCaption("OK");
    b.SetViewStyle(look);
    b.Repaint();
    return b.Surface();
  };
  const struct {
    int x, y;
  } frame[] = {{0, 10}, {1, 10}, {2, 10}, {40, 0}, {40, 2}, {40, 25}, {79, 10}, {77, 10}};
  // The skin is tinted once, when first drawn, by the themes of that moment: here without.
  SkinPictures();
  for (const TViewStyle look : {vsKC2006, vsKC7}) {
    platform::SetThemesEnabled(true);
    const TBitmap themed = paint(look), standard = paint(vsClassic);
    platform::SetThemesEnabled(false);
    const TBitmap own = paint(look);
    for (const auto& p : frame) EXPECT_EQ(themed.Pixel(p.x, p.y), standard.Pixel(p.x, p.y)) << look << p.x << p.y;
    EXPECT_NE(themed.Pixel(10, 10), standard.Pixel(10, 10)) << look;  // the face stays the look's
    EXPECT_NE(own.Pixel(1, 10), standard.Pixel(1, 10)) << look;       // without themes its own frame
  }
}

}  // namespace
}  // namespace kv
