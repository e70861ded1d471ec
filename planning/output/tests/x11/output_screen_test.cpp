// The module's windows on a real display: a child run of this test shows the window of an
// offscreen golden picture on an X server of the test's own (Xvfb), and the screen must show
// that picture. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "planning/output/tests/scenes/output_scenes.h"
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
    {"eskiz", "planning_output_eskiz_import.png", test::EskizImportScene},
    {"print", "planning_output_print_dialog.png", test::PrintPrjScene},
    {"pdf_options", "planning_output_pdf_options.png", test::PdfOptionsScene},
    {"styles", "planning_output_style_manager.png", [] {
       static kv::test::TempDir dir;
       kv::test::WriteFileBytes(dir / "styles.ini", test::StyleFileText());
       return test::StyleManagerScene((dir / "styles.ini").string());
     }},
};

TEST(OutputWindowsOnTheScreen, ShowAsDrawnOffscreen) {
  if (const char* child = std::getenv("KV_OUTPUT_SCREEN_CHILD")) {
    for (const TScene& s : kScenes)
      if (std::string(child) == s.Name) {
        static std::unique_ptr<TModalWindow> window = s.Make();
        window->Form().Show();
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
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  for (const TScene& s : kScenes) {
    platform::TBitmap golden;
    ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/" + s.Golden));
    EXPECT_TRUE(kv::test::ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM,
                                             "OutputWindowsOnTheScreen.ShowAsDrawnOffscreen",
                                             std::string("KV_OUTPUT_SCREEN_CHILD=") + s.Name, golden))
        << "the screen never showed the window " << s.Name;
  }
}

}  // namespace
}  // namespace kv::planning
