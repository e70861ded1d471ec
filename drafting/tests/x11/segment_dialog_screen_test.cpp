// The segment dialog on a real display: a child run of this test ($KV_DRAFTING_SCREEN_CHILD)
// shows the dialog of the offscreen golden picture on an X server of the test's own (Xvfb),
// and the screen must show that picture. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "drafting/tests/segment_dialog_scene.h"
#include "shell/console/tests/console_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::test {
namespace {

class SegmentDialogOnTheScreen : public ConsoleTest {};

TEST_F(SegmentDialogOnTheScreen, ShowsAsDrawnOffscreen) {
  if (std::getenv("KV_DRAFTING_SCREEN_CHILD")) {
    TempDir dir;
    std::filesystem::current_path(dir.path());
    drafting::test::TSegmentDialogScene scene;
    scene.Dialog->Show();
    ServeUntilEnded();
  }
  TXServer server("800x600x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/drafting_segment_dialog.png"));
  EXPECT_TRUE(ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM, "SegmentDialogOnTheScreen.ShowsAsDrawnOffscreen",
                                 "KV_DRAFTING_SCREEN_CHILD=1", golden))
      << "the screen never showed the segment dialog";
}

}  // namespace
}  // namespace kv::test
