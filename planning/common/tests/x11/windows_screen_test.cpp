// The library's windows on a real display: a child run of this test shows the window of an
// offscreen golden picture on an X server of the test's own (Xvfb), and the screen must show
// that picture. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "planning/common/choosers.h"
#include "planning/common/tests/scenes/window_scenes.h"
#include "platform/timer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::planning {
namespace {

struct TScene {
  const char* Name;
  const char* Golden;
  std::function<std::unique_ptr<TModalWindow>()> Make;
};

const TScene kScenes[] = {
    {"index", "planning_windows_index.png", test::IndexWindowWithError},
    {"check_menu", "planning_windows_check_menu.png", test::CheckMenuScene},
    {"font_list", "planning_windows_font_list.png", test::FontListScene},
    {"progress", "planning_windows_progress.png", test::ProgressWithLogScene},
    {"about", "planning_windows_about.png", test::AboutScene},
    {"date", "planning_windows_date.png", test::DateScene},
    {"grid", "planning_windows_grid.png", test::GridScene},
    {"inspector", "planning_windows_inspector.png", test::InspectorScene},
};

TEST(PlanningWindowsOnTheScreen, ShowAsDrawnOffscreen) {
  // The child's variable: the scene's name, ":", a folder of its own (the grid's database).
  if (const char* child = std::getenv("KV_PLANNING_SCREEN_CHILD")) {
    const std::string value = child;
    const std::string name = value.substr(0, value.find(':'));
    const std::string folder = value.substr(value.find(':') + 1);
    std::filesystem::create_directories(folder);
    if (name == "grid") test::MakeGridDatabase(folder);
    for (const TScene& s : kScenes)
      if (name == s.Name) {
        static std::unique_ptr<TModalWindow> window = s.Make();
        window->Form().Show();
        // No focus frame or caret, as offscreen: once the window system made it active.
        for (int i = 0; i < 50; ++i) {
          platform::ProcessMessages();
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        window->Form().ClearActiveControl();
        kv::test::ServeUntilEnded();
      }
    std::_Exit(1);
  }
  kv::test::TXServer server("1024x768x24");
  kv::test::TempDir db;
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  for (const TScene& s : kScenes) {
    platform::TBitmap golden;
    ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/" + s.Golden));
    EXPECT_TRUE(kv::test::ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM,
                                             "PlanningWindowsOnTheScreen.ShowAsDrawnOffscreen",
                                             std::string("KV_PLANNING_SCREEN_CHILD=") + s.Name + ":" +
                                                 (db / s.Name).string(),
                                             golden))
        << "the screen never showed the window " << s.Name;
  }
}

// RecMenu's menu on a screen, closed by the person without a choice: the call ends with -1
// instead of waiting for its narrow window.
TEST(PlanningWindowsOnTheScreen, AMenuClosedWithoutAChoiceEndsTheCall) {
  if (std::getenv("KV_PLANNING_MENU_CHILD")) {
    TfrmRecMenu w;
    platform::TMenuItem open, close;
    open.Caption = "Open";
    close.Caption = "Close";
    w.AddItem(1, 0, open);
    w.AddItem(2, 0, close);
    platform::SetTimer(&w, 7, 700, [&w] { w.Menu().Close(); });
    const auto start = std::chrono::steady_clock::now();
    const int result = w.ShowModal();
    // Not before the person closed it: the menu was open until then.
    const bool waited = std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(650);
    std::_Exit(result == mrCancel && w.Choice() == -1 && waited ? 0 : 3);
  }
  kv::test::TXServer server("800x600x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const pid_t child = kv::test::SpawnWithEnvironment(
      {self, "--gtest_filter=PlanningWindowsOnTheScreen.AMenuClosedWithoutAChoiceEndsTheCall"},
      {"DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb", "KV_PLANNING_MENU_CHILD=1"});
  ASSERT_GT(child, 0);
  int status = -1;
  for (int i = 0; i < 300 && waitpid(child, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (!WIFEXITED(status)) {
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the menu's window stayed open or chose";
}

}  // namespace
}  // namespace kv::planning
