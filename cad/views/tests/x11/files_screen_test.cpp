// The layers form and the save-with form on an X server of the test's own: shown by a child
// run of this test, each stands on the screen as its offscreen golden picture.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cad/views/tests/files/layer_scene.h"
#include "cad/views/tests/files/save_with_scene.h"
#include "platform/bitmap.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv {
namespace {

TEST(LayersOnTheScreen, TheTreeWithItsChecksAndTheSelectedLayerIsShown) {
  if (std::getenv("KV_LAYERS_CHILD")) {
    cad::TFLayer form(nullptr);
    cad::test::ShowLayerScene(form);
    test::ServeUntilEnded();
  }
  test::TXServer server("1024x768x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_layers.png"));
  EXPECT_TRUE(test::ChildShowsOnScreen(server.Display(), IMPORT_PROGRAM,
                                       "LayersOnTheScreen.TheTreeWithItsChecksAndTheSelectedLayerIsShown",
                                       "KV_LAYERS_CHILD=1", golden));
}

TEST(SaveWithOnTheScreen, TheThreeListsWithTheirMarksAreShown) {
  if (std::getenv("KV_SAVE_WITH_CHILD")) {
    cad::TsaveWithFrm form;
    cad::test::ShowSaveWithScene(form);
    test::ServeUntilEnded();
  }
  test::TXServer server("1024x768x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_save_with.png"));
  // The three lists, which the form paints itself (the system draws the name field its way).
  const platform::TBitmap lists = test::PicturePart(golden, 0, 62, 620, 300);
  EXPECT_TRUE(test::ChildShowsOnScreen(server.Display(), IMPORT_PROGRAM,
                                       "SaveWithOnTheScreen.TheThreeListsWithTheirMarksAreShown",
                                       "KV_SAVE_WITH_CHILD=1", lists));
}

}  // namespace
}  // namespace kv
