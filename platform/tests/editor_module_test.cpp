#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memo_editor.h"
#include "platform/program_editor.h"
#include "platform/text_editor_window.h"
#include "tests/support/loaded_libraries.h"

namespace kv::platform {
namespace {

using test::LibraryLoaded;

// The editing component and its print support come with the first editor, not with the
// process; every kind of editor works from the one module. Whether the process had them
// before is asked of a fresh run of the program: in this one an earlier test may have made
// an editor.
TEST(EditorModule, TheComponentIsLoadedWithTheFirstEditor) {
  EXPECT_EXIT(
      {
        if (LibraryLoaded("qscintilla") || LibraryLoaded("kv_editors")) std::_Exit(1);
        const auto first = TProgramEditor::New();
        std::_Exit(LibraryLoaded("qscintilla") && LibraryLoaded("kv_editors") ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
  const auto program = TProgramEditor::New();
  EXPECT_TRUE(LibraryLoaded("qscintilla"));
  EXPECT_TRUE(LibraryLoaded("kv_editors"));
  program->SetText("ONE\n\xCF\xD0\xC8");  // the second line in Cyrillic, a byte a letter
  EXPECT_EQ(program->LineCount(), 2);
  EXPECT_EQ(program->Line(1), "\xCF\xD0\xC8");

  const auto memo = TMemoEditor::New();
  memo->AddLine("first");
  memo->AddLine("second");
  EXPECT_EQ(memo->LineCount(), 2);
  EXPECT_EQ(memo->Line(1), "second");

  const auto window = TTextEditorWindow::New();
  window->SetLines({"abc"});
  window->Select({0, 3}, {0, 3});
  char dropped = 0;
  window->OnKeyPress = [&](char& c) {
    if (c == 'x') dropped = c, c = 0;
  };
  window->TypeChar('x');
  window->TypeChar('d');
  EXPECT_EQ(dropped, 'x');
  EXPECT_EQ(window->Lines(), std::vector<std::string>{"abcd"});
}

// What the debugger asks of the program editor: marks in its gutter, the caret, a read-only
// state, and its change events for the user's edits only.
TEST(ProgramEditor, MarksCaretAndReadOnly) {
  const auto editor = TProgramEditor::New();
  int changes = 0;
  editor->OnChange = [&] { ++changes; };
  editor->SetText("p11=x(1),y(2)\nzz=0\nqq=5/zz");
  EXPECT_EQ(changes, 0);
  editor->SetLineMarks({2, 0, 1, 1});  // the fourth line is past the text
  EXPECT_EQ(editor->LineMarks(), (std::vector<int>{2, 0, 1}));
  editor->SetLineMarks({0, 1});
  EXPECT_EQ(editor->LineMarks(), (std::vector<int>{0, 1, 0}));
  editor->SetCaret(2, 3);
  EXPECT_EQ(editor->CaretLine(), 2);
  EXPECT_EQ(editor->CaretColumn(), 3);
  editor->SetReadOnly(true);
  EXPECT_TRUE(editor->ReadOnly());
  editor->SetReadOnly(false);
  EXPECT_FALSE(editor->ReadOnly());
}

}  // namespace
}  // namespace kv::platform
