// Programs on a real display: each is packed into a host, run once offscreen for its picture
// and once on an X server of the test's own with the same scripted keys, and the screen must
// show that picture while the program waits. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/bitmap.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_server.h"

extern char** environ;

namespace kv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The environment of this process without the display's variables and those `extra` sets,
// with `extra` added.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  const auto Replaced = [&extra](const std::string& v) {
    for (const std::string& x : extra)
      if (v.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) return true;
    return false;
  };
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("WAYLAND_DISPLAY=", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0 &&
        !Replaced(v))
      env.push_back(v);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env = Environment(extraEnv);
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Runs to the end (at most 60 s); the exit code, -1 when it did not end by itself.
int RunToEnd(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
  const pid_t pid = Spawn(args, extraEnv);
  if (pid <= 0) return -1;
  for (int i = 0; i < 600; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(100ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// True when `part` stands somewhere in `whole` pixel for pixel.
bool Contains(const platform::TBitmap& whole, const platform::TBitmap& part) {
  const int w = part.Width(), h = part.Height();
  if (w == 0 || h == 0 || w > whole.Width() || h > whole.Height()) return false;
  for (int oy = 0; oy + h <= whole.Height(); ++oy)
    for (int ox = 0; ox + w <= whole.Width(); ++ox) {
      bool same = true;
      // A few pixels first: most places differ at once.
      for (int k = 0; k < 64 && same; ++k) {
        const int x = (k * 97) % w, y = (k * 61) % h;
        same = whole.Pixel(ox + x, oy + y) == part.Pixel(x, y);
      }
      for (int y = 0; y < h && same; ++y)
        for (int x = 0; x < w && same; ++x) same = whole.Pixel(ox + x, oy + y) == part.Pixel(x, y);
      if (same) return true;
    }
  return false;
}

class OnTheScreen : public ::testing::Test {
 protected:
  // Packs `program` (its text) into the host build/x11tests/NAME, beside the run-time's
  // library folder.
  std::string Host(const std::string& name, const std::string& program) {
    const fs::path source = dir_ / (name + ".kav"), code = dir_ / (name + ".obj3"), pack = dir_ / (name + ".kvx");
    test::WriteFileBytes(source, program);
    const std::string bin = std::string(KV_BUILD_DIR) + "/bin/";
    const fs::path hosts = fs::path(KV_BUILD_DIR) / "x11tests";
    fs::create_directories(hosts);
    const std::string host = (hosts / name).string();
    std::string module = name;
    for (char& c : module) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(RunToEnd({bin + "kvrun", "-o", code.string(), source.string()}), 0);
    EXPECT_EQ(RunToEnd({bin + "kvxpack", "--module", module, "--screen", "800x600", "--code", module + "=" + code.string(),
                   pack.string()}),
              0);
    EXPECT_EQ(RunToEnd({bin + "mkhost", "--krn", "QEL", "--kvx", pack.string(), host}), 0);
    return host;
  }

  // The form demo of examples/ as a launcher host build/x11tests/NAME: its window described by
  // its model, its routines in the library NAME.KVL beside the host (built as
  // examples/run_form_demo.sh builds them), START replaced by `start` when one is given.
  std::string FormDemoHost(const std::string& name, const std::string& start = {}) {
    const fs::path src = fs::path(KV_SOURCE_DIR) / "examples" / "form_demo";
    const std::string bin = std::string(KV_BUILD_DIR) + "/bin/";
    const fs::path hosts = fs::path(KV_BUILD_DIR) / "x11tests";
    fs::create_directories(hosts);
    std::string module = name;
    for (char& c : module) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string description = test::ReadFileBytes(src / "formdemo.kcs");
    const std::string quoted = "'" + name + "'";
    for (size_t at = 0; (at = description.find("'formdemo'", at)) != std::string::npos; at += quoted.size())
      description.replace(at, 10, quoted);
    const fs::path kcs = dir_ / (name + ".kcs"), saver = dir_ / "savemodel.kav", model = dir_ / (module + ".KMD"),
                   code = dir_ / (name + ".obj3"), pack = dir_ / (name + ".kvx");
    test::WriteFileBytes(kcs, description);
    test::WriteFileBytes(saver, "SAVEMODEL \"" + module + ".KMD\"\nEND\n");
    EXPECT_EQ(RunToEnd({bin + "kvrun", "--model", kcs.string(), saver.string()}), 0);
    if (!start.empty()) test::WriteFileBytes(dir_ / "START.kav", start);
    std::vector<std::string> library = {bin + "kvrun", "--lib", (hosts / (module + ".KVL")).string()};
    for (const std::string routine : {"INITW", "START", "HANDLERGR", "HANDLERWIN", "HANDLERMENU", "PAINT"})
      library.push_back(((routine == "START" && !start.empty() ? dir_.path() : src) / (routine + ".kav")).string());
    EXPECT_EQ(RunToEnd(library), 0);
    EXPECT_EQ(RunToEnd({bin + "kvrun", "-o", code.string(), (src / "formdemo.kav").string()}), 0);
    EXPECT_EQ(RunToEnd({bin + "kvxpack", "--module", module, "--code", module + "=" + code.string(), "--model",
                        model.string(), pack.string()}),
              0);
    const std::string host = (hosts / name).string();
    EXPECT_EQ(RunToEnd({bin + "mkhost", "--krn", "KavroX3", "--kvx", pack.string(), host}), 0);
    return host;
  }

  // The picture the host leaves offscreen: saved by the program itself as `saved` beside the
  // host, else the window's when its input ran out.
  platform::TBitmap Offscreen(const std::string& host, const std::string& keys, const std::string& saved = {}) {
    const fs::path picture = saved.empty() ? dir_ / "window.bmp" : fs::path(host).parent_path() / saved;
    fs::remove(picture);
    RunToEnd({host}, {"QT_QPA_PLATFORM=offscreen", "KV_KEYS=" + keys, "KV_WINDOW_PICTURE=" + (dir_ / "window.bmp").string()});
    platform::TBitmap b;
    EXPECT_TRUE(b.LoadFromFile(picture.string())) << "no offscreen picture " << picture;
    return b;
  }

  // Runs the host on the display with the keys and waits (at most 20 s) until the screen
  // shows `expected`.
  ::testing::AssertionResult Shows(const std::string& host, const std::string& keys,
                                   const platform::TBitmap& expected, std::vector<std::string> env = {}) {
    env.insert(env.end(), {"DISPLAY=" + server_.Display(), "QT_QPA_PLATFORM=xcb", "KV_KEYS=" + keys});
    const pid_t pid = Spawn({host}, env);
    if (pid <= 0) return ::testing::AssertionFailure() << "cannot start " << host;
    const std::string shot = (dir_ / "screen.png").string();
    bool seen = false, ended = false;
    for (int i = 0; i < 100 && !seen && !ended; ++i) {
      std::this_thread::sleep_for(200ms);
      ended = waitpid(pid, nullptr, WNOHANG) == pid;
      platform::TBitmap screen;
      if (RunToEnd({IMPORT_PROGRAM, "-display", server_.Display(), "-window", "root", shot}) == 0 &&
          screen.LoadFromFile(shot))
        seen = Contains(screen, expected);
    }
    if (!ended) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (seen) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << host << (ended ? " ended" : "") << ": the screen never showed its picture; "
                                         << "the last screen is " << shot;
  }

  void SetUp() override {
    if (server_.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  }

  test::TXServer server_{"1024x768x24"};
  test::TempDir dir_;
};

TEST_F(OnTheScreen, TheDemoShowsItsDrawing) {
  const std::string program = test::ReadFileBytes(fs::path(KV_SOURCE_DIR) / "examples" / "demo.kav");
  const std::string host = Host("demo", program);
  const platform::TBitmap picture = Offscreen(host, "", "demo.bmp");
  EXPECT_TRUE(Shows(host, "", picture));
}

TEST_F(OnTheScreen, AKgrProgramShowsWhatItDrew) {
  const std::string host = Host("kgrdraw",
                                "SYSTEM KGR\nGRMODE 1\nGRBACK 1\nGRCLS\nWINDOW 0, 0, 200, 150\nGRCOL 14\n"
                                "DRAW X 0, 10, 10, 190, 140\nGRCOL 15\nTEXT H 10, \"KGR\"\nSAVEWIND \"kgr.bmp\"\n"
                                "GRMODE 2\nEND\n");
  const platform::TBitmap picture = Offscreen(host, "", "kgr.bmp");
  EXPECT_TRUE(Shows(host, "", picture));
}

TEST_F(OnTheScreen, AnImportedDrawingShowsItsTextsAndDimensions) {
  const std::string dxf = (fs::path(KV_SOURCE_DIR) / "cad" / "exchange" / "tests" / "texts_and_dimensions.dxf").string();
  const std::string host = Host("dxfimport",
                                "SYSTEM KGR\nSYSTEM GPS\nSYSTEM VEZ\nSYSTEM SETS\nGRMODE 1\nGRCLS\n"
                                "WINDOW -30, -40, 130, 80, PROP\nNEWBASE \"p.dog\"\nMKSEGM \"A\"\n"
                                "IMPORTDXF \"" + dxf + "\", 1\nOUTSEGM \"\\A\"\nSAVEWIND \"dxfimport.bmp\"\n"
                                "GRMODE 2\nEND\n");
  const platform::TBitmap picture = Offscreen(host, "", "dxfimport.bmp");
  EXPECT_TRUE(Shows(host, "", picture));
}

TEST_F(OnTheScreen, AShellFormShowsItsControls) {
  const std::string host =
      Host("shellform",
           "SYSTEM KGR\nGRMODE 1\nSYSTEM SHELL\nCREATE WIN 0, TYPE \"SYSWIND\", \"CAPTION\" = \"Main\"\n"
           "CREATE WIN 1, TYPE \"OBJWIND\", \"X\" = 100, \"Y\" = 80, \"SIZEX\" = 300, \"SIZEY\" = 200, "
           "\"CAPTION\" = \"Controls\"\n"
           "CREATE WIN 1, OBJ 1, TYPE \"TBUTTON\", \"X\" = 10, \"Y\" = 10, \"SIZEX\" = 80, \"SIZEY\" = 30, "
           "\"CAPTION\" = \"Go\", \"CODEID\" = 500\n"
           "CREATE WIN 1, OBJ 4, TYPE \"DTEXT\", \"X\" = 10, \"Y\" = 70, \"SIZEX\" = 200, \"SIZEY\" = 20, "
           "\"CAPTION\" = \"Ready\"\nPRINT DISPATCH[]\nEND\n");
  const platform::TBitmap picture = Offscreen(host, "");
  EXPECT_TRUE(Shows(host, "", picture));
}

// The part of a picture inside the rectangle.
platform::TBitmap Crop(const platform::TBitmap& b, int left, int top, int right, int bottom) {
  platform::TBitmap part(right - left, bottom - top);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) part.SetPixel(x - left, y - top, b.Pixel(x, y));
  return part;
}

TEST_F(OnTheScreen, AKimsMenuShowsItsFrameAndLabels) {
  // The wrong date keeps the menu up, whatever Enter comes.
  const std::string host = Host("kimsmenu",
                                "SYSTEM KIMS\nINPMENU \"ORDER\"\nFIELD \"Order\", X 10, Y 4\n"
                                "FIELD LIT, \"Name:\", X 10, Y 6, LENGTH 30\n"
                                "FIELD DATE, \"Date:\", X 10, Y 8, LENGTH 20\nENDMENU\n"
                                "NN$ = \"Plate\"\nDD$ = \"32-13-2026\"\nMENU \"ORDER\", NN$, DD$\nEND\n");
  const platform::TBitmap picture = Offscreen(host, "{Enter}{Enter}");
  // The field being edited is the window system's edit, whose focus and caret the screen
  // shows its own way, and row 1 holds the key bar or the date's message as the waits went:
  // the menu's frame and labels.
  EXPECT_TRUE(Shows(host, "{Enter}{Enter}", Crop(picture, 60, 28, 118, 148)));
  // Before any key the menu waits with the key bar on row 1.
  const platform::TBitmap waiting = Offscreen(host, "");
  EXPECT_TRUE(Shows(host, "", Crop(waiting, 0, 0, 640, 16)));
}

// The form demo of examples/, a launcher host.
TEST_F(OnTheScreen, TheFormDemoShowsItsWindow) {
  const std::string host = FormDemoHost("formdemo");

  const platform::TBitmap picture = Offscreen(host, "");
  ASSERT_GE(picture.Width(), 780);
  ASSERT_GE(picture.Height(), 380);
  // Focus and hover mark the menu bar and the edit their own way on a display: the buttons
  // with the check box, and the drawing the program painted.
  EXPECT_TRUE(Shows(host, "", Crop(picture, 0, 92, 80, 160)));
  EXPECT_TRUE(Shows(host, "", Crop(picture, 210, 95, 780, 375)));
}

// A launcher host (the form demo's window and routines) whose START opens the embedded CAD
// editor and then divides by zero. The editor's box over its cut-short desk file and the
// run-time's error box take their answers from the one KV_ANSWERS list of the process, in
// order: 3 (Abort) to the editor's box, 5 (Ignore) to the error box, after which START writes
// after.txt. Were the editor's answers a list of its own, the error box would take the 3 and
// end the routine there, as it does when the desk file is sound and the editor asks nothing.
TEST_F(OnTheScreen, ALauncherHostOpensTheEmbeddedEditorAndItsBoxesTakeTheOneAnswerList) {
  const std::string host =
      FormDemoHost("kigidemo", "SUB START\nSYSTEM KIGI\nAA = 0\nZZ = 1 / AA\nPRINT \"after\" > after.txt\nSUBEND\n");
  const fs::path hosts = fs::path(KV_BUILD_DIR) / "x11tests";

  // The editor's folders are the test's own.
  const fs::path conf = dir_ / "data" / "KAVRO Technology" / "KavroCAD" / "Version 3";
  fs::create_directories(conf / "Blocks");
  fs::create_directories(dir_ / "config");
  const std::vector<std::string> user = {"HOME=" + dir_.path().string(), "XDG_DATA_HOME=" + (dir_ / "data").string(),
                                         "XDG_CONFIG_HOME=" + (dir_ / "config").string()};
  const fs::path after = hosts / "after.txt", desk = conf / "kcad.dsk";
  // Runs the host to its end (no keys: the window is asked to close) with the answers; whether
  // START got past the error.
  const fs::path picture = dir_ / "window.bmp";
  const auto Env = [&](const std::string& answers) {
    std::vector<std::string> env = user;
    env.insert(env.end(), {"KV_ANSWERS=" + answers, "KV_WINDOW_PICTURE=" + picture.string()});
    return env;
  };
  // Runs the host offscreen to its end (no keys: the window is asked to close) with the
  // answers; whether START got past the error.
  const auto Run = [&](const std::string& answers) {
    fs::remove(after);
    std::vector<std::string> env = Env(answers);
    env.insert(env.end(), {"QT_QPA_PLATFORM=offscreen", "KV_KEYS="});
    EXPECT_EQ(RunToEnd({host}, env), 0);
    return fs::exists(after);
  };

  // The first start writes the editor's desk file.
  EXPECT_TRUE(Run("5"));
  ASSERT_TRUE(fs::exists(desk));
  EXPECT_FALSE(Run("3,5")) << "the error box did not take the first answer";
  fs::resize_file(desk, 100);
  EXPECT_TRUE(Run("3,5")) << "the editor's box did not take the first answer";
  EXPECT_GT(fs::file_size(desk), 100u) << "the editor did not write its desk file whole again";
  platform::TBitmap window;
  ASSERT_TRUE(window.LoadFromFile(picture.string())) << "no offscreen picture";

  // On the display the same: START is over when the window shows (its buttons with the check
  // box, as offscreen), with the editor open in the process, which dropped the cut-short desk
  // file (it writes it again as it closes; the test ends the host before).
  fs::resize_file(desk, 100);
  fs::remove(after);
  EXPECT_TRUE(Shows(host, "", Crop(window, 0, 92, 80, 160), Env("3,5")));
  EXPECT_TRUE(fs::exists(after)) << "the editor's box did not take the first answer on the display";
  EXPECT_FALSE(fs::exists(desk) && fs::file_size(desk) == 100) << "the editor did not read its desk file";
}

TEST_F(OnTheScreen, AKimsMenuLongerThanTheGraphicScreenKeepsItsFrameUnderTheScrollMark) {
  std::string program = "SYSTEM KGR\nGRMODE 1\nSYSTEM KIMS\nINPMENU \"LONG\"\n"
                        "FIELD LIT, \"Name:\", X 10, Y 4, LENGTH 30\nFIELD DATE, \"Date:\", X 10, Y 5, LENGTH 20\n";
  for (int k = 1; k <= 40; ++k)
    program += "FIELD \"Line " + std::to_string(k) + "\", X 10, Y " + std::to_string(5 + k) + "\n";
  // The wrong date keeps the menu up, whatever Enter comes.
  program += "ENDMENU\nNN$ = \"Plate\"\nDD$ = \"32-13-2026\"\nMENU \"LONG\", BORDER 2, NN$, DD$\nEND\n";
  const std::string host = Host("kimslong", program);
  const platform::TBitmap picture = Offscreen(host, "{Enter}{Enter}");
  ASSERT_GT(picture.Height(), 60);
  // The moves went down to the last line: the "<" marks of the lines above stand in the
  // frame's top row, its bevel drawn over them, and so the screen shows them.
  EXPECT_TRUE(Shows(host, "{Enter}{Enter}", Crop(picture, 40, 24, 340, 60)));
}

}  // namespace
}  // namespace kv
