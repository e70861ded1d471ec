// The golden pictures of the browser's windows, drawn offscreen: the project manager on its
// property page, a frame with its filter panel and conditions, the name dialog.
#include <gtest/gtest.h>

#include "planning/browser/tests/scenes/browser_scenes.h"
#include "tests/support/golden_image.h"

namespace kv::planning::test {
namespace {

TEST(BrowserGoldens, WindowsAsDrawn) {
  struct TCase {
    const char* golden;
    std::unique_ptr<TBrowserScene> (*make)();
  } const cases[] = {{"planning_browser_project_manager.png", ProjectManagerScene},
                     {"planning_browser_filter_panel.png", FilterPanelScene},
                     {"planning_browser_name_dialog.png", NameDialogScene}};
  for (const TCase& c : cases) {
    std::unique_ptr<TBrowserScene> scene = c.make();
    EXPECT_TRUE(kv::test::MatchesGolden(scene->Window().Picture(), c.golden));
  }
}

}  // namespace
}  // namespace kv::planning::test
