// The settings dialog, the about box as splash and as dialog, the geometry inspector and the
// copy-drawing form on an X server of the test's own show their offscreen golden pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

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

using namespace std::chrono_literals;

// Waits until the screen holds `part`.
bool ScreenShows(const test::TXServer& server, const platform::TBitmap& part, const std::string& shot) {
  bool seen = false;
  for (int i = 0; i < 50 && !seen; ++i) {
    for (int k = 0; k < 10; ++k) platform::WaitForEvents(20);
    const int64_t pid = platform::StartProcess({IMPORT_PROGRAM, "-display", server.Display(), "-window", "root", shot});
    platform::TBitmap screen;
    if (pid > 0 && platform::WaitProcess(pid, 50, [] { platform::ProcessMessages(); }) == 0 && screen.LoadFromFile(shot))
      seen = test::PictureContains(screen, part);
  }
  return seen;
}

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

// Shows the form's window on the screen until the screen holds the golden picture.
bool ScreenShowsGolden(const test::TXServer& server, const std::string& goldenName, const std::string& shot) {
  const platform::TBitmap golden = Golden(goldenName);
  return !golden.Empty() && ScreenShows(server, golden, shot);
}

// A form shown on an X server of the test's own; `shot` takes the screen.
struct KcadSettingsOnTheScreen : ::testing::Test {
  test::TXServer server{"800x600x24"};
  test::TempDir tmp;
  std::string shot = (tmp / "screen.png").string();
  void SetUp() override {
    if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
};

TEST_F(KcadSettingsOnTheScreen, TheDialogShowsItsGoldenPicture) {
  cad::KcadFolders().LibraryDir = cad::KcadFolders().ProjectsDir = tmp.path().string() + "/";
  cad::tKcadIni ini(tmp / "kcad33.ini");
  cad::tSetUpRec rec;
  cad::KcadReadSetUp(ini, cad::KcadFolders(), rec);
  rec.DogDir = "/home/user/Documents/";
  cad::TFormSetUp dialog(rec, ini);
  dialog.Form.Show();
  EXPECT_TRUE(ScreenShowsGolden(server, "kcad_settings.png", shot)) << "the last screen is " << shot;
}

TEST_F(KcadSettingsOnTheScreen, TheAboutBoxShowsItsGoldenPicture) {
  cad::TKavroCADAboutBox box(std::array<uint16_t, 4>{3, 0, 0, 0}, std::string("17.12.2026"));
  box.MakeSplash(false);
  box.MakeDialog();
  box.Form.Show();
  EXPECT_TRUE(ScreenShowsGolden(server, "kcad_about.png", shot)) << "the last screen is " << shot;
}

TEST_F(KcadSettingsOnTheScreen, TheSplashShowsItsGoldenPicture) {
  cad::TKavroCADAboutBox box(std::array<uint16_t, 4>{3, 0, 0, 0}, std::string("17.12.2026"));
  box.MakeSplash(true);
  EXPECT_TRUE(ScreenShowsGolden(server, "kcad_splash.png", shot)) << "the last screen is " << shot;
}

TEST_F(KcadSettingsOnTheScreen, TheCopyDrawingFormShowsItsGoldenPicture) {
  cad::TFormCopySegm form;
  form.Form.Show();
  const platform::TBitmap below = GoldenFrom("kcad_copy_drawing.png", form.EditSource.Top() + form.EditSource.Height() + 1);
  ASSERT_FALSE(below.Empty());
  EXPECT_TRUE(ScreenShows(server, below, shot)) << "the last screen is " << shot;
}

TEST_F(KcadSettingsOnTheScreen, TheGeometryInspectorShowsItsGoldenPicture) {
  cad::TFInspectG form;
  form.LabelType.SetCaption(platform::FromUtf8("Прямая"));
  form.Boxes[cad::kBoxX].SetText("5");
  form.Boxes[cad::kBoxY].SetText("7");
  form.SetKindsEnabled(true, true, false, false);
  form.Form.Show();
  const platform::TBitmap bars = GoldenFrom("kcad_geometry_inspector.png", form.ToolBar3.Top());
  ASSERT_FALSE(bars.Empty());
  EXPECT_TRUE(ScreenShows(server, bars, shot)) << "the last screen is " << shot;
}

}  // namespace
}  // namespace kv
