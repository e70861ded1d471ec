#include "cad/base/kt_flex_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kv::cad {
namespace {

using platform::TCanvasControl;

// A bar with `n` children of preferred width 100 and minimum width 50 in a row.
struct FlexBarRow {
  FlexBarRow(int clientWidth, int n, TCutKind kind, int minimum = 50) {
    bar.SetCutKind(kind);
    for (int i = 0; i < n; ++i) {
      children.push_back(std::make_unique<TCanvasControl>());
      TCanvasControl& c = *children.back();
      c.SetConstraints({minimum, 0, 0, 0});
      c.SetBounds(i * 100, 0, 100, 20);
      bar.InsertControl(c);
    }
    bar.SetBounds(0, 0, clientWidth, 40);
    bar.AlignControls();
  }
  std::vector<int> Widths() const {
    std::vector<int> w;
    for (const auto& c : children) w.push_back(c->Width());
    return w;
  }
  TKtFlexBar bar;
  std::vector<std::unique_ptr<TCanvasControl>> children;
};

TEST(KtFlexBar, RightmostControlsGiveUpTheirWidthFirst) {
  FlexBarRow wide(260, 3, ckCutRightMost);
  EXPECT_EQ(wide.Widths(), (std::vector<int>{100, 100, 60}));
  EXPECT_EQ(wide.children[2]->Left(), 200);
  FlexBarRow narrow(190, 3, ckCutRightMost);
  EXPECT_EQ(narrow.Widths(), (std::vector<int>{90, 50, 50}));
  EXPECT_EQ(narrow.children[1]->Left(), 90);
  EXPECT_EQ(narrow.children[2]->Left(), 140);
  for (const auto& c : narrow.children) EXPECT_EQ(c->Top(), 0);
  // One that does not fit even with the row at its minimum starts a new row at the margin.
  FlexBarRow wrapped(120, 3, ckCutRightMost);
  EXPECT_EQ(wrapped.Widths(), (std::vector<int>{70, 50, 100}));
  EXPECT_EQ(wrapped.children[2]->Left(), 0);
  EXPECT_EQ(wrapped.children[2]->Top(), 20);
  // A single control wider than the client: the larger of the client and its minimum.
  FlexBarRow single(30, 1, ckCutRightMost);
  EXPECT_EQ(single.Widths(), (std::vector<int>{50}));
}

TEST(KtFlexBar, CutAllSharesTheExcess) {
  FlexBarRow two(150, 2, ckCutAll, 40);
  EXPECT_EQ(two.Widths(), (std::vector<int>{75, 75}));
  EXPECT_EQ(two.children[1]->Left(), 75);
  FlexBarRow single(60, 1, ckCutAll, 10);
  EXPECT_EQ(single.Widths(), (std::vector<int>{60}));
  single.bar.SetLeftInnerMargin(5);
  EXPECT_EQ(single.Widths(), (std::vector<int>{55}));
  EXPECT_EQ(single.children[0]->Left(), 5);
}

TEST(KtFlexBar, BackgroundIsTheGradientOfItsColours) {
  TKtFlexBar bar;
  bar.SetBounds(0, 0, 50, 20);
  bar.SetStartColor(platform::RGB(255, 0, 0));
  bar.SetEndColor(platform::RGB(0, 0, 255));
  const platform::TBitmap& b = bar.Background();
  EXPECT_EQ(b.Pixel(10, 0), platform::RGB(255, 0, 0));  // vertical: red at the top
  EXPECT_NE(b.Pixel(10, 19), platform::RGB(255, 0, 0));
  EXPECT_EQ(b.Pixel(0, 19), b.Pixel(49, 19));
}

}  // namespace
}  // namespace kv::cad
