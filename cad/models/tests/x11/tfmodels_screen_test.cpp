// The library window on a real display: a child run of the test shows it with the scene of its
// golden picture on an X server of the test's own (Xvfb), and the screen must show the
// offscreen golden picture. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cad/models/tests/models_scene.h"
#include "cad/models/tfaddmodel.h"
#include "cad/models/tfmodels_form.h"
#include "platform/application.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/main_window.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::cad::test {
namespace {

TEST(ModelLibraryOnTheScreen, TheWindowShowsAsDrawnOffscreen) {
  if (std::getenv("KV_MODELS_SCREEN_CHILD")) {
    const TModelsScene scene;
    TFModels w;
    scene.Fill(w);
    TFModelsForm form(w, nullptr, 100);
    form.Form.Show();
    kv::test::ServeUntilEnded();
  }
  kv::test::TXServer server("640x480x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_model_library.png"));
  EXPECT_TRUE(kv::test::ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM,
                                           "ModelLibraryOnTheScreen.TheWindowShowsAsDrawnOffscreen",
                                           "KV_MODELS_SCREEN_CHILD=1", golden))
      << "the screen never showed kcad_model_library.png";
}

TEST(ModelLibraryOnTheScreen, TheAddModelDialogShowsAsDrawnOffscreen) {
  if (std::getenv("KV_ADD_MODEL_SCREEN_CHILD")) {
    const TModelsScene scene;
    TFModels w;
    scene.Fill(w);
    TFAddModel dialog(w, w.Tree.First());
    dialog.Form.Show();
    kv::test::ServeUntilEnded();
  }
  kv::test::TXServer server("640x480x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap whole;
  ASSERT_TRUE(whole.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_add_model.png"));
  // On a display the file name's edit has the focus and its frame: what lies below it is compared.
  const int top = 52;
  platform::TBitmap golden(whole.Width(), whole.Height() - top);
  golden.Canvas().CopyRect({0, 0, golden.Width(), golden.Height()}, whole, {0, top, whole.Width(), whole.Height()});
  EXPECT_TRUE(kv::test::ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM,
                                           "ModelLibraryOnTheScreen.TheAddModelDialogShowsAsDrawnOffscreen",
                                           "KV_ADD_MODEL_SCREEN_CHILD=1", golden))
      << "the screen never showed kcad_add_model.png";
}

TEST(ModelLibraryOnTheScreen, ShownInItsDockTheLibraryOpensItsAreaWithThePreviewInTheSettingsColour) {
  constexpr platform::TColor kGreen = 0x00FF00;
  if (std::getenv("KV_MODELS_DOCK_SCREEN_CHILD")) {
    const TModelsScene scene;
    TFModels w;
    scene.Fill(w);
    platform::TMainWindow main;
    main.SetBounds(0, 0, 620, 460);
    const int models = main.AddDock("TFModels", "Models", platform::dsLeft | platform::dsBottom, platform::dsLeft);
    const int other = main.AddDock("TFLayer", "Layers", platform::dsLeft | platform::dsBottom, platform::dsBottom);
    TFModelsForm form(w, main.DockContent(models), 100);
    main.Show();
    main.SetDockVisible(other, false);
    main.SetDockVisible(models, false);
    platform::ProcessMessages();
    main.SetDockVisible(models, true);
    platform::ProcessMessages();
    form.FormShow(main, models, {models, other}, kGreen);
    kv::test::ServeUntilEnded();
  }
  kv::test::TXServer server("640x480x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  // The preview in the settings' colour, as wide as a dock area shown again could not hold.
  platform::TBitmap preview(200, 90);
  preview.Canvas().Brush() = {kGreen, platform::TBrushStyle::bsSolid};
  preview.Canvas().FillRect({0, 0, 200, 90});
  EXPECT_TRUE(kv::test::ChildShowsOnScreen(
      server.Display(), KV_IMPORT_PROGRAM,
      "ModelLibraryOnTheScreen.ShownInItsDockTheLibraryOpensItsAreaWithThePreviewInTheSettingsColour",
      "KV_MODELS_DOCK_SCREEN_CHILD=1", preview))
      << "the screen never showed the library's preview 200 pixels wide in its colour";
}

}  // namespace
}  // namespace kv::cad::test
