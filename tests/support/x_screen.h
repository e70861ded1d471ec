#pragma once
// What a test's own X server (x_server.h) shows: a child run of the test program puts its
// window on the server, and the screen, grabbed with ImageMagick's `import`, must hold the
// offscreen golden picture of the same drawing somewhere.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/application.h"
#include "platform/bitmap.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace kv::test {

// Runs `argv` to its end with this process's environment; its exit code, -1 when it did not start.
inline int RunToEnd(const std::vector<std::string>& argv) {
  const int64_t pid = platform::StartProcess(argv);
  return pid > 0 ? platform::WaitProcess(pid, 100, {}) : -1;
}

// Starts `args` with this process's environment less DISPLAY and QT_QPA_PLATFORM, plus `extra`.
inline pid_t SpawnWithEnvironment(const std::vector<std::string>& args, const std::vector<std::string>& extra) {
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

// Where `part` stands in `whole` (its top left corner), {-1, -1} when nowhere; only the places
// that put the part's first pixel off its background on a pixel of that colour are compared.
inline std::pair<int, int> PicturePlace(const platform::TBitmap& whole, const platform::TBitmap& part) {
  const int w = part.Width(), h = part.Height();
  int ax = 0, ay = 0;
  for (int y = 0, found = 0; y < h && !found; ++y)
    for (int x = 0; x < w && !found; ++x)
      if (part.Pixel(x, y) != part.Pixel(0, 0)) ax = x, ay = y, found = 1;
  const auto anchor = part.Pixel(ax, ay);
  for (int oy = 0; oy + h <= whole.Height(); ++oy)
    for (int ox = 0; ox + w <= whole.Width(); ++ox) {
      if (whole.Pixel(ox + ax, oy + ay) != anchor) continue;
      bool same = true;
      for (int y = 0; y < h && same; ++y)
        for (int x = 0; x < w && same; ++x) same = whole.Pixel(ox + x, oy + y) == part.Pixel(x, y);
      if (same) return {ox, oy};
    }
  return {-1, -1};
}

// True when `part` stands somewhere in `whole`.
inline bool PictureContains(const platform::TBitmap& whole, const platform::TBitmap& part) {
  return PicturePlace(whole, part).first >= 0;
}

// The `width` by `height` pixels of `b` from (`left`, `top`).
inline platform::TBitmap PicturePart(const platform::TBitmap& b, int left, int top, int width, int height) {
  platform::TBitmap part(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) part.SetPixel(x, y, b.Pixel(left + x, top + y));
  return part;
}

// The child's end once its window shows: its messages are served until the parent ends it
// (after 90 s at the latest), then it leaves without running exit handlers.
[[noreturn]] inline void ServeUntilEnded() {
  for (int i = 0; i < 9000; ++i) {
    platform::ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::_Exit(0);
}

// Grabs the screen of `display` into `shot` every 200 ms until it shows `part` (true) or
// `tries` grabs have passed; `screen` keeps the last grab.
inline bool ScreenShows(const std::string& display, const std::string& importProgram, const std::string& shot,
                        const platform::TBitmap& part, int tries, platform::TBitmap& screen) {
  using namespace std::chrono_literals;
  for (int i = 0; i < tries; ++i) {
    std::this_thread::sleep_for(200ms);
    if (RunToEnd({importProgram, "-display", display, "-window", "root", shot}) == 0 && screen.LoadFromFile(shot) &&
        PictureContains(screen, part))
      return true;
  }
  return false;
}

// Ends a child shown on the screen: asked first, then killed when it has not ended within a
// second (the database client's own handler keeps a child that uses it alive on SIGTERM).
inline void EndChild(pid_t child) {
  using namespace std::chrono_literals;
  kill(child, SIGTERM);
  for (int i = 0; i < 50; ++i) {
    if (waitpid(child, nullptr, WNOHANG) == child) return;
    std::this_thread::sleep_for(20ms);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

// Runs this test program again as `filter` with `childEnv` on `display` and grabs the screen
// until it shows `golden` (true) or a minute has passed; the child is ended either way.
inline bool ChildShowsOnScreen(const std::string& display, const std::string& importProgram,
                               const std::string& filter, const std::string& childEnv,
                               const platform::TBitmap& golden) {
  using namespace std::chrono_literals;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const pid_t child = SpawnWithEnvironment({self, "--gtest_filter=" + filter},
                                           {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", childEnv});
  if (child <= 0) return false;
  TempDir dir;
  const std::string shot = (dir / "screen.png").string();
  bool seen = false;
  const auto deadline = std::chrono::steady_clock::now() + 60s;  // a loaded machine starts slowly
  while (!seen && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(200ms);
    const pid_t grab = SpawnWithEnvironment({importProgram, "-display", display, "-window", "root", shot}, {});
    int status = 0;
    if (grab > 0 && waitpid(grab, &status, 0) == grab && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      platform::TBitmap screen;
      if (screen.LoadFromFile(shot)) seen = PictureContains(screen, golden);
    }
  }
  EndChild(child);
  return seen;
}

}  // namespace kv::test
