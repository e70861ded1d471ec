// The event wait and dispatch: keys, Alt alone, the timer, messages to removed windows,
// activation by a click, the window switcher, and the frame of OBJWIND under the mouse.
#include "shell/windows/event_loop.h"

#include <gtest/gtest.h>

#include "platform/run_outcome.h"
#include "platform/virtual_keys.h"
#include "shell/console/console_fonts.h"
#include "shell/windows/tests/windows_fixture.h"

namespace kv::test {
namespace {

using platform::VK_MENU;

// Every test starts with the system window in place, so FirstWindow() is valid and windows added
// by a test lie above it.
class EventLoop : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    AddSystemWindow();
  }
  // Takes one event straight from the wait, without dispatching it to a window.
  TShellEvent Wait() {
    TShellEvent e;
    ShellWaitEvent(*manager, e);
    return e;
  }
  // The table counts from 1 and runs from the bottom window to the top one, so Order().back() is
  // the topmost.
  std::vector<TKhiWindow*> Order() const {
    std::vector<TKhiWindow*> order;
    for (int i = 1; i <= manager->Count; ++i) order.push_back(manager->Table[i].Window);
    return order;
  }
  static void AltDown() { Keyboard().KeyDown(VK_MENU, platform::ssAlt); }
  static void AltUp() { Keyboard().KeyUp(VK_MENU, 0); }
};

TEST_F(EventLoop, QueuedEventsComeFirstThenKeys) {
  manager->Queue.PostEvent(TShellEvent::Message(nullptr, nullptr, nullptr, nullptr, 1));
  manager->Queue.PostEvent(TShellEvent::Message(nullptr, nullptr, nullptr, nullptr, 2));
  // PutEvent() places an event at the head of the queue and PostEvent() at its tail, so posting 1
  // and 2 and then putting 3 gives 3, 1, 2.
  manager->Queue.PutEvent(TShellEvent::Message(nullptr, nullptr, nullptr, nullptr, 3));
  for (std::int32_t code : {3, 1, 2}) EXPECT_EQ(Wait().Code, code);
  platform::SetScriptedInput("a");
  const TShellEvent key = Wait();
  EXPECT_EQ((std::array<int, 3>{key.Kind, key.KeyKind, key.KeyCode}), (std::array<int, 3>{2, 0, 'a'}));
}

TEST_F(EventLoop, AltPressedAndReleasedAloneIsKindTwoFiftyFive) {
  // The empty step stands for a moment in which Alt is held and nothing else is pressed.
  Steps({AltDown, [] {}, AltUp});
  const TShellEvent e = Wait();
  EXPECT_EQ((std::array<int, 3>{e.Kind, e.KeyKind, e.ShiftWord & 8}), (std::array<int, 3>{2, 255, 8}));
}

TEST_F(EventLoop, TheTimerCountsMillisecondsOfItsClock) {
  // With a period of 0 a timer message is due at every wait, and each one is addressed to the
  // first window.
  manager->TimerPeriod = 0;
  for (int i = 0; i < 3; ++i) {
    const TShellEvent e = Wait();
    EXPECT_EQ((std::array<int, 2>{e.Kind, e.Code}), (std::array<int, 2>{3, SH_TIMER}));
    EXPECT_EQ(e.ToWindow, manager->FirstWindow());
  }
  manager->TimerPeriod = 500;
  manager->TimerStart = now;
  // After the first step 200 ms have passed, less than 500, so the wait goes on; after the second
  // it is 600 and the timer fires. TimerStart then moves to the present time, not to the old start
  // plus 500.
  Steps({[this] { now += 200; }, [this] { now += 400; }});
  EXPECT_EQ(Wait().Code, SH_TIMER);
  EXPECT_EQ(manager->TimerStart, now);
  // No timer, no input that can come: the work ends with SH_EXIT.
  manager->TimerPeriod = -1;
  platform::SetInputResponder(nullptr);
  testing::internal::CaptureStderr();
  const TShellEvent last = Wait();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[console] no input came for the SHELL event wait: the run ends\n");
  EXPECT_EQ(last.Code, SH_EXIT);
  EXPECT_TRUE(EndOfWork);
  EXPECT_TRUE(platform::InputRanOut()) << "such a run is no success";
}

