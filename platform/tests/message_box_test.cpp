#include "platform/message_box.h"

#include <gtest/gtest.h>

#include "platform/terminator.h"

namespace kv::platform {
namespace {

TEST(MessageBox, DefaultButtons) {
  struct Case {
    unsigned flags;
    int result;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONQUESTION, IDCANCEL},
  };
  for (const auto& c : cases) EXPECT_EQ(DefaultMessageBoxResult(c.flags), c.result) << c.flags;
}

TEST(MessageBox, ResponderSeesTheRequest) {
  MessageBoxRequest seen;
  auto previous = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
    seen = r;
    return IDNO;
  });
  EXPECT_EQ(MessageBox("text", "caption", MB_YESNO | MB_ICONWARNING), IDNO);
  SetMessageBoxResponder(previous);
  EXPECT_EQ(seen.text, "text");
  EXPECT_EQ(seen.caption, "caption");
  EXPECT_EQ(seen.flags, MB_YESNO | MB_ICONWARNING);
}

TEST(MessageBox, UnansweredBoxTakesDefaultAndSaysSoOnStderr) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBox("\xC2\xEE\xEF\xF0\xEE\xF1", "Q", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Q] Вопрос\n");
}

TEST(TerminatorDeathTest, FatalErrorShowsMessageAndEnds) {
  EXPECT_EXIT(FatalError("DMA Error : memory reallocation error.", "DMA Error", 3),
              testing::ExitedWithCode(3), "DMA Error : memory reallocation error");
}

TEST(Terminator, HookSeesExitCode) {
  struct Ended {
    int code;
  };
  auto previous = SetTerminateHook([](int code) { throw Ended{code}; });
  int seen = -1;  // stays so when the hook is not called
  try {
    EndProcess(7);
  } catch (const Ended& e) {
    seen = e.code;
  }
  SetTerminateHook(previous);
  EXPECT_EQ(seen, 7);
}

}  // namespace
}  // namespace kv::platform
