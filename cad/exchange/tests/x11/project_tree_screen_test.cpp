// The project tree's window on a real display: a child run of the test shows it with the
// scene of its golden picture on an X server of the test's own (Xvfb), and the screen must show
// the offscreen golden picture. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cad/exchange/tests/project_tree_scene.h"
#include "cad/exchange/tfdogtree_form.h"
#include "platform/bitmap.h"
#include "platform/application.h"
#include "platform/scratch_folder.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::cad::test {
namespace {

TEST(ProjectTreeOnTheScreen, TheWindowShowsAsDrawnOffscreen) {
  if (std::getenv("KV_TREE_SCREEN_CHILD")) {
    // The base is named after its file, as in the picture (a new base writes no file).
    const TProjectTreeScene scene(platform::ScratchPath("plan.sgb").string());
    TFDogTree tree;
    scene.Fill(tree);
    tree.Select(tree.FindNode(scene.Slots));
    TFDogTreeForm form(tree, nullptr);
    form.Form.Show();
    kv::test::ServeUntilEnded();
  }
  kv::test::TXServer server("640x480x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_project_tree.png"));
  EXPECT_TRUE(kv::test::ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM,
                                           "ProjectTreeOnTheScreen.TheWindowShowsAsDrawnOffscreen",
                                           "KV_TREE_SCREEN_CHILD=1", golden))
      << "the screen never showed kcad_project_tree.png";
}


TEST(ProjectTreeOnTheScreen, ASegmentDraggedWithTheMouseShowsWhereItGoesAndWhereItWent) {
  if (const char* stage = std::getenv("KV_TREE_DRAG_CHILD")) {
    const TProjectTreeScene scene(platform::ScratchPath("plan.sgb").string());
    TFDogTree tree;
    tree.Project = scene.Base.get();
    scene.Fill(tree);
    TFDogTreeForm form(tree, nullptr);
    form.Form.Show();
    platform::ProcessMessages();
    // The pointer's press, moves and release through the tree window's own events.
    TProjectTreeScene::DragSlotsOntoTheAssembly(form.View, std::string(stage) == "drop");
    kv::test::ServeUntilEnded();
  }
  kv::test::TXServer server("640x480x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  for (const char* stage : {"drag", "drop"}) {
    const std::string name = std::string("kcad_project_tree_") + (std::string(stage) == "drag" ? "drag" : "moved") + ".png";
    platform::TBitmap golden;
    ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/" + name));
    EXPECT_TRUE(kv::test::ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM,
                                             "ProjectTreeOnTheScreen.ASegmentDraggedWithTheMouseShowsWhereItGoesAndWhereItWent",
                                             std::string("KV_TREE_DRAG_CHILD=") + stage, golden))
        << "the screen never showed " << name;
  }
}

}  // namespace
}  // namespace kv::cad::test
