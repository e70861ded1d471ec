// The find dialog, the normal sizes and the special symbols on an X server of the test's own:
// shown by a child run of this test, each stands on the screen as its offscreen golden picture.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cad/views/tests/inspector/find_scene.h"
#include "platform/bitmap.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv {
namespace {

TEST(FindOnTheScreen, TheFindDialogIsShown) {
  if (std::getenv("KV_FIND_CHILD")) {
    cad::TfindFrm form;
    cad::test::ShowFindScene(form);
    test::ServeUntilEnded();
  }
  test::TXServer server("1024x768x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_find.png"));
  EXPECT_TRUE(test::ChildShowsOnScreen(server.Display(), IMPORT_PROGRAM, "FindOnTheScreen.TheFindDialogIsShown",
                                       "KV_FIND_CHILD=1", golden));
}

}  // namespace
}  // namespace kv