TEST_F(EventLoop, ADispatchPassReturnsWhatHasNoAddressee) {
  auto* w = AddWindow(1, 100, 100, 300, 200);
  auto* b = new TBlock(10, 10, 40, 20, 2);
  ASSERT_TRUE(w->AddObject(b, 1));
  // Addressed to the object: its handler runs and the message is consumed; then SH_EXIT,
  // which has no addressee, comes back to the program.
  manager->Queue.PostEvent(TShellEvent::Message(nullptr, w, nullptr, b, 500));
  // Throughout these tests the second argument is false where the event is expected to be consumed
  // and true where one has to come back to the program. A consumed event leaves Kind 0 in Current.
  ShellDispatchEvents(*manager, false);
  EXPECT_EQ(b->handled, 1);
  EXPECT_EQ(manager->Current->Kind, 0);
  manager->Queue.PostEvent(TShellEvent::Message(nullptr, nullptr, nullptr, nullptr, SH_EXIT));
  ShellDispatchEvents(*manager, true);
  EXPECT_EQ(manager->CurrentEventCode(), SH_EXIT);
  EXPECT_EQ(b->handled, 2);  // offered to every window and its objects on the way
  // A message to a removed window is dropped and the loop goes on to the next.
  TKhiRect* gone = w;
  // After this the test uses the window only as an address inside a message and reads nothing
  // through it.
  manager->RemoveWindow(1, nullptr, nullptr);
  manager->Queue.PostEvent(TShellEvent::Message(nullptr, gone, nullptr, nullptr, 500));
  manager->Queue.PostEvent(TShellEvent::Message(nullptr, nullptr, nullptr, nullptr, 18001));
  ShellDispatchEvents(*manager, true);
  EXPECT_EQ(manager->CurrentEventCode(), 18001);
  EXPECT_EQ(manager->Queue.Count, 0);
}

TEST_F(EventLoop, AClickOnAWindowThatRefusesActivationChangesNothing) {
  auto* lower = AddWindow(1, 100, 100, 300, 200);
  auto* upper = AddWindow(2, 150, 150, 300, 200);
  // A preset of 0 refuses activation. The click at 110,140 lies left of the upper window, which
  // starts at 150, and on the block at the lower window's client corner 105,126, so only the
  // refusal keeps it from the block.
  lower->PreActivate = 0;
  auto* b = new TBlock(0, 0, 20, 20, 2);
  ASSERT_TRUE(lower->AddObject(b, 1));
  Steps({[] { Press(110, 140); }, [] { Release(110, 140); }});
  ShellDispatchEvents(*manager, false);
  EXPECT_EQ(manager->Current->Kind, 0);  // the click is consumed
  EXPECT_EQ(Order().back(), upper);
  EXPECT_EQ(manager->Active, upper);
  EXPECT_EQ(b->events, 0);
  // With the preset answer 1 the same click raises it and reaches the object below.
  lower->PreActivate = 1;
  // The second click has to start from a released button.
  Mouse().Pressed = false;
  Steps({[] { Press(120, 140); }, [] { Release(120, 140); }});
  ShellDispatchEvents(*manager, false);
  EXPECT_EQ(Order().back(), lower);
  EXPECT_EQ(b->events, 1);
}

TEST_F(EventLoop, AltAloneTogglesBetweenTheFirstAndTheTopmostWindow) {
  auto* w = AddWindow(1, 100, 100, 300, 200);
  // Built by hand, with the same kind and key kind that the wait reports for Alt pressed and
  // released alone.
  TShellEvent alt;
  alt.Kind = 2;
  alt.KeyKind = 255;
  manager->Queue.PutEvent(alt);
  ShellDispatchEvents(*manager, false);
  // The added window was active, so the first Alt leads to the first window and the second one
  // back to w.
  EXPECT_EQ(manager->Active, manager->FirstWindow());
  manager->Queue.PutEvent(alt);
  ShellDispatchEvents(*manager, false);
  EXPECT_EQ(manager->Active, w);
}

TEST_F(EventLoop, TheSwitcherWalksTheWindowsAboveTheFirst) {
  auto* a = AddWindow(1, 100, 100, 300, 200, "Alpha");
  auto* b = AddWindow(2, 200, 150, 300, 200, "Beta");
  TShellEvent altTab;
  altTab.Kind = 2;
  altTab.KeyKind = 3;
  altTab.KeyCode = 165;
  // Two windows (the first and one more): nothing happens.
  manager->RemoveWindow(2, nullptr, nullptr);
  manager->Queue.PutEvent(altTab);
  ShellDispatchEvents(*manager, false);
  EXPECT_EQ(manager->Active, a);
  b = AddWindow(2, 200, 150, 300, 200, "Beta");
  auto* c = AddWindow(3, 300, 200, 300, 200, "Gamma");
  // Alt held: the box shows the window below the top; a further Alt+Tab walks on; release.
  platform::TBitmap box;
  AltDown();
  // The order at the start is first, a, b, c. The box opens on b, just below the top, and is
  // copied then; the further Alt+Tab walks on to a, and releasing Alt raises a to give first, b,
  // c, a.
  Steps({[&] { box = view().BackBuffer().Bitmap(); },
         [] {
           // The console's key table keeps the pair it had for Alt+Tab.
           ApIKeyKind = 3;
           ApIKeyCode = 165;
           Keyboard().KeyDown(platform::VK_TAB, platform::ssAlt);
         },
         [] {}, AltUp});
  manager->Queue.PutEvent(altTab);
  ShellDispatchEvents(*manager, false);
  EXPECT_EQ(Order(), (std::vector<TKhiWindow*>{manager->FirstWindow(), b, c, a}));
  EXPECT_EQ(manager->Active, a);
  EXPECT_TRUE(MatchesGolden(box, "shell_switcher.png"));
}

