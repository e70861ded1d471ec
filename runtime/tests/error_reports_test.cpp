/*
 * Checks what a runtime error leaves behind: the message text, the recorded number and the effect
 * of the user's answer on the run. Errors come from direct calls or from small hand-built
 * programs. The fixture's box list then shows what would have been on screen, and its preset
 * answer stands for the button pressed. Work mode, context, hooks and last error are shared
 * globals, so each test sets what it needs before raising the error.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/error_byte.h"
#include "core/error_report.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/terminator.h"
#include "runtime/tests/interpreter_fixture.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"

namespace kv {
namespace {

using test::CodeBuilder;

std::string ReportAnsi(const char* utf8) { return platform::FromUtf8(utf8); }

class ErrorReportsTest : public test::InterpreterTest {
 protected:
  // Module 1 and the hooks outlive a test, so they are reset here; a hook left set would run in
  // later tests.
  void TearDown() override {
    QelRegisterModule(1, "", nullptr);
    SetErrorReportHooks({});
    test::InterpreterTest::TearDown();
  }
};

TEST_F(ErrorReportsTest, TextsOfTheCoreLanguageAndOfAModule) {
  QelRegisterModule(1, "KGR", [] {});
  struct {
    int module, number;
    const char* context;
    const char* expected;
  } cases[] = {
      {0, 78, "", " 78 MONITOR : Деление на ноль"},
      {1, 12, "", " 12 KGR : Неизвестный оператор"},
      {0, 79, " (Значение: x)", " 79 MONITOR : Текст не является числом (Значение: x)"},
      {0, 250, " (42)", " 250 MONITOR :  (42)"},  // no text for the number
  };
  for (const auto& c : cases) {
    boxes.clear();
    // A report uses up the context, so each case sets it anew. It is appended as it stands: 250
    // has no text, so " 250 MONITOR : " meets " (42)" and two blanks remain.
    ErrorContext = ReportAnsi(c.context);
    QelReportError(c.module, c.number);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, ReportAnsi(c.expected));
    EXPECT_EQ(boxes[0].caption, ReportAnsi("Ошибка"));
    EXPECT_EQ(LastErrorMessage, ReportAnsi(c.expected));
    EXPECT_EQ(LastError(), c.number);
    EXPECT_TRUE(ErrorContext.empty());
  }
}

TEST_F(ErrorReportsTest, PendingInputOutputErrorGivesThePrefixAndClosesFiles) {
  static int closed = 0;
  // The hook captures nothing and so counts in a static; the reset keeps a repeated run in one
  // process from starting at an old count.
  closed = 0;
  TErrorReportHooks hooks;
  hooks.CloseTextFiles = [] { ++closed; };
  SetErrorReportHooks(hooks);
  IoErrorPending = true;
  QelReportError(0, 69);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, ReportAnsi(" i/o 69 MONITOR : Ошибка ввода"));
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(IoErrorPending);
}

TEST_F(ErrorReportsTest, MessagesOffShowsNothingButRecordsTheError) {
  CodeBuilder b;
  b.Words(30, 0).Num(1).Num(0).Op(op::Divide).Op(op::GetErrorMsg).Assign(1101).End();
  Run(b);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(LastError(), 78);
  EXPECT_EQ(Text(1101), "");  // GETERRORMSG: only the context, which was empty
  // With messages still off, even a direct report stores the bare context, without number, module
  // or text.
  ErrorContext = " (ctx)";
  QelReportError(0, 65);
  EXPECT_EQ(LastErrorMessage, " (ctx)");
}

TEST_F(ErrorReportsTest, SilentModeKeepsTheOldError) {
  QelReportError(0, 65);
  boxes.clear();
  WorkMode = 2;
  // A marker no report would produce, so an untouched message can be told from a rewritten one.
  LastErrorMessage = "old";
  QelReportError(0, 78);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(LastError(), 65);
  EXPECT_EQ(LastErrorMessage, "old");
}

TEST_F(ErrorReportsTest, AbortEndsTheRun) {
  answer = platform::IDABORT;
  CodeBuilder b;
  b.Num(1).Num(0).Op(op::Divide).Assign(1601).Num(5).Assign(1602).End();
  Run(b);
  EXPECT_EQ(EndOfWork, 1);
  EXPECT_EQ(QelGetNumber(1602), 0);  // the statement after the error never ran
  WorkMode = 1;
  // Starts from a value other than 3, so the check proves that the abort wrote it.
  InterReturnCode = 4;
  QelReportError(0, 78);
  EXPECT_EQ(InterReturnCode, 3);
  // The low four bits of the flags select the set of buttons; the next four, tested for the full
  // disk, select the icon.
  EXPECT_EQ(boxes.back().flags & 0xF, platform::MB_ABORTRETRYIGNORE);
}

TEST_F(ErrorReportsTest, DebugWithoutTheEnvironmentWarnsAndGoesOn) {
  WorkMode = 1;
  answer = platform::IDRETRY;  // the debug button
  QelReportError(0, 78);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, ReportAnsi("Отладочная среда не найдена"));
  EXPECT_EQ(boxes[1].caption, ReportAnsi("Предупреждение"));
  EXPECT_EQ(EndOfWork, 0);
  EXPECT_EQ(BreakRequested, 0);
}

TEST_F(ErrorReportsTest, ModuleErrorByteAndCoreErrorsAreReported) {
  QelRegisterModule(1, "KGR", [] { ErrorByte = 12; });
  CodeBuilder b;
  b.Num(3).Words(93, 1, 1).End();  // a KGR statement with one argument
  Run(b);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, ReportAnsi(" 12 KGR : Неизвестный оператор"));
  EXPECT_EQ(ErrorByte, 0);
  ReportRuntimeError(0, 81, "A.TXT");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, ReportAnsi(" 81 MONITOR : Файл не найден A.TXT"));
}

TEST_F(ErrorReportsTest, EditorReceivesTheMessageWhileDebugging) {
  static std::string where;
  static std::string text;
  TErrorReportHooks hooks;
  hooks.EditorSetErrMessage = [](const char* t, const char* w, int32_t) {
    text = t;
    where = w;
  };
  SetErrorReportHooks(hooks);
  EditorDebugOn = 1;
  MessagesOn = 0;
  // Pretends that a statement left three cells on the bus; the report must drop them.
  OperandBus.BusTop = 3;
  Variables.Current->Name = "MAIN";
  QelReportError(0, 78);
  EXPECT_EQ(text, ReportAnsi(" 78 MONITOR : Деление на ноль"));
  EXPECT_EQ(where, ":MAIN");
  EXPECT_EQ(OperandBus.BusTop, 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ErrorReportsTest, DiskFullShowsItsMessageAndEndsTheProcess) {
  struct Ended {
    int code;
  };
  // Throwing from the hook leaves QelHaltDiskFull without ending the test process, and carries the
  // exit code out.
  auto saved = platform::SetTerminateHook([](int code) { throw Ended{code}; });
  try {
    QelHaltDiskFull();
    ADD_FAILURE() << "the process went on";
  } catch (const Ended& e) {
    EXPECT_EQ(e.code, 2) << "a failed run, not a failed translation";
  }
  platform::SetTerminateHook(saved);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, ReportAnsi("Нет свободного места на диске"));
  EXPECT_EQ(boxes[0].flags & 0xF0, platform::MB_ICONERROR);
}

}  // namespace
}  // namespace kv
