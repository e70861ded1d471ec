// The special-symbol picker of the text editor on a real display: a child run of this test
// ($KV_KIMS_SCREEN_CHILD) types Ctrl+Z into the editor, which opens the picker on an X server
// of the test's own (Xvfb). The screen must show the whole grid as the offscreen golden lays it
// out, every row to the last, with the signs of code page 866 the system's fonts draw for
// 240-253, not the Windows-1251 letters of those codes; the server's pointer then picks the
// last code, which the editor types into its text. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "dialogs/kims/kims_text_editor.h"
#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_pointer.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::test {
namespace {

using Sym = TFSelSpecSym;
constexpr int kItemW = Sym::kGrid.ItemWidth, kItemH = Sym::kGrid.ItemHeight, kColumns = Sym::kGrid.Columns;

// A letter in the picker's face as the picker would draw it in a cell.
platform::TBitmap LetterCell(const char* utf8) {
  constexpr int w = Sym::kCellWidth, h = Sym::kCellHeight;
  platform::TBitmap b(w, h);
  platform::TCanvas& c = b.Canvas();
  c.Brush() = {platform::clWhite, platform::TBrushStyle::bsSolid};
  c.FillRect({0, 0, w, h});
  c.Font().name = Sym::kFont;
  c.Font().color = platform::clBlack;
  const std::string text = platform::FromUtf8(utf8);
  c.TextOut((w - c.TextWidth(text)) / 2, (h - c.TextHeight(text)) / 2, text);
  return b;
}

bool Same(const platform::TBitmap& a, const platform::TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

// Item `i` of a grid whose top left is (left, top).
platform::TBitmap Item(const platform::TBitmap& b, int left, int top, int i) {
  return PicturePart(b, left + (i % kColumns) * kItemW, top + (i / kColumns) * kItemH, kItemW, kItemH);
}

std::string ReadPickedFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SpecialSymbolsOnTheScreen, ThePickerShowsTheSignsOfTheSystemFonts) {
  if (const char* picked = std::getenv("KV_KIMS_SCREEN_CHILD")) {
    platform::EnsureApplication();
    TSEdt editor;
    editor.Window().TypeChar(26);  // Ctrl+Z
    const std::vector<std::string> lines = editor.Window().Lines();
    std::ofstream(picked, std::ios::binary) << (lines.empty() ? std::string() : lines[0]);
    ServeUntilEnded();
  }
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kims_special_symbols.png"));
  const int count = static_cast<int>(Sym::Symbols().size());
  const int rows = (count + kColumns - 1) / kColumns;
  ASSERT_EQ(golden.Width(), kColumns * kItemW);
  ASSERT_EQ(golden.Height(), rows * kItemH);

  TXServer server("800x600x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  TXPointer pointer(server.Display());
  TempDir dir;
  const std::string picked = (dir / "picked.txt").string();
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const pid_t child = SpawnWithEnvironment(
      {self, "--gtest_filter=SpecialSymbolsOnTheScreen.ThePickerShowsTheSignsOfTheSystemFonts"},
      // A screen of large fonts: bigger buttons must neither take the grid's last rows nor
      // widen its rows.
      {"DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb", "QT_FONT_DPI=144", "QT_ENABLE_HIGHDPI_SCALING=0",
       "KV_KIMS_SCREEN_CHILD=" + picked});
  ASSERT_GT(child, 0);
  const std::string shot = (dir / "screen.png").string();
  platform::TBitmap screen;
  // The rows below the first, the chosen first item's row, to the last row and the white
  // rest of it: a dialog that cuts the grid never shows them.
  const platform::TBitmap lower = PicturePart(golden, 0, kItemH, golden.Width(), golden.Height() - kItemH);
  const bool shown = ScreenShows(server.Display(), KV_IMPORT_PROGRAM, shot, lower, 300, screen);
  int left = -1, top = -1;
  platform::TBitmap chosenFirst, clickedScreen;
  bool clicked = false, lastChosen = false;
  std::string typed;
  if (shown) {
    const auto place = PicturePlace(screen, lower);
    left = place.first, top = place.second - kItemH;
    chosenFirst = screen;
    // A click on the last code's item chooses it, a double click there picks it.
    const int last = count - 1;
    const int x = left + (last % kColumns) * kItemW + kItemW / 2, y = top + (last / kColumns) * kItemH + kItemH / 2;
    const platform::TBitmap firstRow = PicturePart(golden, 0, 0, golden.Width(), kItemH);
    clicked = pointer.MoveTo(x, y) && pointer.Click() &&
              ScreenShows(server.Display(), KV_IMPORT_PROGRAM, shot, firstRow, 50, clickedScreen);
    if (clicked) {
      const auto row = PicturePlace(clickedScreen, firstRow);
      lastChosen = row.first == left && row.second == top && !Same(Item(clickedScreen, left, top, last), Item(golden, 0, 0, last));
      pointer.Click(2);
      for (int i = 0; i < 100 && typed.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        typed = ReadPickedFile(picked);
      }
    }
  }
  EndChild(child);
  ASSERT_TRUE(shown) << "the screen never showed the picker's grid whole";
  // Every item where the grid has it; the first is the chosen one, in the selection's colours.
  for (int i = 1; i < count; ++i)
    EXPECT_TRUE(Same(Item(chosenFirst, left, top, i), Item(golden, 0, 0, i))) << "item " << i;
  EXPECT_FALSE(Same(Item(chosenFirst, left, top, 0), Item(golden, 0, 0, 0)));
  // 240-253: Ё and ё of the face, not its р and с.
  EXPECT_TRUE(PictureContains(chosenFirst, LetterCell("Ё")));
  EXPECT_TRUE(PictureContains(chosenFirst, LetterCell("ё")));
  for (const char* letter : {"р", "с"}) EXPECT_FALSE(PictureContains(chosenFirst, LetterCell(letter))) << letter;
  if (!pointer.Usable()) GTEST_SKIP() << "no pointer of the X test extension";
  ASSERT_TRUE(clicked) << "a click on the last item did not move the choice there";
  EXPECT_TRUE(lastChosen) << "the last item is not shown chosen after the click";
  EXPECT_EQ(typed, std::string(1, Sym::Symbols().back())) << "the double click did not type the last code";
}

}  // namespace
}  // namespace kv::test
