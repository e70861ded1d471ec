#pragma once
// The journeys' fixture: a new user (HOME and the settings and data folders new) at an X server
// of the test's own, the editor started and quit as the user does, the pointer and keys, the
// screens kept under the build's test output by test and step. Skipped where no X server can
// be made.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>
#include <algorithm>
#include <string>
#include <thread>

#include "platform/bitmap.h"
#include "platform/colors.h"
#include "platform/process.h"
#include "tests/support/command_output.h"
#include "tests/support/scoped_state.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_keyboard.h"
#include "tests/support/x_pointer.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Where the window's controls are on a 1280 x 1024 screen, the editor's first layout.
constexpr int kGeometryTabX = 138, kGeometryTabY = 665;  // the dock's "Геометрия" tab
constexpr int kDockTop = 75, kDockBottom = 650, kDockRight = 185;  // the dock's content
constexpr int kPointToolX = 11, kPointToolY = 272;       // "Определение точки"
constexpr int kLineToolX = 33, kLineToolY = 272;         // "Определение прямой"
constexpr int kCircleToolX = 57, kCircleToolY = 272;     // "Определение окружности"
constexpr int kContourByPointsX = 57, kContourByPointsY = 300;  // "Контур по точкам"
constexpr int kCloseContourX = 11, kCloseContourY = 355;  // "Замкнуть контур"
constexpr int kFreePointsX = 34, kFreePointsY = 383;      // "Свободные точки"
constexpr int kFileMenuX = 38, kFileMenuY = 15;           // "Файл"
constexpr int kViewMenuX = 145, kViewMenuY = 15;          // "Вид"
constexpr int kToolPanelsX = 200, kToolPanelsY = 37;      // its "Инструментальные панели"
// That dialog: the box of "Штриховка" among the system panels, and "Закрыть".
constexpr int kHatchPanelBoxX = 426, kHatchPanelBoxY = 452, kToolPanelsCloseX = 696, kToolPanelsCloseY = 686;
// The "Штриховка" bar, once shown: "Определить границы штриховки" and "Штриховать".
constexpr int kHatchToolsY = 50, kHatchBoundaryX = 826, kHatchX = 899;
constexpr int kExportDxfX = 80, kExportDxfY = 354;        // its "Экспорт DXF"
constexpr int kImportDxfX = 80, kImportDxfY = 442;        // its "Импорт DXF"
constexpr int kImportOpenX = 287, kImportOpenY = 154;     // the import dialog's "Открыть"
// The print dialog, centred on the screen, and its buttons' row.
constexpr int kPrintLeft = (1280 - 760) / 2, kPrintTop = (1024 - 520) / 2;
constexpr int kButtonsY = 17, kAddX = 238, kOutputX = 726;  // "Добавить", "Вывод"
// The drawing area's part the line crosses.
constexpr int kAreaLeft = 200, kAreaTop = 95, kAreaWidth = 900, kAreaHeight = 500;

struct Journey : ::testing::Test {
  kv::test::TempDir tmp;
  kv::test::TScopedEnv env;  // the new user's folders, given back at the end
  std::unique_ptr<kv::test::TXServer> server;
  fs::path shots;
  int64_t editor = 0;
  int shotNumber = 0;

