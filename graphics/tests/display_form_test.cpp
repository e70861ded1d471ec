/*
 * Drives the display console through its run-time calls and checks the result in text cells, view
 * pixels, key globals and form state. The fixture closes any form left over, clears the shared
 * globals and makes a new 640 x 480 form before the test body runs. Input comes from a script, a
 * responder or a line source instead of a user, and message boxes are answered by responders. The
 * console object and its surfaces outlive the form, so a test that hangs a callback on them takes
 * it off again before its locals go.
 */
#include "graphics/display_form.h"

#include <gtest/gtest.h>

#include "core/view3d_services.h"
#include "graphics/console_input.h"
#include "graphics/current_view.h"
#include "graphics/graphics_subsystems.h"
#include "graphics/kgr_module.h"
#include "graphics/kgr_view.h"
#include "graphics/text_panel.h"
#include "platform/display_window.h"
#include "platform/message_box.h"
#include "platform/scripted_input.h"
#include "runtime/events/action_manager.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/module_table.h"

namespace kv {
namespace {

using platform::TColor;

// Filter passed to ApIReadLine by address: a character for which it returns false is dropped from
// the line, so "1a2.3" is read as "123".
bool Digits(char c) { return c >= '0' && c <= '9'; }

// A fresh 640 x 480 display console on the text screen for each test.
class DisplayForm : public testing::Test {
 protected:
  // The order matters. ApIClose stores the old form's place in ApISavedLeft and ApISavedTop, so
  // these go back to -1 after it, or the new form would open where the last test left its own.
  // DisplayWidth and DisplayHeight are zero because a size given there wins over SetWindSize, and
  // both must be settled before ApIInit makes the form.
  void SetUp() override {
    platform::SetScriptedInput("");
    EndOfWork = 0;
    DisplayWidth = DisplayHeight = 0;
    ApIClose();
    ApISavedLeft = ApISavedTop = ApISavedWidth = ApISavedHeight = -1;
    SetWindSize(640, 480);
    ApIInit();
  }
  // A test may end with EndOfWork at 1 or with keys unread; both are global and would reach
  // whatever runs next.
  void TearDown() override {
    platform::SetScriptedInput("");
    EndOfWork = 0;
    ApIClose();
  }
  // The console stays the same object across ApIClose and ApIInit, so this reference holds while
  // con.Disp() turns null and then points to a new form.
  TDisplayConsole& con = DisplayConsole();
  TTextPanel& panel() { return con.TextPanel(); }
  // Columns and rows count from 1. Cells(75, 5, 6) reads columns 75 to 80, the last six of the 80
  // on this screen.
  std::string Cells(int column, int row, int count) {
    std::string s;
    for (int c = column; c < column + count; ++c) s += static_cast<char>(panel().CharAt(c, row));
    return s;
  }
};

TEST_F(DisplayForm, InitMakesTheFormWithViewAndTextScreen) {
  ASSERT_NE(con.Disp(), nullptr);
  EXPECT_TRUE(con.Disp()->Visible());
  EXPECT_EQ(con.Disp()->ClientWidth(), 640);
  EXPECT_EQ(con.Disp()->ClientHeight(), 480);
  // Cells are 8 x 16 pixels: 640 / 8 = 80 columns and 480 / 16 = 30 rows.
  EXPECT_EQ(ApIColumns, 80);
  EXPECT_EQ(ApIRows, 30);
  EXPECT_EQ(ApICellWidth, 8);
  EXPECT_EQ(ApICellHeight, 16);
  EXPECT_EQ(ApIScreenMode, kTextScreen);
  EXPECT_EQ(GR(), &con.View());
  EXPECT_EQ(con.View().Width(), 640);
  EXPECT_EQ(LineOutputProc, &DrawSegmentOnGR);
  EXPECT_EQ(con.CharColour(), 14);
  EXPECT_EQ(con.BackColour(), 0);
  // Colour index 14 as a TColor, which holds red in the low byte and blue in the high one:
  // 0x00FFFF is yellow.
  EXPECT_EQ(panel().ColorChr, 0x00FFFFu);
  EXPECT_EQ(ApIKeyKind, 255);
  EXPECT_EQ(&con.ScreenSurface(), &panel().Surface());
}

TEST_F(DisplayForm, InitTakesTheProgramsDisplaySize) {
  ApIClose();
  DisplayWidth = 800;
  DisplayHeight = 600;
  ApIInit();
  EXPECT_EQ(ApIColumns, 100);
  // 600 / 16 is 37.5; only whole rows count, so the lowest 8 pixels belong to no row.
  EXPECT_EQ(ApIRows, 37);
  EXPECT_EQ(con.View().Height(), 600);
  DisplayWidth = DisplayHeight = 0;
}

TEST_F(DisplayForm, WriteLnOnTheLastRowScrollsTheTextScreen) {
  ApIWrite("first");
  ApIWriteLn(" line");
  EXPECT_EQ(Cells(1, 1, 10), "first line");
  EXPECT_EQ(con.CursorRow(), 2);
  // Fills rows 2 to 29 with "r2" to "r29" and leaves the cursor on row 30 without a scroll. The
  // next line then moves everything up by one: "r2" from row 2 to row 1, "bottom" from row 30 to
  // row 29.
  for (int i = 2; i < 30; ++i) ApIWriteLn("r" + std::to_string(i));
  EXPECT_EQ(con.CursorRow(), 30);
  ApIWriteLn("bottom");
  EXPECT_EQ(Cells(1, 1, 2), "r2");
  EXPECT_EQ(Cells(1, 29, 6), "bottom");
  EXPECT_EQ(con.CursorRow(), 30);
  EXPECT_EQ(con.CursorColumn(), 1);
}

TEST_F(DisplayForm, GraphicScreenWritesOnTheViewAndWrapsToTheFirstRow) {
  ApISetScreenMode(1);
  EXPECT_EQ(ApIScreenMode, kGraphicScreen);
  EXPECT_EQ(&con.ScreenSurface(), &con.View().Surface());
  // The text panel keeps the cursor for both screens, so placing it here decides where the graphic
  // screen writes.
  panel().GotoXY(1, 30);
  ApIWriteLn("WWWW");
  EXPECT_EQ(con.CursorRow(), 1);
  // The text went to the view, not into the cells.
  EXPECT_EQ(Cells(1, 30, 4), "    ");
  // Row 30 covers y 464 to 479, and four characters cover x 0 to 31. Only the presence of ink is
  // checked, as its amount depends on the font.
  int ink = 0;
  for (int y = 29 * 16; y < 480; ++y)
    for (int x = 0; x < 32; ++x) ink += con.View().Surface().Pixel(x, y) == 0x00FFFFu;
  EXPECT_GT(ink, 0);
}

TEST_F(DisplayForm, WriteAtUsesTheAttributeColours) {
  // The low half of the attribute is the text colour and the high half the background: 0x1E gives
  // index 14 on index 1.
  ApIWriteAt("Hi", 5, 3, 0x1E);
  EXPECT_EQ(Cells(5, 3, 2), "Hi");
  EXPECT_EQ(panel().CellAt(5, 3).Fore, 0x00FFFFu);  // yellow
  EXPECT_EQ(panel().CellAt(5, 3).Back, 0x800000u);  // dark blue
  // The cursor stays; an empty text moves it.
  EXPECT_EQ(con.CursorColumn(), 1);
  ApIWriteAt("", 9, 4, 0);
  EXPECT_EQ(con.CursorColumn(), 9);
  EXPECT_EQ(con.CursorRow(), 4);
}

TEST_F(DisplayForm, ScreenModeTwoWaitsForInputThenShowsText) {
  ApISetScreenMode(0);  // already text
  EXPECT_EQ(ApIScreenMode, kTextScreen);
  ApISetScreenMode(2);  // on the text screen: nothing
  EXPECT_EQ(ApIScreenMode, kTextScreen);
  ApISetScreenMode(1);
  // The wait ends on the first key: ApIKeyCode holds 'q', not the code of Enter.
  platform::SetScriptedInput("q{Enter}");
  ApISetScreenMode(2);
  EXPECT_EQ(ApIScreenMode, kTextScreen);
  EXPECT_EQ(ApIKeyCode, 'q');
  ApISetScreenMode(7);
  EXPECT_EQ(ApIScreenMode, kTextScreen);
}

TEST_F(DisplayForm, ReadLineTakesFilteredKeysUntilAnExitKey) {
  TExitKeys exit;
  exit.set(VK_RETURN);
  exit.set(VK_UP);
  // The filter drops 'a' and '.', Enter ends the line, and "rest" must stay in the script.
  platform::SetScriptedInput("1a2.3{Enter}rest");
  std::string text;
  ASSERT_TRUE(con.ApIReadLine(text, 3, 2, &Digits, exit, 0, 15, 0));
  EXPECT_EQ(text, "123");
  // The kind tells what ended the line: 2 for Enter here, 3 for Up and 10 for a click in the tests
  // below.
  EXPECT_EQ(ApIKeyKind, 2);
  EXPECT_EQ(Cells(3, 2, 4), "123 ");
  EXPECT_EQ(panel().CellAt(3, 2).Fore, 0xFFFFFFu);
  // The key after the exit key is left for the next reader.
  ApIReadKey();
  EXPECT_EQ(ApIKeyCode, 'r');
}

TEST_F(DisplayForm, ReadLineShowsTheCaretWhereTheNextCharacterGoes) {
  TExitKeys exit;
  exit.set(VK_RETURN);
  std::vector<platform::TRect> carets;
  const char* keys[] = {"a", "b", "{Left}", "{Enter}"};
  std::size_t next = 0;
  // The reader calls this whenever it wants an event, so each sample shows the caret before the
  // coming key acts. Four keys therefore give four rectangles, the first for the empty line.
  auto previous = platform::SetInputResponder([&]() -> std::optional<platform::TInputEvent> {
    carets.push_back(con.Disp()->Window().Caret());
    if (next == std::size(keys)) return std::nullopt;
    std::vector<platform::TInputEvent> ev;
    platform::ParseInputScript(keys[next++], ev);
    return ev.front();
  });
  std::string text;
  ASSERT_TRUE(con.ApIReadLine(text, 10, 3, nullptr, exit, 0, 7, 0));
  platform::SetInputResponder(previous);
  EXPECT_EQ(text, "ab");
  ASSERT_EQ(carets.size(), 4u);
  // Row 3 spans y 32 to 48. The caret is a bar 2 pixels wide at the left edge of its cell: x 72
  // for column 10, 80 after "a", 88 after "b", and 80 again after Left.
  const int top = 2 * 16, bottom = 3 * 16;
  EXPECT_EQ(carets[0], (platform::TRect{9 * 8, top, 9 * 8 + 2, bottom}));
  EXPECT_EQ(carets[1], (platform::TRect{10 * 8, top, 10 * 8 + 2, bottom}));
  EXPECT_EQ(carets[2], (platform::TRect{11 * 8, top, 11 * 8 + 2, bottom}));
  EXPECT_EQ(carets[3], (platform::TRect{10 * 8, top, 10 * 8 + 2, bottom}));
  EXPECT_TRUE(con.Disp()->Window().Caret().IsEmpty());
}

TEST_F(DisplayForm, ReadLineShowsOnlyItsWidthAndEndsOnUp) {
  TExitKeys exit;
  exit.set(VK_UP);
  platform::SetScriptedInput("abcdefghij{Up}");
  std::string text;
  ASSERT_TRUE(con.ApIReadLine(text, 75, 5, nullptr, exit, 0, 7, 0));
  EXPECT_EQ(text, "abcdefghij");
  EXPECT_EQ(ApIKeyKind, 3);
  EXPECT_EQ(ApIKeyCode, 0x48);
  // From column 75 only 80 - 75 + 1 = 6 cells are left, so the start of the text is shown, while
  // the string keeps all ten characters. Nothing may run over into row 6.
  EXPECT_EQ(Cells(75, 5, 6), "abcdef");
  EXPECT_EQ(Cells(1, 6, 4), "    ");
}

TEST_F(DisplayForm, ReadLineEndsOnAClick) {
  TExitKeys exit;
  exit.set(VK_RETURN);
  // Only Enter is in the exit set; a click ends the line without being listed there.
  platform::SetScriptedInput("ab{Click 3 4}");
  std::string text;
  ASSERT_TRUE(con.ApIReadLine(text, 1, 1, nullptr, exit, 0, 7, 0));
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(ApIKeyKind, 10);
  EXPECT_EQ(ApIKeyCode, 1);
}

TEST_F(DisplayForm, ReadLineAfterACharacterKeyStartsWithIt) {
  platform::SetScriptedInput("7{Enter}");
  // Leaves a character key as the last one read (kind 0). The reader then takes that '7' as the
  // start of a new line and drops "old", although only Enter is still in the script.
  ApIReadKey();
  ASSERT_EQ(ApIKeyKind, 0);
  TExitKeys exit;
  exit.set(VK_RETURN);
  std::string text = "old";
  ASSERT_TRUE(con.ApIReadLine(text, 1, 1, nullptr, exit, 0, 7, 0));
  EXPECT_EQ(text, "7");
}

TEST_F(DisplayForm, ReadLineWithNothingToComeKeepsTheTextAndSaysSo) {
  TExitKeys exit;
  exit.set(VK_RETURN);
  std::string text = "given";
  testing::internal::CaptureStderr();
  // With the script empty the reader must not hang: it reports to standard error, keeps the text
  // and returns as if Enter had been pressed.
  ASSERT_TRUE(con.ApIReadLine(text, 1, 1, nullptr, exit, 0, 7, 0));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no input"), std::string::npos);
  EXPECT_EQ(text, "given");
  EXPECT_EQ(ApIKeyKind, 2);
}

TEST_F(DisplayForm, ReadLineReportsTheEndOfWork) {
  TExitKeys exit;
  exit.set(VK_RETURN);
  std::string text;
  // The empty script alone would give true, as in the test above, so the false result comes from
  // EndOfWork.
  EndOfWork = 1;
  EXPECT_FALSE(con.ApIReadLine(text, 1, 1, nullptr, exit, 0, 7, 0));
}

TEST_F(DisplayForm, LinesFromASourceAreFilteredShownAndEndTheWorkWhenUsedUp) {
  std::vector<std::string> lines = {"4x2"};
  // Returning false means that no lines are left; the reader then sets EndOfWork to 1 and returns
  // false itself.
  con.LineSource = [&](std::string& line) {
    if (lines.empty()) return false;
    line = lines.front();
    lines.erase(lines.begin());
    return true;
  };
  platform::SetScriptedInput("9{Enter}");  // the keyboard is not asked
  TExitKeys exit;
  exit.set(VK_RETURN);
  std::string text;
  EXPECT_TRUE(con.ApIReadLine(text, 2, 2, &Digits, exit, 0, 7, 0));
  EXPECT_EQ(text, "42");
  EXPECT_EQ(Cells(2, 2, 3), "42 ");
  EXPECT_EQ(ApIKeyKind, 2);
  EXPECT_FALSE(con.ApIReadLine(text, 2, 3, nullptr, exit, 0, 7, 0));
  EXPECT_EQ(EndOfWork, 1);
  con.LineSource = nullptr;
  EndOfWork = 0;
  // Finding the '9' still there shows that reading from the source took nothing from the keyboard.
  ApIReadKey();
  EXPECT_EQ(ApIKeyCode, '9');
}

TEST_F(DisplayForm, TextRectanglesAreSavedAndRestored) {
  ApIWriteAt("ABCDE", 2, 2, 0x1E);
  ApIWriteAt("FGHIJ", 2, 3, 0x4F);
  std::unique_ptr<TApIScreenSave> save;
  ApISaveScreenRect(save, 2, 2, 5, 2);
  ASSERT_TRUE(save);
  EXPECT_EQ(save->Mode, kTextScreen);
  EXPECT_EQ(save->Width, 5);
  EXPECT_EQ(save->Height, 2);
  ApIWriteAt("zzzzzzz", 1, 2, 0x07);
  ApIWriteAt("zzzzzzz", 1, 3, 0x07);
  // False keeps the save for another restore; true, as below, frees it and leaves the pointer
  // null. The save covers columns 2 to 6, so the 'z' in columns 1 and 7 remains.
  ApIRestoreScreenRect(save, false);
  EXPECT_EQ(Cells(1, 2, 7), "zABCDEz");
  EXPECT_EQ(Cells(2, 3, 5), "FGHIJ");
  EXPECT_EQ(panel().CellAt(2, 3).Back, 0x000080u);
  ASSERT_TRUE(save);
  ApIRestoreScreenRect(save, true);
  EXPECT_FALSE(save);
}

TEST_F(DisplayForm, TextSaveRestoredOnTheGraphicScreenDrawsItsCharacters) {
  ApIWriteAt("MMMM", 3, 2, 0x1E);
  std::unique_ptr<TApIScreenSave> save;
  ApISaveScreenRect(save, 3, 2, 4, 1);
  ApISetScreenMode(1);
  ApIRestoreScreenRect(save, true);
  // Columns 3..6 of row 2 on the view: dark blue cells with yellow ink, nothing left of them.
  const platform::TBitmap& s = con.View().Surface();
  // Column 3 starts at x (3 - 1) * 8 = 16 and column 6 ends at 47; row 2 spans y 16 to 31.
  int back = 0, ink = 0, outside = 0;
  for (int y = 16; y < 32; ++y) {
    for (int x = 16; x < 48; ++x) {
      back += s.Pixel(x, y) == 0x800000u;
      ink += s.Pixel(x, y) == 0x00FFFFu;
    }
    for (int x = 0; x < 16; ++x) outside += s.Pixel(x, y) != 0u;
  }
  EXPECT_GT(back, 0);
  EXPECT_GT(ink, 0);
  EXPECT_EQ(outside, 0);
}

TEST_F(DisplayForm, GraphicRectanglesAreSavedAsPictures) {
  ApISetScreenMode(1);
  TKGRView& v = con.View();
  v.PixelFillRect(8, 16, 40, 48, 0x0000FF);
  std::unique_ptr<TApIScreenSave> save;
  ApISaveScreenRect(save, 2, 2, 3, 2);
  ASSERT_TRUE(save && save->Picture);
  EXPECT_EQ(save->Mode, kGraphicScreen);
  // A graphic save holds its place in pixels, where a text save counts cells. Columns 2 to 4 and
  // rows 2 to 3 become x 8 to 31 and y 16 to 47, hence a picture of 24 x 32.
  EXPECT_EQ(save->Left, 8);
  EXPECT_EQ(save->Top, 16);
  EXPECT_EQ(save->Picture->Width(), 24);
  EXPECT_EQ(save->Picture->Height(), 32);
  v.PixelFillRect(0, 0, 100, 100, 0x00FF00);
  ApIRestoreScreenRect(save, true);
  EXPECT_EQ(v.Surface().Pixel(8, 16), 0x0000FFu);
  // The last pixel inside the save; x 32 on the next line is the first one outside, and stays
  // green although it was red when the save was made.
  EXPECT_EQ(v.Surface().Pixel(31, 47), 0x0000FFu);
  EXPECT_EQ(v.Surface().Pixel(32, 16), 0x00FF00u);
  // A rectangle reaching past the surface keeps only what lies on it.
  ApISaveScreenRect(save, 80, 30, 1000000, 1000000);
  // Cell (80, 30) starts at pixel (632, 464), which leaves 8 x 16 of the 640 x 480 surface.
  EXPECT_EQ(save->Picture->Width(), 8);
  EXPECT_EQ(save->Picture->Height(), 16);
}

TEST_F(DisplayForm, CloseBoxAsksAndEndsTheWorkOnYes) {
  std::string asked;
  auto previous = platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    asked = r.text;
    return platform::IDYES;
  });
  con.Disp()->FormCloseQuery();
  platform::SetMessageBoxResponder(previous);
  EXPECT_EQ(asked, "\xcf\xf0\xe5\xf0\xe2\xe0\xf2\xfc \xe2\xfb\xef\xee\xeb\xed\xe5\xed\xe8\xe5 "
                   "\xef\xf0\xee\xe3\xf0\xe0\xec\xec\xfb ?");
  // Yes only marks the end of work and releases the waits, so that a blocked reader can return;
  // the form itself is not destroyed here.
  EXPECT_EQ(EndOfWork, 1);
  EXPECT_TRUE(Keyboard().KeyWaiting);
  EXPECT_TRUE(LineEdit().Finished);
  // The form stays.
  EXPECT_NE(con.Disp(), nullptr);
}

