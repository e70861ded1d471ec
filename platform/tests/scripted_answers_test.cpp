#include "platform/scripted_answers.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/file_dialog.h"
#include "platform/form.h"
#include "platform/input_query.h"
#include "platform/modal_form.h"

namespace kv::platform {
namespace {

// A batch run's answers, in the order its windows ask: a window's button, a file name, an
// empty item (a cancelled dialog), an input text. Run in a process of its own, which reads
// KV_ANSWERS as it starts answering.
int AnswerInOrder() {
  setenv("KV_ANSWERS", "3,report.txt,,hello", 1);
  TForm form;
  int result = 0;
  if (ShowModalForm(form, result) != 3) return 1;
  TFileDialogRequest r;
  r.DefaultExt = "dat";
  if (RunFileDialog(r) != std::optional<std::string>("report.txt")) return 2;
  if (RunFileDialog(r).has_value()) return 3;
  if (RunInputQuery({"T", "P", "old"}) != std::optional<std::string>("hello")) return 4;
  // Used up: the modal window is cancelled, the dialog too.
  if (ShowModalForm(form, result) != 2) return 5;
  if (RunFileDialog(r).has_value()) return 6;
  return 0;
}

TEST(ScriptedAnswersDeathTest, BatchAnswersReachEveryKindOfWindow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(AnswerInOrder()), ::testing::ExitedWithCode(0), "");
}

TEST(FileDialog, ANameWithoutExtensionTakesTheDefaultOne) {
  const auto previous = SetFileDialogResponder([](const TFileDialogRequest& r) -> std::optional<std::string> {
    return r.Title;
  });
  TFileDialogRequest r;
  r.DefaultExt = "txt";
  for (const auto& [chosen, want] : {std::pair{"a", "a.txt"}, {"a.doc", "a.doc"}, {"dir.d/a", "dir.d/a.txt"},
                                     {"dir.d\\a", "dir.d\\a.txt"}}) {
    r.Title = chosen;
    EXPECT_EQ(RunFileDialog(r), std::optional<std::string>(want)) << chosen;
  }
  SetFileDialogResponder(previous);
}

}  // namespace
}  // namespace kv::platform
