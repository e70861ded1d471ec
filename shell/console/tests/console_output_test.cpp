// Console output on both screens, saved rectangles and the console's fonts.
#include "shell/console/console_output.h"

#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "platform/terminator.h"
#include "shell/console/console_fonts.h"
#include "shell/console/console_waits.h"
#include "shell/console/tests/console_fixture.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

// Writes text on the text and the graphic screen and checks the result in the panel's cells or in
// the view's pixels, which are separate stores sharing one cursor. Screen rectangles are saved
// into a TApIScreenSave, as cells or as a picture depending on the screen, and can be restored on
// the other screen. The font tests cover looking up names, selecting a face and the question asked
// when the font file is missing. Positions are given in cells counted from 1, each 8 x 16 pixels.
class ConsoleOutput : public ConsoleTest {};

TEST_F(ConsoleOutput, WriteLnScrollsTheTextScreenAndWrapsTheGraphicOne) {
  ApIWrite("first");
  ApIWriteLn(" line");
  EXPECT_EQ(Cells(1, 1, 10), "first line");
  // The first text fills row 1 and r2 to r29 the rows below. The line end after r30, in the last
  // of the 30 rows, scrolls by one, so r2 comes to the top and the cursor stays in row 30.
  for (int i = 2; i <= 30; ++i) ApIWriteLn("r" + std::to_string(i));
  EXPECT_EQ(Cells(1, 1, 2), "r2");  // scrolled by one
  EXPECT_EQ(panel().CursorRow(), 30);
  ApISetScreenMode(1);
  // The panel's cursor also places text on the graphic screen, although the panel itself is
  // hidden.
  panel().GotoXY(1, 30);
  ApIWrite("ab");
  EXPECT_EQ(panel().CursorColumn(), 3);
  ApIWriteLn("WW");
  EXPECT_EQ(panel().CursorRow(), 1);  // no scrolling: back to the first row
  EXPECT_EQ(panel().CursorColumn(), 1);
  EXPECT_EQ(Cells(1, 30, 4), "    ");  // on the view, not in the cells
  EXPECT_GT(Count(view().Surface(), 0, 29 * 16, 32, 480, 0x00FFFF), 0);
}

TEST_F(ConsoleOutput, AttributesAreTextInTheLowAndBackgroundInTheHighBits) {
  ApIWriteAt("Hi", 5, 3, 0x1E);
  EXPECT_EQ(Cells(5, 3, 2), "Hi");
  EXPECT_EQ(panel().CellAt(5, 3).Fore, 0x00FFFFu);  // yellow
  EXPECT_EQ(panel().CellAt(5, 3).Back, 0x800000u);  // dark blue
  ApISetScreenMode(1);
  ApIWriteAt("Hi", 5, 3, 0x1E);
  const platform::TBitmap& s = view().Surface();
  // Column 5, row 3 begins at pixel (4 * 8, 2 * 16) = (32, 32), and two characters end at x = 48.
  // The last count shows that the background stops with the text.
  EXPECT_GT(Count(s, 32, 32, 48, 48, 0x800000), 0);
  EXPECT_GT(Count(s, 32, 32, 48, 48, 0x00FFFF), 0);
  EXPECT_EQ(Count(s, 48, 32, 64, 48, 0x800000), 0);
}

TEST_F(ConsoleOutput, ScreenModesAndTheWaitOfModeTwo) {
  ApISetScreenMode(2);  // on the text screen: nothing
  EXPECT_EQ(ApIScreenMode, kTextScreen);
  ApISetScreenMode(1);
  EXPECT_TRUE(view().Visible());
  EXPECT_FALSE(panel().Visible());
  platform::SetScriptedInput("q{Enter}");
  ApISetScreenMode(2);
  EXPECT_EQ(ApIScreenMode, kTextScreen);
  // Going from the graphic screen to mode 2 waits for one key before the text returns; the code is
  // still q, so Enter was not read.
  EXPECT_EQ(ApIKeyCode, 'q');
  ApISetScreenMode(7);
  EXPECT_EQ(ApIScreenMode, kTextScreen);
}

