// The form demo end to end without a display: its program packed into a launcher host, run
// offscreen with a scripted click, its routines' events written beside the host.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/bitmap.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

std::string RunFormDemo(const std::string& keys, int& status) {
  test::TempDir dir, temporary;
  const std::filesystem::path log = dir / "run.log";
  // Freed and fresh heap memory filled with a pattern, so a stale or unset pointer fails here.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY MALLOC_PERTURB_=165 TMPDIR=" +
                              temporary.path().string() + " " + keys + " " + KV_RUN_FORM_DEMO + " " + KV_BUILD_DIR +
                              " > " + log.string() + " 2>&1";
  status = std::system(command.c_str());
  // The runs' scratch folders went with them.
  EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
  return test::ReadFileBytes(log);
}

TEST(FormDemo, AClickOrAPressAndTheCloseRequestReachTheProgramsRoutines) {
  int status = 0;
  const std::string output = RunFormDemo("KV_KEYS='{Click 40 30}'", status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  const std::filesystem::path events = std::filesystem::path(KV_BUILD_DIR) / "examples" / "events.txt";
  EXPECT_NE(output.find("form demo: events written to " + events.string()), std::string::npos) << output;
  // A normal run reports no run-time error ("Ошибка"): every routine the window runs is there.
  EXPECT_EQ(output.find("\xd0\x9e\xd1\x88\xd0\xb8\xd0\xb1\xd0\xba\xd0\xb0"), std::string::npos) << output;
  // The click (mouse down, graphic window), then the close query.
  EXPECT_EQ(test::ReadFileBytes(events), "5 6 0\r\n9 6 0\r\n");
  // The window's geometry went into the program's ini file.
  EXPECT_NE(test::ReadFileBytes(events.parent_path() / "formdemo.INI").find("[MainForm]"), std::string::npos);
  // A script given instead: the menu's "File" button pressed (action 1, main menu, Tag 1).
  // Both runs share the example's folder, so they run one after the other.
  const std::string pressed = RunFormDemo("KV_KEYS='{Press File}'", status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << pressed;
  EXPECT_EQ(test::ReadFileBytes(events), "1 1 1\r\n9 6 0\r\n");
  // The side panel's "Run" (owner 5, Tag 11) and the tool page "Measure" (action 2, owner 3,
  // Tag 2); the window as they left it, before the close request. The demo's Paint draws, and
  // the graphic view is still up, not the text panel a drawing statement in mode 2 brings back.
  test::TempDir dir;
  const std::filesystem::path picture = dir / "window.png";
  const std::string side =
      RunFormDemo("KV_KEYS='{Press Run}{Press Measure}' KV_WINDOW_PICTURE='" + picture.string() + "'", status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << side;
  EXPECT_EQ(side.find("MainPanel"), std::string::npos) << side;
  EXPECT_EQ(test::ReadFileBytes(events), "1 5 11\r\n2 3 2\r\n9 6 0\r\n");
  platform::TBitmap window;
  ASSERT_TRUE(window.LoadFromFile(picture.string())) << side;
  EXPECT_TRUE(test::MatchesGolden(window, "launcher_form_demo.png"));
}

}  // namespace
}  // namespace kv
