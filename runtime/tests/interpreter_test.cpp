#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/scratch_folder.h"
#include "runtime/console.h"
#include "runtime/file_names.h"
#include "runtime/interpreter.h"
#include "runtime/interpreter_state.h"
#include "runtime/kvx.h"
#include "runtime/kvx_image_writer.h"
#include "runtime/module_table.h"
#include "runtime/opcodes.h"
#include "runtime/operand_bus.h"
#include "runtime/tests/code_builder.h"
#include "runtime/variables.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace kv {
namespace {

using test::CodeBuilder;

class CurrentDir {
 public:
  explicit CurrentDir(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
  ~CurrentDir() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

std::string Image(const std::string& module, const CodeBuilder& code,
                  std::optional<std::pair<int32_t, int32_t>> screen = std::nullopt) {
  TKvxImageContent content;
  content.ModuleName = module + ".KVX";
  content.Screen = screen;
  content.Resources.push_back({99, module, code.Bytes(), 0});
  return WriteKvxImage(content);
}

// A program: 1601 := 6 * 7, then END.
CodeBuilder Answer(double factor = 7) {
  CodeBuilder b;
  b.Header().Num(6).Num(factor).Op(62).Assign(1601).End();
  return b;
}

class InterpreterRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QelSetMessageFile(KV_QEL_ERR);
    saved_ = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      boxes.push_back(r);
      return platform::IDIGNORE;
    });
    HeadlessConsole().Capture = true;
    WorkMode = 0;
    RequestedWidth = RequestedHeight = 0;
  }
  void TearDown() override {
    QelStop();
    StepCallback = nullptr;
    WorkMode = 0;
    HeadlessConsole().Capture = false;
    platform::SetMessageBoxResponder(saved_);
  }
  // Starts, loads and runs a program held in memory.
  void RunImage(const std::string& image, const char* name = "prog.kvx") {
    ASSERT_TRUE(QelStart(name, image.data(), static_cast<int64_t>(image.size())));
    ASSERT_TRUE(QelLoadProgram());
    QelMainLoop();
  }

  std::vector<platform::MessageBoxRequest> boxes;
  test::TempDir dir_;

 private:
  platform::MessageBoxResponder saved_;
};

