// Pictures on a real display: a child run of a test ($KV_GM3_SCREEN_CHILD naming the scene)
// shows the view with the sphere and hemisphere outlines, or with the statements' plane systems
// and polyline, on an X server of the test's own (Xvfb), and the screen must show the
// offscreen golden picture of the same drawing. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/view3d.h"
#include "core/view3d_services.h"
#include "geometry/gm3/gm3_outlines.h"
#include "geometry/gm3/tests/gm3_outline_scene.h"
#include "geometry/gm3/tests/gm3_statement_scene.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "platform/application.h"
#include "platform/bitmap.h"
#include "runtime/vm/interpreter_state.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_server.h"

extern char** environ;

namespace kv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The child: the drawing of an offscreen test, shown until it is ended.
[[noreturn]] void ShowScene(const std::string& scene) {
  TKGRView view;
  PrepareOutlineView(view, DrawSegmentOnGR);
  if (scene == "statements") {
    GpsCreateStore();
    Gm3Run(0);
    DrawStatementScene(false);
  } else {
    Gm3DrawSphereOutline(5, -7, 0, 0);
    Gm3DrawCircleXY(5, 7, 0);
  }
  view.Show();
  view.Repaint();
  for (int i = 0; i < 9000; ++i) {  // the parent ends it sooner
    platform::ProcessMessages();
    std::this_thread::sleep_for(10ms);
  }
  std::_Exit(0);
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(v);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

// True when `part` stands somewhere in `whole`. Only the places that put the part's first
// pixel off its background on a pixel of that colour are compared, so a screen without the
// picture is answered at once.
bool Contains(const platform::TBitmap& whole, const platform::TBitmap& part) {
  const int w = part.Width(), h = part.Height();
  int ax = 0, ay = 0;
  for (int y = 0, found = 0; y < h && !found; ++y)
    for (int x = 0; x < w && !found; ++x)
      if (part.Pixel(x, y) != part.Pixel(0, 0)) {
        ax = x;
        ay = y;
        found = 1;
      }
  const auto anchor = part.Pixel(ax, ay);
  for (int oy = 0; oy + h <= whole.Height(); ++oy)
    for (int ox = 0; ox + w <= whole.Width(); ++ox) {
      if (whole.Pixel(ox + ax, oy + ay) != anchor) continue;
      bool same = true;
      for (int y = 0; y < h && same; ++y)
        for (int x = 0; x < w && same; ++x) same = whole.Pixel(ox + x, oy + y) == part.Pixel(x, y);
      if (same) return true;
    }
  return false;
}

// Starts this test again as the child showing `scene` on an X server of its own and waits
// until the screen holds the golden picture.
void ExpectOnTheScreen(const std::string& test, const std::string& scene, const std::string& golden_name) {
  TXServer server("640x480x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/" + golden_name));
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const pid_t child = Spawn({self, "--gtest_filter=Gm3OnTheScreen." + test},
                            {"DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb", "KV_GM3_SCREEN_CHILD=" + scene});
  ASSERT_GT(child, 0);
  TempDir dir;
  const std::string shot = (dir / "screen.png").string();
  bool seen = false;
  const auto deadline = std::chrono::steady_clock::now() + 60s;  // a loaded machine starts slowly
  while (!seen && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(200ms);
    const pid_t grab = Spawn({KV_IMPORT_PROGRAM, "-display", server.Display(), "-window", "root", shot}, {});
    int status = 0;
    if (grab > 0 && waitpid(grab, &status, 0) == grab && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      platform::TBitmap screen;
      if (screen.LoadFromFile(shot)) seen = Contains(screen, golden);
    }
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(seen) << "the screen never showed " << golden_name << "; the last screen is " << shot;
}

TEST(Gm3OnTheScreen, OutlinesShowAsDrawnOffscreen) {
  if (const char* scene = std::getenv("KV_GM3_SCREEN_CHILD")) ShowScene(scene);
  ExpectOnTheScreen("OutlinesShowAsDrawnOffscreen", "outlines", "gm3_sphere_outlines.png");
}

TEST(Gm3OnTheScreen, StatementsShowAsDrawnOffscreen) {
  if (const char* scene = std::getenv("KV_GM3_SCREEN_CHILD")) ShowScene(scene);
  ExpectOnTheScreen("StatementsShowAsDrawnOffscreen", "statements", "gm3_statements.png");
}

}  // namespace
}  // namespace kv::test