TEST_F(DisplayForm, CloseBoxOnNoGoesOnAndAHandlerTakesItWithoutAsking) {
  auto previous = platform::SetMessageBoxResponder([](const platform::MessageBoxRequest&) { return platform::IDNO; });
  con.Disp()->FormCloseQuery();
  EXPECT_EQ(EndOfWork, 0);
  EXPECT_FALSE(Keyboard().KeyWaiting);
  int posted = 0;
  // Returning true tells the form that the close box is dealt with: no question, and EndOfWork
  // stays 0, yet the waits are released so the program can react. The handler is static and
  // captures a local, so it must be cleared before the test ends.
  TDisp::OnCloseBox = [&] { return ++posted > 0; };
  platform::SetMessageBoxResponder([](const platform::MessageBoxRequest&) -> int {
    ADD_FAILURE() << "asked although the program handles the close box";
    return platform::IDYES;
  });
  con.Disp()->FormCloseQuery();
  TDisp::OnCloseBox = nullptr;
  platform::SetMessageBoxResponder(previous);
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(EndOfWork, 0);
  EXPECT_TRUE(Keyboard().KeyWaiting);
}

TEST_F(DisplayForm, CloseBoxGoesToTheProgramsHandlerOfMessageMinusOne) {
  ActionManagerCreate();
  // With a handler for -1 in place, the close box queues that message and sets EventPending
  // instead of asking. The handler is not run here, so the message is still in the queue to be
  // checked.
  ActionManager()->AddHandler("ONCLOSE", -1, nullptr, 0);
  EventPending = 0;
  auto previous = platform::SetMessageBoxResponder([](const platform::MessageBoxRequest&) -> int {
    ADD_FAILURE() << "asked although the program handles the close box";
    return platform::IDYES;
  });
  con.Disp()->FormCloseQuery();
  platform::SetMessageBoxResponder(previous);
  ASSERT_EQ(ActionManager()->QueueLength(), 1);
  EXPECT_EQ(ActionManager()->QueuedId(0), -1);
  EXPECT_EQ(EventPending, 1);
  EXPECT_TRUE(Keyboard().KeyWaiting);
  EXPECT_EQ(EndOfWork, 0);
  ActionManagerFree();
  EventPending = 0;
}

