// The splash on a picture and on a real display: no frame, above the other windows, in the
// middle of the screen. The X server is the test's own (Xvfb); a child run of this test
// ($KV_SPLASH_CHILD set) shows the splash there until the parent has looked at the screen.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "launcher/about_form.h"
#include "platform/application.h"
#include "runtime/model/class_model.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_server.h"

extern char** environ;

namespace kv::launcher {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kScreenWidth = 640, kScreenHeight = 480;

// A picture of four coloured quarters, 120 x 80, and a model that brands the splash with it.
struct TBranded {
  explicit TBranded(const fs::path& folder) {
    root = new TKClass(nullptr, &table);
    table.Add(root);
    platform::TBitmap logo(120, 80);
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 120; ++x) logo.SetPixel(x, y, x < 60 ? (y < 40 ? 0x0000C0u : 0x00C000u) : (y < 40 ? 0xC00000u : 0x00C0C0u));
    const std::string picture = (folder / "logo.png").string();
    logo.SaveToFile(picture);
    root->SetString(root->AddProperty("ABOUTIMAGENAME", 0), picture.c_str());
    root->SetString(root->AddProperty("ABOUTTEXT1", 0), "");
    root->SetString(root->AddProperty("ABOUTTEXT2", 0), "");
  }
  ~TBranded() { table.DestroyAll(); }
  TClassTable table;
  TKClass* root = nullptr;
};

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// The child: the splash on the display until the parent's file appears (20 s at most).
[[noreturn]] void ShowSplashUntilSeen() {
  const fs::path folder = std::getenv("KV_SPLASH_CHILD");
  TBranded model(folder);
  TfrmAbout splash(TfrmAbout::TKind::Splash, [&model] { return static_cast<TAbstractKClass*>(model.root); });
  splash.FillFromModel();
  splash.Show();
  for (int i = 0; i < 200 && !fs::exists(folder / "seen"); ++i) {
    platform::ProcessMessages();
    std::this_thread::sleep_for(100ms);
  }
  std::_Exit(0);
}

pid_t StartChild(const std::string& display, const fs::path& folder) {
  const std::string filter = "--gtest_filter=Splash.OnADisplayItHasNoFrameStaysOnTopAndIsCentred";
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(v);
  }
  env.push_back("DISPLAY=" + display);
  env.push_back("QT_QPA_PLATFORM=xcb");
  env.push_back("KV_SPLASH_CHILD=" + folder.string());
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  const char* argv[] = {self.c_str(), filter.c_str(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, self.c_str(), nullptr, nullptr, const_cast<char**>(argv), envp.data()) != 0) return -1;
  return child;
}

TEST(Splash, HasNoFrameStaysOnTopAndIsCentredWhileTheAboutBoxKeepsItsFrame) {
  test::TempDir dir;
  TBranded model(dir.path());
  TfrmAbout splash(TfrmAbout::TKind::Splash, [&model] { return static_cast<TAbstractKClass*>(model.root); });
  EXPECT_TRUE(splash.Form().Frameless());
  EXPECT_TRUE(splash.Form().StaysOnTop());
  EXPECT_TRUE(splash.Form().ScreenCentred());
  TfrmAbout box(TfrmAbout::TKind::AboutBox, [&model] { return static_cast<TAbstractKClass*>(model.root); });
  EXPECT_FALSE(box.Form().Frameless()) << "the about box has its caption in a dialog frame";
  EXPECT_TRUE(box.Form().StaysOnTop());
  splash.FillFromModel();
  splash.Show();
  EXPECT_TRUE(test::MatchesGolden(splash.Form().Picture(), "launcher_splash.png"));
  splash.Hide();
}

TEST(Splash, OnADisplayItHasNoFrameStaysOnTopAndIsCentred) {
  if (std::getenv("KV_SPLASH_CHILD")) ShowSplashUntilSeen();
  test::TXServer server(std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  test::TempDir dir;
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/launcher_splash.png"));
  const pid_t child = StartChild(server.Display(), dir.path());
  ASSERT_GT(child, 0);
  // The splash's client area is the picture in its panel, and as it has no frame, the
  // window is that large and stands in the middle of the screen.
  const int left = (kScreenWidth - golden.Width()) / 2, top = (kScreenHeight - golden.Height()) / 2;
  const std::string shot = (dir.path() / "screen.png").string();
  bool seen = false;
  for (int i = 0; i < 100 && !seen; ++i) {
    std::this_thread::sleep_for(200ms);
    platform::TBitmap screen;
    if (std::system(("import -display " + server.Display() + " -window root " + shot).c_str()) != 0 ||
        !screen.LoadFromFile(shot))
      continue;
    seen = true;
    for (int y = 0; y < golden.Height() && seen; ++y)
      for (int x = 0; x < golden.Width() && seen; ++x) seen = screen.Pixel(left + x, top + y) == golden.Pixel(x, y);
  }
  EXPECT_TRUE(seen) << "the screen never showed the splash's picture at (" << left << ", " << top << "); see " << shot;
  // Its window asks the window manager for no decorations and a place above the others.
  const std::string tree = Output("xwininfo -display " + server.Display() + " -root -tree");
  const std::string geometry = std::to_string(golden.Width()) + "x" + std::to_string(golden.Height()) + "+" +
                               std::to_string(left) + "+" + std::to_string(top);
  std::string id;
  for (size_t at = tree.find(geometry); at != std::string::npos && id.empty(); at = tree.find(geometry, at + 1)) {
    const size_t line = tree.rfind('\n', at) + 1;
    const size_t hex = tree.find("0x", line);
    if (hex < at) id = tree.substr(hex, tree.find(' ', hex) - hex);
  }
  ASSERT_FALSE(id.empty()) << "no window of " << geometry << " in\n" << tree;
  const std::string props = Output("xprop -display " + server.Display() + " -id " + id + " _MOTIF_WM_HINTS _NET_WM_STATE");
  // The hints are flags (0x2: decorations given), functions, decorations (0: none).
  unsigned flags = 0, functions = 0, decorations = 1;
  const size_t hints = props.find("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = ");
  ASSERT_NE(hints, std::string::npos) << props;
  ASSERT_EQ(std::sscanf(props.c_str() + hints, "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = %x, %x, %x", &flags, &functions,
                        &decorations),
            3)
      << props;
  EXPECT_TRUE(flags & 2) << props;
  EXPECT_EQ(decorations, 0u) << props;
  EXPECT_NE(props.find("_NET_WM_STATE_ABOVE"), std::string::npos) << props;
  test::WriteFileBytes(dir.path() / "seen", "");
  int status = 0;
  for (int i = 0; i < 100 && waitpid(child, &status, WNOHANG) != child; ++i) std::this_thread::sleep_for(100ms);
  if (kill(child, 0) == 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
}

}  // namespace
}  // namespace kv::launcher
