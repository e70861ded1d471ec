// The special-symbol picker of the text editor on a real display: a child run of this test
// ($KV_KIMS_SCREEN_CHILD) presses Ctrl+Z in the editor, which opens the picker on an X server
// of the test's own (Xvfb); the screen must show the signs of code page 866 the system's fonts
// draw for 240-253 (those of the rows it shows whole), not the Windows-1251 letters of those
// codes. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dialogs/kims/kims_text_editor.h"
#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::test {
namespace {

// A letter in the picker's face as the picker would draw it in a cell.
platform::TBitmap LetterCell(const char* utf8) {
  constexpr int w = TFSelSpecSym::kCellWidth, h = TFSelSpecSym::kCellHeight;
  platform::TBitmap b(w, h);
  platform::TCanvas& c = b.Canvas();
  c.Brush() = {platform::clWhite, platform::TBrushStyle::bsSolid};
  c.FillRect({0, 0, w, h});
  c.Font().name = TFSelSpecSym::kFont;
  c.Font().color = platform::clBlack;
  const std::string text = platform::FromUtf8(utf8);
  c.TextOut((w - c.TextWidth(text)) / 2, (h - c.TextHeight(text)) / 2, text);
  return b;
}

TEST(SpecialSymbolsOnTheScreen, ThePickerShowsTheSignsOfTheSystemFonts) {
  if (std::getenv("KV_KIMS_SCREEN_CHILD")) {
    platform::EnsureApplication();
    TSEdt editor;
    char ch = 26;  // Ctrl+Z
    editor.KeyPress(ch);
    ServeUntilEnded();
  }
  TXServer server("800x600x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const pid_t child = SpawnWithEnvironment(
      {self, "--gtest_filter=SpecialSymbolsOnTheScreen.ThePickerShowsTheSignsOfTheSystemFonts"},
      {"DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb", "KV_KIMS_SCREEN_CHILD=1"});
  ASSERT_GT(child, 0);
  TempDir dir;
  platform::TBitmap screen;
  // Code 240 is the first sign the list shows after the drawing characters.
  const bool shown = ScreenShows(server.Display(), KV_IMPORT_PROGRAM, (dir / "screen.png").string(),
                                 TFSelSpecSym::CellPicture('\xF0'), 300, screen);
  EndChild(child);
  ASSERT_TRUE(shown) << "the screen never showed the picker";
  // 240 and 241, the row the list shows whole: Ё and ё of the face, not its р and с.
  EXPECT_TRUE(PictureContains(screen, LetterCell("Ё")));
  EXPECT_TRUE(PictureContains(screen, LetterCell("ё")));
  for (const char* letter : {"р", "с"}) EXPECT_FALSE(PictureContains(screen, LetterCell(letter))) << letter;
}

}  // namespace
}  // namespace kv::test
