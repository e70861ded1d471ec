// Pages switched as a user switches them in `kavrocad`: a project opened on a second page beside
// the start page (and a new one made with Ctrl+N), Ctrl+Tab going round the tabs; the window
// shows the drawing of the page switched to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cad/views/tests/plate_drawing.h"
#include "platform/bitmap.h"
#include "platform/colors.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;

int RunSwitchProgram(const std::vector<std::string>& argv) {
  const int64_t pid = platform::StartProcess(argv);
  return pid > 0 ? platform::WaitProcess(pid, 100, {}) : -1;
}

int CountSwitchColour(const platform::TBitmap& b, int left, int top, int width, int height, platform::TColor colour) {
  int n = 0;
  for (int y = top; y < top + height && y < b.Height(); ++y)
    for (int x = left; x < left + width && x < b.Width(); ++x) n += b.Pixel(x, y) == colour;
  return n;
}

struct PageSwitchRun : ::testing::Test {
  kv::test::TempDir tmp;
  fs::path project;
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A plate drawn by a program into an old base, taken into a project by the open dialog.
    const fs::path dog = tmp / "plate.dog";
    ASSERT_EQ(kv::test::DrawPlate(dog), 0);
    Fresh();
    setenv("KV_KEYS", "{Press Открыть}", 1);
    setenv("KV_ANSWERS", dog.c_str(), 1);
    ASSERT_EQ(RunSwitchProgram({KV_KAVROCAD}), 0);
    project = tmp / "plate.sgb";
    ASSERT_TRUE(fs::exists(project));
  }
  void TearDown() override {
    unsetenv("KV_KEYS");
    unsetenv("KV_ANSWERS");
    unsetenv("KV_WINDOW_PICTURE");
  }
  // A user's first run: no settings, no desk file.
  void Fresh() {
    kv::test::UseAsUserHome(tmp.path());
    for (const char* d : {"data", "config"}) fs::remove_all(tmp / d), fs::create_directories(tmp / d);
  }
  // The editor run with the keys; the window as the keys left it.
  platform::TBitmap Run(const std::string& keys) {
    Fresh();
    setenv("KV_KEYS", keys.c_str(), 1);
    setenv("KV_ANSWERS", project.c_str(), 1);
    setenv("KV_WINDOW_PICTURE", (tmp / "window.png").c_str(), 1);
    fs::remove(tmp / "window.png");
    EXPECT_EQ(RunSwitchProgram({KV_KAVROCAD}), 0);
    platform::TBitmap picture;
    EXPECT_TRUE(picture.LoadFromFile((tmp / "window.png").string()));
    return picture;
  }
};

const platform::TColor kWhite = platform::RGB(255, 255, 255);

// The plate's left side and top across the drawing area, fitted as it is opened.
bool ShowsPlate(const platform::TBitmap& b) {
  return CountSwitchColour(b, 240, 96, 20, 580, kWhite) > 400 && CountSwitchColour(b, 200, 110, 980, 20, kWhite) > 800;
}
// Inside the panel's frame.
int WhiteInPanel(const platform::TBitmap& b) { return CountSwitchColour(b, 205, 100, 965, 570, kWhite); }

TEST_F(PageSwitchRun, CtrlTabShowsTheStartPagesEmptyProjectAndThenTheOpenedPlateAgain) {
  const platform::TBitmap opened = Run("{Press Открыть}");
  EXPECT_TRUE(ShowsPlate(opened));
  const platform::TBitmap start = Run("{Press Открыть}{Ctrl+Tab}");
  EXPECT_LT(WhiteInPanel(start), 50) << "the start page still shows the plate";
  const platform::TBitmap back = Run("{Press Открыть}{Ctrl+Tab}{Ctrl+Tab}");
  EXPECT_TRUE(ShowsPlate(back));
}

TEST_F(PageSwitchRun, ANewProjectsPageBesideTheOpenedOneShowsItsOwnEmptyDrawing) {
  // Pages: the start page, the new project, the plate; Ctrl+Tab goes round from the last one.
  const platform::TBitmap fresh = Run("{Ctrl+N}{Press Открыть}{Ctrl+Tab}{Ctrl+Tab}");
  EXPECT_LT(WhiteInPanel(fresh), 50) << "the new project shows another page's drawing";
  const platform::TBitmap plate = Run("{Ctrl+N}{Press Открыть}{Ctrl+Tab}{Ctrl+Tab}{Ctrl+Tab}");
  EXPECT_TRUE(ShowsPlate(plate));
}

}  // namespace
}  // namespace kv::cad
