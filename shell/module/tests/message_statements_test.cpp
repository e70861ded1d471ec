// MESSAGE, RETVAL, SEND, POST, SLINE, SCIRCLE, STEXT and SETTIMER on operand cells.
#include <gtest/gtest.h>

#include "graphics/arc_geometry.h"
#include "graphics/kgr_view.h"
#include "shell/windows/khi_object.h"
#include "shell/windows/khi_window.h"
#include "shell/module/tests/shell_module_fixture.h"

namespace kv::test {
namespace {

class MessageStatements : public ShellModuleTest {
 protected:
  void SetUp() override {
    ShellModuleTest::SetUp();
    for (double w : {0, 1}) {
      TBusCells c;
      c.Word(shw::Create).Word(shw::Win, w).Word(shw::Type).Str(w == 0 ? "SYSWIND" : "OBJWIND");
      ASSERT_EQ(Run(c), 0);
    }
    window = Manager().ShellFindWindow(1);
  }
  static TBusCells& Message(TBusCells& c, int word) { return c.Word(word).Word(shw::Message).Word(shw::Colon); }
  TKhiWindow* window = nullptr;
};

TEST_F(MessageStatements, SendAndPostBuildTheirMessages) {
  // As inside a handler of window 1 that has no sending object.
  Manager().HandlerWindow = window;
  window->Answer = 7;
  window->PreActivate = 0;
  TBusCells send;
  Message(send, shw::Send).Param("CODE", 30005);
  EXPECT_EQ(Run(send), 0);
  EXPECT_EQ(Manager().Queue.Count, 0);  // delivered at once
  TBusCells post;
  Message(post, shw::Post).Param("TOWIN", -5).Param("CODE", 1).Param("CODE", 18002);
  EXPECT_EQ(Run(post), 0);
  ASSERT_EQ(Manager().Queue.Count, 1);
  EXPECT_EQ(Manager().Queue.Slots[1].ToWindow, nullptr);
  EXPECT_EQ(Manager().Queue.Slots[1].FromWindow, window);
  EXPECT_EQ(Manager().Queue.Slots[1].Code, 18002);
  struct TCase {
    std::function<void(TBusCells&)> cells;
    int error;
  } cases[] = {
      {[](TBusCells& c) { Message(c, shw::Post).Param("TOWIN", 1); }, 7},  // no code, no sending object
      {[](TBusCells& c) { Message(c, shw::Post).Param("TOWIN", 1).Param("TOWIN", 0).Param("CODE", 5); }, 7},
      {[](TBusCells& c) { Message(c, shw::Post).Param("TOWIN", 9).Param("CODE", 5); }, 4},
      {[](TBusCells& c) { Message(c, shw::Post).Param("TOOBJ", 3).Param("CODE", 5); }, 11},
      {[](TBusCells& c) { Message(c, shw::Post).Param("COLOUR", 3); }, 1},
      {[](TBusCells& c) { c.Word(shw::Send).Word(shw::Colon); }, 1},
  };
  for (const TCase& c : cases) {
    TBusCells cells;
    c.cells(cells);
    EXPECT_EQ(Run(cells), c.error);
  }
  EXPECT_EQ(Manager().Queue.Count, 1);
  Manager().HandlerWindow = nullptr;
}

TEST_F(MessageStatements, TheCurrentMessageIsReadAndWrittenByName) {
  ShellMessage().SetByObjects(window, nullptr, window, nullptr, 19003);
  TBusCells code;
  code.Word(shw::Message).Str("code");
  EXPECT_EQ(Run(code), 0);
  EXPECT_EQ(OperandBus.Cells[OperandBus.ArgBase()].Number(), 19003);
  TBusCells ret;
  ret.Word(shw::RetVal).Word(shw::Colon).Param("RET", 4);
  EXPECT_EQ(Run(ret), 0);
  EXPECT_EQ(ShellMessage().Ret, 4);
  TBusCells unknown;
  unknown.Word(shw::MessageS).Str("NOSUCH");
  EXPECT_EQ(Run(unknown), 1);
  TBusCells colon;
  colon.Word(shw::MessageS).Word(shw::Colon).Param("RET", 1);
  EXPECT_EQ(Run(colon), 1);
  ShellMessage().Pop();
}

TEST_F(MessageStatements, PixelDrawingFromTheOrigin) {
  TKGRView& view = *ApICurrentView();
  view.PixelFillRectIndexRaw(0, 0, 799, 599, 0);
  Manager().OriginX = 100;
  Manager().OriginY = 50;
  TBusCells three;
  three.Word(shw::SLine).Num(1).Num(2).Num(3);
  EXPECT_EQ(Run(three), 1);
  TBusCells line;
  line.Word(shw::SLine).Num(0).Num(0).Num(10).Num(0).Word(shw::SColor, 12);
  EXPECT_EQ(Run(line), 0);
  EXPECT_EQ(view.BackBuffer().Bitmap().Pixel(105, 50), KgrPaletteColor(12));
  TBusCells none;
  none.Word(shw::SCircle);
  EXPECT_EQ(Run(none), 1);
  TBusCells circle;
  circle.Word(shw::SCircle).Num(10).Num(20).Num(5).Word(shw::SColor, 4);
  EXPECT_EQ(Run(circle), 0);
  // The ring of radius 5 around (110, 70), nothing else.
  int inRing = 0, outside = 0;
  for (int y = 40; y < 100; ++y)
    for (int x = 80; x < 140; ++x)
      if (view.BackBuffer().Bitmap().Pixel(x, y) == KgrPaletteColor(4)) {
        const int d2 = (x - 110) * (x - 110) + (y - 70) * (y - 70);
        (d2 >= 9 && d2 <= 42 ? inRing : outside)++;
      }
  EXPECT_GT(inRing, 20);
  EXPECT_EQ(outside, 0);
  TBusCells text;
  text.Word(shw::SText).Str("A").Word(shw::Win, 1);
  EXPECT_EQ(Run(text), 1);
}

TEST_F(MessageStatements, SetTimerArmsAndTargets) {
  TBusCells one;
  one.Word(shw::SetTimer).Num(1).Word(shw::Win, 1);
  EXPECT_EQ(Run(one), 0);
  EXPECT_EQ(Manager().TimerPeriod, 0);
  EXPECT_EQ(Manager().TimerWindow, window);
  TBusCells longer;
  longer.Word(shw::SetTimer).Num(1001);
  Run(longer);
  EXPECT_EQ(Manager().TimerPeriod, 500);
  TBusCells zero;
  zero.Word(shw::SetTimer).Num(0);
  Run(zero);
  EXPECT_EQ(Manager().TimerPeriod, 500);
  EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase());  // nothing left for the next statement
  TBusCells wrong;
  wrong.Word(shw::SetTimer).Str("x");
  EXPECT_EQ(Run(wrong), 1);
}

}  // namespace
}  // namespace kv::test
