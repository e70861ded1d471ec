// MESSAGE, RETVAL, SEND, POST, SLINE, SCIRCLE, STEXT and SETTIMER on operand cells.
#include <gtest/gtest.h>

#include "graphics/arc_geometry.h"
#include "graphics/kgr_view.h"
#include "shell/windows/khi_object.h"
#include "shell/windows/khi_window.h"
#include "shell/module/tests/shell_module_fixture.h"

namespace kv::test {
namespace {

// Gives the tests a system window 0 and an object window 1, which has no objects, so that object
// numbers used in the statements are not found.
class MessageStatements : public ShellModuleTest {
 protected:
  void SetUp() override {
    ShellModuleTest::SetUp();
    for (double w : {0, 1}) {
      TStatementBus c;
      c.Tag(shw::Create).Tag(shw::Win, w).Tag(shw::Type).Str(w == 0 ? "SYSWIND" : "OBJWIND");
      ASSERT_EQ(Run(c), 0) << c.Text();
    }
    window = Manager().ShellFindWindow(1);
  }
  // Lays out the statement word, MESSAGE and a colon, the common start of SEND and POST, and
  // returns the same bus so that parameters can be chained on.
  static TStatementBus& Message(TStatementBus& c, int word) { return c.Tag(word).Tag(shw::Message).Tag(shw::Colon); }
  TKhiWindow* window = nullptr;
};

// HandlerWindow supplies the sender of a message, here window 1. SEND leaves the queue empty while
// POST adds one event to it.
TEST_F(MessageStatements, SendAndPostBuildTheirMessages) {
  // As inside a handler of window 1 that has no sending object.
  Manager().HandlerWindow = window;
  window->Answer = 7;
  window->PreActivate = 0;
  TStatementBus send;
  Message(send, shw::Send).Param("CODE", 30005);
  EXPECT_EQ(Run(send), 0) << send.Text();
  EXPECT_EQ(Manager().Queue.Count, 0);  // delivered at once
  TStatementBus post;
  // CODE is given twice and the later value, 18002, is the one queued. The window number -5 gives
  // an event with a null target window.
  Message(post, shw::Post).Param("TOWIN", -5).Param("CODE", 1).Param("CODE", 18002);
  EXPECT_EQ(Run(post), 0) << post.Text();
  ASSERT_EQ(Manager().Queue.Count, 1);
  // The first event posted to the empty queue is found in slot 1, not slot 0.
  EXPECT_EQ(Manager().Queue.Slots[1].ToWindow, nullptr);
  EXPECT_EQ(Manager().Queue.Slots[1].FromWindow, window);
  EXPECT_EQ(Manager().Queue.Slots[1].Code, 18002);
  struct TCase {
    std::function<void(TStatementBus&)> cells;
    int error;
  } cases[] = {
      {[](TStatementBus& c) { Message(c, shw::Post).Param("TOWIN", 1); }, 7},  // no code, no sending object
      {[](TStatementBus& c) { Message(c, shw::Post).Param("TOWIN", 1).Param("TOWIN", 0).Param("CODE", 5); }, 7},
      {[](TStatementBus& c) { Message(c, shw::Post).Param("TOWIN", 9).Param("CODE", 5); }, 4},
      {[](TStatementBus& c) { Message(c, shw::Post).Param("TOOBJ", 3).Param("CODE", 5); }, 11},
      {[](TStatementBus& c) { Message(c, shw::Post).Param("COLOUR", 3); }, 1},
      {[](TStatementBus& c) { c.Tag(shw::Send).Tag(shw::Colon); }, 1},
  };
  for (const TCase& c : cases) {
    TStatementBus cells;
    c.cells(cells);
    EXPECT_EQ(Run(cells), c.error) << cells.Text();
  }
  // Still the one event from the good POST: a statement that failed has queued nothing.
  EXPECT_EQ(Manager().Queue.Count, 1);
  // The window goes away when the module stops, so the pointer to it is cleared first.
  Manager().HandlerWindow = nullptr;
}

// Pushes a message and reads CODE through the lower-case name, which shows that case does not
// matter. The value replaces the statement at ArgBase. RETVAL writes RET into the same current
// message.
TEST_F(MessageStatements, TheCurrentMessageIsReadAndWrittenByName) {
  ShellMessage().SetByObjects(window, nullptr, window, nullptr, 19003);
  TStatementBus code;
  code.Tag(shw::Message).Str("code");
  EXPECT_EQ(Run(code), 0) << code.Text();
  EXPECT_EQ(OperandBus.Cells[OperandBus.ArgBase()].Number(), 19003);
  TStatementBus ret;
  ret.Tag(shw::RetVal).Tag(shw::Colon).Param("RET", 4);
  EXPECT_EQ(Run(ret), 0) << ret.Text();
  EXPECT_EQ(ShellMessage().Ret, 4);
  TStatementBus unknown;
  unknown.Tag(shw::MessageS).Str("NOSUCH");
  EXPECT_EQ(Run(unknown), 1) << unknown.Text();
  // MESSAGES followed by a colon and a parameter, the form RETVAL takes, is refused with error 1.
  TStatementBus colon;
  colon.Tag(shw::MessageS).Tag(shw::Colon).Param("RET", 1);
  EXPECT_EQ(Run(colon), 1) << colon.Text();
  ShellMessage().Pop();
}

// Coordinates in the statements are counted from OriginX and OriginY, so with the origin at 100,
// 50 the line from 0, 0 to 10, 0 runs from 100, 50 to 110, 50. The pixel checked, 105, 50, is its
// middle.
TEST_F(MessageStatements, PixelDrawingFromTheOrigin) {
  TKGRView& view = *ApICurrentView();
  view.PixelFillRectIndexRaw(0, 0, 799, 599, 0);
  Manager().OriginX = 100;
  Manager().OriginY = 50;
  TStatementBus three;
  // A line needs four coordinates; three give error 1.
  three.Tag(shw::SLine).Num(1).Num(2).Num(3);
  EXPECT_EQ(Run(three), 1) << three.Text();
  TStatementBus line;
  line.Tag(shw::SLine).Num(0).Num(0).Num(10).Num(0).Tag(shw::SColor, 12);
  EXPECT_EQ(Run(line), 0) << line.Text();
  EXPECT_EQ(view.BackBuffer().Bitmap().Pixel(105, 50), KgrPaletteColor(12));
  TStatementBus none;
  none.Tag(shw::SCircle);
  EXPECT_EQ(Run(none), 1) << none.Text();
  TStatementBus circle;
  circle.Tag(shw::SCircle).Num(10).Num(20).Num(5).Tag(shw::SColor, 4);
  EXPECT_EQ(Run(circle), 0) << circle.Text();
  // The ring of radius 5 around (110, 70), nothing else.
  int inRing = 0, outside = 0;
  for (int y = 40; y < 100; ++y)
    for (int x = 80; x < 140; ++x)
      if (view.BackBuffer().Bitmap().Pixel(x, y) == KgrPaletteColor(4)) {
        // Squared distance from the centre, 10 + 100 and 20 + 50. A radius of 5 gives 25, and the
        // band from 9 to 42 allows for rounding and line width. The earlier line crosses the
        // scanned area but has colour 12, so it is not counted.
        const int d2 = (x - 110) * (x - 110) + (y - 70) * (y - 70);
        (d2 >= 9 && d2 <= 42 ? inRing : outside)++;
      }
  // Guards against an empty result, for which the check on outside pixels would pass as well.
  EXPECT_GT(inRing, 20);
  EXPECT_EQ(outside, 0);
  TStatementBus text;
  text.Tag(shw::SText).Str("A").Tag(shw::Win, 1);
  EXPECT_EQ(Run(text), 1) << text.Text();
}

// The periods expected agree with half the number given, fraction dropped: 1 gives 0 and 1001
// gives 500. A WIN operand sets the window that the timer reports to.
TEST_F(MessageStatements, SetTimerArmsAndTargets) {
  TStatementBus one;
  one.Tag(shw::SetTimer).Num(1).Tag(shw::Win, 1);
  EXPECT_EQ(Run(one), 0) << one.Text();
  EXPECT_EQ(Manager().TimerPeriod, 0);
  EXPECT_EQ(Manager().TimerWindow, window);
  TStatementBus longer;
  longer.Tag(shw::SetTimer).Num(1001);
  Run(longer);
  EXPECT_EQ(Manager().TimerPeriod, 500);
  // Zero does not change the period, which stays at the 500 set before.
  TStatementBus zero;
  zero.Tag(shw::SetTimer).Num(0);
  Run(zero);
  EXPECT_EQ(Manager().TimerPeriod, 500);
  EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase());  // nothing left for the next statement
  TStatementBus wrong;
  wrong.Tag(shw::SetTimer).Str("x");
  EXPECT_EQ(Run(wrong), 1) << wrong.Text();
}

}  // namespace
}  // namespace kv::test
