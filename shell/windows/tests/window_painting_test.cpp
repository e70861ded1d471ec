// Windows and their children painted with overlap, checked by pixels and against golden
// screenshots.
#include <gtest/gtest.h>

#include "shell/windows/tests/windows_fixture.h"

namespace kv::test {
namespace {

class Painting : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    AddSystemWindow();
  }
  const platform::TBitmap& Screen() { return view().BackBuffer().Bitmap(); }
};

TEST_F(Painting, OverlappingChildrenAndATransparentOneOverAFrame) {
  auto* w = AddWindow(1, 100, 100, 300, 200);
  auto* lower = new TBlock(10, 10, 60, 40, 4);
  auto* upper = new TBlock(40, 20, 60, 40, 1);
  auto* line = new TBlock(0, 60, 200, 21, 14, 1, true);  // across the frame, above it
  auto* frame = new TBlock(20, 65, 100, 10, 2);
  for (TBlock* o : {lower, upper, frame, line}) ASSERT_TRUE(w->AddObject(o, w->FreeObjectNumber()));
  const std::int32_t cx = w->Client.x1, cy = w->Client.y1;
  manager->DrawWindowClientAt(2);
  EXPECT_EQ(At(cx + 50, cy + 30), C(1));  // the later one on top
  EXPECT_EQ(At(cx + 15, cy + 15), C(4));
  EXPECT_EQ(At(cx + 50, cy + 70), C(14));  // the transparent line over the frame object
  EXPECT_EQ(At(cx + 150, cy + 70), C(14));
  EXPECT_EQ(At(cx + 50, cy + 66), C(2));
  EXPECT_EQ(At(cx + 250, cy + 150), C(7));  // background
  // Over the common part only: the same picture.
  view().PixelFillRectIndexRaw(cx + 40, cy + 20, cx + 69, cy + 49, 0);
  w->DrawArea({cx + 40, cy + 20, cx + 69, cy + 49});
  EXPECT_EQ(At(cx + 50, cy + 30), C(1));
  EXPECT_EQ(At(cx + 69, cy + 49), C(1));
  // An area in the frame draws the frame alone there.
  const int draws = lower->draws + upper->draws;
  w->DrawArea({w->x1, w->y1, w->x1 + 3, w->y1 + 3});
  EXPECT_EQ(lower->draws + upper->draws, draws);
}

TEST_F(Painting, RemovingAndMovingRepaintWhatWasBelow) {
  auto* a = AddWindow(1, 100, 100, 300, 200, "A");
  auto* aBlock = new TBlock(0, 0, 280, 160, 4);
  ASSERT_TRUE(a->AddObject(aBlock, 1));
  manager->DrawWindowClientAt(2);
  AddWindow(2, 150, 150, 300, 200, "B");
  EXPECT_EQ(At(300, 250), C(7));  // B's client covers A
  const int before = aBlock->draws;
  manager->RemoveWindow(2, nullptr, nullptr);
  // Only the first window repaints the place; A stays as B left it.
  EXPECT_EQ(aBlock->draws, before);
  EXPECT_EQ(At(430, 330), Screen().Pixel(430, 330));
  EXPECT_NE(At(430, 330), C(7));
  // A window moved off its old place: the old rectangle comes from the first window.
  manager->RepaintScreenArea(a->Rect());
  EXPECT_EQ(At(200, 200), C(4));
  const TShRect old = a->Rect();
  a->SetBounds(500, 350, 250, 200);
  a->Layout();
  manager->DrawWindowArea(a, a->Rect());
  manager->RepaintScreenArea(old);
  EXPECT_NE(At(200, 200), C(4));
  EXPECT_EQ(At(520, 400), C(4));
}

TEST_F(Painting, BringingToFrontRepaintsWhatWasCovered) {
  auto* a = AddWindow(1, 100, 100, 300, 200, "Alpha");
  auto* aBlock = new TBlock(0, 0, 290, 170, 12);
  ASSERT_TRUE(a->AddObject(aBlock, 1));
  auto* b = AddWindow(2, 200, 150, 300, 200, "Beta");
  auto* bBlock = new TBlock(0, 0, 290, 170, 9);
  ASSERT_TRUE(b->AddObject(bBlock, 1));
  AddWindow<TKhiObjPanel>(3, 300, 200, 200, 150);
  manager->RepaintScreenArea(manager->FirstWindow()->Rect());
  EXPECT_EQ(At(350, 250), C(7));
  EXPECT_TRUE(manager->BringToFront(2, true));
  EXPECT_EQ(manager->Topmost(), a);
  EXPECT_EQ(At(350, 250), C(12));
  EXPECT_EQ(At(450, 300), C(7));  // the panel's part beyond Alpha stays
  EXPECT_FALSE(b->ActiveFrame);
  EXPECT_TRUE(MatchesGolden(Screen(), "shell_bring_to_front.png"));
}

TEST_F(Painting, WindowKindsPicture) {
  auto* panel = AddWindow<TKhiObjPanel>(3, 120, 340, 300, 150);
  panel->BkgColor = 11;
  ASSERT_TRUE(panel->AddObject(new TBlock(20, 20, 50, 50, 5), 1));
  auto* inactive = AddWindow(1, 40, 60, 300, 200, "Inactive window");
  ASSERT_TRUE(inactive->AddObject(new TBlock(10, 10, 100, 40, 3), 1));
  auto* active = AddWindow(2, 380, 60, 380, 240, "Active window with a long title that does not fit");
  ASSERT_TRUE(active->AddObject(new TBlock(20, 20, 120, 60, 9), 1));
  EXPECT_EQ(manager->Active, active);
  manager->RepaintScreenArea(manager->FirstWindow()->Rect());
  EXPECT_TRUE(MatchesGolden(Screen(), "shell_windows.png"));
}

}  // namespace
}  // namespace kv::test
