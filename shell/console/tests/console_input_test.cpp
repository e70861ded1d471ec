/*
 * Feeds keys and mouse events to the console and checks what a program reads back, a key as the
 * pair ApIKeyKind and ApIKeyCode. Events arrive by direct calls to Keyboard() and Mouse(), by a
 * script, or through the exports a host calls. A wait asks the input responder first and the
 * script next; with nothing from either it takes a default, Enter or a left click. The input state
 * and EndOfWork are shared by the whole process, so the fixture resets them around its tests.
 */
#include <gtest/gtest.h>

#include "platform/run_outcome.h"
#include "platform/scripted_input.h"
#include "shell/console/console_exports.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"
#include "shell/console/line_edit.h"
#include "platform/virtual_keys.h"
#include "runtime/vm/interpreter_state.h"

namespace kv {
namespace {

using namespace platform;

// Each test starts with fresh input state and its own script.
class ConsoleInput : public testing::Test {
 protected:
  void SetUp() override {
    SetScriptedInput("");
    ResetConsoleInput();
    EndOfWork = 0;
    platform::SetInputRanOut(false);
  }
  // The polling test leaves EndOfWork at 1 and the ran-out flag set; without this, later tests in
  // the same process would start with a run that has already ended.
  void TearDown() override {
    SetScriptedInput("");
    EndOfWork = 0;
    platform::SetInputRanOut(false);
  }
};

TEST(KeyTable, KeysTranslateByShiftState) {
  // A pair no row produces by itself, so a row expecting it shows that the key has no code and the
  // former value is handed back: Alt+Tab and Shift+Enter do this.
  const TKeyCode keep{0x55, 0x66};
  struct Case {
    std::uint8_t key, shift, ch;
    TKeyCode want;
  } cases[] = {
      {VK_ESCAPE, ssCtrl, 0x1B, {0x01, 0x1B}},
      {VK_BACK, 0, 0x08, {0x08, 0x08}},
      {VK_TAB, 0, 0x09, {0x00, 0x09}},
      {VK_TAB, ssShift, 0, {0x03, 0x0F}},
      {VK_TAB, ssAlt, 0, keep},
      {platform::VK_RETURN, 0, '\r', {0x02, 0x0D}},
      {platform::VK_RETURN, ssCtrl, '\n', {0x09, 0x0A}},
      {platform::VK_RETURN, ssCtrl | ssShift, '\n', {0x09, 0x0A}},
      {platform::VK_RETURN, ssShift, '\r', keep},
      {VK_SHIFT, ssShift, 0, {0x0B, 0x10}},
      {platform::VK_UP, 0, 0, {0x03, 0x48}},
      {VK_LEFT, ssShift, 0, {0x03, 0x4B}},
      {VK_RIGHT, 0, 0, {0x03, 0x4D}},
      {VK_DOWN, 0, 0, {0x03, 0x50}},
      {platform::VK_UP, ssCtrl, 0, {0x03, 0x8D}},
      {VK_HOME, ssAlt, 0, {0x03, 0x66}},
      {VK_DELETE, ssCtrl, 0, {0x03, 0x93}},
      {VK_F1, 0, 0, {0x04, 0x3B}},
      {VK_F10, ssAlt, 0, {0x03, 0x71}},
      {VK_F1, ssShift, 0, {0x04, 0x66}},
      {VK_F11, 0, 0, {0x04, 0x85}},
      {VK_F11, ssCtrl, 0, {0x03, 0x89}},
      {VK_F12, ssAlt, 0, {0x03, 0x8C}},
      {'X', ssAlt, 0, {0x03, 0x2D}},
      {'1', ssAlt, 0, {0x03, 0x78}},
      {'0', ssAlt, 0, {0x03, 0x81}},
      {0xBB, ssAlt, 0, {0x03, 0x83}},
      {'A', 0, 'a', {0x00, 'a'}},
      {'A', ssCtrl, 0x01, {0x00, 0x01}},
      {'A', ssCtrl | ssAlt, 'a', {0x00, 'a'}},
  };
  // The wanted pair is kind, then code. Kind 0 carries the typed character itself, so the A key
  // gives 'a' alone and 0x01 with Ctrl, while with Ctrl and Alt together the character 'a' comes
  // through again.
  for (const Case& c : cases)
    EXPECT_EQ(TranslateKey(c.key, c.shift, c.ch, keep), c.want)
        << std::hex << int(c.key) << " shift " << int(c.shift);
}

TEST(InputScript, ParsesKeysClicksAndBraces) {
  std::vector<TInputEvent> ev;
  ASSERT_TRUE(ParseInputScript("a1{Enter}{Shift+Tab}{Alt+x}{F12}{Click 10 20}{RClick -3 4}{{}{}}\xD0\xAF", ev));
  // {{} and {}} type the braces themselves, and the last two bytes are one UTF-8 letter, so they
  // make one event, not two.
  ASSERT_EQ(ev.size(), 11u);
  EXPECT_EQ(ev[0], (TInputEvent{TInputEvent::ieKey, 'A', 0, 'a'}));
  EXPECT_EQ(ev[1].Key, '1');
  EXPECT_EQ(ev[2], (TInputEvent{TInputEvent::ieKey, platform::VK_RETURN, 0, '\r'}));
  EXPECT_EQ(ev[3].Key, VK_TAB);
  EXPECT_EQ(ev[3].Shift, unsigned(ssShift));
  EXPECT_EQ(ev[4].Key, 'X');
  EXPECT_EQ(ev[4].Shift, unsigned(ssAlt));
  // With Alt the event has a key but no character, unlike the plain 'a' of the first event.
  EXPECT_EQ(ev[4].Char, 0);
  EXPECT_EQ(ev[5].Key, VK_F12);
  EXPECT_EQ(ev[6].Kind, TInputEvent::ieClick);
  EXPECT_EQ(ev[6].X, 10);
  EXPECT_EQ(ev[6].Y, 20);
  EXPECT_EQ(ev[7].Button, mbRight);
  EXPECT_EQ(ev[7].X, -3);
  EXPECT_EQ(ev[8].Char, '{');
  EXPECT_EQ(ev[9].Char, '}');
  // UTF-8 text types Windows-1251 characters.
  EXPECT_EQ(static_cast<unsigned char>(ev[10].Char), 0xDFu);
}

TEST(InputScript, APressNamesACaptionTrimmedInWindows1251) {
  std::vector<TInputEvent> ev;
  // The third caption is only blanks and trims to nothing, so the parse fails, yet the two presses
  // before it are kept.
  EXPECT_FALSE(ParseInputScript("{Press  File  }{Press \xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB}{Press  }", ev));
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].Kind, TInputEvent::iePress);
  EXPECT_EQ(ev[0].Text, "File");
  EXPECT_EQ(ev[1].Text, "\xD4\xE0\xE9\xEB");
}