TEST_F(DisplayForm, TheEndOfWorkMessageReleasesTheConsoleWaits) {
  ActionManagerCreate();
  EXPECT_FALSE(Keyboard().KeyWaiting);
  // Unlike -1 above, this message takes effect within the call: EndOfWork and the released waits
  // are checked right after it.
  ActionManager()->SendMessage(-2, nullptr, 0);
  EXPECT_EQ(EndOfWork, 1);
  EXPECT_TRUE(Keyboard().KeyWaiting);
  EXPECT_TRUE(Mouse().Held);
  EXPECT_TRUE(LineEdit().Finished);
  ActionManagerFree();
}

TEST_F(DisplayForm, CloseRemembersThePlaceAndASecondCloseDoesNothing) {
  ApIPlaceWindow(120, 90);
  ApIClose();
  EXPECT_EQ(con.Disp(), nullptr);
  EXPECT_EQ(ApIDisplayClosed, 1);
  EXPECT_EQ(ApISavedLeft, 120);
  EXPECT_EQ(ApISavedTop, 90);
  // With no form there is no place to record, so the saved one must survive for the next ApIInit.
  ApIClose();
  EXPECT_EQ(ApISavedLeft, 120);
  // The surfaces outlive the form, and a new form goes where the old one was.
  EXPECT_EQ(GR(), &con.View());
  ApIInit();
  ASSERT_NE(con.Disp(), nullptr);
  EXPECT_EQ(con.Disp()->Left(), 120);
  EXPECT_EQ(con.Disp()->Top(), 90);
  EXPECT_EQ(ApIDisplayClosed, 0);
}

