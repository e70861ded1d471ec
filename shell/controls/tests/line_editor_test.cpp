// The line editor inside input fields: typing, insert and overwrite, the keys that move,
// delete and end, the clipboard, clicks inside and outside, and the view kept between runs.
#include <gtest/gtest.h>

#include "platform/clipboard.h"
#include "platform/virtual_keys.h"
#include "shell/controls/line_editor.h"
#include "shell/controls/tests/inputs_fixture.h"
#include "shell/controls/typed_fields.h"

namespace kv::test {
namespace {

using LineEditor = InputsTest;

TEST_F(LineEditor, KeysChangeTheTextAsTheyShould) {
  const struct {
    const char* value;
    const char* script;
    bool insert;
    const char* expected;
  } cases[] = {
      {"", "abc{Enter}", false, "abc"},
      {"abc", "{Home}X{Enter}", false, "Xbc"},     // overwrite with Insert off
      {"abc", "d{Enter}", false, "abcd"},          // but appended at the end
      {"abc", "{Home}X{Enter}", true, "Xabc"},     // inserted with Insert on
      {"abc", "{Home}{Backspace}{Enter}", false, "abc"},
      {"abc", "{Del}{Enter}", false, "abc"},       // past the end
      {"abc", "{Home}{Del}{Enter}", false, "bc"},
      {"abc", "{Backspace}{Backspace}{Enter}", false, "a"},
      {"abc", "{Left}{Left}X{Enter}", false, "aXc"},
      {"abc", "{Home}{Right}{Ctrl+Del}{Enter}", false, "a"},
      {"abc", "{Home}{End}{Left}{Backspace}{Enter}", false, "ac"},
      {"abc", "{Alt+Z}{Enter}", false, "abc"},
  };
  for (const auto& c : cases) {
    TKhiInputField* field = Field("INPSTR", c.value);
    ASSERT_NE(field, nullptr);
    Keyboard().Insert = c.insert;
    EXPECT_EQ(Edit(field, c.script), 1);
    EXPECT_EQ(field->GetText(), c.expected) << c.value << " " << c.script;
    Keyboard().Shift = 0;
  }
}

TEST_F(LineEditor, TheDefaultCheckRefusesThe255thCharacter) {
  TKhiInputField* field = Field("INPSTR", std::string(254, 'w'));
  Edit(field, "{End}x{Enter}");
  EXPECT_EQ(field->GetText(), std::string(254, 'w'));
  Edit(field, "{End}{Backspace}xy{Enter}");
  EXPECT_EQ(field->GetText(), std::string(253, 'w') + "x");
}

TEST_F(LineEditor, EndingKeysAndTheirAnswers) {
  const struct {
    const char* script;
    std::uint8_t answer, kind;
  } cases[] = {
      {"a{Enter}", 0, 2}, {"a{Esc}", 255, 1}, {"a{Up}", 255, 3}, {"a{PgDn}", 255, 3}, {"a{F1}", 255, 4},
      {"a{Ctrl+Enter}", 255, 9},
  };
  TKhiInputField* field = Field("INPSTR", "x");
  for (const auto& c : cases) {
    TKhiLineEditor editor;
    ASSERT_TRUE(field->BuildEditor(editor));
    editor.SetText("x");
    ApIKeyKind = 255;
    platform::SetScriptedInput(c.script);
    EXPECT_EQ(editor.Run(), c.answer) << c.script;
    EXPECT_EQ(ApIKeyKind, c.kind) << c.script;
    EXPECT_EQ(editor.Text, "xa");
    Keyboard().Shift = 0;
  }
}

// Refuses to begin.
class TClosedEditor : public TKhiLineEditor {
 public:
  bool MayBegin() override { return false; }
};

TEST_F(LineEditor, ARunThatCannotStartOrIsToldToStop) {
  TKhiLineEditor wide, low;
  wide.Init(nullptr, 700, 10, 200, 7, 0, 15);
  low.Init(nullptr, 10, 595, 200, 7, 0, 15);
  TClosedEditor closed;
  closed.Init(nullptr, 10, 10, 200, 7, 0, 15);
  EXPECT_EQ(wide.Run(), 1);
  EXPECT_EQ(low.Run(), 2);
  EXPECT_EQ(closed.Run(), 3);
  // The end of the work ends the run wherever it waits.
  TKhiInputField* field = Field("INPSTR", "x");
  TKhiLineEditor editor;
  ASSERT_TRUE(field->BuildEditor(editor));
  int round = 0;
  platform::SetInputResponder([&]() -> std::optional<platform::TInputEvent> {
    if (round++ == 1) EndOfWork = 1;
    return platform::TInputEvent{platform::TInputEvent::ieKey, platform::VK_SHIFT, 0, 0};
  });
  ApIKeyKind = 255;
  EXPECT_EQ(editor.Run(), 255);
  EndOfWork = 0;
}

TEST_F(LineEditor, TheFieldTellsTheEndingKeyAndSendsItsMessage) {
  TStatementBus cells;
  cells.Param("CODEID", 321);
  TKhiInputField* field = Field("INPSTR", cells);
  Edit(field, "ok{Esc}");
  // Escape keeps the edited text too; the program tells the key from KEYFLAG.
  EXPECT_EQ(field->GetText(), "ok");
  EXPECT_EQ(ShellMessage().KeyFlag, 1);
  EXPECT_EQ(ShellMessage().KeyCode, 0x1B);
  EXPECT_EQ(field->State, kStateDefault);
}

TEST_F(LineEditor, TheClipboardCopiesAndPastesThroughTheCheck) {
  TKhiInputField* text = Field("INPSTR", "copied");
  Edit(text, "{Ctrl+Ins}{Enter}");
  EXPECT_EQ(platform::GetClipboardText(), "copied");
  ASSERT_TRUE(platform::SetClipboardText("pasted"));
  Edit(text, "{Home}{Shift+Ins}{Enter}");
  EXPECT_EQ(text->GetText(), "pasted");  // the whole text replaced
  // A number field takes no letters from the clipboard.
  TKhiInputField* number = Field("INPINT", "12");
  Keyboard().Shift = 0;
  ASSERT_TRUE(platform::SetClipboardText("12ab"));
  Edit(number, "{Shift+Ins}{Enter}");
  EXPECT_EQ(number->GetText(), "12");
  ASSERT_TRUE(platform::SetClipboardText("345"));
  Keyboard().Shift = 0;
  Edit(number, "{Shift+Ins}{Enter}");
  EXPECT_EQ(number->GetText(), "345");
}

TEST_F(LineEditor, ClicksInsideMoveTheCursorAndOutsideEndTheEdit) {
  TKhiInputField* field = Field("INPSTR", "abcdef");
  TKhiLineEditor probe;
  ASSERT_TRUE(field->BuildEditor(probe));
  probe.SetText("abcdef");
  ApISelectFont(field->FontIndex);
  // Between "b" and "c": the overwrite then replaces "c".
  const int x = probe.X + probe.WidthOf(1, 2) + 1, y = field->ScreenRect.y1 + 5;
  Edit(field, "{Click " + std::to_string(x) + " " + std::to_string(y) + "}X{Enter}");
  EXPECT_EQ(field->GetText(), "abXdef");
  // A click elsewhere ends the edit as Enter does, and is left for the window.
  Edit(field, "Y{Click 600 500}");
  EXPECT_EQ(field->GetText(), "abXdefY");
  EXPECT_EQ(ShellMessage().KeyFlag, 2);
  TShellEvent posted;
  ASSERT_TRUE(manager->Queue.TakeEvent(posted));
  EXPECT_EQ(posted.Kind, 1);
  EXPECT_EQ(posted.X, 600);
}

TEST_F(LineEditor, ALongTextKeepsItsScrollPositionWhenDrawnAgain) {
  TKhiInputField* field = Field("INPSTR");
  Edit(field, std::string(120, 'm') + "{Enter}");
  EXPECT_GT(field->SavedFirst, 1);
  const std::uint8_t first = field->SavedFirst, cursor = field->CursorPos;
  EXPECT_EQ(cursor, 121);
  Paint();
  EXPECT_EQ(field->SavedFirst, first);
  // Home scrolls back to the start, the next draw keeps that too.
  Edit(field, "{Home}{Enter}");
  EXPECT_EQ(field->SavedFirst, 1);
  EXPECT_EQ(field->CursorPos, 1);
  Paint();
  EXPECT_EQ(field->SavedFirst, 1);
}

TEST_F(LineEditor, TheCursorBlinksByTheClock) {
  TKhiInputField* field = Field("INPSTR", "a");
  TKhiLineEditor editor;
  ASSERT_TRUE(field->BuildEditor(editor));
  editor.SetText("a");
  Paint();
  const int cx = editor.X + editor.CursorOffset + 1, cy = editor.Y + 2;
  const platform::TColor before = At(cx, cy);
  editor.ToggleCursor();
  EXPECT_TRUE(editor.CursorShown);
  EXPECT_NE(At(cx, cy), before);
  editor.ToggleCursor();
  EXPECT_EQ(At(cx, cy), before);  // drawn twice in exclusive-or: gone
  // In a run the cursor toggles once the blink interval has passed since the last toggle.
  // Each round brings a Shift press (no key to read) and moves the clock.
  bool early = false, late = true;
  int round = 0;
  platform::SetInputResponder([&]() -> std::optional<platform::TInputEvent> {
    switch (round++) {
      case 0: now += 100; break;
      case 1: early = editor.CursorShown; now += 250; break;
      case 2: late = editor.CursorShown; break;
      default: return platform::TInputEvent{platform::TInputEvent::ieKey, platform::VK_RETURN, 0, '\r'};
    }
    return platform::TInputEvent{platform::TInputEvent::ieKey, platform::VK_SHIFT, 0, 0};
  });
  ApIKeyKind = 255;
  EXPECT_EQ(editor.Run(), 0);
  EXPECT_TRUE(early);
  EXPECT_FALSE(late);
}

}  // namespace
}  // namespace kv::test
