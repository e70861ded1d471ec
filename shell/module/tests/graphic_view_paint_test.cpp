// A GRVIEW whose paint subroutine draws with the SHELL drawing statements: where the drawing
// lands, what the message says while it runs, and what is put back after it.
#include <gtest/gtest.h>

#include "core/library_folder.h"
#include "graphics/arc_geometry.h"
#include "graphics/kgr_view.h"
#include "shell/console/console_state.h"
#include "shell/controls/graphic_view.h"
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

using GraphicViewPaint = PaintSubroutineTest;

// Creates the view with NOSHOW, draws it by hand and checks the pixels the subroutine PAINT
// leaves. Its one pixel is drawn at 0, 0 of the drawing origin, so where it lands shows where the
// origin was.
TEST_F(GraphicViewPaint, ThePaintSubroutineDrawsFromTheInsidesCorner) {
  TKhiWindow* w = ScreenPanel();
  ASSERT_NE(w, nullptr);
  TStatementBus view;
  view.Tag(shw::Create).Tag(shw::Win, 1).Tag(shw::Obj, 4).Tag(shw::Type).Str("GRVIEW").Param("X", 100)
      .Param("Y", 50).Param("SIZEX", 80).Param("SIZEY", 60).Param("BORDERSIZE", 3).Param("ONPAINT", "paint")
      .Tag(shw::NoShow);
  ASSERT_EQ(RunShellStatement(view), 0) << view.Text();
  auto* v = dynamic_cast<TKhiGrView*>(w->ObjectByNumber(4));
  ASSERT_NE(v, nullptr);
  TPropValue name;
  ASSERT_EQ(v->GetProperty("ONPAINT", name), kPropDone);
  // The name was given as "paint" and is read back in capitals.
  EXPECT_EQ(name.Text, "PAINT");
  TShellMessage& message = ShellMessage();
  // Stands for a handler's message that is current when the view is drawn. It brings Depth from -1
  // to 0, so a paint message left behind would show as a greater Depth and a lost one as a
  // smaller.
  message.SetByNumbers(-1, -1, 1, -1, 4242);
  TKGRView* surface = ApICurrentView();
  // Limits and clip are copied before drawing, to be compared with what is left afterwards.
  const TPixelRect limit = surface->viewportLimit;
  const TShRect clip = CurrentClipRect();
  ShellManager()->DrawObjectWithOverlap(w, v);
  // The view's corner plus its border of 3: 100 + 3 = 103 and 50 + 3 = 53.
  EXPECT_EQ(At(103, 53), KgrPaletteColor(12));
  EXPECT_EQ(At(104, 54), KgrPaletteColor(0));  // the black inside
  // One pixel up and left of the inside, in the border, which the subroutine must not have
  // reached.
  EXPECT_NE(At(102, 52), KgrPaletteColor(12));
  EXPECT_EQ(ShellManager()->OriginX, 0);
  EXPECT_EQ(message.Code, 4242);
  EXPECT_EQ(message.Depth, 0);
  EXPECT_EQ(CurrentClipRect(), clip);
  EXPECT_EQ(surface->viewportLimit, limit);
  EXPECT_EQ(surface->lineType, 1);
  message.Pop();
}

// Runs the same handler for two message codes. With 555 its pixel appears at the screen's corner,
// and with GV_INPUT it does not, because the clip then covers just the inside of the view, which
// starts at 100, 50 or further in.
TEST_F(GraphicViewPaint, InputMessagesRunTheHandlerClippedToTheInside) {
  TKhiWindow* w = ScreenPanel();
  ASSERT_NE(w, nullptr);
  TStatementBus view;
  view.Tag(shw::Create).Tag(shw::Win, 1).Tag(shw::Obj, 4).Tag(shw::Type).Str("GRVIEW").Param("X", 100)
      .Param("Y", 50).Param("SIZEX", 80).Param("SIZEY", 60).Param("HANDLER", "paint").Tag(shw::NoShow);
  ASSERT_EQ(RunShellStatement(view), 0) << view.Text();
  TKhiObject* v = w->ObjectByNumber(4);
  ASSERT_NE(v, nullptr);
  TKhiWindowManager& m = *ShellManager();
  // The handler draws its pixel at the screen's corner.
  for (std::int32_t code : {555, GV_INPUT}) {
    // Blacks out the pixel before each run. Without it the colour left by the 555 run would still
    // be there and the GV_INPUT check would fail.
    ApICurrentView()->BackBuffer().Bitmap().SetPixel(0, 0, KgrPaletteColor(0));
    TShellEvent e = TShellEvent::Message(w, w, v, v, code);
    // Current points to an event local to this pass of the loop, so it is set back to null before
    // the event goes out of scope.
    m.Current = &e;
    v->RunHandler();
    m.Current = nullptr;
    if (code == GV_INPUT) EXPECT_NE(At(0, 0), KgrPaletteColor(12));  // outside the view's inside
    else EXPECT_EQ(At(0, 0), KgrPaletteColor(12));
  }
}

}  // namespace
}  // namespace kv::test
