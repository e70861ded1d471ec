// Keys whose face a program subroutine paints with the SHELL drawing statements: where its
// drawing lands, what the message says while it runs, and what is put back after it.
#include <gtest/gtest.h>

#include "core/error_byte.h"
#include "core/library_folder.h"
#include "graphics/arc_geometry.h"
#include "graphics/kgr_view.h"
#include "shell/console/console_state.h"
#include "shell/controls/paint_keys.h"
#include "shell/module/shell_module.h"
#include "shell/module/tests/paint_subroutine_fixture.h"
#include "shell/module/tests/statement_run.h"
#include "tests/support/statement_bus.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/tests/test_console.h"
#include "shell/windows/window_manager.h"

namespace kv::test {
namespace {

// Builds on the fixture's PAINT subroutine, which draws one pixel of colour 12 at the drawing
// origin. That pixel tells the tests where the origin was while a key was painted.
class PaintKey : public PaintSubroutineTest {
 protected:
  static void Control(int code) { ShellControl(code); }
  static int Run(TStatementBus& cells) { return RunShellStatement(cells); }
};

TEST_F(PaintKey, TheSubroutineDrawsFromTheInnerCornerAndEverythingIsPutBack) {
  TKhiWindow* w = ScreenPanel();
  ASSERT_NE(w, nullptr);
  TStatementBus key;
  key.Tag(shw::Create).Tag(shw::Win, 1).Tag(shw::Obj, 3).Tag(shw::Type).Str("VECTKEY").Param("X", 100)
      .Param("Y", 50).Param("SIZEX", 60).Param("SIZEY", 30).Param("BORDERSIZE", 2).Param("ONPAINT", "paint")
      .Param("CODEID", 9).Tag(shw::NoShow);
  ASSERT_EQ(Run(key), 0) << key.Text();
  auto* k = dynamic_cast<TKhiPaintKey*>(w->ObjectByNumber(3));
  ASSERT_NE(k, nullptr);
  // The far edges are inclusive: 100 + 60 - 1 = 159 and 50 + 30 - 1 = 79.
  EXPECT_EQ((std::array<int, 4>{k->ScreenRect.x1, k->ScreenRect.y1, k->ScreenRect.x2, k->ScreenRect.y2}),
            (std::array<int, 4>{100, 50, 159, 79}));
  // NOSHOW left the key undrawn, so colour 12 found here later can come just from the draw call
  // below.
  ASSERT_NE(At(102, 52), KgrPaletteColor(12));
  // The message of a handler that is running when the key is drawn.
  TShellMessage& message = ShellMessage();
  // Depth goes from -1 to 0 with this message. The checks on Code and Depth after drawing show
  // that the key's own message was removed and this one is current again.
  message.SetByNumbers(-1, -1, 1, -1, 4242);
  const TShRect clip = CurrentClipRect();
  ShellManager()->DrawObjectWithOverlap(w, k);
  // The key's corner plus its border of 2: 100 + 2 and 50 + 2. The next check looks one pixel
  // further out, in the border, where nothing of the subroutine may appear.
  EXPECT_EQ(At(102, 52), KgrPaletteColor(12));
  EXPECT_NE(At(101, 51), KgrPaletteColor(12));
  // A drawing origin left at the key's corner would shift whatever a later statement draws.
  EXPECT_EQ(ShellManager()->OriginX, 0);
  EXPECT_EQ(ShellManager()->OriginY, 0);
  EXPECT_EQ(message.Code, 4242);
  EXPECT_EQ(message.Depth, 0);
  EXPECT_EQ(CurrentClipRect(), clip);
  message.Pop();
}

// Draws a key while the view's screen is locked. The pixel must reach the back buffer and the
// screen alike, and afterwards the lock, the saved clip and the viewport limits must be as before.
TEST_F(PaintKey, AFreeKeyPaintsInsideItsBorderOnTheScreenAndKeepsTheViewsLimits) {
  TKhiWindow* w = ScreenPanel();
  ASSERT_NE(w, nullptr);
  TStatementBus key;
  key.Tag(shw::Create).Tag(shw::Win, 1).Tag(shw::Obj, 4).Tag(shw::Type).Str("FREEKEY").Param("X", 200)
      .Param("Y", 50).Param("SIZEX", 60).Param("SIZEY", 30).Param("BORDERSIZE", 3).Param("ONPAINT", "paint")
      .Tag(shw::NoShow);
  ASSERT_EQ(Run(key), 0) << key.Text();
  TKhiObject* k = w->ObjectByNumber(4);
  ASSERT_NE(k, nullptr);
  TKGRView* v = ApICurrentView();
  // A copy, not a reference, so that it keeps the limits from before the drawing for the
  // comparison at the end.
  const TPixelRect limit = v->viewportLimit;
  v->screenLocked = true;
  ShellManager()->DrawObjectWithOverlap(w, k);
  // The border is 3 here, so the inner corner is 200 + 3 and 50 + 3.
  EXPECT_EQ(At(203, 53), KgrPaletteColor(12));
  EXPECT_EQ(v->ScreenCanvas().GetPixel(203, 53), KgrPaletteColor(12));  // the screen too, though it was locked
  // The draw may lift the lock for its own time but has to set it again.
  EXPECT_TRUE(v->screenLocked);
  // No clip may stay saved on the view once the drawing is done.
  EXPECT_EQ(v->savedClip, nullptr);
  EXPECT_EQ((std::array<int, 4>{v->viewportLimit.left, v->viewportLimit.top, v->viewportLimit.right, v->viewportLimit.bottom}),
            (std::array<int, 4>{limit.left, limit.top, limit.right, limit.bottom}));
  EXPECT_EQ(ShellManager()->OriginX, 0);
  // Lifts the lock this test set, before TearDown stops the module and closes the console.
  v->screenLocked = false;
}

}  // namespace
}  // namespace kv::test
