#pragma once
// A started interpreter without a program: tests run hand-assembled buffers on it, answer
// every message box and read the console's output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "platform/message_box.h"
#include "runtime/api/program_run.h"
#include "runtime/tests/code_builder.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/interpreter.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/variables.h"

namespace kv::test {

class InterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QelSetMessageFile(KV_QEL_ERR);
    saved_ = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      boxes.push_back(r);
      return answer;
    });
    HeadlessConsole().Capture = true;
    HeadlessConsole().Output.clear();
    WorkMode = 0;
    ASSERT_TRUE(QelStart("", nullptr, 0));
    EndOfWork = 0;  // QelLoadProgram would clear it
    ErrorByte = 0;  // a store's error left by an earlier test
  }
  void TearDown() override {
    QelStop();
    WorkMode = 0;
    EditorDebugOn = 0;
    HeadlessConsole().Capture = false;
    platform::SetMessageBoxResponder(saved_);
  }

  // Runs the cells until END (or their end).
  void Run(const CodeBuilder& code) {
    EndOfWork = 0;
    QelRunCamBuffer(code.Data(), code.Size());
  }
  // The last error number, read without clearing it.
  int LastError() { return static_cast<int>(QelGetNumber(1501)); }
  std::string Text(int code) { return HeapStrToStr(QelGetString(code)); }

  std::vector<platform::MessageBoxRequest> boxes;
  int answer = platform::IDIGNORE;

 private:
  platform::MessageBoxResponder saved_;
};

}  // namespace kv::test