TEST_F(ConsoleOutput, TextRectanglesAreSavedMovedAndRestored) {
  ApIWriteAt("ABCDE", 2, 2, 0x1E);
  ApIWriteAt("FGHIJ", 2, 3, 0x4F);
  std::unique_ptr<TApIScreenSave> save;
  // The size is given as rows, then columns: 2 rows of 5 cells become Height 2 and Width 5.
  // ApIMoveScreenRect takes its last two arguments in the same order.
  ApISaveScreenRect(save, 2, 2, 2, 5);
  ASSERT_TRUE(save);
  EXPECT_EQ((std::array<int, 5>{save->Left, save->Top, save->Width, save->Height, save->Mode}),
            (std::array<int, 5>{2, 2, 5, 2, kTextScreen}));
  ApIWriteAt("zzzzzzz", 1, 2, 0x07);
  ApIWriteAt("zzzzzzz", 1, 3, 0x07);
  // With false the save stays and can be restored again; with true it is released and the pointer
  // becomes null.
  ApIRestoreScreenRect(save, false);
  EXPECT_EQ(Cells(1, 2, 7), "zABCDEz");
  EXPECT_EQ(Cells(2, 3, 5), "FGHIJ");
  EXPECT_EQ(panel().CellAt(2, 3).Back, 0x000080u);
  ApIRestoreScreenRect(save, true);
  EXPECT_FALSE(save);
  ApIMoveScreenRect(2, 2, 10, 5, 2, 3);
  EXPECT_EQ(Cells(10, 5, 3), "ABC");
  EXPECT_EQ(Cells(10, 6, 3), "FGH");
  EXPECT_EQ(panel().CellAt(10, 6).Fore, 0xFFFFFFu);
}

TEST_F(ConsoleOutput, ATextSaveRestoredOnTheGraphicScreenDrawsRunsOfColours) {
  ApIWriteAt("MM", 3, 2, 0x1E);
  ApIWriteAt("NN", 5, 2, 0x4F);
  std::unique_ptr<TApIScreenSave> save;
  ApISaveScreenRect(save, 3, 2, 1, 4);
  ApISetScreenMode(1);
  ApIRestoreScreenRect(save, true);
  const platform::TBitmap& s = view().Surface();
  EXPECT_GT(Count(s, 16, 16, 32, 32, 0x800000), 0);  // columns 3-4: dark blue
  EXPECT_GT(Count(s, 32, 16, 48, 32, 0x000080), 0);  // columns 5-6: dark red
  EXPECT_EQ(Count(s, 0, 16, 16, 32, 0x800000) + Count(s, 0, 16, 16, 32, 0x000080), 0);
}

TEST_F(ConsoleOutput, GraphicRectanglesAreSavedAsPicturesCutToTheSurface) {
  ApISetScreenMode(1);
  view().PixelFillRect(8, 16, 40, 48, 0x0000FF);
  std::unique_ptr<TApIScreenSave> save;
  ApISaveScreenRect(save, 2, 2, 2, 3);
  ASSERT_TRUE(save && save->Picture);
  // A graphic save counts in pixels: column 2 and row 2 start at (8, 16), and 3 columns by 2 rows
  // make 24 x 32. The restore therefore reaches x = 31, and x = 32 keeps the green.
  EXPECT_EQ((std::array<int, 4>{save->Left, save->Top, save->Picture->Width(), save->Picture->Height()}),
            (std::array<int, 4>{8, 16, 24, 32}));
  view().PixelFillRect(0, 0, 100, 100, 0x00FF00);
  ApIRestoreScreenRect(save, true);
  EXPECT_EQ(view().Surface().Pixel(8, 16), 0x0000FFu);
  EXPECT_EQ(view().Surface().Pixel(31, 47), 0x0000FFu);
  EXPECT_EQ(view().Surface().Pixel(32, 16), 0x00FF00u);
  ApISaveScreenRect(save, 80, 30, 1000000, 1000000);
  // From cell (80, 30), pixel (632, 464), only 8 x 16 pixels are left on a 640 x 480 surface, so
  // the huge size is cut to that.
  EXPECT_EQ(save->Picture->Width(), 8);
  EXPECT_EQ(save->Picture->Height(), 16);
  // A graphic save restored while the text screen is shown draws on the hidden view.
  view().PixelFillRect(632, 464, 639, 479, 0x123456);
  ApISaveScreenRect(save, 80, 30, 1, 1);
  view().PixelFillRect(632, 464, 639, 479, 0);
  ApISetScreenMode(0);
  ApIRestoreScreenRect(save, true);
  EXPECT_EQ(view().Surface().Pixel(635, 470), 0x123456u);
}

