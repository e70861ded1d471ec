// A draughtsman's first session, as a new user (HOME and the settings and data folders new), on an
// X server of the test's own through its pointer and keys: the geometry panel opened, a line
// drawn with two clicks, undone and redone, the project saved under a name, the editor quit
// and started again, the file opened: one page with the same drawing and program; a drawing
// printed from the print dialog to PDF. The screens
// are kept beside the build's test output; skipped where no X server can be made.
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
constexpr int kLineToolX = 33, kLineToolY = 272;         // "Определение прямой"
constexpr int kCircleToolX = 57, kCircleToolY = 272;     // "Определение окружности"
constexpr int kFileMenuX = 38, kFileMenuY = 15;           // "Файл"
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

TEST_F(Journey, ALineDrawnUndoneRedoneSavedAndOpenedAgain) {
  Start();
  ClickAt(kGeometryTabX, kGeometryTabY);
  ClickAt(kLineToolX, kLineToolY);
  ClickAt(400, 300);
  ClickAt(700, 450);
  std::this_thread::sleep_for(800ms);
  // The construction's line across the area, its exported segment under it.
  EXPECT_GT(Drawn(Screen("line"), static_cast<platform::TColor>(-1)), 200) << "nothing drawn by the two clicks";
  Press("z", {"Control_L"});
  EXPECT_LT(Drawn(Screen("undone"), static_cast<platform::TColor>(-1)), 20) << "undo takes the line off the screen";
  Press("z", {"Control_L", "Shift_L"});
  EXPECT_GT(Drawn(Screen("redone")), 200) << "redo puts it back";

  const fs::path file = tmp / "first.sgb";
  Press("s", {"Control_L"});
  AnswerFileDialog(file, true);
  Screen("saved");
  ASSERT_TRUE(fs::exists(file)) << "Ctrl+S and the dialog wrote no file";
  const std::string saved = kv::test::ReadFileBytes(file);
  const size_t commands = saved.find("<Commands>");
  ASSERT_NE(commands, std::string::npos) << "the program was not saved";
  const std::string program = saved.substr(commands, saved.find("</Commands>") - commands);
  EXPECT_NE(program.find("L11=P11,P12"), std::string::npos) << program;
  EXPECT_NE(program.find("Cut P11,P12"), std::string::npos) << program;
  Quit();

  Start();
  Press("o", {"Control_L"});
  AnswerFileDialog(file, false);
  const platform::TBitmap reopened = Screen("reopened");
  EXPECT_GT(Drawn(reopened), 200) << "the drawing came back";
  Quit();
  // One page: the file the last session left open, not a second one beside it.
  std::string ini;
  for (const auto& f : fs::recursive_directory_iterator(tmp.path()))
    if (f.path().filename() == "kcad33.ini") ini = kv::test::ReadFileBytes(f.path());
  ASSERT_NE(ini.find("[TabArray]"), std::string::npos) << "the editor left no settings";
  EXPECT_NE(ini.find("TabArraySize=0\r\n"), std::string::npos) << ini.substr(ini.find("[TabArray]"), 200);
  EXPECT_NE(kv::test::ReadFileBytes(file).find(program), std::string::npos) << "the file changed by opening it";
}

// Two new projects drawn on, a circle by its centre and a point on one, a line on the other;
// quitting asks once and Yes names and saves both.
TEST_F(Journey, QuittingWithTwoChangedPagesAsksOnceAndYesSavesBoth) {
  Start();
  ClickAt(kGeometryTabX, kGeometryTabY);
  ClickAt(kCircleToolX, kCircleToolY);
  ClickAt(500, 300);  // the centre
  ClickAt(600, 300);  // a point on the circle
  std::this_thread::sleep_for(800ms);
  EXPECT_GT(Drawn(Screen("circle"), static_cast<platform::TColor>(-1)), 300) << "the circle";
  Press("n", {"Control_L"});
  ClickAt(kLineToolX, kLineToolY);
  ClickAt(400, 200);
  ClickAt(700, 300);
  Screen("line-on-the-second-page");
  Press("q", {"Control_L"});
  Screen("question");
  Press("Return");  // "Да"
  const fs::path first = tmp / "circle.sgb", second = tmp / "line.sgb";
  Screen("first-name");
  AnswerFileDialog(first, true);
  Screen("second-name");
  AnswerFileDialog(second, true);
  Screen("saved");
  std::this_thread::sleep_for(1s);
  int status = 0;
  EXPECT_EQ(waitpid(static_cast<pid_t>(editor), &status, WNOHANG), editor) << "the editor did not end";
  editor = 0;
  ASSERT_TRUE(fs::exists(first)) << first;
  ASSERT_TRUE(fs::exists(second)) << second << "; the first holds " << ProgramIn(first);
  const std::string circle = ProgramIn(first), line = ProgramIn(second);
  EXPECT_NE(circle.find("C11=P11,R(M[P11,P12])"), std::string::npos) << circle;
  EXPECT_NE(circle.find("Crk C11"), std::string::npos) << circle;
  EXPECT_NE(line.find("L11=P11,P12"), std::string::npos) << line;
  EXPECT_NE(line.find("Cut P11,P12"), std::string::npos) << line;
}