TEST_F(DisplayForm, NoWindowSizeMeansTheFormIsNotShown) {
  ApIClose();
  // DisplayWidth and DisplayHeight are zero too, so no size comes from either source; the form is
  // still made, but hidden.
  SetWindSize(0, 0);
  ApIInit();
  ASSERT_NE(con.Disp(), nullptr);
  EXPECT_FALSE(con.Disp()->Visible());
  SetWindSize(640, 480);
}

TEST_F(DisplayForm, HideAndShowTheForm) {
  con.HideDisp();
  EXPECT_FALSE(con.Disp()->Visible());
  con.ShowDisp();
  EXPECT_TRUE(con.Disp()->Visible());
}

TEST_F(DisplayForm, PointerHideAndShowSetTheViewsCursor) {
  ApIHidePointer();
  EXPECT_EQ(con.View().Cursor(), platform::crNone);
  EXPECT_EQ(ApIPointerVisible, 0);
  ApIShowPointer();
  EXPECT_EQ(con.View().Cursor(), platform::crDefault);
  EXPECT_EQ(ApIPointerVisible, 1);
}

TEST_F(DisplayForm, ScriptedClicksReachTheControlInFront) {
  ApISetScreenMode(1);
  int moves = 0;
  con.View().OnMouseMove = [&](TKGRView&, unsigned, std::int32_t, std::int32_t) { ++moves; };
  DeliverMouseMove(0, 30, 40);
  // The view outlives the test and the handler refers to a local counter, so it is removed at
  // once.
  con.View().OnMouseMove = nullptr;
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(ApIMouseX, 30);
  EXPECT_EQ(ApIMouseY, 40);
}

