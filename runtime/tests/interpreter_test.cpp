#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/error_byte.h"
#include "core/file_names.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/scratch_folder.h"
#include "runtime/api/api_exports.h"
#include "runtime/api/program_run.h"
#include "runtime/events/action_manager.h"
#include "runtime/image/kvx.h"
#include "runtime/image/kvx_image_writer.h"
#include "runtime/tests/code_builder.h"
#include "runtime/tests/pumping_console.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/execution_form.h"
#include "runtime/vm/interpreter.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/opcodes_inline.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/statement_end.h"
#include "runtime/vm/variables.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace kv {
namespace {

using test::CodeBuilder;

class InterpreterCurrentDir {
 public:
  explicit InterpreterCurrentDir(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
  ~InterpreterCurrentDir() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

std::string InterpreterImage(const std::string& module, const CodeBuilder& code,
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
  b.Header().Num(6).Num(factor).Op(op::Multiply).Assign(1601).End();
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
    // An earlier run's end stays set until a program is loaded; buffer runs start without one.
    EndOfWork = 0;
    ErrorByte = 0;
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
  InterpreterCurrentDir cd(dir_.path());
  RunImage(InterpreterImage("PROG", Answer()));
  EXPECT_EQ(QelGetNumber(1601), 42);
  EXPECT_EQ(EndOfWork, 1);
  EXPECT_EQ(Variables.Root->Name, "PROG");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(InterpreterRunTest, DisplaySizeOfAnImage) {
  InterpreterCurrentDir cd(dir_.path());
  struct {
    int32_t w, h;
    int16_t expectedW, expectedH;
  } cases[] = {{-777, -777, 1024, 768}, {0, 500, 800, 600}, {640, 480, 640, 480}};
  for (const auto& c : cases) {
    RequestedWidth = c.w;
    RequestedHeight = c.h;
    const std::string image = InterpreterImage("PROG", Answer(), std::make_pair(1024, 768));
    ASSERT_TRUE(QelStart("prog.kvx", image.data(), static_cast<int64_t>(image.size())));
    EXPECT_EQ(DisplayWidth, c.expectedW);
    EXPECT_EQ(DisplayHeight, c.expectedH);
    QelStop();
  }
}

TEST_F(InterpreterRunTest, NameWithoutExtensionPrefersTheProgramFile) {
  test::WriteFileBytes(dir_ / "BOTH.KVX", InterpreterImage("BOTH", Answer(7)));
  test::WriteFileBytes(dir_ / "BOTH.KVL", InterpreterImage("BOTH", Answer(2)));
  test::WriteFileBytes(dir_ / "LIB.KVL", InterpreterImage("LIB", Answer(3)));
  const std::string folder = platform::FromUtf8(dir_.path().string()) + "/";
  InterpreterCurrentDir cd(fs::temp_directory_path());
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
  InterpreterCurrentDir cd(dir_.path());
  test::WriteFileBytes(dir_ / "ERR.DAT", "user data");
  test::WriteFileBytes(platform::ScratchPath("ERR.DAT"), "left over");
  const std::string image = InterpreterImage("PROG", Answer());
  ASSERT_TRUE(QelStart("prog.kvx", image.data(), static_cast<int64_t>(image.size())));
  EXPECT_EQ(test::ReadFileBytes(dir_ / "ERR.DAT"), "user data");
  EXPECT_FALSE(fs::exists(platform::ScratchPath("ERR.DAT")));
}

TEST_F(InterpreterRunTest, JumpHeaderAndTheEndOfTheCode) {
  InterpreterCurrentDir cd(dir_.path());
  // A jump as the very first instruction is the block header; a run off the end of the code
  // is an orderly error.
  CodeBuilder b;
  b.WordOffset(21, 3, 0).WordOffset(0, 0, 0).WordOffset(0, 0, 0);
  b.Num(1).Assign(1601).Jump(7).End();
  b.Num(2).Assign(1602);  // 7, 8: no END follows
  RunImage(InterpreterImage("PROG", b));
  EXPECT_EQ(QelGetNumber(1601), 1);
  EXPECT_EQ(QelGetNumber(1602), 2);
  EXPECT_EQ(QelGetNumber(1501), 192);
  EXPECT_EQ(EndOfWork, 1);
}

TEST_F(InterpreterRunTest, SteppedLoopCallsTheDebuggerPerStatement) {
  InterpreterCurrentDir cd(dir_.path());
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
  b.Num(1).Num(2).Op(op::Add).Assign(1601);              // 3..6
  b.Num(5).Op(op::Negate).Assign(1602).End();               // 7..10
  RunImage(InterpreterImage("PROG", b));
  EXPECT_EQ(QelGetNumber(1601), 3);
  EXPECT_EQ(QelGetNumber(1602), -5);
  // After complete statements only, except the requested break, served after the next
  // handler although its statement is not complete (the literal 5 at index 7).
  EXPECT_EQ(pcs, (std::vector<int32_t>{30, 70, 80, 100}));
  EXPECT_EQ(BreakRequested, 0);
  // Without a callback the stepped loop runs like the main loop.
  QelStop();
  StepCallback = nullptr;
  RunImage(InterpreterImage("PROG", Answer()));
  EXPECT_EQ(QelGetNumber(1601), 42);
}

// The loop runs the commonest instructions in place through its handlers' own common cases:
// a run through the loop and a stepped run, which runs every instruction's handler, give the
// same results and errors, for the operands the handlers treat apart too.
TEST_F(InterpreterRunTest, InstructionsRunInPlaceKeepTheirHandlersResultsAndErrors) {
  InterpreterCurrentDir cd(dir_.path());
  struct Case {
    const char* name;
    CodeBuilder code;  // after the header; leaves its result in 1601
    double expected;
    int error;
  };
  auto body = [] {
    CodeBuilder b;
    b.Header();
    return b;
  };
  using namespace op;
  std::vector<Case> cases;
  cases.push_back({"a string in a sum counts as 0", body().Str("AB").Num(2).Op(Add).Assign(1601).End(), 2, 0});
  cases.push_back({"a string in a product", body().Num(3).Str("AB").Op(Multiply).Assign(1601).End(), 0, 0});
  cases.push_back({"a string compared with a number", body().Num(1).Str("AB").Op(GreaterEqual).Assign(1601).End(), 1, 0});
  cases.push_back({"a string assigned to a number", body().Num(4).Assign(1601).Str("AB").Assign(1601).End(), 0, 0});
  cases.push_back({"division by zero", body().Num(7).Num(0).Op(Divide).Assign(1601).End(), 0, 78});
  cases.push_back({"overflow", body().Num(1e308).Num(10).Op(Multiply).Assign(1601).End(), UndefinedValue, 28});
  cases.push_back({"a comparison short of an operand", body().Num(1).Op(LessEqual).Assign(1601).End(), 0, 54});
  // The string is freed (the leak check of the sanitized build sees it otherwise).
  cases.push_back({"a sum short of an operand", body().Str("AB").Op(Add).Assign(1601).End(), 0, 54});
  {
    // IF on a string takes it as 0 and jumps; on 1 it goes on.
    CodeBuilder b = body();
    b.Str("X").If(8).Num(1).Assign(1601).End();  // 3..7 (the string is one cell)
    b.Num(1).If(13).Num(5).Assign(1601).End();   // 8..12
    b.Num(6).Assign(1601).End();                 // 13..
    cases.push_back({"IF on a string", b, 5, 0});
  }
  {
    // A NaN is not below 0.1: IF goes on.
    CodeBuilder b = body();
    b.Str("nan").Op(Num).If(9).Num(1).Assign(1601).End();  // 3..8
    b.Num(2).Assign(1601).End();                           // 9..
    cases.push_back({"IF on a NaN", b, 1, 0});
  }
  {
    // NaN compares unequal, and no order holds for it.
    CodeBuilder b = body();
    b.Str("nan").Op(Num).Assign(1602);
    b.Op(1602).Op(1602).Op(NotEqual).Op(1602).Num(1).Op(Less).Op(1602).Num(1).Op(GreaterEqual);
    b.Op(Add).Op(1602).Op(1602).Op(Equal).Op(Add).Num(10).Op(Multiply).Op(Add).Assign(1601).End();
    cases.push_back({"comparisons of a NaN", b, 1, 0});
  }
  {
    // V variables and globals are written and read back in place.
    CodeBuilder b = body();
    b.Num(2).Assign(2003).Num(5).Assign(1520).Op(2003).Op(1520).Op(Multiply).Op(2009).Op(Add);
    b.Assign(1601).End();
    cases.push_back({"V and global numbers", b, 10, 0});
  }
  {
    // Declared numbers: a REAL at 0 and an INTEGER at 8 of the data block.
    CodeBuilder b;
    b.Header(16).Num(2.5).WordOffset(Assign, tag::TypedVariable, 0).Num(7).WordOffset(Assign, tag::IntegerByRef, 8);
    b.WordOffset(tag::TypedVariable, elem::Double, 0).WordOffset(tag::TypedVariable, elem::Int32, 8);
    b.Op(Multiply).Assign(1601).End();
    cases.push_back({"declared REAL and INTEGER", b, 17.5, 0});
  }
  // A fixed array of 3 REAL at 0 (descriptor 0): element 2 is written, then element `index`
  // read back into 1601.
  auto element = [](double index) {
    CodeBuilder b;
    b.Header(24, 1, 0);
    b.Num(2).Num(0).Num(4.5).WordOffset(Assign, tag::ArrayElement, 0);
    b.Num(index).WordOffset(tag::ArrayElement, 0, 0).Assign(1601).End();
    b.cells[1].SetOffset(b.Here());
    b.Words(elem::Double, 0);
    b.cells.back().SetOffset(3);
    return b;
  };
  cases.push_back({"an array element", element(2.2), 4.5, 0});
  cases.push_back({"an element past the end", element(4), 0, 116});
  cases.push_back({"element 0", element(0), 0, 116});
  for (const Case& c : cases) {
    for (const int32_t mode : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (mode ? ", stepped" : ", in the loop"));
      WorkMode = mode;
      RunImage(InterpreterImage("PROG", c.code));
      EXPECT_EQ(QelGetNumber(1601), c.expected);
      EXPECT_EQ(QelGetNumber(1501), c.error);
      EXPECT_EQ(OperandBus.BusTop, 0);
      QelStop();
    }
  }
}

// The error reports of the runs while it lives, each with the statement it names; every
// report is answered Ignore.
struct Report {
  std::string text;
  int32_t pc;
  bool operator==(const Report&) const = default;
};
class ReportsKept {
 public:
  ReportsKept() : saved_(SetErrorDialog([](const std::string& text, const std::vector<std::string>&, int) {
                    reports.push_back({text, StatementPc});
                    return 1;
                  })) {
    reports.clear();
  }
  ~ReportsKept() { SetErrorDialog(saved_); }
  static inline std::vector<Report> reports;

 private:
  TErrorDialog saved_;
};

// Code held in memory runs from a decoded form in which one entry may stand for a whole
// sequence of cells: whatever a sequence meets half-way (a fault, a string, a full bus, a
// jump into its middle), the run and its reports (text and statement) stay those of a
// stepped run, which runs every cell through its handler.
TEST_F(InterpreterRunTest, DecodedSequencesRunAsTheirCells) {
  InterpreterCurrentDir cd(dir_.path());
  ReportsKept kept;
  std::vector<Report>& reports = ReportsKept::reports;
  using namespace op;
  struct Case {
    const char* name;
    CodeBuilder code;
    double expected;  // 1601
    size_t reports;
  };
  std::vector<Case> cases;
  {
    // The second pass jumps to the second cell of «10 2 + =1601» with 100 on the bus.
    CodeBuilder b;
    b.Header().Num(10).Num(2).Op(Add).Assign(1601);              // 3..6
    b.Op(1602).Num(1).Op(Add).Assign(1602);                      // 7..10
    b.Op(1602).Num(2).Op(GreaterEqual).If(16).End();             // 11..15
    b.Num(100).Jump(4);                                          // 16..17
    cases.push_back({"a jump into a sequence", b, 102, 0});
  }
  {
    CodeBuilder b;
    b.Header().Num(1).Assign(1602);                               // 3..4
    b.Op(1602).Num(0).Op(Divide).Assign(1601);                    // 5..8: faults at its operator
    b.Num(4).Op(1602).Num(0).Op(Divide).Op(Add).Assign(1601);     // 9..14
    b.Str("A").Num(1).Op(Add).Assign(1603);                       // a string below «1 +»
    b.Op(1603).Op(1602).Op(Less).If(300'000'000).End();           // a jump out of the code
    cases.push_back({"faults inside sequences", b, 4, 3});
  }
  {
    CodeBuilder b;
    b.Header();
    for (int k = 0; k < BusCells - 2; ++k) b.Num(1);
    b.Num(1).Num(2).Op(Add).Assign(1601).Num(5).Assign(1602).End();  // the bus fills at «2»
    cases.push_back({"a bus that fills within a sequence", b, 0, 0});
  }
  {
    // A REAL at 0 and an INTEGER at 8: 1601 = 2.5 * (7 + 6 + ... + 1).
    CodeBuilder b;
    b.Header(16).Num(2.5).WordOffset(Assign, tag::TypedVariable, 0);              // 3..4
    b.Num(7).WordOffset(Assign, tag::IntegerByRef, 8).Num(0).Assign(1601);       // 5..8
    b.WordOffset(tag::TypedVariable, elem::Int32, 8).Num(0).Op(Greater).If(24);   // 9..12
    b.Op(1601).WordOffset(tag::TypedVariable, elem::Double, 0).WordOffset(tag::TypedVariable, elem::Int32, 8);
    b.Op(Multiply).Op(Add).Assign(1601);                                         // 13..18
    b.WordOffset(tag::TypedVariable, elem::Int32, 8).Num(1).Op(Subtract);
    b.WordOffset(Assign, tag::IntegerByRef, 8).Jump(9).End();                    // 19..24
    cases.push_back({"declared numbers in a loop", b, 70, 0});
  }
  {
    // Record fields by their offsets on the bus: a REAL at 0 and an INTEGER at 8; a field
    // past the data block is reported, a text field read as it stands.
    CodeBuilder b;
    b.Header(16).Num(2.5).WordOffset(Assign, tag::TypedVariable, 0).Num(3).WordOffset(Assign, tag::IntegerByRef, 8);
    b.Num(0).Words(tag::TypedAtOffset, 2).Num(8).Words(tag::TypedAtOffset, 1).Op(Multiply).Assign(1601);
    b.Num(64).Words(tag::TypedAtOffset, 2).Assign(1602);
    b.Num(8).Words(tag::TypedAtOffset, 0).Assign(1603).End();
    cases.push_back({"record fields", b, 7.5, 2});
  }
  {
    // Whole statements in a loop of 12 passes: the second faults in one pass, the third in
    // every pass (and then keeps to its cells).
    CodeBuilder b;
    b.Header().Num(0).Assign(1602).Num(0).Assign(1601).Num(0).Assign(1603);
    const int32_t loop = b.Here();
    b.Op(1602).Num(1).Op(Add).Assign(1602);
    b.Num(1).Op(1602).Num(5).Op(Subtract).Op(Divide).Num(2).Op(Multiply).Op(1601).Op(Add).Assign(1601);
    b.Op(1603).Num(1).Op(1602).Op(1602).Op(Subtract).Op(Divide).Op(Add).Assign(1603);
    const int32_t test = b.Here();
    b.Op(1602).Num(12).Op(Less).If(test + 5).Jump(loop).End();
    double sum = 0;
    for (int c = 1; c <= 12; ++c) sum = (c == 5 ? 0 : 1.0 / (c - 5) * 2) + sum;
    cases.push_back({"statements faulting half-way", b, sum, 13});
  }
  {
    // A string grown by a literal five times (the first time before the variable has a
    // place), its length summed after each pass: 2 + 4 + ... + 10.
    CodeBuilder b;
    b.Header().Num(0).Assign(1602).Num(0).Assign(1601);
    const int32_t loop = b.Here();
    b.Op(1101).Str("ab").Op(Concat).Assign(1101);
    b.Op(1601).Op(1101).Op(Len).Op(Add).Assign(1601);
    b.Op(1602).Num(1).Op(Add).Assign(1602);
    const int32_t test = b.Here();
    b.Op(1602).Num(5).Op(Less).If(test + 5).Jump(loop).End();
    cases.push_back({"a string grown in a loop", b, 30, 0});
  }
  {
    // Statements on the elements of a fixed array of 3 REAL at 0: an element written and read
    // back, one past the end written and read (both reported); a number of the frame never
    // assigned reads as 0.
    CodeBuilder b;
    b.Header(24, 1, 0);
    b.Num(2).Num(0).Num(4.5).Num(2).Op(Multiply).WordOffset(Assign, tag::ArrayElement, 0);
    b.Num(4).Num(0).Num(1).Num(1).Op(Add).WordOffset(Assign, tag::ArrayElement, 0);
    b.Num(2).WordOffset(tag::ArrayElement, 0, 0).Num(1).Op(Add).Num(3).WordOffset(tag::ArrayElement, 0, 0);
    b.Op(Add).Assign(1601);
    b.Num(7).WordOffset(tag::ArrayElement, 0, 0).Num(1).Op(Add).Assign(1602);
    b.Op(1610).Num(1).Op(Add).Num(2).Op(Multiply).Assign(1603).End();
    b.cells[1].SetOffset(b.Here());
    b.Words(elem::Double, 0);
    b.cells.back().SetOffset(3);
    cases.push_back({"statements on array elements", b, 10, 2});
  }
  {
    // A statement first reached in the fourth of six passes, made after the loop's statements
    // have run one after the other: 1601 = 6 + 3 * 10.
    CodeBuilder b;
    b.Header().Num(0).Assign(1602).Num(0).Assign(1601).Num(0).Assign(1603).Num(0).Assign(1604);
    const int32_t loop = b.Here();
    b.Op(1602).Num(1).Op(Add).Assign(1602);
    b.Op(1601).Num(1).Op(Add).Assign(1601);
    const int32_t late = b.Here();
    b.Op(1602).Num(3).Op(Greater).If(late + 8);
    b.Op(1601).Num(10).Op(Add).Assign(1601);
    const int32_t test = b.Here();
    b.Op(1602).Num(6).Op(Less).If(test + 5).Jump(loop).End();
    cases.push_back({"a statement made while the others run", b, 36, 0});
  }
  {
    // FOR loops as the translator lays them out («=II», its test and IF, the body, the step
    // «II 1 +» and its JUMP to «=II»), whose step and test run as one statement: the bound
    // «10 / 1603» faults in the test after the second pass (1603 = 0), where the loop ends.
    CodeBuilder b;
    b.Header().Num(0).Assign(1601).Num(2).Assign(1603).Num(1);
    const int32_t store = b.Here();
    b.Assign(1602);
    const int32_t test = b.Here();
    b.Op(1602).Num(10).Op(1603).Op(Divide).Op(LessEqual).If(test + 20);             // +0..5
    b.Op(1601).Op(1602).Op(Add).Assign(1601);                                      // +6..9
    b.Op(1602).Num(2).Op(NotEqual).Num(2).Op(Multiply).Assign(1603);               // +10..15
    b.Op(1602).Num(1).Op(Add).Jump(store).End();                                   // +16..19, 20
    cases.push_back({"a FOR whose test faults", b, 3, 1});
  }
  {
    // The step «II 1 1604 / +» faults in the third pass (1604 = 0 while the count 1605 is 3)
    // and leaves II as it was: 1601 = 1 + 2 + 3 + 3 + 4 + 5.
    CodeBuilder b;
    b.Header().Num(0).Assign(1601).Num(0).Assign(1605).Num(1);
    const int32_t store = b.Here();
    b.Assign(1602);
    const int32_t test = b.Here();
    b.Op(1602).Num(5).Op(LessEqual).If(test + 22);                                  // +0..3
    b.Op(1605).Num(1).Op(Add).Assign(1605);                                        // +4..7
    b.Op(1605).Num(3).Op(NotEqual).Assign(1604);                                   // +8..11
    b.Op(1601).Op(1602).Op(Add).Assign(1601);                                      // +12..15
    b.Op(1602).Num(1).Op(1604).Op(Divide).Op(Add).Jump(store).End();               // +16..21, 22
    cases.push_back({"a FOR whose step faults", b, 18, 1});
  }
  {
    // A FOR over a global number counting down from 5 to 1, its bound raised in the body
    // in the pass at 4 (to 3, which ends it after the pass at 3): 1601 = 543.
    CodeBuilder b;
    b.Header().Num(0).Assign(1601).Num(1).Assign(1603).Num(5);
    const int32_t store = b.Here();
    b.Assign(1502);
    const int32_t test = b.Here();
    b.Op(1502).Op(1603).Op(GreaterEqual).If(test + 22);                             // +0..3
    b.Op(1601).Num(10).Op(Multiply).Op(1502).Op(Add).Assign(1601);                 // +4..9
    b.Op(1603).Op(1502).Num(4).Op(Equal).Num(2).Op(Multiply).Op(Add).Assign(1603); // +10..17
    b.Op(1502).Num(-1).Op(Add).Jump(store).End();                                  // +18..21, 22
    cases.push_back({"a FOR over a global number counting down", b, 543, 0});
  }
  {
    // Four statements in a row run as one. A fault in the third (1601 / 1604, once 1604 is
    // 0) neither repeats the two before it nor loses them; the loop's jump to the second runs
    // the second, third and fourth alone: 1601 = 1, 1602 = 40.
    CodeBuilder b;
    b.Header().Num(0).Assign(1601).Num(0).Assign(1602).Num(1).Assign(1604);
    b.Op(1601).Num(1).Op(Add).Assign(1601);
    const int32_t second = b.Here();
    b.Op(1602).Num(10).Op(Add).Assign(1602);
    b.Op(1601).Op(1604).Op(Divide).Assign(1603);
    b.Op(1604).Num(1).Op(Subtract).Assign(1604);
    const int32_t test = b.Here();
    b.Op(1602).Num(40).Op(Less).If(test + 5).Jump(second).End();
    cases.push_back({"a jump into statements in a row", b, 1, 1});
  }
  {
    // Statements in a row in a loop of 4 passes: the second faults in the second pass (10 /
    // (1601 - 2)); the first runs once a pass: 1601 = 4, 1602 = -10 + 10 + 5.
    CodeBuilder b;
    b.Header().Num(0).Assign(1601).Num(0).Assign(1602);
    const int32_t loop = b.Here();
    b.Op(1601).Num(1).Op(Add).Assign(1601);
    b.Op(1602).Num(10).Op(1601).Num(2).Op(Subtract).Op(Divide).Op(Add).Assign(1602);
    b.Op(1601).Assign(1603);
    const int32_t test = b.Here();
    b.Op(1601).Num(4).Op(Less).If(test + 5).Jump(loop).End();
    cases.push_back({"a fault in statements in a row", b, 4, 1});
  }
  {
    // A statement word alone on the bus is taken as its number.
    CodeBuilder b;
    b.Header().Op(150, 4).Assign(1601).Op(150, 2).Num(1).Op(Add).Assign(1602).End();
    cases.push_back({"statement words", b, 4, 0});
  }
  for (const Case& c : cases) {
    std::vector<Report> stepped;
    double steppedValue = 0, steppedSecond = 0;
    for (const int32_t mode : {1, 0}) {
      SCOPED_TRACE(std::string(c.name) + (mode ? ", stepped" : ", in the loop"));
      reports.clear();
      WorkMode = mode;
      RunImage(InterpreterImage("PROG", c.code));
      if (mode == 1) {
        stepped = reports;
        steppedValue = QelGetNumber(1601);
        steppedSecond = QelGetNumber(1602);
      } else {
        EXPECT_EQ(reports, stepped);
        EXPECT_EQ(QelGetNumber(1601), steppedValue);
        EXPECT_EQ(QelGetNumber(1602), steppedSecond);
      }
      if (c.reports) {
        EXPECT_EQ(reports.size(), c.reports);
      }
      EXPECT_EQ(QelGetNumber(1601), c.expected);
      EXPECT_EQ(OperandBus.BusTop, 0);
      QelStop();
    }
  }
}

// The decoded form goes with the code it was made from: another program in the same place
// runs as written.
TEST_F(InterpreterRunTest, AnotherProgramInTheSamePlaceRunsAsWritten) {
  InterpreterCurrentDir cd(dir_.path());
  std::string image = InterpreterImage("PROG", Answer(7));
  RunImage(image);
  EXPECT_EQ(QelGetNumber(1601), 42);
  QelStop();
  const std::string other = InterpreterImage("PROG", Answer(8));
  ASSERT_EQ(other.size(), image.size());
  std::copy(other.begin(), other.end(), image.begin());
  RunImage(image);
  EXPECT_EQ(QelGetNumber(1601), 48);
}

// A program read from its file in pages: the loop reads instructions in place page by page,
// cells lying across two pages included, and jumps back across pages. A file no larger than
// the pages kept is held whole and runs the same.
TEST_F(InterpreterRunTest, ProgramFromAFileRunsAcrossItsPages) {
  InterpreterCurrentDir cd(dir_.path());
  for (const int adds : {2000, 100}) {
    SCOPED_TRACE(adds);
    const bool paged = adds == 2000;
    CodeBuilder b;
    b.Header().Num(0).Assign(1601).Num(0).Assign(1602);  // 0..6
    const int32_t loop = b.Here();
    for (int k = 0; k < adds; ++k) b.Op(1601).Num(1).Op(op::Add).Assign(1601);  // 40 bytes each
    b.Op(1602).Num(1).Op(op::Add).Assign(1602);
    b.Op(1602).Num(3).Op(op::Less).If(b.Here() + 2).Jump(loop).End();
    if (paged) {
      ASSERT_GT(b.Size() * 10, TKVX::PagesInMemory * TKVX::PageSize);
    }
    test::WriteFileBytes(dir_ / "PAGED.KVX", InterpreterImage("PAGED", b));
    ASSERT_TRUE(QelStart("PAGED.KVX", nullptr, 0));
    ASSERT_TRUE(QelLoadProgram());
    EXPECT_EQ(Program->CodeStore->Direct == nullptr, paged);
    QelMainLoop();
    EXPECT_EQ(QelGetNumber(1601), 3 * adds);
    EXPECT_EQ(QelGetNumber(1602), 3);
    EXPECT_EQ(QelGetNumber(1501), 0);
    QelStop();
  }
}

// A loop over more pages than the file's store keeps: every pass loads its pages again, but
// after the first pass none of them is decoded again; the passes add as many as before.
TEST_F(InterpreterRunTest, ALoopOverMorePagesThanKeptDecodesThemOnce) {
  InterpreterCurrentDir cd(dir_.path());
  constexpr int kAdds = 3300;  // 40 bytes each: about eight pages
  uint64_t made[2] = {0, 0};
  for (const int passes : {2, 6}) {
    SCOPED_TRACE(passes);
    CodeBuilder b;
    b.Header().Num(0).Assign(1601).Num(0).Assign(1602);
    const int32_t loop = b.Here();
    for (int k = 0; k < kAdds; ++k) b.Op(1601).Num(1).Op(op::Add).Assign(1601);
    b.Op(1602).Num(1).Op(op::Add).Assign(1602);
    b.Op(1602).Num(passes).Op(op::Less).If(b.Here() + 2).Jump(loop).End();
    const int64_t pages = int64_t{b.Size()} * 10 / TKVX::PageSize + 1;
    ASSERT_GE(pages, 2 * TKVX::PagesInMemory);
    test::WriteFileBytes(dir_ / "WIDE.KVX", InterpreterImage("WIDE", b));
    ASSERT_TRUE(QelStart("WIDE.KVX", nullptr, 0));
    ASSERT_TRUE(QelLoadProgram());
    ASSERT_EQ(Program->CodeStore->Direct, nullptr);
    QelMainLoop();
    EXPECT_EQ(QelGetNumber(1601), passes * kAdds);
    EXPECT_EQ(QelGetNumber(1501), 0);
    made[passes == 6] = QelPageFormsMade(*Program->CodeStore);
    EXPECT_GE(made[passes == 6], static_cast<uint64_t>(pages) - 1);
    EXPECT_LE(made[passes == 6], static_cast<uint64_t>(pages) + 1);
    QelStop();
  }
  EXPECT_EQ(made[0], made[1]);
}

// Where a handler rewrites the constant of the paged test below in the program's file.
struct TRewrite {
  std::string File;
  int64_t At = -1;  // the constant's bytes in the file
  int Runs = 0;
} gRewrite;

// A page let go and read again runs the bytes read then: the program's file changes under
// the run (the constant of its first page) while the loop is in later pages, and the passes
// after that add the new constant. A decoded form kept from the first reading of the page
// would add the old one again. Plain and stepped runs must agree.
TEST_F(InterpreterRunTest, APageReadAgainRunsItsNewBytes) {
  InterpreterCurrentDir cd(dir_.path());
  using namespace op;
  CodeBuilder b;
  b.Header().Num(0).Assign(1601).Num(0).Assign(1602).Num(0).Assign(1603);
  const int32_t loop = b.Here();
  b.Op(1601);
  const int32_t constant = b.Here();
  b.Num(5).Op(Add).Assign(1601);
  // More than the pages kept: by its end the first page has been let go.
  for (int k = 0; k < 2000; ++k) b.Op(1602).Num(1).Op(Add).Assign(1602);
  b.Op(Messages);
  b.Op(1603).Num(1).Op(Add).Assign(1603);
  const int32_t test = b.Here();
  b.Op(1603).Num(3).Op(Less).If(0).Jump(loop);
  b.PatchAddress(test + 3, b.Here());
  b.End();
  ASSERT_GT(int64_t{b.Size()} * 10, int64_t{TKVX::PagesInMemory} * TKVX::PageSize + int64_t{constant} * 10);
  for (const int32_t mode : {0, 1}) {
    SCOPED_TRACE(mode ? "stepped" : "in the loop");
    test::WriteFileBytes(dir_ / "REWRITE.KVX", InterpreterImage("REWRITE", b));
    ASSERT_TRUE(QelStart("REWRITE.KVX", nullptr, 0));
    ASSERT_TRUE(QelLoadProgram());
    ASSERT_EQ(Program->CodeStore->Direct, nullptr);
    gRewrite = TRewrite{(dir_ / "REWRITE.KVX").string(), Program->CodeBase + int64_t{constant} * 10 + 2, 0};
    QelRegisterOpcode(Messages, [] {
      if (gRewrite.Runs++ == 0) {
        std::fstream f(gRewrite.File, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(gRewrite.At);
        const double now = 1000;
        f.write(reinterpret_cast<const char*>(&now), sizeof now);
      }
    });
    WorkMode = mode;
    QelMainLoop();
    EXPECT_EQ(gRewrite.Runs, 3);
    EXPECT_EQ(QelGetNumber(1601), 5 + 1000 + 1000);
    EXPECT_EQ(QelGetNumber(1602), 3 * 2000);
    EXPECT_EQ(QelGetNumber(1501), 0);
    QelStop();
    WorkMode = 0;
  }
}

int gClaimed = 0;

// A module may claim any code: the loop must run the claimed handler, not its own copy.
TEST_F(InterpreterRunTest, ACodeClaimedByAModuleRunsItsHandler) {
  InterpreterCurrentDir cd(dir_.path());
  CodeBuilder b;
  b.Header().Num(1).Num(2).Op(op::CodeHeader).Assign(1601).End();
  for (int code : {99, 60, 61, 62, 63, 70, 72, 92, 22}) {
    SCOPED_TRACE(code);
    b.cells[5].Tag = static_cast<int16_t>(code == 99 || code == 92 ? 61 : code);
    const std::string image = InterpreterImage("PROG", b);
    ASSERT_TRUE(QelStart("prog.kvx", image.data(), static_cast<int64_t>(image.size())));
    ASSERT_TRUE(QelLoadProgram());
    gClaimed = 0;
    QelRegisterOpcode(code, [] {
      ++gClaimed;
      QelClearBus();
    });
    QelMainLoop();
    EXPECT_GE(gClaimed, 1);
    EXPECT_EQ(QelGetNumber(1601), 0);  // the claimed handler left nothing to assign
    QelStop();
  }
}

int gWordPushes = 0;

// A separator word is pushed in place only while its handler is the plain push: a handler
// given to it during the run takes over at the next pass of a loop.
TEST_F(InterpreterRunTest, AWordPushedInPlaceFollowsItsHandler) {
  InterpreterCurrentDir cd(dir_.path());
  using namespace op;
  CodeBuilder b;
  b.Header();
  const int32_t loop = b.Here();
  b.Op(WordEqual, 3).Op(Messages);  // Messages: counts the passes and gives the word a handler
  b.Op(1602).Num(1).Op(Add).Assign(1602);
  const int32_t test = b.Here();
  b.Op(1602).Num(3).Op(Less).If(0).Jump(loop);
  const int32_t end = b.Here();
  std::memcpy(b.cells[static_cast<size_t>(test) + 3].Payload, &end, sizeof end);
  b.End();
  const std::string image = InterpreterImage("PROG", b);
  ASSERT_TRUE(QelStart("prog.kvx", image.data(), static_cast<int64_t>(image.size())));
  ASSERT_TRUE(QelLoadProgram());
  gWordPushes = 0;
  QelRegisterOpcode(Messages, [] {
    EXPECT_EQ(OperandBus.BusTop, 1);
    EXPECT_EQ(OperandBus.Cells[1].Tag, WordEqual);
    EXPECT_EQ(OperandBus.Cells[1].Number(), 3);
    QelClearBus();
    QelRegisterOpcode(WordEqual, [] {
      ++gWordPushes;
      QelOpPushUnchanged();
    });
  });
  QelMainLoop();
  EXPECT_EQ(QelGetNumber(1602), 3);
  EXPECT_EQ(gWordPushes, 2) << "the second and third passes";
  EXPECT_EQ(QelGetNumber(1501), 0);
  QelStop();
}

// A test module: word 150 gives a + b (error 5 for a negative a), word 151 notes its operands
// and gives nothing. Its plan does the same in place, except for a = 13, which it leaves to the
// dispatcher.
struct TPlannedModule {
  std::vector<std::vector<double>> noted;
  int planned = 0;
} gPlanned;

void PlannedModuleDispatch() {
  TOperandBus& bus = OperandBus;
  const int word = bus.ArgBase();
  std::vector<double> args;
  for (int i = word + 1; i <= bus.ArgEnd(); ++i) args.push_back(bus.Cells[i].Number());
  bus.SetArgEnd(word);
  if (bus.Cells[word].Tag == 151) {
    gPlanned.noted.push_back(args);
  } else if (args.size() != 2 || args[0] < 0) {
    ErrorByte = 5;
  } else {
    bus.Cells[word] = MakeCell(tag::Number, args[0] + args[1]);
    bus.Cells[word + 1].Tag = 0;
    bus.SetArgEnd(word + 1);
  }
}

bool PlannedModuleRun(const TModulePlan& plan, const TOperandCell* cells, const double* frame, TOperandCell& result) {
  std::vector<double> args;
  for (int i = 1; i < plan.Data[0]; ++i) args.push_back(PlannedNumber(cells, frame, plan.Data[i]));
  if (cells[0].Tag == 151) {
    gPlanned.noted.push_back(args);
    result.Tag = 0;
  } else if (args.size() != 2 || args[0] < 0 || args[0] == 13) {
    return false;
  } else {
    result = MakeCell(tag::Number, args[0] + args[1]);
  }
  ++gPlanned.planned;
  return true;
}

// The test module's plan of a statement of up to three operands after its word.
void PlanOperands(const TOperandCell* cells, int count, TModulePlan& plan) {
  if (count > 4) return;
  plan.Data[0] = count;
  for (int k = 1; k < count; ++k) plan.Data[k] = PlanNumberAt(cells, k);
  plan.Run = PlannedModuleRun;
}

// A module statement of words, literals and number variables runs in one entry of the decoded
// form, its module's plan in place of the dispatcher where the plan takes it: the values,
// what the module saw, the errors and their statements stay those of a stepped run.
TEST_F(InterpreterRunTest, PlannedModuleStatementsRunAsTheirCells) {
  InterpreterCurrentDir cd(dir_.path());
  constexpr int kModule = 7;
  QelRegisterModule(kModule, "PLANNED", PlannedModuleDispatch);
  QelRegisterModulePlanner(kModule, [](const TOperandCell* cells, int count, TModulePlan& plan) {
    if (count > 0 && (cells[0].Tag == 150 || cells[0].Tag == 151)) PlanOperands(cells, count, plan);
  });
  ReportsKept kept;
  std::vector<Report>& reports = ReportsKept::reports;
  using namespace op;
  auto call = [](CodeBuilder& b, int count, bool alone) {
    b.Words(ModuleCall, kModule, static_cast<int16_t>(count));
    b.cells.back().SetWord(2, alone ? ModuleCallAlone : 0);
  };
  // 1603 runs from -2 to 17: 1601 sums 150(1603, 1) over the passes (the negative ones fail,
  // and the sum then lacks its operand; 13 goes to the dispatcher); 151 notes 1602 and the
  // separator 85 with a value below it, which the statement on its own drops.
  CodeBuilder b;
  b.Header().Num(-3).Assign(1603).Num(0).Assign(1602);
  const int32_t loop = b.Here();
  b.Op(1603).Num(1).Op(Add).Assign(1603);
  b.Op(1601).Op(150).Op(1603).Num(1);
  call(b, 3, false);
  b.Op(Add).Assign(1601);
  b.Num(5).Op(151).Op(1602).Op(WordEqual, 2);
  call(b, 3, true);
  b.Op(1602).Num(1).Op(Add).Assign(1602);
  const int32_t test = b.Here();
  b.Op(1602).Num(20).Op(Less).If(0).Jump(loop);
  b.PatchAddress(test + 3, b.Here());
  // A bus too full for the statement's call.
  for (int k = 0; k < BusCells - 4; ++k) b.Num(1);
  b.Op(150).Num(2).Num(3);
  call(b, 3, false);
  b.Assign(1604).End();
  std::vector<Report> stepped;
  std::vector<std::vector<double>> steppedNoted;
  double steppedSum = 0;
  for (const int32_t mode : {1, 0}) {
    SCOPED_TRACE(mode ? "stepped" : "in the loop");
    reports.clear();
    gPlanned = {};
    WorkMode = mode;
    RunImage(InterpreterImage("PROG", b));
    if (mode == 1) {
      stepped = reports;
      steppedNoted = gPlanned.noted;
      steppedSum = QelGetNumber(1601);
      EXPECT_EQ(gPlanned.planned, 0);
    } else {
      EXPECT_EQ(reports, stepped);
      EXPECT_EQ(gPlanned.noted, steppedNoted);
      EXPECT_EQ(QelGetNumber(1601), steppedSum);
      EXPECT_EQ(gPlanned.planned, 20 + 18 - 1);
    }
    // Two failing passes with the sum short of its operand, the call the full bus refuses and
    // the assignment short of its value.
    EXPECT_EQ(reports.size(), 2u * 2 + 2);
    EXPECT_EQ(gPlanned.noted.size(), 20u);
    EXPECT_EQ(QelGetNumber(1601), 18 * 19 / 2);
    EXPECT_EQ(OperandBus.BusTop, 0);
    QelStop();
  }
  QelRegisterModule(kModule, "", nullptr);
}

// A planned statement whose plan only reads (word 152, as 150) is an operand of a statement of
// numbers run whole, in a sum, a test and an assignment; one whose plan gives a value and may
// change things (150), first in its statement, leaves the value to the assignment after it.
// Values, module calls and reports stay those of a stepped run, the failing passes included.
TEST_F(InterpreterRunTest, PlannedModuleValuesRunInsideWholeStatements) {
  InterpreterCurrentDir cd(dir_.path());
  constexpr int kModule = 7;
  QelRegisterModule(kModule, "PLANNED", PlannedModuleDispatch);
  QelRegisterModulePlanner(kModule, [](const TOperandCell* cells, int count, TModulePlan& plan) {
    if (count == 0 || (cells[0].Tag != 150 && cells[0].Tag != 152)) return;
    PlanOperands(cells, count, plan);
    plan.Reads = cells[0].Tag == 152;
  });
  ReportsKept kept;
  std::vector<Report>& reports = ReportsKept::reports;
  using namespace op;
  auto call = [](CodeBuilder& b, int count) { b.Words(ModuleCall, kModule, static_cast<int16_t>(count)); };
  // 1603 runs from -2 to 14; 13 goes to the dispatcher, the negative ones fail.
  CodeBuilder b;
  b.Header().Num(-3).Assign(1603).Num(0).Assign(1601).Num(0).Assign(1602);
  const int32_t loop = b.Here();
  b.Op(1603).Num(1).Op(Add).Assign(1603);
  b.Op(1601).Op(152).Op(1603).Num(1);
  call(b, 3);
  b.Op(Add).Assign(1601);
  b.Op(150).Op(1603).Num(2);
  call(b, 3);
  b.Assign(1604);
  const int32_t skip = b.Here();
  b.Op(152).Op(1603).Num(0);
  call(b, 3);
  b.Num(5).Op(Greater).If(0);
  b.Op(1602).Op(1604).Op(Add).Assign(1602);
  b.PatchAddress(skip + 6, b.Here());
  const int32_t test = b.Here();
  b.Op(1603).Num(14).Op(Less).If(0).Jump(loop);
  b.PatchAddress(test + 3, b.Here());
  b.End();
  std::vector<Report> stepped;
  // Stepped; in the loop with a pump to run after each statement (the statements then go
  // their other way) and with none.
  for (const auto& [mode, pumpIdle] : {std::pair{1, 0}, std::pair{0, 0}, std::pair{0, 1}}) {
    SCOPED_TRACE(mode ? "stepped" : pumpIdle ? "in the loop, no pump" : "in the loop");
    reports.clear();
    gPlanned = {};
    WorkMode = mode;
    ConsolePumpIdle = static_cast<uint8_t>(pumpIdle);
    RunImage(InterpreterImage("PROG", b));
    ConsolePumpIdle = 0;
    if (mode == 1) {
      stepped = reports;
      EXPECT_EQ(gPlanned.planned, 0);
    } else {
      EXPECT_EQ(reports, stepped);
      // Each of the three statements in the 14 passes from 0 on but for 13.
      EXPECT_EQ(gPlanned.planned, 3 * 14);
    }
    // Each failing pass: the sum short of its operand, the assignment short of its value,
    // the test short of its operand.
    EXPECT_EQ(reports.size(), 2u * 6);
    EXPECT_EQ(QelGetNumber(1601), 14 * 15 / 2 + 15);
    EXPECT_EQ(QelGetNumber(1604), 16);
    // 1604 of each pass from 6 on: 8 .. 16.
    EXPECT_EQ(QelGetNumber(1602), (8 + 16) * 9 / 2);
    EXPECT_EQ(OperandBus.BusTop, 0);
    QelStop();
  }
  QelRegisterModule(kModule, "", nullptr);
}

// A planned statement's operands are read again on every pass wherever they lie: a global
// number, a V variable and a number of the frame, as an operand of a sum (152, as 150) and as
// a statement alone (151).
TEST_F(InterpreterRunTest, PlannedStatementsReadTheirVariablesOnEveryPass) {
  InterpreterCurrentDir cd(dir_.path());
  constexpr int kModule = 7;
  QelRegisterModule(kModule, "PLANNED", PlannedModuleDispatch);
  QelRegisterModulePlanner(kModule, [](const TOperandCell* cells, int count, TModulePlan& plan) {
    if (count == 0 || (cells[0].Tag != 151 && cells[0].Tag != 152)) return;
    PlanOperands(cells, count, plan);
    plan.Reads = cells[0].Tag == 152;
  });
  using namespace op;
  // Pass k = 1 .. 10: 1520 = 2k, V 2003 = 3k; 1601 sums 2k + 3k; 151 notes 3k, 2k, k.
  CodeBuilder b;
  b.Header().Num(0).Assign(1603).Num(0).Assign(1601).Num(0).Assign(1520).Num(0).Assign(2003);
  const int32_t loop = b.Here();
  b.Op(1603).Num(1).Op(Add).Assign(1603);
  b.Op(1603).Num(2).Op(Multiply).Assign(1520);
  b.Op(1603).Num(3).Op(Multiply).Assign(2003);
  b.Op(1601).Op(152).Op(1520).Op(2003);
  b.Words(ModuleCall, kModule, 3);
  b.Op(Add).Assign(1601);
  b.Op(151).Op(2003).Op(1520).Op(1603);
  b.Words(ModuleCall, kModule, 4);
  b.cells.back().SetWord(2, ModuleCallAlone);
  const int32_t test = b.Here();
  b.Op(1603).Num(10).Op(Less).If(0).Jump(loop);
  b.PatchAddress(test + 3, b.Here());
  b.End();
  std::vector<std::vector<double>> expected;
  for (int k = 1; k <= 10; ++k) expected.push_back({3.0 * k, 2.0 * k, 1.0 * k});
  for (const int32_t mode : {1, 0}) {
    SCOPED_TRACE(mode ? "stepped" : "in the loop");
    gPlanned = {};
    WorkMode = mode;
    // No pump to run after each statement: the statements run whole.
    ConsolePumpIdle = 1;
    RunImage(InterpreterImage("PROG", b));
    ConsolePumpIdle = 0;
    EXPECT_EQ(QelGetNumber(1601), 5 * 55);
    EXPECT_EQ(gPlanned.noted, expected);
    EXPECT_EQ(gPlanned.planned, mode ? 0 : 2 * 10);
    EXPECT_EQ(OperandBus.BusTop, 0);
    QelStop();
  }
  QelRegisterModule(kModule, "", nullptr);
}

// A planner registered anew between two runs of the loop's statements (by the dispatcher of
// another statement of the module, word 153, on its fifth pass) takes the planned read from
// the next pass on: the value stays, only the first five passes run the old plan.
int gSwitchPasses = 0;
void SwitchingModuleDispatch() {
  TOperandBus& bus = OperandBus;
  const int word = bus.ArgBase();
  if (bus.Cells[word].Tag != 153) return PlannedModuleDispatch();
  if (++gSwitchPasses == 5) QelRegisterModulePlanner(7, [](const TOperandCell*, int, TModulePlan&) {});
  bus.SetArgEnd(word);
}

TEST_F(InterpreterRunTest, APlannerRegisteredAnewTakesTheNextRunOfTheStatements) {
  InterpreterCurrentDir cd(dir_.path());
  constexpr int kModule = 7;
  using namespace op;
  // Pass k = 1 .. 10: 1601 sums 152(k, k); 153 alone.
  CodeBuilder b;
  b.Header().Num(0).Assign(1603).Num(0).Assign(1601);
  const int32_t loop = b.Here();
  b.Op(1603).Num(1).Op(Add).Assign(1603);
  b.Op(1601).Op(152).Op(1603).Op(1603);
  b.Words(ModuleCall, kModule, 3);
  b.Op(Add).Assign(1601);
  b.Op(153);
  b.Words(ModuleCall, kModule, 1);
  b.cells.back().SetWord(2, ModuleCallAlone);
  const int32_t test = b.Here();
  b.Op(1603).Num(10).Op(Less).If(0).Jump(loop);
  b.PatchAddress(test + 3, b.Here());
  b.End();
  for (const int32_t mode : {1, 0}) {
    SCOPED_TRACE(mode ? "stepped" : "in the loop");
    QelRegisterModule(kModule, "PLANNED", SwitchingModuleDispatch);
    QelRegisterModulePlanner(kModule, [](const TOperandCell* cells, int count, TModulePlan& plan) {
      if (count == 0 || cells[0].Tag != 152) return;
      PlanOperands(cells, count, plan);
      plan.Reads = true;
    });
    gPlanned = {};
    gSwitchPasses = 0;
    WorkMode = mode;
    ConsolePumpIdle = 1;
    RunImage(InterpreterImage("PROG", b));
    ConsolePumpIdle = 0;
    EXPECT_EQ(QelGetNumber(1601), 2 * 55);
    EXPECT_EQ(gSwitchPasses, 10);
    EXPECT_EQ(gPlanned.planned, mode ? 0 : 5);
    EXPECT_EQ(OperandBus.BusTop, 0);
    QelStop();
  }
  QelRegisterModule(kModule, "", nullptr);
}

// A planner of the statements that start with 151: their plans run `Run`.
template <bool (*Run)(const TModulePlan&, const TOperandCell*, const double*, TOperandCell&)>
void PlanWith(const TOperandCell* cells, int count, TModulePlan& plan) {
  if (count == 0 || cells[0].Tag != 151) return;
  PlanOperands(cells, count, plan);
  plan.Run = Run;
}

// V1603 counted from 1 while below `passes`, each pass a module call of `module` with 151 and
// V1603 as its operands (its cell in `call`).
CodeBuilder PlannedCallLoop(int module, double passes, TOperandCell* call = nullptr) {
  using namespace op;
  CodeBuilder b;
  b.Header().Num(0).Assign(1603);
  const int32_t loop = b.Here();
  b.Op(1603).Num(1).Op(Add).Assign(1603);
  b.Op(151).Op(1603);
  b.Words(ModuleCall, module, 2);
  b.cells.back().SetWord(2, ModuleCallAlone);
  if (call) *call = b.cells.back();
  const int32_t test = b.Here();
  b.Op(1603).Num(passes).Op(Less).If(0).Jump(loop);
  b.PatchAddress(test + 3, b.Here());
  b.End();
  return b;
}

// A tight loop of planned module statements still pumps after each of them: a break
// requested from the pump ends the loop right after that statement, and an event flagged
// there is taken at the same statement's end.
TEST_F(InterpreterRunTest, APlannedStatementLoopSeesABreakAndAnEventFromThePump) {
  InterpreterCurrentDir cd(dir_.path());
  constexpr int kModule = 7;
  QelRegisterModule(kModule, "PLANNED", PlannedModuleDispatch);
  QelRegisterModulePlanner(kModule, [](const TOperandCell* cells, int count, TModulePlan& plan) {
    if (count > 0 && cells[0].Tag == 151) PlanOperands(cells, count, plan);
  });
  CodeBuilder b = PlannedCallLoop(kModule, 1e6);
  int pumps = 0;
  bool flaggedTaken = false;
  test::TPumpingConsole console([&] {
    ++pumps;
    if (pumps == 50) EventPending = 1;
    if (pumps == 51) flaggedTaken = EventPending == 0;
    if (pumps == 100) KV_BreakQEL();
  });
  TConsole* saved = SetConsole(&console);
  gPlanned = {};
  RunImage(InterpreterImage("PROG", b));
  SetConsole(saved);
  EXPECT_EQ(gPlanned.planned, 100);
  EXPECT_EQ(QelGetNumber(1603), 100);
  EXPECT_EQ(pumps, 100);
  EXPECT_TRUE(flaggedTaken);
  QelStop();
  QelRegisterModule(kModule, "", nullptr);
}

// With no pump to run, a loop of planned statements still reads the event flag before each
// run of a plan: an event flagged while one pass's plan runs (the fifth) is served at the end
// of the next pass's statement, which goes the way of its entry for it, and so is no longer
// pending when the pass after that runs.
int gPendingAtPass7 = -1;
bool FlaggingPlanRun(const TModulePlan& plan, const TOperandCell* cells, const double* frame, TOperandCell& result) {
  const double pass = PlannedNumber(cells, frame, plan.Data[1]);
  if (pass == 5) EventPending = 1;
  if (pass == 7) gPendingAtPass7 = EventPending;
  return PlannedModuleRun(plan, cells, frame, result);
}

TEST_F(InterpreterRunTest, AnEventFlaggedDuringAPlannedLoopWithAnIdlePumpIsServedAtTheNextStatement) {
  InterpreterCurrentDir cd(dir_.path());
  constexpr int kModule = 7;
  QelRegisterModule(kModule, "PLANNED", PlannedModuleDispatch);
  QelRegisterModulePlanner(kModule, PlanWith<FlaggingPlanRun>);
  // Pass k = 1 .. 10: 151 notes k.
  CodeBuilder b = PlannedCallLoop(kModule, 10);
  gPlanned = {};
  gPendingAtPass7 = -1;
  EventPending = 0;
  ConsolePumpIdle = 1;
  RunImage(InterpreterImage("PROG", b));
  ConsolePumpIdle = 0;
  std::vector<std::vector<double>> expected;
  for (int k = 1; k <= 10; ++k) expected.push_back({1.0 * k});
  EXPECT_EQ(gPlanned.noted, expected);
  EXPECT_EQ(gPlanned.planned, 10);
  EXPECT_EQ(gPendingAtPass7, 0);
  EXPECT_EQ(EventPending, 0);
  EXPECT_EQ(OperandBus.BusTop, 0);
  QelStop();
  QelRegisterModule(kModule, "", nullptr);
}

// A loop of planned statements that a break ends (asked by the fifth pass's plan) leaves the
// bus's current instruction as the module call's cell, as running the call from its cell
// would: the loop writes out the cell of the last call it ran in place.
bool BreakingPlanRun(const TModulePlan& plan, const TOperandCell* cells, const double* frame, TOperandCell& result) {
  if (PlannedNumber(cells, frame, plan.Data[1]) == 5) KV_BreakQEL();
  return PlannedModuleRun(plan, cells, frame, result);
}

TEST_F(InterpreterRunTest, APlannedLoopEndedByABreakLeavesTheCallAsTheCurrentInstruction) {
  InterpreterCurrentDir cd(dir_.path());
  constexpr int kModule = 7;
  QelRegisterModule(kModule, "PLANNED", PlannedModuleDispatch);
  QelRegisterModulePlanner(kModule, PlanWith<BreakingPlanRun>);
  TOperandCell call;
  CodeBuilder b = PlannedCallLoop(kModule, 10, &call);
  gPlanned = {};
  ConsolePumpIdle = 1;
  RunImage(InterpreterImage("PROG", b));
  ConsolePumpIdle = 0;
  EXPECT_EQ(gPlanned.planned, 5);
  EXPECT_EQ(QelGetNumber(1603), 5);
  EXPECT_EQ(OperandBus.CurrentInstruction.Tag, call.Tag);
  EXPECT_EQ(OperandBus.CurrentInstruction.Word(0), call.Word(0));
  EXPECT_EQ(OperandBus.CurrentInstruction.Word(2), call.Word(2));
  QelStop();
  QelRegisterModule(kModule, "", nullptr);
}

// A loop of number statements and a JUMP back, with nothing that pumps: an end asked from
// elsewhere is seen at the jump, and the run stops there.
TEST_F(InterpreterRunTest, ANumberLoopEndsAtItsJumpWhenTheEndIsAsked) {
  InterpreterCurrentDir cd(dir_.path());
  using namespace op;
  CodeBuilder b;
  b.Header().Num(0).Assign(1603);
  const int32_t loop = b.Here();
  b.Op(1603).Num(1).Op(Add).Assign(1603);
  b.Jump(loop);
  b.End();
  // Asked again until the run is over: an ask before the run starts is cleared by its start
  // (a loaded machine may start it late).
  std::atomic<bool> over{false};
  std::thread asker([&over] {
    while (!over) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      KV_BreakQEL();
    }
  });
  RunImage(InterpreterImage("PROG", b));
  over = true;
  asker.join();
  EXPECT_GT(QelGetNumber(1603), 0);
  QelStop();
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
  InterpreterCurrentDir cd(dir_.path());
  const std::string image = InterpreterImage("PROG", Answer());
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
  failing.Num(1).Num(0).Op(op::Divide).Assign(1604).Num(2).Assign(1605);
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
  loop.Num(0).Assign(1603).Op(1603).Num(1).Op(op::Add).Assign(1603);  // 0..5
  loop.Op(1603).Num(3).Op(op::Less).If(12).Address(21, 2);              // 6..10 (11: none)
  QelRunBuffer(loop.Data(), loop.Size());
  EXPECT_EQ(QelGetNumber(1603), 3);
}

}  // namespace
}  // namespace kv
