// A user's old base opened in the editor: a program run by kvrun draws a plate (four lines and a
// circle) with two sub-segments into a base, `kavrocad base=` opens it, and the window shows the
// plate fitted into the drawing panel and the project in the tree, while the old base itself
// stays as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <filesystem>
#include <string>

#include "cad/views/tests/plate_drawing.h"
#include "platform/bitmap.h"
#include "platform/colors.h"
#include "platform/process.h"
#include "tests/support/command_output.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;

int RunDrawingProgram(const std::vector<std::string>& argv) {
  const int64_t pid = platform::StartProcess(argv);
  return pid > 0 ? platform::WaitProcess(pid, 100, {}) : -1;
}

// The plate drawn by a program into `dog`.
void MakePlate(const fs::path& dog) {
  ASSERT_EQ(kv::test::DrawPlate(dog,
                            "MKSEGM \"\\HOLES\"\n"
                            "MKSEGM \"\\RIBS\"\n"
                            "CGSEGM \"\\HOLES\"\n"
                            "crk p[x(20), y(20)], 5\n"),
            0);
  ASSERT_TRUE(fs::exists(dog));
}

// The pixels of `colour` inside the rectangle.
int CountDrawingColour(const platform::TBitmap& b, int left, int top, int width, int height, platform::TColor colour) {
  int n = 0;
  for (int y = top; y < top + height && y < b.Height(); ++y)
    for (int x = left; x < left + width && x < b.Width(); ++x) n += b.Pixel(x, y) == colour;
  return n;
}

TEST(OpenedBaseDrawing, TheOldBasesSegmentFillsThePanelAndTheTreeShowsTheProject) {
  kv::test::TempDir tmp;
  kv::test::UseAsUserHome(tmp.path());
  const fs::path dog = tmp / "plate.dog";
  MakePlate(dog);
  const std::string before = kv::test::ReadFileBytes(dog);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("KV_KEYS", "{Press Проект}", 1);
  setenv("KV_WINDOW_PICTURE", (tmp / "window.png").c_str(), 1);
  const int rc = RunDrawingProgram({KV_KAVROCAD, "base=" + dog.string()});
  unsetenv("KV_KEYS");
  unsetenv("KV_WINDOW_PICTURE");
  ASSERT_EQ(rc, 0);
  platform::TBitmap picture;
  ASSERT_TRUE(picture.LoadFromFile((tmp / "window.png").string()));
  // The plate's white lines across the drawing area, fitted: its left side near the panel's
  // left edge, its top near the panel's top, not a corner of a window of 420 units.
  const platform::TColor white = platform::RGB(255, 255, 255);
  EXPECT_GT(CountDrawingColour(picture, 200, 96, 980, 580, white), 2000);
  EXPECT_GT(CountDrawingColour(picture, 240, 96, 20, 580, white), 400) << "the plate's left side";
  EXPECT_GT(CountDrawingColour(picture, 200, 110, 980, 20, white), 800) << "the plate's top side";
  EXPECT_TRUE(kv::test::MatchesGolden(picture, "kcad_opened_base.png"));
  // Opening it, loading its segment and leaving read the old base, never wrote it.
  EXPECT_EQ(kv::test::ReadFileBytes(dog), before);
}

TEST(OpenedBaseDrawing, AProjectOpenedInTheDialogIsDrawnByItsSegmentsProgram) {
  kv::test::TempDir tmp;
  kv::test::UseAsUserHome(tmp.path());
  const fs::path dog = tmp / "plate.dog";
  MakePlate(dog);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The old base chosen in the open dialog is written as the project beside it ...
  setenv("KV_KEYS", "{Press Открыть}", 1);
  setenv("KV_ANSWERS", dog.c_str(), 1);
  ASSERT_EQ(RunDrawingProgram({KV_KAVROCAD}), 0);
  ASSERT_TRUE(fs::exists(tmp / "plate.sgb"));
  // ... which a later run opens: its segment's program draws the plate into the work base.
  kv::test::UseAsUserHome(tmp.path());
  for (const char* d : {"data", "config"}) fs::remove_all(tmp / d), fs::create_directories(tmp / d);
  setenv("KV_KEYS", "{Press Открыть}", 1);
  setenv("KV_ANSWERS", (tmp / "plate.sgb").c_str(), 1);
  setenv("KV_WINDOW_PICTURE", (tmp / "window.png").c_str(), 1);
  const int rc = RunDrawingProgram({KV_KAVROCAD});
  unsetenv("KV_KEYS");
  unsetenv("KV_ANSWERS");
  unsetenv("KV_WINDOW_PICTURE");
  ASSERT_EQ(rc, 0);
  platform::TBitmap picture;
  ASSERT_TRUE(picture.LoadFromFile((tmp / "window.png").string()));
  const platform::TColor white = platform::RGB(255, 255, 255);
  EXPECT_GT(CountDrawingColour(picture, 240, 96, 20, 580, white), 400) << "the plate's left side";
  EXPECT_GT(CountDrawingColour(picture, 200, 110, 980, 20, white), 800) << "the plate's top side";
}

// What OLDBASE refuses the editor refuses with the same message, and opens no page for it:
// a file that is no graphics base, and a base of a newer version.
TEST(OpenedBaseDrawing, AFileOldBaseRefusesIsSaidAndGetsNoPage) {
  kv::test::TempDir tmp;
  kv::test::UseAsUserHome(tmp.path());
  std::string noise(5000, 0);
  std::mt19937 random(7);
  for (char& c : noise) c = static_cast<char>(random());
  kv::test::WriteFileBytes(tmp / "noise.dog", noise);
  MakePlate(tmp / "newer.dog");
  std::string newer = kv::test::ReadFileBytes(tmp / "newer.dog");
  const size_t version = newer.find("1.9w");
  ASSERT_NE(version, std::string::npos);
  newer[version] = '9';
  kv::test::WriteFileBytes(tmp / "newer.dog", newer);
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {{"noise.dog", " 107 VEZ : Файл не является графической базой"},
               {"newer.dog", " 106 VEZ : Версия базы новее версии пакета"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The program's own refusal, for the same file.
    int code = 0;
    kv::test::WriteFileBytes(tmp / "open.kav", std::string("SYSTEM KGR\nSYSTEM VEZ\nOLDBASE \"") + c.file + "\"\nEND\n");
    const std::string run = kv::test::CommandOutput("cd " + tmp.path().string() + " && " + KV_KVRUN + " open.kav", code);
    EXPECT_NE(run.find(c.message), std::string::npos) << run;
    const std::string shown = kv::test::CommandOutput(
        "cd " + tmp.path().string() + " && QT_QPA_PLATFORM=offscreen " + KV_KAVROCAD + " base=" + (tmp / c.file).string(), code);
    EXPECT_EQ(code, 0);
    EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    // The pages the editor left in its settings (the size is the highest index): the start page alone.
    std::string ini;
    for (const auto& f : fs::recursive_directory_iterator(tmp.path()))
      if (f.path().filename() == "kcad33.ini") ini = kv::test::ReadFileBytes(f.path());
    ASSERT_FALSE(ini.empty());
    EXPECT_NE(ini.find("TabArraySize=0\r\n"), std::string::npos) << ini.substr(ini.find("[TabArray]"), 300);
    EXPECT_EQ(ini.find(c.file), std::string::npos) << "a page of the refused file";
    EXPECT_FALSE(fs::exists(tmp / (std::string(c.file, std::strlen(c.file) - 4) + ".sgb")));
  }
}

}  // namespace
}  // namespace kv::cad
