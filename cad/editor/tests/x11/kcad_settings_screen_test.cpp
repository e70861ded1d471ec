// The settings dialog on an X server of the test's own shows its offscreen golden picture.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_ini.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/tformsetup.h"
#include "platform/application.h"
#include "platform/bitmap.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_server.h"

namespace kv {
namespace {

using namespace std::chrono_literals;

bool Shows(const platform::TBitmap& screen, const platform::TBitmap& part) {
  for (int oy = 0; oy + part.Height() <= screen.Height(); ++oy)
    for (int ox = 0; ox + part.Width() <= screen.Width(); ++ox) {
      bool same = true;
      for (int y = 0; y < part.Height() && same; ++y)
        for (int x = 0; x < part.Width() && same; ++x) same = screen.Pixel(ox + x, oy + y) == part.Pixel(x, y);
      if (same) return true;
    }
  return false;
}

TEST(KcadSettingsOnTheScreen, TheDialogShowsItsGoldenPicture) {
  test::TXServer server("800x600x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  setenv("DISPLAY", server.Display().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_settings.png"));
  test::TempDir tmp;
  cad::KcadFolders().LibraryDir = cad::KcadFolders().ProjectsDir = tmp.path().string() + "/";
  cad::tKcadIni ini(tmp / "kcad33.ini");
  cad::tSetUpRec rec;
  cad::KcadReadSetUp(ini, cad::KcadFolders(), rec);
  rec.DogDir = "/home/user/Documents/";
  cad::TFormSetUp dialog(rec, ini);
  dialog.Form.Show();
  const std::string shot = (tmp / "screen.png").string();
  bool seen = false;
  for (int i = 0; i < 50 && !seen; ++i) {
    for (int k = 0; k < 10; ++k) platform::WaitForEvents(20);
    const int64_t pid = platform::StartProcess({IMPORT_PROGRAM, "-display", server.Display(), "-window", "root", shot});
    platform::TBitmap screen;
    if (pid > 0 && platform::WaitProcess(pid, 50, [] { platform::ProcessMessages(); }) == 0 && screen.LoadFromFile(shot))
      seen = Shows(screen, golden);
  }
  EXPECT_TRUE(seen) << "the screen never showed kcad_settings.png; the last screen is " << shot;
}

}  // namespace
}  // namespace kv