TEST_F(DisplayForm, EchoedOutputGoesToStandardOutputAsUtf8) {
  con.EchoToStdout = true;
  testing::internal::CaptureStdout();
  ApIWrite("\xc4\xe0 ");
  ApIWriteLn("ok");
  con.EchoToStdout = false;
  // Each Windows-1251 letter becomes two bytes of UTF-8; the line end comes from ApIWriteLn alone.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\xD0\x94\xD0\xB0 ok\n");
}

TEST_F(DisplayForm, InstalledAsTheRunTimesConsole) {
  TConsole* previous = SetConsole(nullptr);
  // Emptying the entry and the console first makes sure that what is found below was put there by
  // InstallGraphicsSubsystems.
  ModuleTable[KgrModuleIndex] = TModuleEntry{};
  InstallGraphicsSubsystems();
  EXPECT_NE(&Console(), &HeadlessConsole());
  EXPECT_EQ(ModuleTable[KgrModuleIndex].Dispatcher, &KgrDispatch);
  Console().ApIWriteLn("via console");
  EXPECT_EQ(Cells(1, 1, 11), "via console");
  Console().SetTextColours(12, 1);
  EXPECT_EQ(con.CharColour(), 12);
  EXPECT_EQ(panel().ColorChr, 0x0000FFu);
  EXPECT_TRUE(Console().DisplayExists());
  Console().ApIClose();
  EXPECT_EQ(con.Disp(), nullptr);
  SetConsole(previous);
}

TEST_F(DisplayForm, DrawSegmentOnGRDrawsOnTheView) {
  TKGRView& v = con.View();
  // In a window from 0 to 10, y = 5 lies halfway up the 480-pixel view, near row 240. The count
  // looks at rows 200 to 279 to allow for margins and rounding.
  v.SetWindow(0, 0, 10, 10);
  v.SetPenColorIndex(15);
  LineOutputProc(0, 5, 10, 5);
  int white = 0;
  for (int x = 0; x < 640; ++x)
    for (int y = 200; y < 280; ++y) white += v.BackBuffer().Bitmap().Pixel(x, y) == 0xFFFFFFu;
  EXPECT_GT(white, 100);
}

}  // namespace
}  // namespace kv