class ObjWindowFrame : public EventLoop {};

TEST_F(ObjWindowFrame, DraggingTheTitleBarMovesTheWindowAndPostsWindMove) {
  auto* w = AddWindow(1, 100, 100, 300, 200);
  // The press at 200,110 is in the title bar, right of the close box. The pointer travels 60
  // pixels each way, from 200,110 to 260,170, so the window goes from 100,100 to 160,160 and keeps
  // its size.
  Steps({[] { Press(200, 110); }, [] { MoveTo(250, 150); }, [] { MoveTo(260, 170); }, [] { Release(260, 170); }});
  ShellDispatchEvents(*manager, true);
  EXPECT_EQ(manager->CurrentEventCode(), SH_WINDMOVE);
  EXPECT_EQ((std::array<int, 4>{w->x1, w->y1, w->width, w->height}), (std::array<int, 4>{160, 160, 300, 200}));
  // The client has to move along with the window, which shows that the layout was done again.
  EXPECT_EQ(w->Client.x1, 160 + kFrame + 1);
}

TEST_F(ObjWindowFrame, ResizingFromTheLeftStopsAtTheTitleWidthAndThirtyTwo) {
  auto* w = AddWindow(1, 100, 100, 300, 200, "Title");
  // The font is selected before measuring, so that t is the title's width in the font the frame
  // uses.
  SelectDefaultFont();
  const std::int32_t t = ApITextWidth("Title");
  // x = 101 is within the left border. Following the pointer to 390 would leave about 10 pixels up
  // to the fixed right edge at 399, so the limit applies: a title 40 pixels wide would stop x1 at
  // 327.
  Steps({[] { Press(101, 200); }, [] { MoveTo(390, 200); }, [] { Release(390, 200); }});
  ShellDispatchEvents(*manager, true);
  EXPECT_EQ(manager->CurrentEventCode(), SH_WINDRESIZE);
  EXPECT_EQ(w->x1, 399 - t - 32);
  EXPECT_EQ(w->x2, 399);
}

TEST_F(ObjWindowFrame, TheCloseBoxPostsCloseWindOnlyWhenReleasedInside) {
  auto* w = AddWindow(1, 100, 100, 300, 200);
  // 112,112 is inside the close box, which takes presses from 105,105 to 123,124. The release at
  // 300,300 is outside, so nothing may be left in the queue.
  Steps({[] { Press(112, 112); }, [] { MoveTo(300, 300); }, [] { Release(300, 300); }});
  ShellDispatchEvents(*manager, false);
  EXPECT_EQ(manager->Queue.Count, 0);
  Mouse().Pressed = false;
  Steps({[] { Press(112, 112); }, [] { MoveTo(113, 113); }, [] { Release(113, 113); }});
  ShellDispatchEvents(*manager, true);
  EXPECT_EQ(manager->CurrentEventCode(), SH_CLOSEWIND);
  // Unlike SH_WINDMOVE and SH_WINDRESIZE, this message carries the window as its addressee too.
  EXPECT_EQ(manager->Current->ToWindow, w);
}

TEST_F(ObjWindowFrame, HintsAndPointerShapesOverTheFrame) {
  auto* w = AddWindow(1, 100, 100, 300, 200);
  auto* panel = AddWindow<TKhiObjPanel>(2, 500, 300, 100, 100);
  struct TCase {
    TKhiWindow* window;
    int x, y;
    const char* hint;
  } cases[] = {
      {w, 102, 102, " \xd0\xe0\xf1\xf8\xe8\xf0\xe5\xed\xe8\xe5 \xee\xea\xed\xe0 \xe2\xeb\xe5\xe2\xee \xe2\xe2\xe5\xf0\xf5"},
      {w, 112, 112, " \xc7\xe0\xea\xf0\xfb\xf2\xe8\xe5 \xee\xea\xed\xe0"},
      {w, 200, 112, " \xcf\xe5\xf0\xe5\xe4\xe2\xe8\xe6\xe5\xed\xe8\xe5 \xee\xea\xed\xe0"},
      {panel, 500, 350, ""},
  };
  for (const TCase& c : cases) {
    manager->XMouse = c.x;
    manager->YMouse = c.y;
    EXPECT_EQ(c.window->GetOnlineMessage(), c.hint) << c.x << "," << c.y;
  }
  // The panel was added last and became active, so w is activated before its pointer shapes are
  // checked.
  manager->ActivateWindow(w);
  manager->XMouse = 200;
  manager->YMouse = 112;
  manager->UpdatePointerShape({});
  EXPECT_EQ(manager->PointerShape, kPointerMove);
  manager->XMouse = 101;
  manager->YMouse = 101;
  manager->UpdatePointerShape({});
  EXPECT_EQ(manager->PointerShape, kPointerNWSE);
}

}  // namespace
}  // namespace kv::test