TEST(ConsoleFonts, NamesIndexesAndHeights) {
  struct Case {
    const char* file;
    int index;
  } cases[] = {{"helv16", 6}, {"C:\\FONTS\\HELV16.FNT", 6}, {"/x/y/Helv16.fon", 6}, {"diacad", 4},
               {"system16", 10}, {"KT_SYSTEM16", 0}, {"nosuch", 0}, {"", 0}};
  // Folder, extension and letter case do not matter, but the name has to come without its prefix:
  // KT_SYSTEM16 gives 0, the answer for a name not found, although entry 17 bears that very name.
  for (const Case& c : cases) EXPECT_EQ(ApIFontIndexByName(c.file), c.index) << c.file;
  EXPECT_EQ(ApIFontName(17), "KT_SYSTEM16");
  EXPECT_EQ(ApIFontName(18), "");
  EXPECT_EQ(FontHeightOfName("KTW_HELV29"), 29);
  // This name has no digits at its end to give a height, and 16 is the answer.
  EXPECT_EQ(FontHeightOfName("KTW_DIACAD"), 16);
}

TEST_F(ConsoleOutput, SelectFontOutsideTheTableTakesTimesThirteen) {
  struct Case {
    int index;
    const char* name;
    int height;
  } cases[] = {{0, "KTW_TIMES13", 13}, {18, "KTW_TIMES13", 13}, {4, "KTW_DIACAD", 16}, {8, "KTW_HELV24", 24}};
  // Entries run from 1 to 17, so 0 and 18 are the nearest indexes outside on either side.
  for (const Case& c : cases) {
    ApISelectFont(c.index);
    EXPECT_EQ(view().viewFont.name, c.name) << c.index;
    EXPECT_EQ(ApIFontHeight(), c.height) << c.index;
  }
  ApISelectFont(2);  // a fixed-width face: widths add up
  EXPECT_GT(ApICharWidth('W'), 0);
  EXPECT_EQ(ApITextWidth("WWW"), 3 * ApICharWidth('W'));
  ApIFontTextOut("X", 10, 10, 0x1C);  // colour 12: red
  EXPECT_GT(Count(view().Surface(), 10, 10, 30, 40, 0x0000FF), 0);
}

TEST_F(ConsoleOutput, AMissingFontFileAsksAndAbortEndsTheProcess) {
  TempDir empty;
  SetLibraryFolder(empty.path().string());
  std::string asked;
  // The responder holds this variable by reference, so setting it to IDABORT further down changes
  // the next answer without a new responder.
  int answer = platform::IDIGNORE;
  auto previous = platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    asked = r.text;
    EXPECT_EQ(r.flags & 0xF, unsigned(platform::MB_ABORTIGNORE));
    return answer;
  });
  RegisterConsoleFonts();  // Ignore goes on
  EXPECT_EQ(asked.rfind("InitFNR. \xcd\xe5 \xed\xe0\xe9\xe4\xe5\xed \xf4\xe0\xe9\xeb \xf0\xe5\xf1\xf3\xf0\xf1\xee\xe2 KTW.FON  ", 0), 0u)
      << asked;
  EXPECT_NE(asked.find("ktw.fon"), std::string::npos);
  answer = platform::IDABORT;
  int code = -1;
  auto hook = platform::SetTerminateHook([&](int exitCode) {
    code = exitCode;
    // Throwing leaves RegisterConsoleFonts at the point where the process would end, so the code
    // after it does not run and the test can go on.
    throw 0;
  });
  EXPECT_THROW(RegisterConsoleFonts(), int);
  EXPECT_EQ(code, 1);
  platform::SetTerminateHook(hook);
  platform::SetMessageBoxResponder(previous);
  // The folder is a setting of the whole process and still names the empty directory, where no
  // fonts would be found.
  UseBuiltLibraryFolder();
}

}  // namespace
}  // namespace kv::test