// A line drawn, "Печать" (Ctrl+P) shows it on the sheet, "Добавить" puts it on the sheet again,
// "Вывод" asks for the PDF printer's file and prints: the page has ink where the drawing is.
TEST_F(Journey, ALinePrintedFromThePrintDialogToPdf) {
  Start();
  ClickAt(kGeometryTabX, kGeometryTabY);
  ClickAt(kLineToolX, kLineToolY);
  ClickAt(400, 300);
  ClickAt(700, 450);
  Press("Escape");
  Press("p", {"Control_L"});
  std::this_thread::sleep_for(1s);
  const platform::TBitmap dialog = Screen("print-dialog");
  // The dialog's sheet shows the drawing: ink in its preview beside the lists.
  int sheetInk = 0;
  const platform::TColor sheet = dialog.Pixel(kPrintLeft + 700, kPrintTop + 60);
  for (int y = kPrintTop + 40; y < kPrintTop + 510; ++y)
    for (int x = kPrintLeft + 212; x < kPrintLeft + 748; ++x) sheetInk += dialog.Pixel(x, y) != sheet;
  EXPECT_GT(sheetInk, 100) << "the print dialog's sheet shows nothing";
  ClickAt(kPrintLeft + kAddX, kPrintTop + kButtonsY);  // "Добавить"
  Screen("added");
  ClickAt(kPrintLeft + kOutputX, kPrintTop + kButtonsY);  // "Вывод"
  std::this_thread::sleep_for(1s);
  Screen("pdf-name");
  const fs::path pdf = tmp / "line.pdf";
  AnswerFileDialog(pdf, true);
  for (int i = 0; i < 100 && !fs::exists(pdf); ++i) std::this_thread::sleep_for(100ms);
  std::this_thread::sleep_for(1s);
  Screen("printed");
  ASSERT_TRUE(fs::exists(pdf)) << "\"Вывод\" wrote no PDF";
  const fs::path page = tmp / "page";
  ASSERT_EQ(kv::test::RunToEnd({PDFTOPPM, "-r", "30", "-png", "-singlefile", pdf.string(), page.string()}), 0);
  fs::copy_file(page.string() + ".png", shots / "pdf-page.png", fs::copy_options::overwrite_existing);
  platform::TBitmap b;
  ASSERT_TRUE(b.LoadFromFile(page.string() + ".png"));
  // The line falls from the left to the right, as on the screen: ink in the upper left and
  // the lower right quarters of the page's middle band.
  int upperLeft = 0, lowerRight = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const platform::TColor c = b.Pixel(x, y);
      if (platform::GetRValue(c) >= 128 || platform::GetGValue(c) >= 128 || platform::GetBValue(c) >= 128) continue;
      upperLeft += x < b.Width() / 2 && y < b.Height() / 2;
      lowerRight += x >= b.Width() / 2 && y >= b.Height() / 2;
    }
  EXPECT_GT(upperLeft, 10) << "the PDF page is blank where the line begins";
  EXPECT_GT(lowerRight, 10) << "the PDF page is blank where the line ends";
  Press("Escape");  // the dialog closed; the editor quits as it does
}

// A line drawn, the tool left with Esc, a click on the line: the inspector comes up with the
// segment's rows and the "Черчение" panel's select button goes down; a click on nothing
// empties it.
TEST_F(Journey, AClickOnALineShowsItInTheInspector) {
  Start();
  ClickAt(kGeometryTabX, kGeometryTabY);
  ClickAt(kLineToolX, kLineToolY);
  ClickAt(400, 300);
  ClickAt(700, 450);
  Press("Escape");
  const platform::TBitmap before = Screen("drawn");
  ClickAt(550, 375);  // the middle of the segment
  std::this_thread::sleep_for(800ms);
  const platform::TBitmap picked = Screen("picked");
  // The dock now shows the inspector: its name column and rows where the geometry panel's
  // buttons were.
  int changed = 0;
  for (int y = kDockTop; y < kDockBottom; ++y)
    for (int x = 0; x < kDockRight; ++x) changed += before.Pixel(x, y) != picked.Pixel(x, y);
  EXPECT_GT(changed, 2000) << "the dock did not change to the inspector";
  EXPECT_GT(CurrentRowPixels(picked), 300) << "the inspector shows no current row";
  // The segment between the two points is lit in the selection colour (red).
  const auto red = [](const platform::TBitmap& b) {
    int n = 0;
    for (int y = 300; y < 450; ++y)
      for (int x = 400; x < 700; ++x) {
        const platform::TColor c = b.Pixel(x, y);
        n += platform::GetRValue(c) > 200 && platform::GetGValue(c) < 60 && platform::GetBValue(c) < 60;
      }
    return n;
  };
  EXPECT_GT(red(picked), 100) << "the picked segment is not lit";
  ClickAt(1000, 150);  // nothing there
  std::this_thread::sleep_for(500ms);
  const platform::TBitmap cleared = Screen("cleared");
  int rows = 0;
  for (int y = kDockTop; y < kDockBottom; ++y)
    for (int x = 0; x < kDockRight; ++x) rows += cleared.Pixel(x, y) != picked.Pixel(x, y);
  EXPECT_GT(rows, 500) << "the inspector kept the rows of a line no longer picked";
  EXPECT_LT(CurrentRowPixels(cleared), 20) << "the inspector kept a current row";
  EXPECT_LT(red(cleared), 10) << "the segment stays lit";
}

