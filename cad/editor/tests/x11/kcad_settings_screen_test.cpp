// The settings dialog, the about box as splash and as dialog, the geometry inspector and the
// copy-drawing form, shown by a child run of the test on an X server of the test's own, show
// their offscreen golden pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "cad/editor/kcad_about_box.h"
#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_ini.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/tformsetup.h"
#include "cad/editor/tfinspectg.h"
#include "cad/editor/tformcopysegm.h"
#include "platform/codepage.h"
#include "platform/application.h"
#include "platform/bitmap.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv {
namespace {

platform::TBitmap Golden(const std::string& name) {
  platform::TBitmap golden;
  golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/" + name);
  return golden;
}

// The golden picture from row `top` down: on a display the first box of a form has the focus
// and its frame, so only what lies below it is compared.
platform::TBitmap GoldenFrom(const std::string& name, int top) {
  const platform::TBitmap golden = Golden(name);
  if (golden.Empty()) return golden;
  platform::TBitmap part(golden.Width(), golden.Height() - top);
  part.Canvas().CopyRect({0, 0, part.Width(), part.Height()}, golden, {0, top, golden.Width(), golden.Height()});
  return part;
}

// A form shown by a child run of the test on an X server of the test's own. The child's
// application is the one on that server: this process's stays offscreen, so the server may
// end with the test while the program goes on with its other tests.
struct KcadSettingsOnTheScreen : ::testing::Test {
  std::optional<test::TXServer> server;
  test::TempDir tmp;
  static bool InChild() { return std::getenv("KV_SETTINGS_CHILD") != nullptr; }
  void SetUp() override {
    if (InChild()) return;
    server.emplace("800x600x24");
    if (server->Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  }
  // True when the child run of this test puts `part` on the screen.
  bool ChildShows(const platform::TBitmap& part) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(info->test_suite_name()) + "." + info->name();
    return !part.Empty() && test::ChildShowsOnScreen(server->Display(), IMPORT_PROGRAM, filter, "KV_SETTINGS_CHILD=1", part);
  }
};

TEST_F(KcadSettingsOnTheScreen, TheDialogShowsItsGoldenPicture) {
  if (InChild()) {
    cad::KcadFolders().LibraryDir = cad::KcadFolders().ProjectsDir = tmp.path().string() + "/";
    cad::tKcadIni ini(tmp / "kcad33.ini");
    cad::tSetUpRec rec;
    cad::KcadReadSetUp(ini, cad::KcadFolders(), rec);
    rec.DogDir = "/home/user/Documents/";
    cad::TFormSetUp dialog(rec, ini);
    dialog.Form.Show();
    test::ServeUntilEnded();
  }
  EXPECT_TRUE(ChildShows(Golden("kcad_settings.png")));
}

TEST_F(KcadSettingsOnTheScreen, TheAboutBoxShowsItsGoldenPicture) {
  if (InChild()) {
    cad::TKavroCADAboutBox box(std::array<uint16_t, 4>{3, 0, 0, 0}, std::string("17.12.2026"));
    box.MakeSplash(false);
    box.MakeDialog();
    box.Form.Show();
    test::ServeUntilEnded();
  }
  EXPECT_TRUE(ChildShows(Golden("kcad_about.png")));
}

TEST_F(KcadSettingsOnTheScreen, TheSplashShowsItsGoldenPicture) {
  if (InChild()) {
    cad::TKavroCADAboutBox box(std::array<uint16_t, 4>{3, 0, 0, 0}, std::string("17.12.2026"));
    box.MakeSplash(true);
    test::ServeUntilEnded();
  }
  EXPECT_TRUE(ChildShows(Golden("kcad_splash.png")));
}

TEST_F(KcadSettingsOnTheScreen, TheCopyDrawingFormShowsItsGoldenPicture) {
  cad::TFormCopySegm form;
  if (InChild()) {
    form.Form.Show();
    test::ServeUntilEnded();
  }
  const platform::TBitmap below = GoldenFrom("kcad_copy_drawing.png", form.EditSource.Top() + form.EditSource.Height() + 1);
  ASSERT_FALSE(below.Empty());
  EXPECT_TRUE(ChildShows(below));
}

TEST_F(KcadSettingsOnTheScreen, TheGeometryInspectorShowsItsGoldenPicture) {
  cad::TFInspectG form;
  if (InChild()) {
    form.LabelType.SetCaption(platform::FromUtf8("Прямая"));
    form.Boxes[cad::kBoxX].SetText("5");
    form.Boxes[cad::kBoxY].SetText("7");
    form.SetKindsEnabled(true, true, false, false);
    form.Form.Show();
    test::ServeUntilEnded();
  }
  const platform::TBitmap bars = GoldenFrom("kcad_geometry_inspector.png", form.ToolBar3.Top());
  ASSERT_FALSE(bars.Empty());
  EXPECT_TRUE(ChildShows(bars));
}

}  // namespace
}  // namespace kv
