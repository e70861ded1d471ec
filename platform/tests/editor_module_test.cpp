#include <link.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <string_view>

#include "platform/memo_editor.h"
#include "platform/program_editor.h"
#include "platform/text_editor_window.h"

namespace kv::platform {
namespace {

// Whether a library whose file name contains `part` is loaded in this process.
bool Loaded(std::string_view part) {
  struct TSearch {
    std::string_view part;
    bool found = false;
  } search{part};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<TSearch*>(data);
        if (info->dlpi_name && std::string_view(info->dlpi_name).find(s->part) != std::string_view::npos)
          s->found = true;
        return 0;
      },
      &search);
  return search.found;
}

// The editing component and its print support come with the first editor, not with the
// process; every kind of editor works from the one module.
TEST(EditorModule, TheComponentIsLoadedWithTheFirstEditor) {
  ASSERT_FALSE(Loaded("qscintilla"));
  ASSERT_FALSE(Loaded("kv_editors"));
  const auto program = TProgramEditor::New();
  EXPECT_TRUE(Loaded("qscintilla"));
  EXPECT_TRUE(Loaded("kv_editors"));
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

}  // namespace
}  // namespace kv::platform