  void SetUp() override {
    server = std::make_unique<kv::test::TXServer>("1280x1024x24");
    if (server->Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
    shots = fs::path(KV_JOURNEY_SHOTS) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(shots);
    fs::create_directories(shots);
    for (const char* d : {"data", "config", "docs"}) fs::create_directories(tmp / d);
    env.Set("HOME", tmp.path().string());
    env.Set("XDG_DATA_HOME", (tmp / "data").string());
    env.Set("XDG_CONFIG_HOME", (tmp / "config").string());
    env.Set("XDG_DOCUMENTS_DIR", (tmp / "docs").string());
  }
  void TearDown() override { Quit(); }

  void Start() {
    editor = kv::test::SpawnWithEnvironment({KV_KAVROCAD}, {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + server->Display()});
    ASSERT_GT(editor, 0);
    std::this_thread::sleep_for(6s);  // the window up, its first page shown
  }
  // Ends the editor as the user does (Ctrl+Q); killed when it does not go.
  void Quit() {
    if (editor <= 0) return;
    Keys().Press("q", {"Control_L"});
    std::this_thread::sleep_for(500ms);
    Screen("quit");
    for (int i = 0; i < 50 && kill(static_cast<pid_t>(editor), 0) == 0; ++i) {
      int status = 0;
      if (waitpid(static_cast<pid_t>(editor), &status, WNOHANG) == editor) break;
      std::this_thread::sleep_for(100ms);
    }
    if (kill(static_cast<pid_t>(editor), 0) == 0) kill(static_cast<pid_t>(editor), SIGKILL);
    platform::WaitProcess(editor, 100, {});
    editor = 0;
  }
  std::unique_ptr<kv::test::TXKeyboard> keys;
  kv::test::TXKeyboard& Keys() {
    if (!keys) keys = std::make_unique<kv::test::TXKeyboard>(server->Display());
    return *keys;
  }
  void ClickAt(int x, int y) {
    kv::test::TXPointer pointer(server->Display());
    ASSERT_TRUE(pointer.MoveTo(x, y));
    std::this_thread::sleep_for(150ms);
    ASSERT_TRUE(pointer.Click());
    std::this_thread::sleep_for(700ms);
  }
  void Press(const std::string& key, const std::vector<std::string>& modifiers = {}) {
    ASSERT_TRUE(Keys().Press(key, modifiers));
    std::this_thread::sleep_for(1500ms);
  }
  std::string ProgramIn(const fs::path& file) {
    const std::string saved = kv::test::ReadFileBytes(file);
    const size_t at = saved.find("<Commands>");
    return at == std::string::npos ? std::string() : saved.substr(at, saved.find("</Commands>") - at);
  }
  // The file dialog answered with `file` typed and Enter; while the completer shows the folder,
  // the first Enter only takes it, and a second one is needed (a save: until the file is there).
  void AnswerFileDialog(const fs::path& file, bool saving) {
    ASSERT_TRUE(Keys().Type(file.string()));
    Press("Return");
    if (!saving || !fs::exists(file)) Press("Return");
  }
  // The screen now, kept under its step's name.
  platform::TBitmap Screen(const std::string& step) {
    const std::string shot = (shots / (std::to_string(++shotNumber) + "-" + step + ".png")).string();
    platform::TBitmap b;
    EXPECT_EQ(kv::test::RunToEnd({IMPORT_PROGRAM, "-display", server->Display(), "-window", "root", shot}), 0);
    EXPECT_TRUE(b.LoadFromFile(shot)) << shot;
    return b;
  }
  // The program a saved project holds, one statement a line, as the user wrote it.
  static std::vector<std::string> ProgramLines(const fs::path& file) {
    const std::string saved = kv::test::ReadFileBytes(file);
    const size_t from = saved.find("<Commands>"), to = saved.find("</Commands>");
    std::vector<std::string> lines;
    if (from == std::string::npos || to == std::string::npos) return lines;
    std::string text = saved.substr(from + 10, to - from - 10);
    for (const auto& [entity, c] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
      for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + c.size()))
        text.replace(at, entity.size(), c);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      if (!line.empty()) lines.push_back(line);
    }
    return lines;
  }
  // What kvrun's translator says of the lines as a program of their own, under the modules the
  // editor's debugger declares for them; empty when it takes them.
  std::string TranslationErrors(const std::vector<std::string>& lines) {
    const fs::path program = tmp / "check.kav", object = tmp / "check.OBJ3";
    std::string text = "system kgr\r\nsystem gps\r\nsystem dog\r\npositiv off\r\nmessages off\r\n";
    for (const std::string& l : lines) text += l + "\r\n";
    if (lines.empty() || lines.back() != "END") text += "END\r\n";
    kv::test::WriteFileBytes(program, text);
    int code = -1;
    const std::string out = kv::test::CommandOutput(std::string(KV_KVRUN) + " -o '" + object.string() + "' '" + program.string() + "'", code);
    return code == 0 ? std::string() : out + "\n" + text;
  }
  // How much of the drawing in `a` is drawn in `b` too (within a pixel): 0..1.
  static double SameDrawing(const platform::TBitmap& a, const platform::TBitmap& b) {
    const platform::TColor fa = a.Pixel(kAreaLeft + kAreaWidth - 5, kAreaTop + 5), fb = b.Pixel(kAreaLeft + kAreaWidth - 5, kAreaTop + 5);
    int drawn = 0, kept = 0;
    for (int y = kAreaTop + 1; y < kAreaTop + kAreaHeight - 1; ++y)
      for (int x = kAreaLeft + 1; x < kAreaLeft + kAreaWidth - 1; ++x) {
        if (a.Pixel(x, y) == fa) continue;
        ++drawn;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
          for (int dx = -1; dx <= 1 && !near; ++dx) near = b.Pixel(x + dx, y + dy) != fb;
        kept += near;
      }
    return drawn ? static_cast<double>(kept) / drawn : 0.0;
  }
  // The drawing saved under `file` (Ctrl+S and the dialog), the editor quit, started again and
  // the file opened: the program the file holds; the reopened screen compared with `drawn`.
  std::vector<std::string> SaveQuitAndReopen(const fs::path& file, const platform::TBitmap& drawn) {
    Press("s", {"Control_L"});
    AnswerFileDialog(file, true);
    Screen("saved");
    EXPECT_TRUE(fs::exists(file)) << "Ctrl+S and the dialog wrote no file";
    const std::vector<std::string> program = ProgramLines(file);
    Quit();
    Start();
    Press("o", {"Control_L"});
    AnswerFileDialog(file, false);
    Press("Escape");
    const platform::TBitmap reopened = Screen("reopened");
    EXPECT_GT(SameDrawing(drawn, reopened), 0.9) << "the reopened project does not draw what was saved";
    EXPECT_GT(SameDrawing(reopened, drawn), 0.9) << "the reopened project draws more than was saved";
    EXPECT_EQ(ProgramLines(file), program) << "opening the file changed it";
    return program;
  }
  // The pixels of the inspector's current row (the dark blue of a selected grid row).
  static int CurrentRowPixels(const platform::TBitmap& b) {
    int n = 0;
    for (int y = kDockTop; y < kDockBottom; ++y)
      for (int x = 0; x < kDockRight; ++x) {
        const platform::TColor c = b.Pixel(x, y);
        n += platform::GetBValue(c) > 80 && platform::GetRValue(c) < 60 && platform::GetGValue(c) < 60;
      }
    return n;
  }
  // The pixels of the drawing area in `colour`, or (-1) in any but the field's.
  static int Drawn(const platform::TBitmap& b, platform::TColor colour = platform::RGB(255, 255, 255)) {
    const platform::TColor field = b.Pixel(kAreaLeft + kAreaWidth - 5, kAreaTop + 5);
    int n = 0;
    for (int y = kAreaTop; y < kAreaTop + kAreaHeight && y < b.Height(); ++y)
      for (int x = kAreaLeft; x < kAreaLeft + kAreaWidth && x < b.Width(); ++x)
        n += colour == static_cast<platform::TColor>(-1) ? b.Pixel(x, y) != field : b.Pixel(x, y) == colour;
    return n;
  }
};

}  // namespace
}  // namespace kv::cad
