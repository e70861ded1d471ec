// The print windows on an X server of the test's own: shown by a child run of this test, each
// stands on the screen as its offscreen golden picture.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cad/editor/kcad_ini.h"
#include "cad/views/tests/print/print_dialog_scene.h"
#include "cad/views/tests/print/print_progress_scene.h"
#include "cad/views/tests/print/print_setup_scene.h"
#include "platform/bitmap.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv {
namespace {

TEST(PrintSetUpOnTheScreen, TheWidthsPatternsAndSheetAreShown) {
  if (std::getenv("KV_PRINT_SETUP_CHILD")) {
    test::TempDir dir;
    cad::tKcadIni ini(dir / "kcad33.ini");
    cad::TPrintSetUp dialog(ini);
    cad::test::ShowPrintSetupScene(dialog);
    test::ServeUntilEnded();
  }
  test::TXServer server("1024x768x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_print_setup.png"));
  // The two groups of stepped values, which the dialog's own labels and spin buttons show.
  const platform::TBitmap values = test::PicturePart(golden, 0, 0, 413, 190);
  EXPECT_TRUE(test::ChildShowsOnScreen(server.Display(), IMPORT_PROGRAM,
                                       "PrintSetUpOnTheScreen.TheWidthsPatternsAndSheetAreShown",
                                       "KV_PRINT_SETUP_CHILD=1", values));
}

TEST(PrintProgressOnTheScreen, TheBarAndCancelAreShown) {
  if (std::getenv("KV_PRINT_PROGRESS_CHILD")) {
    cad::TPrintProgress window;
    cad::test::ShowPrintProgressScene(window);
    test::ServeUntilEnded();
  }
  test::TXServer server("1024x768x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_print_progress.png"));
  // The bar, which the window paints itself.
  const platform::TBitmap bar = test::PicturePart(golden, 8, 8, 297, 18);
  EXPECT_TRUE(test::ChildShowsOnScreen(server.Display(), IMPORT_PROGRAM, "PrintProgressOnTheScreen.TheBarAndCancelAreShown",
                                       "KV_PRINT_PROGRESS_CHILD=1", bar));
}

TEST(PrintDialogOnTheScreen, TheSheetWithItsDrawingsIsShown) {
  if (std::getenv("KV_PRINT_DIALOG_CHILD")) {
    test::TempDir dir;
    cad::tKcadIni ini(dir / "kcad33.ini");
    cad::TPrintSetUp setup(ini);
    cad::TFPrint dialog(setup);
    cad::test::ShowPrintDialogScene(dialog);
    test::ServeUntilEnded();
  }
  test::TXServer server("1024x768x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_print_dialog.png"));
  // The sheet preview, which the dialog paints itself.
  const platform::TBitmap sheet = test::PicturePart(golden, 312, 60, 340, 400);
  EXPECT_TRUE(test::ChildShowsOnScreen(server.Display(), IMPORT_PROGRAM,
                                       "PrintDialogOnTheScreen.TheSheetWithItsDrawingsIsShown",
                                       "KV_PRINT_DIALOG_CHILD=1", sheet));
}

}  // namespace
}  // namespace kv