TEST(InputScript, UnknownNamesAreRefusedWithWhatCameBefore) {
  struct Case {
    const char* script;
    std::size_t kept;
    const char* error;
  } cases[] = {{"ab{Foo}c", 2, "Foo"}, {"{Click 1}", 0, "Click 1"}, {"x{Enter", 1, "Enter"}, {"{F13}", 0, "F13"}};
  // Parsing stops at the first bad name: "ab{Foo}c" keeps a and b and never reaches c. The error
  // is the text inside the braces, and for a brace that is not closed the text up to the end, as
  // in "x{Enter".
  for (const Case& c : cases) {
    std::vector<TInputEvent> ev;
    std::string error;
    EXPECT_FALSE(ParseInputScript(c.script, ev, &error)) << c.script;
    EXPECT_EQ(ev.size(), c.kept) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
}

TEST_F(ConsoleInput, ShiftAloneDeliversNoKey) {
  Keyboard().KeyDown(VK_SHIFT, ssShift);
  EXPECT_FALSE(Keyboard().KeyWaiting);
  // A letter takes both calls: KeyDown brings the key and the shift state, KeyPress the character
  // that ApIKeyCode then holds.
  Keyboard().KeyDown('Q', ssShift);
  Keyboard().KeyPress('Q');
  EXPECT_TRUE(ApIKeyPressed());
  ApIReadKey();
  EXPECT_EQ(ApIKeyKind, 0);
  EXPECT_EQ(ApIKeyCode, 'Q');
  EXPECT_FALSE(Keyboard().KeyWaiting);
}

TEST_F(ConsoleInput, ScriptedKeysAreReadInOrder) {
  SetScriptedInput("{Up}x{Esc}");
  ApIReadKey();
  EXPECT_EQ(ApIKeyKind, 3);
  EXPECT_EQ(ApIKeyCode, 0x48);
  // The poll may fetch x from the script but must not use it up, since the next read still has to
  // return it.
  EXPECT_TRUE(ApIKeyPressed());
  ApIReadKey();
  EXPECT_EQ(ApIKeyKind, 0);
  EXPECT_EQ(ApIKeyCode, 'x');
  ApIReadKey();
  EXPECT_EQ(ApIKeyKind, 1);
}

TEST_F(ConsoleInput, ResponderAnswersBeforeTheScript) {
  SetScriptedInput("z");
  int calls = 0;
  auto previous = SetInputResponder([&]() -> std::optional<TInputEvent> {
    // Only the first call answers. An empty optional means the responder has nothing, and the wait
    // goes on to its next source.
    if (calls++) return std::nullopt;
    return TInputEvent{TInputEvent::ieKey, VK_F1, 0, 0};
  });
  ApIReadKey();
  EXPECT_EQ(ApIKeyKind, 4);
  EXPECT_EQ(ApIKeyCode, 0x3B);
  SetInputResponder(previous);
  ApIReadKey();
  // The z is still there, so the key from the responder took nothing from the script.
  EXPECT_EQ(ApIKeyCode, 'z');
}

TEST_F(ConsoleInput, KeyWaitWithNothingToComeTakesEnterSayingSoOnlyInTheDebugOutput) {
  testing::internal::CaptureStderr();
  ApIReadKey();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(ApIKeyKind, 2);
  EXPECT_EQ(ApIKeyCode, 0x0D);
  // The variable is set between two reads in one process, so it has to be looked up when a default
  // is taken, not once at the start.
  setenv("KV_DEBUG_OUTPUT", "1", 1);
  testing::internal::CaptureStderr();
  ApIReadKey();
  const std::string err = testing::internal::GetCapturedStderr();
  unsetenv("KV_DEBUG_OUTPUT");
  EXPECT_EQ(err, "[console] no input for a key (Enter): default taken\n");
  EXPECT_FALSE(platform::InputRanOut()) << "a default taken is no end of the run";
}

TEST_F(ConsoleInput, ScriptedClickEndsAClickWait) {
  SetScriptedInput("{RClick 5 70}");
  ApIWaitMouseClick();
  // Kind 10 stands for a click, with the button as the code: 1 for left, 2 for right. A scripted
  // click is press and release in one, so nothing is held afterwards, and the wait has also used
  // up the latch.
  EXPECT_EQ(ApIKeyKind, 10);
  EXPECT_EQ(ApIKeyCode, 2);
  EXPECT_EQ(ApIMouseX, 5);
  EXPECT_EQ(ApIMouseY, 70);
  EXPECT_FALSE(Mouse().Held);
  EXPECT_FALSE(ApIMouseClicked());
}

TEST_F(ConsoleInput, ClickWaitWithNothingToComeClicksLeftWhereTheMouseIs) {
  ApISetMousePos(12, 34);
  ApIWaitMouseClick();
  EXPECT_EQ(ApIKeyKind, 10);
  EXPECT_EQ(ApIKeyCode, 1);
  EXPECT_EQ(ApIMouseX, 12);
  EXPECT_EQ(ApIMouseY, 34);
}

TEST_F(ConsoleInput, MousePositionIsClampedAndKeptInCells) {
  Mouse().MouseDown(mbLeft, ssLeft, -7, -1);
  EXPECT_EQ(ApIMouseX, 0);
  EXPECT_EQ(ApIMouseY, 0);
  EXPECT_TRUE(Mouse().Held);
  EXPECT_EQ(ApIMouseButtons, 1);
  Mouse().MouseUp(mbLeft, 0, 17, 33);
  EXPECT_FALSE(Mouse().Held);
  EXPECT_EQ(ApIMouseButtons, 0);
  // Cells are 8 x 16 pixels and count from 1, so x = 17 is column 3 and y = 33 is row 3.
  EXPECT_EQ(ApIMouseColumn, 17 / 8 + 1);
  EXPECT_EQ(ApIMouseRow, 33 / 16 + 1);
  // A move with a button held counts as held; the moved latch clears when read.
  Mouse().MouseMove(ssRight | ssShift, 40, 40);
  EXPECT_TRUE(Mouse().Held);
  // Only button bits enter the mask: the right button gives 2 and Shift adds nothing.
  EXPECT_EQ(ApIMouseButtons, 2);
  EXPECT_TRUE(ApIMouseMoved());
  EXPECT_FALSE(ApIMouseMoved());
}

TEST_F(ConsoleInput, ClickLatchIsClearedByReading) {
  SetScriptedInput("{Click 1 1}");
  EXPECT_TRUE(ApIMouseClicked());
  EXPECT_FALSE(ApIMouseClicked());
}

TEST_F(ConsoleInput, WaitAnyInputDrainsOnlyWhatArrived) {
  SetScriptedInput("a{Enter}");
  ApIWaitAnyInput();
  // The wait has taken the key, though its code stays readable in ApIKeyCode. Enter is left in the
  // script for the next read.
  EXPECT_FALSE(Keyboard().KeyWaiting);
  EXPECT_EQ(ApIKeyCode, 'a');
  ApIReadKey();
  EXPECT_EQ(ApIKeyKind, 2);
  SetScriptedInput("{Click 3 3}");
  ApIWaitAnyInput();
  EXPECT_EQ(ApIKeyKind, 10);
  EXPECT_FALSE(ApIMouseClicked());
}

TEST_F(ConsoleInput, EndOfWorkReleasesTheWaits) {
  EndOfWork = 1;
  ReleaseConsoleWaits();
  ApIWaitMouseClick();  // returns although no click can come
  ApIWaitAnyInput();
  EXPECT_TRUE(LineEdit().Finished);
}

TEST_F(ConsoleInput, PollsTellWhenInputIsUsedUp) {
  SetScriptedInput("{Click 2 2}");
  EXPECT_FALSE(ApIKeyPressed());  // the round brought the click
  EXPECT_FALSE(ApIInputExhausted());
  EXPECT_TRUE(ApIMouseClicked());
  // This poll finds neither a latch nor anything in the script, and after it the input counts as
  // exhausted.
  EXPECT_FALSE(ApIMouseClicked());
  EXPECT_TRUE(ApIInputExhausted());
  // A key poll then says a key is there, and reading it gives Enter.
  EXPECT_TRUE(ApIKeyPressed());
  ApIReadKey();
  EXPECT_EQ(ApIKeyKind, 2);
  // A key from outside the script makes input available again, so exhaustion is not final.
  Keyboard().KeyDown('A', 0);
  EXPECT_FALSE(ApIInputExhausted());
}

TEST_F(ConsoleInput, PollingForInputThatCannotComeEndsTheRun) {
  testing::internal::CaptureStderr();
  // A program waiting for Esc, which never comes.
  int polls = 0;
  // Each read gives Enter, never Esc, so the loop can end only through EndOfWork. The limit keeps
  // a failure from hanging the test, and the later check on polls shows that it was not reached.
  for (; !EndOfWork && polls < 100000; ++polls) {
    if (!ApIKeyPressed()) continue;
    ApIReadKey();
    if (ApIKeyKind == 1) break;
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(EndOfWork, 1);
  EXPECT_TRUE(platform::InputRanOut());
  EXPECT_LT(polls, 100000);
  // The message comes once for all the polls and without KV_DEBUG_OUTPUT, unlike the one for a
  // default taken, because here the run itself ends.
  EXPECT_EQ(err, "[console] no input came for a key: the run ends\n");
}

// The keys of the table as a host forwards them.
TEST_F(ConsoleInput, HostKeysThroughTheExports) {
  struct Case {
    std::uint16_t key;
    std::uint8_t shift;
    char typed;
    bool delivered;
    TKeyCode want;
  } cases[] = {
      {VK_SHIFT, ssShift, 0, false, {}},
      {'Q', ssShift, 'Q', true, {0x00, 'Q'}},
      {VK_TAB, ssShift, 0, true, {0x03, 0x0F}},
      {platform::VK_RETURN, ssCtrl, '\n', true, {0x09, 0x0A}},
      {'X', ssAlt, 0, true, {0x03, 0x2D}},
      {VK_F11, ssCtrl, 0, true, {0x03, 0x89}},
  };
  for (const Case& c : cases) {
    // Drops the key of the row before; otherwise a leftover KeyWaiting could pass for a delivery.
    ResetKey();
    std::uint16_t key = c.key;
    QELKeyDown(&key, c.shift);
    char typed = c.typed;
    // A key without a character gets no KeyPress, so Shift+Tab and Alt+X must be delivered by the
    // key-down call alone.
    if (typed) QELKeyPress(&typed);
    QELKeyUp(&key, c.shift);
    EXPECT_EQ(Keyboard().KeyWaiting, c.delivered) << std::hex << c.key;
    if (!c.delivered) continue;
    ApIReadKey();
    EXPECT_EQ((TKeyCode{ApIKeyKind, ApIKeyCode}), c.want) << std::hex << c.key;
  }
  // The CAD editor's pair does the same; the pseudo key sets the fields only.
  std::uint16_t esc = VK_ESCAPE;
  DKeyDown(&esc, 0);
  ApIReadKey();
  EXPECT_EQ(ApIKeyKind, 1);
  QELKeyPsevdoDown(VK_F1, 0, 1);
  ApIReadKey();
  EXPECT_EQ((TKeyCode{ApIKeyKind, ApIKeyCode}), (TKeyCode{0x04, 0x3B}));
  // Negative mouse coordinates of a host are stored as 0.
  MDOWN(1, ssRight, -5, -9);
  EXPECT_EQ(ApIMouseX, 0);
  EXPECT_EQ(ApIMouseY, 0);
  EXPECT_EQ(ApIMouseButtons, 2);
  MUp(1, 0, 3, 4);
  EXPECT_FALSE(Mouse().Held);
}

TEST_F(ConsoleInput, ShiftFlagsFollowTheBiosLayout) {
  Keyboard().KeyDown(VK_SHIFT, ssShift | ssCtrl);
  // Shift sets the two lowest bits (3), Ctrl sets 4 and 0x100. The Alt key below gives 8 alone:
  // the flags follow the latest shift state and do not add up.
  EXPECT_EQ(ApIShiftFlags(), 3 + 0x104);
  Keyboard().KeyDown(VK_MENU, ssAlt);
  EXPECT_EQ(ApIShiftFlags(), 8);
  // Insert and Caps Lock toggle with their keys.
  const bool insert = Keyboard().Insert;
  Keyboard().KeyDown(VK_INSERT, 0);
  EXPECT_EQ((ApIShiftFlags() & 0x80) != 0, !insert);
  Keyboard().KeyDown(VK_INSERT, 0);
  EXPECT_EQ((ApIShiftFlags() & 0x80) != 0, insert);
}

}  // namespace
}  // namespace kv