TEST_F(InterpreterRunTest, RunsAProgramImageToItsEnd) {
  CurrentDir cd(dir_.path());
  RunImage(Image("PROG", Answer()));
  EXPECT_EQ(QelGetNumber(1601), 42);
  EXPECT_EQ(EndOfWork, 1);
  EXPECT_EQ(Variables.Root->Name, "PROG");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(InterpreterRunTest, DisplaySizeOfAnImage) {
  CurrentDir cd(dir_.path());
  struct {
    int32_t w, h;
    int16_t expectedW, expectedH;
  } cases[] = {{-777, -777, 1024, 768}, {0, 500, 800, 600}, {640, 480, 640, 480}};
  for (const auto& c : cases) {
    RequestedWidth = c.w;
    RequestedHeight = c.h;
    const std::string image = Image("PROG", Answer(), std::make_pair(1024, 768));
    ASSERT_TRUE(QelStart("prog.kvx", image.data(), static_cast<int64_t>(image.size())));
    EXPECT_EQ(DisplayWidth, c.expectedW);
    EXPECT_EQ(DisplayHeight, c.expectedH);
    QelStop();
  }
}

TEST_F(InterpreterRunTest, NameWithoutExtensionPrefersTheProgramFile) {
  test::WriteFileBytes(dir_ / "BOTH.KVX", Image("BOTH", Answer(7)));
  test::WriteFileBytes(dir_ / "BOTH.KVL", Image("BOTH", Answer(2)));
  test::WriteFileBytes(dir_ / "LIB.KVL", Image("LIB", Answer(3)));
  const std::string folder = platform::FromUtf8(dir_.path().string()) + "/";
  CurrentDir cd(fs::temp_directory_path());
  ASSERT_TRUE(QelStart(folder + "BOTH", nullptr, 0));
  ASSERT_TRUE(QelLoadProgram());
  QelMainLoop();
  EXPECT_EQ(QelGetNumber(1601), 42);
  EXPECT_EQ(ProgramFolder, folder);
  EXPECT_EQ(fs::current_path(), dir_.path());
  QelStop();
  ASSERT_TRUE(QelStart("LIB", nullptr, 0));
  ASSERT_TRUE(QelLoadProgram());
  EXPECT_EQ(fname::ExtractFileName(Program->CurrentFileName()), "LIB.KVL");
  QelStop();
  ASSERT_TRUE(QelStart("MISSING", nullptr, 0));
  EXPECT_FALSE(QelLoadProgram());
}

TEST_F(InterpreterRunTest, StartLeavesFilesOfTheUserAlone) {
  CurrentDir cd(dir_.path());
  test::WriteFileBytes(dir_ / "ERR.DAT", "user data");
  test::WriteFileBytes(platform::ScratchPath("ERR.DAT"), "left over");
  const std::string image = Image("PROG", Answer());
  ASSERT_TRUE(QelStart("prog.kvx", image.data(), static_cast<int64_t>(image.size())));
  EXPECT_EQ(test::ReadFileBytes(dir_ / "ERR.DAT"), "user data");
  EXPECT_FALSE(fs::exists(platform::ScratchPath("ERR.DAT")));
}

TEST_F(InterpreterRunTest, JumpHeaderAndTheEndOfTheCode) {
  CurrentDir cd(dir_.path());
  // A jump as the very first instruction is the block header; a run off the end of the code
  // is an orderly error.
  CodeBuilder b;
  b.WordOffset(21, 3, 0).WordOffset(0, 0, 0).WordOffset(0, 0, 0);
  b.Num(1).Assign(1601).Jump(7).End();
  b.Num(2).Assign(1602);  // 7, 8: no END follows
  RunImage(Image("PROG", b));
  EXPECT_EQ(QelGetNumber(1601), 1);
  EXPECT_EQ(QelGetNumber(1602), 2);
  EXPECT_EQ(QelGetNumber(1501), 192);
  EXPECT_EQ(EndOfWork, 1);
}

TEST_F(InterpreterRunTest, SteppedLoopCallsTheDebuggerPerStatement) {
  CurrentDir cd(dir_.path());
  static std::vector<int32_t> pcs;
  pcs.clear();
  StepCallback = [](int32_t pc, int32_t depth, int32_t frames, const char*) {
    pcs.push_back(pc);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(frames, 1);
    if (pcs.size() == 2) BreakRequested = 1;
  };
  WorkMode = 1;
  CodeBuilder b;
  b.Header();                                       // 0..2
  b.Num(1).Num(2).Op(60).Assign(1601);              // 3..6
  b.Num(5).Op(48).Assign(1602).End();               // 7..10
  RunImage(Image("PROG", b));
  EXPECT_EQ(QelGetNumber(1601), 3);
  EXPECT_EQ(QelGetNumber(1602), -5);
  // After complete statements only, except the requested break, served after the next
  // handler although its statement is not complete (the literal 5 at index 7).
  EXPECT_EQ(pcs, (std::vector<int32_t>{30, 70, 80, 100}));
  EXPECT_EQ(BreakRequested, 0);
  // Without a callback the stepped loop runs like the main loop.
  QelStop();
  StepCallback = nullptr;
  RunImage(Image("PROG", Answer()));
  EXPECT_EQ(QelGetNumber(1601), 42);
}

int gStopped = 0;

TEST_F(InterpreterRunTest, StopGoesOnAfterAModuleStopThrows) {
  gStopped = 0;
  QelRegisterModule(3, "TPS", [] {
    if (OperandBus.Cells[OperandBus.ArgBase()].Tag == 44) throw std::runtime_error("stop");
  });
  QelRegisterModule(4, "KIMS", [] {
    if (OperandBus.Cells[OperandBus.ArgBase()].Tag == 44) ++gStopped;
  });
  CurrentDir cd(dir_.path());
  const std::string image = Image("PROG", Answer());
  ASSERT_TRUE(QelStart("prog.kvx", image.data(), static_cast<int64_t>(image.size())));
  ModuleTable[3].Running = 1;
  ModuleTable[4].Running = 1;
  QelStop();
  EXPECT_EQ(gStopped, 1);
  EXPECT_EQ(ModuleTable[3].Running, 0);
  EXPECT_EQ(ModuleTable[4].Running, 0);
  EXPECT_EQ(Program, nullptr);
  EXPECT_FALSE(VariablesCreated);
  EXPECT_EQ(EndOfWork, 1);
  QelRegisterModule(3, "", nullptr);
  QelRegisterModule(4, "", nullptr);
}

TEST_F(InterpreterRunTest, BufferRunStopsOnAnErrorAndRestoresTheHooks) {
  ASSERT_TRUE(QelStart("", nullptr, 0));
  CodeBuilder b;
  b.Num(1).Assign(1601).Num(3).Words(93, 5, 1).Num(2).Assign(1602);
  QelRegisterModule(5, "KIGI", [] { ErrorByte = 0; });
  QelRunBuffer(b.Data(), b.Size());
  EXPECT_EQ(QelGetNumber(1601), 1);
  EXPECT_EQ(QelGetNumber(1602), 2);
  // Silent evaluation: an error stays pending and ends the buffer run.
  CodeBuilder failing;
  failing.Num(1).Num(0).Op(63).Assign(1604).Num(2).Assign(1605);
  WorkMode = 2;
  QelRunBuffer(failing.Data(), failing.Size());
  WorkMode = 0;
  EXPECT_EQ(QelGetNumber(1605), 0);
  EXPECT_EQ(ErrorByte, 78);
  EXPECT_TRUE(boxes.empty());
  ErrorByte = 0;
  // A module statement's own error ends a silent run the same way.
  QelRegisterModule(5, "KIGI", [] { ErrorByte = 4; });
  CodeBuilder failingModule;
  failingModule.Num(3).Words(93, 5, 1).Num(2).Assign(1606);
  WorkMode = 2;
  QelRunBuffer(failingModule.Data(), failingModule.Size());
  WorkMode = 0;
  EXPECT_EQ(QelGetNumber(1606), 0);
  EXPECT_EQ(ErrorByte, 4);
  EXPECT_TRUE(boxes.empty());
  ErrorByte = 0;
  EXPECT_EQ(OpcodeEntry(21), &QelOpJump);
  QelRegisterModule(5, "", nullptr);
  // The jump of a buffer counts instructions.
  CodeBuilder loop;
  loop.Num(0).Assign(1603).Op(1603).Num(1).Op(60).Assign(1603);  // 0..5
  loop.Op(1603).Num(3).Op(70).If(12).Address(21, 2);              // 6..10 (11: none)
  QelRunBuffer(loop.Data(), loop.Size());
  EXPECT_EQ(QelGetNumber(1603), 3);
}

}  // namespace
}  // namespace kv
