#pragma once
// Translated text run by the interpreter: a recording translator that the translation's
// global CTrans points at, over the interpreter fixture.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/tests/interpreter_fixture.h"
#include "runtime/tests/translator_fixture.h"

namespace kv::test {

class TranslatedRunFixture : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    ctrans = std::make_unique<CTrans>();
    ctrans->SetAnalizator(&t);
  }
  void TearDown() override {
    ctrans.reset();
    InterpreterTest::TearDown();
  }
  // Translates a whole program; false when the translation reported errors.
  bool TranslateText(std::vector<std::string> text, std::string_view fileName) {
    lines = std::move(text);
    t.codes.clear();
    t.Prepare(&lines, fileName, "");
    t.TranslateProgram();
    return t.ErrorCount == 0;
  }
  // The translated program's code, ready to run.
  CodeBuilder TranslatedCode() const {
    CodeBuilder b;
    b.cells = t.Code;
    return b;
  }

  RecordingTranslator t;
  std::unique_ptr<CTrans> ctrans;
  std::vector<std::string> lines;
};

}  // namespace kv::test
