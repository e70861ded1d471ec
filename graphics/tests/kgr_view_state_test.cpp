/*
 * Checks the free functions that convert points and save or restore settings through the current
 * view, and the global search filters. The fixture makes its own view current with SetGR, so calls
 * such as ScreenToWorldR and KgrSaveViewState, which take no view argument, act on it. The filter
 * tests share the global KgrSearchFilters, so a test that changes it ends by setting the defaults
 * again.
 */
#include "graphics/kgr_view_state.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <set>

#include "graphics/current_view.h"
#include "graphics/kgr_view.h"

namespace kv {
namespace {

struct ViewStateTest : ::testing::Test {
  TKGRView view;
  void SetUp() override {
    view.SetSize(321, 201);
    view.Loaded();
    // SetGR hands back the view it replaces. TearDown puts that one back, because the fixture's
    // view dies with the test and must not stay current.
    previous = SetGR(&view);
  }
  void TearDown() override { SetGR(previous); }
  TKGRView* previous = nullptr;
};

TEST_F(ViewStateTest, ScreenAndWorldPointsRoundTrip) {
  // Screen x is world x times scaleX plus offsetX, so 14 gives (14 - 10) / 2 = 2, and 2 goes back
  // to 14.
  view.scaleX = 2;
  view.offsetX = 10;
  Real48 wx, wy;
  ScreenToWorldR(14, 50, wx, wy);
  EXPECT_EQ(Real48Decode(wx), 2);
  std::int32_t x = -1, y = -1;
  bool overflow = true;
  WorldToScreenR(wx, wy, x, y, overflow);
  EXPECT_FALSE(overflow);
  EXPECT_EQ(x, 14);
  EXPECT_EQ(y, 50);
}

TEST_F(ViewStateTest, MirrorIsTheCurrentPixelViewport) {
  // After a directly set viewport the mirror differs from the view's own saved one.
  view.SetViewportRect(0, 0, 320, 100);
  Real48 wx, wy;
  ScreenToWorldR(0, 0, wx, wy);
  double x, y;
  view.PixelToWorld(0, 0, x, y);
  // PixelToWorld still counts from the old bottom row, -100 + 200 = 100. ScreenToWorldR counts
  // from the new bottom row, -100 + 100 = 0.
  EXPECT_DOUBLE_EQ(y, 100);
  EXPECT_NEAR(Real48Decode(wy), 0, 1e-9);
}

TEST_F(ViewStateTest, OverflowLeavesThePointAlone) {
  std::int32_t x = 7, y = 8;
  bool overflow = false;
  WorldToScreenR(Real48Encode(40000), Real48Encode(0), x, y, overflow);
  // Here y alone would fit, yet it keeps its 8 too: one overflowing axis leaves both outputs
  // unwritten, so callers must test the flag first.
  EXPECT_TRUE(overflow);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  WorldToScreenR(Real48Encode(0), Real48Encode(-1e30), x, y, overflow);
  EXPECT_TRUE(overflow);
  WorldToScreenR(Real48Encode(32700), Real48Encode(0), x, y, overflow);
  EXPECT_TRUE(overflow);  // 32700 + 160 pixels
  WorldToScreenR(Real48Encode(32600), Real48Encode(0), x, y, overflow);
  EXPECT_FALSE(overflow);
  EXPECT_EQ(x, 32760);
}

TEST_F(ViewStateTest, SaveChangeRestore) {
  view.SetPenColorIndex(12);
  view.SetLineStyle(3);
  TKgrViewState s{};
  KgrSaveViewState(s);
  view.SetWindow(-1, -2, 3, 4);
  view.SetViewport(0.25, 0.25, 0.75, 0.75);
  view.SetPenColorIndex(2);
  view.SetLineStyle(1);
  KgrRestoreViewState(s);
  double a, b, c, d;
  view.GetWorldWindow(a, b, c, d);
  EXPECT_EQ((std::array{a, b, c, d}), (std::array{s.xMin, s.xMax, s.yMin, s.yMax}));
  // Comparing with s alone would also pass if the save had stored a wrong window, hence the
  // literal start values.
  EXPECT_EQ((std::array{a, b, c, d}), (std::array{-160.0, 160.0, -100.0, 100.0}));
  view.GetViewportFractions(a, b, c, d);
  EXPECT_EQ((std::array{a, b, c, d}), (std::array{0.0, 1.0, 0.0, 1.0}));
  EXPECT_EQ(view.pixelViewport, (TPixelRect{0, 0, 320, 200}));
  EXPECT_EQ(view.penColorIndex, 12);
  EXPECT_EQ(view.lineType, 3);
}

TEST(SearchDefaults, FiltersAtLibraryStart) {
  const TKgrSearchFilters& f = KgrSearchFilters;
  // Below 36 the set leaves out 0 to 3, 12, 21 to 26, 28, 32 and 33.
  const std::set<int> codes{4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 27, 29, 30, 31, 34, 35};
  struct Case {
    const TKgrByteSet* set;
    std::function<bool(int)> member;
    const char* name;
  };
  for (const Case& k : {Case{&f.elementCodes, [&](int n) { return codes.count(n) > 0; }, "element codes"},
                        Case{&f.second, [](int n) { return n >= 1 && n <= 4; }, "second"},
                        Case{&f.third, [](int n) { return n <= 15; }, "third"},
                        Case{&f.fourth, [](int n) { return n >= 1; }, "fourth"},
                        Case{&f.findFilter, [](int) { return false; }, "find"}})
    for (int n = 0; n <= 255; ++n) EXPECT_EQ(k.set->Contains(n), k.member(n)) << k.name << " " << n;
  EXPECT_EQ(f.caughtCircleFirstBytes, (std::array<std::uint8_t, 5>{}));
}

TEST(SearchDefaults, StoredFormAndReset) {
  // Bit n mod 8 of byte n / 8, as the database keeps them.
  const TKgrByteSet& codes = KgrSearchDefaults().elementCodes;
  EXPECT_EQ(codes.bytes[0], 0xF0);  // 4..7
  // Only bit 4, code 12, is clear: 0xFF - 0x10 = 0xEF.
  EXPECT_EQ(codes.bytes[1], 0xEF);  // 8..11, 13..15
  EXPECT_EQ(codes.bytes[4], 0x0C);  // 34, 35
  EXPECT_EQ(KgrSearchDefaults().fourth.bytes[0], 0xFE);
  EXPECT_EQ(KgrSearchDefaults().fourth.bytes[31], 0xFF);
  TKgrByteSet s;
  // Numbers outside 0..255 have no bit in the set: Include drops them and Contains answers false.
  for (int n : {-1, 256, 1000}) s.Include(n);
  EXPECT_TRUE(s.Empty());
  EXPECT_FALSE(s.Contains(-1));
  EXPECT_FALSE(s.Contains(256));

  KgrSearchFilters.elementCodes.Exclude(4);
  KgrSearchFilters.findFilter.Include(200);
  KgrSearchFilters.caughtCircleFirstBytes[3] = 7;
  EXPECT_NE(KgrSearchFilters, KgrSearchDefaults());
  KgrSetSearchDefaults();
  EXPECT_EQ(KgrSearchFilters, KgrSearchDefaults());
}

TEST_F(ViewStateTest, SaveAndRestoreLeaveTheBlockAndTheFiltersAlone) {
  TKgrViewState s{};
  // A non-zero fill makes a stray write by save or restore show up.
  std::memset(s.block, 0xAB, sizeof s.block);
  KgrSearchFilters.second.Include(100);
  const TKgrSearchFilters before = KgrSearchFilters;
  KgrSaveViewState(s);
  KgrRestoreViewState(s);
  for (const std::uint8_t b : s.block) EXPECT_EQ(b, 0xAB);
  EXPECT_EQ(KgrSearchFilters, before);
  KgrSetSearchDefaults();
}

}  // namespace
}  // namespace kv
