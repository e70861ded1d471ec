// The dimension pick's view modes in this process: a dragged rectangle zooms the view to it,
// "Показать всё" gives the whole segment back, the hand moves the window with the mouse, and
// scaling by the mouse's height grows or shrinks it by the exponential factor.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "drafting/dimension_dialog.h"
#include "drafting/tests/dimension_base.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/statements/vez_module.h"
#include "platform/codepage.h"
#include "platform/screen_metrics.h"
#include "shell/console/tests/console_fixture.h"
#include "tests/support/build_path.h"
#include "tests/support/temp_dir.h"

namespace kv::drafting {
namespace {

class DimensionView : public kv::test::ConsoleTest {};

struct TWindow {
  double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
  double Width() const { return XMax - XMin; }
};

TWindow WindowOf(const TKGRView& v) {
  TWindow w;
  v.GetWorldWindow(w.XMin, w.XMax, w.YMin, w.YMax);
  return w;
}

TEST_F(DimensionView, ZoomShowAllHandAndScale) {
  kv::test::TempDir dir;
  std::string errors;
  ASSERT_EQ(test::MakeDimensionBase(dir.path(), kv::test::BuildPath("KV_KVRUN"), errors), 0) << errors;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  InstallVezModule();
  {
    TDimensionPick pick{"dim.dog", "\\L", "-"};
    TfrmGetFromDraft d(pick);
    d.Prepare();
    const TKGRView* view = d.View();
    ASSERT_NE(view, nullptr);
    const TWindow whole = WindowOf(*view);
    ASSERT_GT(whole.Width(), 0);

    ASSERT_TRUE(d.PressCaption(platform::FromUtf8("Увеличить фрагмент")));
    d.MouseDown(100, 100);
    d.MouseMove(200, 180);
    d.MouseUp(200, 180);
    const TWindow zoomed = WindowOf(*view);
    EXPECT_LT(zoomed.Width(), whole.Width() / 2) << "a quarter of the view's 500 pixels";

    ASSERT_TRUE(d.PressCaption(platform::FromUtf8("Показать всё")));
    const TWindow again = WindowOf(*view);
    EXPECT_NEAR(again.XMin, whole.XMin, 1e-9);
    EXPECT_NEAR(again.Width(), whole.Width(), 1e-9);

    ASSERT_TRUE(d.PressCaption(platform::FromUtf8("Передвинуть")));
    d.MouseDown(100, 100);  // the hand takes hold
    d.MouseMove(150, 100);
    const TWindow moved = WindowOf(*view);
    EXPECT_LT(moved.XMin, whole.XMin) << "dragged right, the drawing follows: the window goes left";
    EXPECT_NEAR(whole.XMin - moved.XMin, 50 * whole.Width() / 500, whole.Width() / 100) << "by the 50 pixels";
    EXPECT_NEAR(moved.Width(), whole.Width(), 1e-9);
    d.MouseDown(150, 100);  // and lets go

    ASSERT_TRUE(d.PressCaption(platform::FromUtf8("Показать всё")));
    ASSERT_TRUE(d.PressCaption(platform::FromUtf8("Масштабировать")));
    d.MouseDown(100, 200);
    d.MouseMove(100, 100);  // up by 100 pixels: the window shrinks by e^(200 / screen height)
    const double screen = std::max(1, static_cast<int>(platform::ScreenWorkArea().Height));
    EXPECT_NEAR(whole.Width() / WindowOf(*view).Width(), std::exp(200.0 / screen), 0.05);
    d.MouseDown(100, 100);
  }
  std::filesystem::current_path(before);
}

}  // namespace
}  // namespace kv::drafting