// The entities of a DXF file with their colour codes (62), in file order: "LINE:1".
std::vector<std::string> DxfEntityColours(const fs::path& file) {
  std::istringstream in(kv::test::ReadFileBytes(file));
  std::vector<std::string> found;
  std::string code, value;
  bool entities = false;
  while (std::getline(in, code) && std::getline(in, value)) {
    const auto trim = [](std::string& t) {
      while (!t.empty() && (t.back() == '\r' || t.back() == ' ')) t.pop_back();
      t.erase(0, t.find_first_not_of(' '));
    };
    trim(code), trim(value);
    if (code == "2" && value == "ENTITIES") entities = true;
    if (!entities) continue;
    if (code == "0" && value == "ENDSEC") break;
    if (code == "0") found.push_back(value + ":");
    else if (code == "62" && !found.empty()) found.back() += value;
  }
  return found;
}

// Two red centre lines in a DXF, one red of its own, one by its layer, imported from the file
// menu, are drawn red, a click on one shows it in the inspector, and the editor's DXF export
// gives them back red.
TEST_F(Journey, RedCentreLinesImportedAndExportedStayRed) {
  const fs::path dxf = tmp / "axis.dxf";
  kv::test::WriteFileBytes(dxf,
                           "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n2\n0\nLAYER\n2\nAXES\n70\n0\n62\n7\n6\n"
                           "CONTINUOUS\n0\nLAYER\n2\nRED\n70\n0\n62\n1\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n"
                           "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nAXES\n6\nCENTER\n62\n1\n"
                           "10\n0\n20\n0\n11\n200\n21\n100\n"
                           "0\nLINE\n8\nRED\n6\nCENTER\n10\n0\n20\n100\n11\n200\n21\n0\n0\nENDSEC\n0\nEOF\n");
  Start();
  ClickAt(kFileMenuX, kFileMenuY);
  Screen("file-menu");
  ClickAt(kImportDxfX, kImportDxfY);
  ASSERT_TRUE(Keys().Type(dxf.string()));
  Screen("import-dialog");
  ClickAt(kImportOpenX, kImportOpenY);  // "Открыть"
  std::this_thread::sleep_for(1s);
  Screen("imported");
  Press("Return");  // "Импорт завершен."
  const platform::TBitmap shown = Screen("red-line");
  int red = 0;
  for (int y = kAreaTop; y < kAreaTop + kAreaHeight; ++y)
    for (int x = kAreaLeft; x < kAreaLeft + kAreaWidth; ++x) {
      const platform::TColor c = shown.Pixel(x, y);
      // A dashed line is drawn half-toned with the field: red over cyan.
      red += platform::GetRValue(c) > platform::GetGValue(c) + 30 && platform::GetRValue(c) > platform::GetBValue(c) + 30;
    }
  EXPECT_GT(red, 200) << "the centre lines are not drawn red";
  // A click on one of them shows its record in the inspector.
  ClickAt(376, 529);
  EXPECT_GT(CurrentRowPixels(Screen("picked")), 300) << "a click on an imported line shows nothing in the inspector";

  ClickAt(kFileMenuX, kFileMenuY);
  ClickAt(kExportDxfX, kExportDxfY);
  const fs::path out = tmp / "back.dxf";
  AnswerFileDialog(out, true);
  Screen("exported");
  ASSERT_TRUE(fs::exists(out)) << "the export wrote no file";
  const std::vector<std::string> entities = DxfEntityColours(out);
  std::string all;
  for (const std::string& e : entities) all += e + " ";
  EXPECT_EQ(std::count(entities.begin(), entities.end(), "LINE:1"), 2) << all;
  EXPECT_EQ(std::count_if(entities.begin(), entities.end(), [](const std::string& e) { return e.starts_with("LINE:") && e != "LINE:1"; }), 0)
      << all;
}

}  // namespace
}  // namespace kv::cad
