// The browser's windows on a real display: a child run of this test shows the window of an
// offscreen golden picture on an X server of the test's own (Xvfb), and the screen must show
// that picture. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "planning/browser/tests/scenes/browser_scenes.h"
#include "platform/application.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::planning::test {
namespace {

struct TScene {
  const char* Name;
  const char* Golden;
  std::unique_ptr<TBrowserScene> (*Make)();
};

const TScene kScenes[] = {
    {"project_manager", "planning_browser_project_manager.png", ProjectManagerScene},
    {"filter_panel", "planning_browser_filter_panel.png", FilterPanelScene},
    {"name_dialog", "planning_browser_name_dialog.png", NameDialogScene},
};

TEST(BrowserWindowsOnTheScreen, ShowAsDrawnOffscreen) {
  if (const char* child = std::getenv("KV_BROWSER_SCREEN_CHILD")) {
    for (const TScene& s : kScenes)
      if (std::string(child) == s.Name) {
        static std::unique_ptr<TBrowserScene> scene = s.Make();
        // The embedded database engine takes SIGTERM for its own shutdown; the parent's end
        // of the child must end it at once.
        signal(SIGTERM, [](int) { _exit(0); });
        scene->Window().Form().Show();
        for (int i = 0; i < 50; ++i) {
          platform::ProcessMessages();
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        scene->Window().Form().ClearActiveControl();
        kv::test::ServeUntilEnded();
      }
    std::_Exit(1);
  }
  kv::test::TXServer server("1024x768x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  for (const TScene& s : kScenes) {
    platform::TBitmap golden;
    ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/" + s.Golden));
    EXPECT_TRUE(kv::test::ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM,
                                             "BrowserWindowsOnTheScreen.ShowAsDrawnOffscreen",
                                             std::string("KV_BROWSER_SCREEN_CHILD=") + s.Name, golden))
        << "the screen never showed the window " << s.Name;
  }
}

}  // namespace
}  // namespace kv::planning::test
