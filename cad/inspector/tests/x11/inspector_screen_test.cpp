// The inspector on a real display: a child run of the test shows the circle's rows with the
// radius row in the editing strip, on an X server of the test's own (Xvfb), and the screen must
// show the offscreen golden picture of it. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cad/inspector/tests/inspector_scene.h"
#include "platform/bitmap.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::cad::test {
namespace {

TEST(InspectorOnTheScreen, TheCircleRowsShowAsDrawnOffscreen) {
  if (std::getenv("KV_INSPECTOR_SCREEN_CHILD")) {
    platform::SetCaretBlinking(false);
    TFInspect form(nullptr, KV_LIBRARY_DIR);
    ShowCircleScene(form);
    kv::test::ServeUntilEnded();
  }
  kv::test::TXServer server("1024x768x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_inspector_circle.png"));
  // The grids and the title, which the form paints itself (the line editor's caret is the
  // window system's).
  const platform::TBitmap grids = kv::test::PicturePart(golden, 0, 0, golden.Width(), 19 * 7 + 21);
  EXPECT_TRUE(kv::test::ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM,
                                           "InspectorOnTheScreen.TheCircleRowsShowAsDrawnOffscreen",
                                           "KV_INSPECTOR_SCREEN_CHILD=1", grids))
      << "the screen never showed kcad_inspector_circle.png";
}

// Scrolled to its last rows by the wheel, the inspector shows the value grid's scroll bar with
// its thumb at the end, as drawn offscreen.
TEST(InspectorOnTheScreen, TheScrolledRowsShowTheScrollBarAsDrawnOffscreen) {
  if (std::getenv("KV_INSPECTOR_SCROLLED_CHILD")) {
    platform::SetCaretBlinking(false);
    TFInspect form(nullptr, KV_LIBRARY_DIR);
    ShowScrolledScene(form);
    kv::test::ServeUntilEnded();
  }
  kv::test::TXServer server("1024x768x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_inspector_scrolled.png"));
  // The title, the rows above the current one and the bar beside them with its thumb (the
  // current row's line editor holds the window system's caret).
  const platform::TBitmap part = kv::test::PicturePart(golden, 0, 0, golden.Width(), 21 + 19 * 3);
  EXPECT_TRUE(kv::test::ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM,
                                           "InspectorOnTheScreen.TheScrolledRowsShowTheScrollBarAsDrawnOffscreen",
                                           "KV_INSPECTOR_SCROLLED_CHILD=1", part))
      << "the screen never showed kcad_inspector_scrolled.png";
}

}  // namespace
}  // namespace kv::cad::test
