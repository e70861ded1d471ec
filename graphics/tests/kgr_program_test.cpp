// Translated programs with KGR statements run by the interpreter on an offscreen view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/tests/kgr_fixture.h"
#include "platform/message_box.h"
#include "runtime/api/program_run.h"
#include "runtime/translator/const_blocks.h"
#include "runtime/translator/translator.h"
#include "runtime/vm/console.h"
#include "runtime/vm/interpreter.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

// Translates short KGR programs from source lines, runs them in the interpreter against an 800 by
// 600 offscreen view, and checks globals, numbered variables and a written picture. SetUp installs
// process-wide hooks for message boxes, the view and the console, and TearDown takes them back so
// they don't outlive the fixture. Error boxes are answered with Ignore and their texts gathered in
// boxes.
class KgrProgram : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return platform::IDIGNORE;
    });
    HeadlessConsole().Capture = true;
    WorkMode = 0;
    ASSERT_TRUE(QelStart("", nullptr, 0));
    EndOfWork = 0;
    view = std::make_unique<TKGRView>();
    view->SetSize(800, 600);
    view->Loaded();
    SetGR(view.get());
    SetKgrConsole(&console);
    InstallKgrModule();
  }
  void TearDown() override {
    QelStop();
    SetGR(nullptr);
    SetKgrConsole(nullptr);
    View3DReset();
    HeadlessConsole().Capture = false;
    HeadlessConsole().Output.clear();
    platform::SetMessageBoxResponder(saved_);
  }
  // Translates and runs the lines; false when the translation failed.
  bool Run(std::vector<std::string> lines) {
    TSTR t;
    CTrans constants;
    constants.SetAnalizator(&t);
    t.Prepare(&lines, "KGRTEST.KVS", "");
    t.TranslateProgram();
    if (t.ErrorCount != 0) return false;
    EndOfWork = 0;
    QelRunCamBuffer(t.Code.data(), static_cast<int32_t>(t.Code.size()));
    return true;
  }

  std::unique_ptr<TKGRView> view;
  TScriptConsole console;
  std::vector<std::string> boxes;

 private:
  platform::MessageBoxResponder saved_;
};

TEST_F(KgrProgram, ModuleErrorsAreReportedAndTheStateStays) {
  ASSERT_TRUE(Run({"SYSTEM KGR", "GROUT 1", "GROUT 3", "END"}));
  // GROUT 1 was applied and GROUT 3 refused, so the mode stays 1. Variable 1501 receives the error
  // number, here 16.
  EXPECT_EQ(GraphOutputMode, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(QelGetNumber(1501), 16);
  // The count below is for one program, so the box of the first run has to go.
  boxes.clear();
  ASSERT_TRUE(Run({"SYSTEM KGR", "WINDOW 5, 0, 1, 10", "END"}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(QelGetNumber(1501), 7);
}

TEST_F(KgrProgram, SavewindOfAProgramWritesItsPicture) {
  TempDir dir;
  const std::string file = (dir.path() / "pic.bmp").string();
  ASSERT_TRUE(Run({"SYSTEM KGR", "GRMODE 1", "CLRVIEW 4", "SAVEWIND X 1, 40 Y 1, 30, \"" + file + "\"", "END"}));
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  const std::string bytes = ReadFileBytes(file);
  ASSERT_GE(bytes.size(), 54u);
  // A BMP starts with 54 bytes of headers, width at offset 18 and height at 22, low byte first. 40
  // and 30 each fit in that one byte.
  EXPECT_EQ(bytes[18], 40);
  EXPECT_EQ(bytes[22], 30);
}

}  // namespace
}  // namespace kv::test
