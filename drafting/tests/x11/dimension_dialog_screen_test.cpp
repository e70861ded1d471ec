// The dimension pick on a real display: a child run of this test ($KV_DRAFTING_DIMENSION_DIR)
// opens the dialog on the base of dimension_base.h on an X server of the test's own (Xvfb) and
// clicks the dimension as the batch run of the golden picture did; the screen must show that
// picture, the dimension highlighted. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "drafting/dimension_dialog.h"
#include "drafting/tests/dimension_base.h"
#include "graphicsdb/statements/vez_module.h"
#include "shell/console/tests/console_fixture.h"
#include "tests/support/build_path.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::test {
namespace {

class DimensionDialogOnTheScreen : public ConsoleTest {};

TEST_F(DimensionDialogOnTheScreen, ShowsTheClickedDimensionAsDrawnOffscreen) {
  if (const char* folder = std::getenv("KV_DRAFTING_DIMENSION_DIR")) {
    std::filesystem::current_path(folder);
    InstallVezModule();  // as loading the run-time library does
    static drafting::TDimensionPick pick{"dim.dog", "\\L", "-"};
    static drafting::TfrmGetFromDraft dialog(pick);
    dialog.Prepare();
    dialog.Show();
    for (int i = 0; i < 50; ++i) {
      platform::ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    dialog.ShowAll();
    dialog.MouseDown(50, 178);
    dialog.MouseUp(50, 178);
    ServeUntilEnded();
  }
  TXServer server("1280x1024x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  TempDir dir;
  std::string errors;
  ASSERT_EQ(drafting::test::MakeDimensionBase(dir.path(), BuildPath("KV_KVRUN"), errors), 0) << errors;
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/drafting_dimension_dialog.png"));
  EXPECT_TRUE(ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM,
                                 "DimensionDialogOnTheScreen.ShowsTheClickedDimensionAsDrawnOffscreen",
                                 "KV_DRAFTING_DIMENSION_DIR=" + dir.path().string(), golden))
      << "the screen never showed the dimension dialog";
}

}  // namespace
}  // namespace kv::test
