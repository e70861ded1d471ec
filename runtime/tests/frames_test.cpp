// Calls between hand-assembled subroutines packed into a program image and libraries: frames,
// value-result parameters, inner procedures, the return and the library bookkeeping.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/file_names.h"
#include "core/heap_string.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "runtime/api/program_run.h"
#include "runtime/image/kvx.h"
#include "runtime/image/kvx_image_writer.h"
#include "runtime/model/class_model.h"
#include "runtime/tests/code_builder.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/frames.h"
#include "runtime/vm/frames_recording.h"
#include "runtime/vm/interpreter.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/model_aliases.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/variables.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

using Codes = std::map<std::string, CodeBuilder>;

std::vector<std::string> gReports;

int RecordReport(const std::string& text, const std::vector<std::string>&, int) {
  gReports.push_back(text);
  return 1;  // Ignore: the run goes on
}

std::string FramesImage(const Codes& codes, const std::string& module) {
  TKvxImageContent content;
  content.ModuleName = module;
  for (const auto& [name, code] : codes) {
    TKvxImageResource r;
    r.Kind = 99;
    r.Name = name;
    r.Data = code.Bytes();
    content.Resources.push_back(std::move(r));
  }
  return WriteKvxImage(content);
}

// Assigns the number literal v to variable `code`.
CodeBuilder& Set(CodeBuilder& b, int code, double v) { return b.Num(v).Assign(code); }

class FramesTest : public ::testing::Test {
 public:
  void SetUp() override {
    QelSetMessageFile(KV_QEL_ERR);
    savedBox_ = platform::SetMessageBoxResponder(
        [](const platform::MessageBoxRequest&) { return platform::IDIGNORE; });
    savedDialog_ = SetErrorDialog(RecordReport);
    gReports.clear();
    HeadlessConsole().Capture = true;
    HeadlessConsole().Output.clear();
    cwd_ = std::filesystem::current_path();
  }
  void TearDown() override {
    QelStop();
    ProgramModel = nullptr;
    EditorCallActive = 0;
    SetDogSubRecorders({});
    SetErrorDialog(savedDialog_);
    HeadlessConsole().Capture = false;
    platform::SetMessageBoxResponder(savedBox_);
    std::filesystem::current_path(cwd_);
  }

  // Packs the codes into MAIN.KVX (the program is "MAIN") and runs it to its end; the
  // variables stay for the checks until TearDown.
  // `started` runs between the start and the run (test-only statements register there).
  void Run(const Codes& codes, void (*started)() = nullptr) {
    image_ = FramesImage(codes, "MAIN");
    const std::string file = platform::FromUtf8((dir.path() / "MAIN.KVX").string());
    ASSERT_TRUE(QelStart(file, image_.data(), static_cast<int64_t>(image_.size())));
    ASSERT_TRUE(QelLoadProgram());
    if (started) started();
    QelMainLoop();
  }
  void WriteLibrary(const std::string& file, const Codes& codes) {
    WriteFileBytes(dir.path() / file, FramesImage(codes, file));
  }
  double Number(int code) { return QelGetNumber(code); }
  std::string Text(int code) { return HeapStrToStr(QelGetString(code)); }
  bool Reported(int number) {
    const std::string key = " " + std::to_string(number) + " MONITOR";
    for (const std::string& r : gReports)
      if (r.rfind(key, 0) == 0) return true;
    return false;
  }

  TempDir dir;

 protected:
  std::string image_;
  std::filesystem::path cwd_;
  platform::MessageBoxResponder savedBox_;
  TErrorDialog savedDialog_ = nullptr;
};

// SUB with two number parameters that multiplies the first by 10 and sets the second to 99.
CodeBuilder TimesTen() {
  CodeBuilder b;
  b.Header().Op(1601).Op(1602).Op(op::Sub);
  b.Op(1601).Num(10).Op(op::Multiply).Assign(1601);
  Set(b, 1602, 99);
  return b.Op(op::SubEnd);
}

TEST_F(FramesTest, NumberVariableComesBackChangedAndLiteralIsLeftAlone) {
  CodeBuilder main;
  main.Header();
  Set(main, 1601, 5);
  Set(main, 1602, 7);
  main.Str("TIMES").Op(1601).Num(7).Op(op::Call);  // TIMES(A, 7)
  main.Str("TIMES").Op(1602).Op(1601).Op(op::Call);  // TIMES(B, A)
  Set(main, 1603, 1).End();
  Run({{"MAIN", main}, {"TIMES", TimesTen()}});
  EXPECT_TRUE(gReports.empty()) << gReports.front();
  EXPECT_EQ(Number(1601), 99);  // 5 * 10, then the second parameter of the second call
  EXPECT_EQ(Number(1602), 70);
  EXPECT_EQ(Number(1603), 1);
  EXPECT_EQ(Variables.CallDepth, 1);
  EXPECT_EQ(Variables.FrameCount, 1);
  EXPECT_EQ(Variables.Current, Variables.Root);
}

TEST_F(FramesTest, CalleeVariablesAreItsOwn) {
  CodeBuilder sub;
  sub.Header().Op(op::Sub);
  Set(sub, 1601, 42);
  sub.Op(1601).Assign(1502).Op(op::SubEnd);  // a global sees the callee's own 1601
  CodeBuilder main;
  main.Header();
  Set(main, 1601, 1);
  main.Str("SETS").Op(op::Call);
  main.End();
  Run({{"MAIN", main}, {"SETS", sub}});
  EXPECT_TRUE(gReports.empty());
  EXPECT_EQ(Number(1601), 1);
  EXPECT_EQ(Number(1502), 42);
}

TEST_F(FramesTest, StringVariableComesBackAndStringLiteralIsLeftAlone) {
  CodeBuilder sub;
  sub.Header().Op(1101).Op(1102).Op(op::Sub);
  sub.Op(1101).Str("!").Op(op::Concat).Assign(1101);
  sub.Str("changed").Assign(1102).Op(op::SubEnd);
  CodeBuilder main;
  main.Header();
  main.Str("abc").Assign(1101);
  main.Str("BANG").Op(1101).Str("lit").Op(op::Call);
  main.Op(1102).Assign(1103);
  main.End();
  Run({{"MAIN", main}, {"BANG", sub}});
  EXPECT_TRUE(gReports.empty());
  EXPECT_EQ(Text(1101), "abc!");
  EXPECT_EQ(Text(1102), "");
}

TEST_F(FramesTest, ArgumentCountAndKindErrorsReturnAtOnce) {
  struct Case {
    const char* name;
    int error;
    const char* context;
    std::vector<int> args;  // number literals; 0 pushes a string literal
  } cases[] = {
      {"more arguments than parameters", 63, "(Подпрограмма TIMES)", {1, 2, 3}},
      {"fewer arguments than parameters", 62, "(Подпрограмма TIMES)", {1}},
      {"a string for a number", 60, "", {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CodeBuilder sub = TimesTen();
    CodeBuilder main;
    main.Header();
    main.Str("TIMES");
    for (int a : c.args) {
      if (a == 0) main.Str("x");
      else main.Num(a);
    }
    main.Op(op::Call);
    Set(main, 1605, 1).End();
    gReports.clear();
    Run({{"MAIN", main}, {"TIMES", sub}});
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_TRUE(Reported(c.error)) << gReports.front();
    EXPECT_NE(gReports.front().find(platform::FromUtf8(c.context)), std::string::npos);
    // The callee did not run past its SUB; the caller went on after the call.
    EXPECT_EQ(Number(1602), 0);
    EXPECT_EQ(Number(1605), 1);
    EXPECT_EQ(Variables.CallDepth, 1);
    QelStop();
  }
}

TEST_F(FramesTest, CallsInABufferRunTheProgramsSubroutinesAndTheBufferGoesOn) {
  CodeBuilder main;
  main.Header();
  Set(main, 1601, 5).End();
  const int32_t doit = main.Here();
  main.Op(1604);  // PROC DOIT(II): KK = II + 1
  main.Op(1604).Num(1).Op(op::Add).Assign(1603).Op(op::Return);
  CodeBuilder bad;  // stops on a call of a subroutine nobody has
  bad.Header().Op(op::Sub).Str("nosuch").Op(op::Call);
  Set(bad, 1502, 1).Op(op::SubEnd);
  Run({{"MAIN", main}, {"TIMES", TimesTen()}, {"BAD", bad}});
  ASSERT_TRUE(gReports.empty()) << gReports.front();
  EndOfWork = 0;
  const int32_t programPc = Program->PC;

  CodeBuilder buffer;  // TIMES(A, 7), DOIT(2), then the value A + KK
  buffer.Str("TIMES").Op(1601).Num(7).Op(op::Call);
  buffer.Num(2).Address(38, doit);
  buffer.Op(1601).Op(1603).Op(op::Add);
  QelRunBuffer(buffer.Data(), buffer.Size());
  EXPECT_TRUE(gReports.empty()) << gReports.front();
  ASSERT_EQ(OperandBus.BusTop, 1);
  EXPECT_EQ(OperandBus.Cells[1].Number(), 53);
  QelClearBus();
  EXPECT_EQ(Variables.FrameCount, 1);
  EXPECT_EQ(Variables.Current, Variables.Root);
  EXPECT_EQ(Program->PC, programPc);

  // An error inside the callee of a silent evaluation stops the buffer; the callee's frame
  // does not outlive the run.
  CodeBuilder failing;
  failing.Str("BAD").Op(op::Call).Num(1);
  WorkMode = 2;
  QelRunBuffer(failing.Data(), failing.Size());
  WorkMode = 0;
  EXPECT_EQ(ErrorByte, 61);
  EXPECT_EQ(Number(1502), 0);
  EXPECT_EQ(OperandBus.BusTop, 0);
  EXPECT_EQ(Variables.CallDepth, 1);
  EXPECT_EQ(Variables.FrameCount, 1);
  EXPECT_EQ(Variables.Current, Variables.Root);
  EXPECT_EQ(Program->PC, programPc);
  ErrorByte = 0;

  // The CAM buffer runs like the main loop, to its END.
  CodeBuilder cam;
  cam.Str("TIMES").Op(1601).Num(7).Op(op::Call).Num(1).Assign(1503).End();
  QelRunCamBuffer(cam.Data(), cam.Size());
  EXPECT_TRUE(gReports.empty()) << gReports.front();
  EXPECT_EQ(Number(1601), 500);
  EXPECT_EQ(Number(1503), 1);
  EXPECT_EQ(Variables.FrameCount, 1);
  EXPECT_EQ(Program->PC, programPc);
}

TEST_F(FramesTest, UnknownSubroutineSubOutsideACallAndSubEndAtTheTop) {
  {
    CodeBuilder main;
    main.Header().Str("nosuch").Op(op::Call);
    Set(main, 1601, 1).End();
    Run({{"MAIN", main}});
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_TRUE(Reported(61));
    EXPECT_NE(gReports[0].find(platform::FromUtf8("(Подпрограмма: NOSUCH)")), std::string::npos);
    EXPECT_EQ(Number(1601), 1);
    QelStop();
  }
  {
    gReports.clear();
    CodeBuilder main;
    main.Header().Op(op::Sub);
    Set(main, 1601, 1).End();
    Run({{"MAIN", main}});
    EXPECT_TRUE(Reported(91));
    EXPECT_EQ(Number(1601), 0);  // the run ended
    QelStop();
  }
  {
    gReports.clear();
    CodeBuilder main;
    main.Header().Op(op::SubEnd);
    Set(main, 1601, 1).End();
    Run({{"MAIN", main}});
    EXPECT_TRUE(Reported(54));
    EXPECT_NE(gReports[0].find(platform::FromUtf8("(Подпрограмма MAIN)")), std::string::npos);
  }
}

// Calls run from the decoded form as their cells run them one by one (a stepped run): the
// same results, and the same reports naming the same statement of the same subroutine, for a
// fault inside the callee, a missing callee and a fault in an argument.
TEST_F(FramesTest, CallsRunAsTheirCellsInSteppedAndDecodedRuns) {
  struct Seen {
    std::string text, sub;
    int32_t pc;
    bool operator==(const Seen&) const = default;
  };
  static std::vector<Seen> seen;
  const TErrorDialog saved = SetErrorDialog([](const std::string& text, const std::vector<std::string>&, int) {
    seen.push_back({text, QelCurrentSubName(), StatementPc});
    return 1;
  });
  CodeBuilder faults;  // FAULTS(X): X = X / 0, then X = X + 1
  faults.Header().Op(1601).Op(op::Sub);
  faults.Op(1601).Num(0).Op(op::Divide).Assign(1601);  // 5..8
  faults.Op(1601).Num(1).Op(op::Add).Assign(1601).Op(op::SubEnd);
  CodeBuilder main;
  main.Header();
  Set(main, 1601, 5);
  Set(main, 1602, 7);
  main.Str("TIMES").Op(1601).Op(1602).Num(1).Op(op::Add).Op(op::Call);  // TIMES(A, B + 1)
  main.Str("FAULTS").Op(1602).Op(op::Call);
  main.Str("NOSUCH").Op(1601).Op(op::Call);
  const int32_t argument = main.Here();
  main.Str("TIMES").Op(1601).Num(0).Op(op::Divide).Op(1602).Op(op::Call);  // TIMES(A / 0, B)
  Set(main, 1603, 1).End();
  std::vector<Seen> stepped;
  for (const int32_t mode : {1, 0}) {
    SCOPED_TRACE(mode ? "stepped" : "decoded");
    seen.clear();
    WorkMode = mode;
    Run({{"MAIN", main}, {"TIMES", TimesTen()}, {"FAULTS", faults}});
    WorkMode = 0;
    EXPECT_EQ(Number(1601), 50);
    EXPECT_EQ(Number(1603), 1);
    EXPECT_EQ(Variables.CallDepth, 1);
    EXPECT_EQ(Variables.FrameCount, 1);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].sub, "FAULTS");
    EXPECT_EQ(seen[0].pc, 5 * 10);
    EXPECT_EQ(seen[1].sub, "MAIN");
    EXPECT_EQ(seen[2].pc, argument * 10);
    if (mode == 1) stepped = seen;
    else EXPECT_EQ(seen, stepped);
    QelStop();
  }
  SetErrorDialog(saved);
}

// A frame taken back keeps its name for the next call of the same subroutine; a procedure
// that used the frame in between gave it another, which a call must not keep.
std::vector<std::string> gNamesSeen;
void NoteSubName() { gNamesSeen.push_back(QelCurrentSubName()); }

TEST_F(FramesTest, CalledFrameHasItsSubroutinesNameAfterAProcedureUsedIt) {
  CodeBuilder named;  // NAMED(X): notes the name of its frame
  named.Header().Op(1601).Op(op::Sub).Op(-52).Op(op::SubEnd);
  // DRIVER: NAMED(X), DOIT(2), NAMED(X), OTHER(X); its calls run again at each call of it.
  CodeBuilder driver;
  driver.Header().Op(op::Sub);
  Set(driver, 1601, 1);
  driver.Str("NAMED").Op(1601).Op(op::Call);
  const int32_t proc = driver.Here();
  driver.Num(2).Address(38, 0);
  driver.Str("NAMED").Op(1601).Op(op::Call);
  driver.Str("OTHER").Op(1601).Op(op::Call).Op(op::SubEnd);
  driver.PatchAddress(proc + 1, driver.Here());
  driver.Op(1602).Op(-52).Op(op::Return);  // PROC DOIT(KK): notes the name
  CodeBuilder main;
  main.Header();
  for (int k = 0; k < 3; ++k) main.Str("DRIVER").Op(op::Call);
  main.End();
  gNamesSeen.clear();
  Run({{"MAIN", main}, {"DRIVER", driver}, {"NAMED", named}, {"OTHER", named}},
      [] { QelRegisterOpcode(-52, NoteSubName); });
  EXPECT_TRUE(gReports.empty()) << gReports.front();
  std::vector<std::string> expected;
  for (int k = 0; k < 3; ++k) expected.insert(expected.end(), {"NAMED", "DRIVER", "NAMED", "OTHER"});
  EXPECT_EQ(gNamesSeen, expected);
  EXPECT_EQ(Variables.FrameCount, 1);
}

// Test-only statements: -50 defines P 3 = (1, 2) in the current frame; -51 copies P 1 of the
// current frame into globals 1510 and 1511 and then makes it (x + 1, y * 2).
void DefineP3() {
  double x = 1, y = 2, z = 0;
  QelElementVarAccess(true, 1, 3, x, y, z);
}
void ChangeP1() {
  double x = 0, y = 0, z = 0;
  QelElementVarAccess(false, 1, 1, x, y, z);
  QelSetNumber(1510, x);
  QelSetNumber(1511, y);
  x += 1;
  y *= 2;
  QelElementVarAccess(true, 1, 1, x, y, z);
}

TEST_F(FramesTest, ElementArgumentIsPassedInAndOut) {
  CodeBuilder callee;
  callee.Header().Op(op::Point, 1).Op(op::Sub).Op(-51).Op(op::SubEnd);
  CodeBuilder main;
  main.Header().Op(-50).Str("ELEM").Op(op::Point, 3).Op(op::Call);
  main.Str("KEEP").Op(op::Point, 4).Op(op::Call).End();  // an undefined element stays undefined
  CodeBuilder keep;
  keep.Header().Op(op::Point, 2).Op(op::Sub).Op(op::SubEnd);
  Run({{"MAIN", main}, {"ELEM", callee}, {"KEEP", keep}}, [] {
    QelRegisterOpcode(-50, DefineP3);
    QelRegisterOpcode(-51, ChangeP1);
  });
  EXPECT_TRUE(gReports.empty());
  double x = 0, y = 0, z = 0;
  QelElementVarAccess(false, 1, 3, x, y, z);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 4);
  EXPECT_NE(z, UndefinedValue);
  QelElementVarAccess(false, 1, 4, x, y, z);
  EXPECT_EQ(z, UndefinedValue);
}

void NoteLibName() { QelSetString(1001, QelCurrentLibName()); }
void UnlinkOwnLibrary() { QelSetNumber(1506, QelUnlinkLib("lib")); }

// LIB.KVL: PART1(N, S$) keeps N in 1502, appends "y" to S$, notes its library and calls
// its sibling PART2, which sets 1503; PART3 unlinks its own library.
void WriteLib(FramesTest& t, void (FramesTest::*write)(const std::string&, const Codes&)) {
  CodeBuilder part1;
  part1.Header().Op(1601).Op(1101).Op(op::Sub);
  part1.Op(1601).Assign(1502);
  part1.Op(1101).Str("y").Op(op::Concat).Assign(1101);
  part1.Op(-52).Str("PART2").Op(op::Call).Op(op::SubEnd);
  CodeBuilder part2;
  part2.Header().Op(op::Sub);
  Set(part2, 1503, 3).Op(op::SubEnd);
  CodeBuilder part3;
  part3.Header().Op(op::Sub).Op(-53);
  Set(part3, 1504, 1).Op(op::SubEnd);
  (t.*write)("LIB.KVL", {{"PART1", part1}, {"PART2", part2}, {"PART3", part3}});
}

TEST_F(FramesTest, LibrarySubroutineRunsInItsLibraryAndReturns) {
  WriteLib(*this, &FramesTest::WriteLibrary);
  CodeBuilder main;
  main.Header().Str("x").Assign(1101);
  main.Str("LIB:PART1").Num(2).Op(1101).Op(op::Call);
  main.Str("LIB:PART1").Num(4).Str("lit").Op(op::Call);
  main.Op(-52).End();
  Run({{"MAIN", main}}, [] {
    QelRegisterOpcode(-52, NoteLibName);
  });
  EXPECT_TRUE(gReports.empty()) << gReports.front();
  EXPECT_EQ(Number(1502), 4);
  EXPECT_EQ(Number(1503), 3);
  EXPECT_EQ(Text(1101), "xy");
  // Noted last by the program itself, after the returns.
  const std::string main_name = Text(1001);
  EXPECT_EQ(main_name.substr(main_name.size() - 8), "MAIN.KVX");
}

TEST_F(FramesTest, UnlinkingTheRunningLibraryPopsItsFrame) {
  WriteLib(*this, &FramesTest::WriteLibrary);
  CodeBuilder main;
  main.Header().Str("LIB:PART3").Op(op::Call);
  Set(main, 1505, 1).End();
  Run({{"MAIN", main}}, [] { QelRegisterOpcode(-53, UnlinkOwnLibrary); });
  EXPECT_TRUE(gReports.empty()) << gReports.front();
  EXPECT_EQ(Number(1504), 0);  // the rest of PART3 never ran
  EXPECT_EQ(Number(1505), 1);
  EXPECT_GE(Number(1506), 1);
  EXPECT_EQ(Variables.CallDepth, 1);
  EXPECT_LT(Program->FindFile(platform::FromUtf8((dir.path() / "LIB.KVL").string())), 0);
}

TEST_F(FramesTest, SubEndOfTheRunsOwnSubroutineEndsTheRun) {
  CodeBuilder main;
  main.Header();
  Set(main, 1601, 5);
  main.Str("TIMES").Op(1601).Num(7).Op(op::Call);
  Set(main, 1603, 1).End();
  Run({{"MAIN", main}, {"TIMES", TimesTen()}}, [] { Variables.RunBaseLevel = 2; });
  EXPECT_TRUE(gReports.empty());
  EXPECT_EQ(Variables.CallDepth, 2);
  EXPECT_EQ(Number(1601), 50);  // the callee's own variable: the frame is still there
  Variables.RunBaseLevel = 0;
  QelReturnFromSub();
  EXPECT_EQ(Variables.CallDepth, 1);
  EXPECT_EQ(Number(1601), 50);
  EXPECT_EQ(Number(1603), 0);
}

// REC(N, D): counts its calls in 1510; at N = 3 runs statement -54, at N = 2 calls SIDE when
// `side`; for N > 0 calls REC(N - 1, D), else D = 100: D comes back up through every frame.
// Its calls of itself go on in its own code, the way the decoded form keeps them.
CodeBuilder Recursion(bool side) {
  CodeBuilder b;
  b.Header().Op(1601).Op(1602).Op(op::Sub);
  b.Op(1510).Num(1).Op(op::Add).Assign(1510);
  const auto skipUnless = [&b](double n, auto body) {
    b.Op(1601).Num(n).Op(op::Equal);
    const int32_t at = b.Here();
    b.If(0);
    body();
    b.PatchAddress(at, b.Here());
  };
  skipUnless(3, [&b] { b.Op(-54); });
  if (side) skipUnless(2, [&b] { b.Str("SIDE").Op(op::Call); });
  b.Op(1601).Num(0).Op(op::Greater);
  const int32_t leaf = b.Here();
  b.If(0);
  b.Str("REC").Op(1601).Num(1).Op(op::Subtract).Op(1602).Op(op::Call);
  const int32_t jump = b.Here();
  b.Jump(0);
  b.PatchAddress(leaf, b.Here());
  b.Num(100).Assign(1602);
  b.PatchAddress(jump, b.Here());
  return b.Op(op::SubEnd);
}

// MAIN: REC(2, D), then REC(5, D) into 1601 (the callee named `name`). The first run has
// every cell of REC met and decoded once: the second runs the way a long recursion runs.
CodeBuilder CallsRecursion(const std::string& name) {
  CodeBuilder main;
  main.Header();
  main.Str(name).Num(2).Op(1601).Op(op::Call);
  return main.Str(name).Num(5).Op(1601).Op(op::Call).End();
}

// Statement -54 puts a counting handler in place of the one of gReplaced, which it then runs.
int gReplaced = 0;
int gReplacedRuns = 0;
TOpcodeHandler gReplacedHandler = nullptr;
void CountedHandler() {
  ++gReplacedRuns;
  gReplacedHandler();
}
void ReplaceHandler() {
  gReplacedHandler = OpcodeEntry(gReplaced);
  QelRegisterOpcode(gReplaced, CountedHandler);
}

// A handler replaced while the recursion is under way runs for every cell of its code met
// from then on, in frames entered before it and after it alike.
TEST_F(FramesTest, RecursiveCallsTakeAHandlerReplacedBetweenThem) {
  const struct {
    int code;
    int runs;  // 3 calls follow the replacement, 6 returns
  } cases[] = {{op::Call, 3}, {op::CodeHeader, 3}, {op::Sub, 3}, {op::SubEnd, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    gReplaced = c.code;
    gReplacedRuns = 0;
    Run({{"MAIN", CallsRecursion("REC")}, {"REC", Recursion(false)}}, [] { QelRegisterOpcode(-54, ReplaceHandler); });
    EXPECT_TRUE(gReports.empty()) << gReports.front();
    EXPECT_EQ(gReplacedRuns, c.runs);
    EXPECT_EQ(Number(1510), 9);
    EXPECT_EQ(Number(1601), 100);
    EXPECT_EQ(Variables.FrameCount, 1);
    QelStop();
  }
}

// REC of a library calls itself; between two of its calls, the program's SIDE calls the
// program's own REC (another prologue), found from the program's file. The library's next
// call of REC is its own again.
TEST_F(FramesTest, RecursionInALibraryGoesOnAfterItsNameWasFoundFromTheProgram) {
  CodeBuilder other;  // the program's REC(A, B, C): counts its calls in 1520
  other.Header().Op(1601).Op(1602).Op(1603).Op(op::Sub);
  other.Op(1520).Num(1).Op(op::Add).Assign(1520).Op(op::SubEnd);
  CodeBuilder sideCaller;
  sideCaller.Header().Op(op::Sub).Str("REC").Num(1).Num(2).Num(3).Op(op::Call).Op(op::SubEnd);
  WriteLibrary("LIB.KVL", {{"REC", Recursion(true)}});
  Run({{"MAIN", CallsRecursion("LIB:REC")}, {"REC", other}, {"SIDE", sideCaller}},
      [] { QelRegisterOpcode(-54, [] {}); });
  EXPECT_TRUE(gReports.empty()) << gReports.front();
  EXPECT_EQ(Number(1510), 9);
  EXPECT_EQ(Number(1520), 2);
  EXPECT_EQ(Number(1601), 100);
  EXPECT_EQ(Variables.FrameCount, 1);
}

// The SUBEND at the depth a host's run started at ends a recursion there.
TEST_F(FramesTest, SubEndAtTheRunsBaseLevelEndsARecursion) {
  // MAIN is at depth 1, REC(5) at 2, REC(1) at 6; REC(2) goes no deeper than 4.
  Run({{"MAIN", CallsRecursion("REC")}, {"REC", Recursion(false)}}, [] {
    QelRegisterOpcode(-54, [] {});
    Variables.RunBaseLevel = 6;
  });
  EXPECT_TRUE(gReports.empty()) << gReports.front();
  EXPECT_EQ(Variables.CallDepth, 6);
  EXPECT_EQ(Number(1601), 1);
  EXPECT_EQ(Number(1602), 100);  // REC(0) returned into it
  EXPECT_EQ(Number(1510), 9);
  Variables.RunBaseLevel = 0;
}

TEST_F(FramesTest, InnerProcedureWorksOnItsCallersVariables) {
  CodeBuilder main;
  main.Header();
  Set(main, 1601, 1);
  Set(main, 1603, 3);
  main.Num(5).Address(38, 14);  // DOIT(5)
  main.Op(1601).Assign(1602);
  main.Op(1603).Address(38, 14);  // DOIT(KK)
  main.End();
  ASSERT_EQ(main.Here(), 14);
  main.Op(1601);  // PROC DOIT(II)
  main.Op(1601).Num(2).Op(op::Add).Assign(1601).Op(op::Return, 5.5);
  Run({{"MAIN", main}});
  EXPECT_TRUE(gReports.empty()) << gReports.front();
  EXPECT_EQ(Number(1602), 7);
  EXPECT_EQ(Number(1603), 5);
  EXPECT_EQ(Number(1601), 5);
  EXPECT_EQ(Variables.FrameCount, 1);
  EXPECT_EQ(Variables.Current, Variables.Root);
  QelStop();

  // A subroutine that ends inside a procedure body, and a program that does: the
  // procedures' frames give their stores back before their subroutine goes.
  CodeBuilder sub;
  sub.Header().Op(op::Sub).Str("in").Assign(1101).Num(4).Address(38, 8);
  ASSERT_EQ(sub.Here(), 8);
  sub.Op(1601).Op(1101).Str("!").Op(op::Concat).Assign(1101).Op(1601).Assign(1502).Op(op::SubEnd);
  CodeBuilder ends;
  ends.Header().Str("ENDS").Op(op::Call).Str("kept").Assign(1101).Num(1).Address(38, 9);
  ASSERT_EQ(ends.Here(), 9);
  ends.Op(1602).End();
  Run({{"MAIN", ends}, {"ENDS", sub}});
  EXPECT_TRUE(gReports.empty()) << gReports.front();
  EXPECT_EQ(Number(1502), 4);
  EXPECT_EQ(Variables.CallDepth, 1);
  EXPECT_EQ(Variables.FrameCount, 2);  // the program's own procedure is still running
  EXPECT_EQ(Text(1101), "kept");
}

// A program whose one declared variable (offset 0) is an array of REAL described by
// `count` (-1 dynamic); the dynamic one is created and released through the release list.
CodeBuilder ArrayProgram(int32_t count, bool release, const std::vector<TOperandCell>& body,
                         bool sub) {
  CodeBuilder b;
  const int32_t size = count == -1 ? 8 : 8 * count;
  b.Header(size, 1, 0, release ? 1 : 0, 0);
  if (count == -1 && release) b.WordOffset(37, 0, 0);
  for (const TOperandCell& c : body) b.cells.push_back(c);
  b.Address(sub ? 43 : 44, 0);
  const int32_t descriptor = b.Here();
  b.WordOffset(11, 0, count);
  const int32_t releaseAt = b.Here();
  b.WordOffset(0, 0x0100, 0);  // descriptor 0, module 0, an array, offset 0
  b.cells[1].SetOffset(descriptor);
  b.cells[2].SetOffset(releaseAt);
  return b;
}

TEST_F(FramesTest, DynamicArraysAreSharedAndFixedOnesCopiedBothWays) {
  // GROW(A : dynamic): SETLEN(A, 3); element 2 := element 2 * 2 when it has one
  CodeBuilder grow;
  grow.WordOffset(1598, 0, 0).Op(op::Sub);
  grow.WordOffset(1598, 0, 0).Num(3).Op(op::SetLength);
  grow.Num(2).WordOffset(1598, 0, 0).Num(2).WordOffset(1599, 0, 0).Num(2).Op(op::Multiply).Words(92, 1599);
  CodeBuilder shared;
  shared.Str("GROW").WordOffset(1598, 0, 0).Op(op::Call);
  shared.WordOffset(76, 0, 0).Assign(1601);
  Run({{"MAIN", ArrayProgram(-1, true, shared.cells, false)},
       {"GROW", ArrayProgram(-1, false, grow.cells, true)}});
  EXPECT_TRUE(gReports.empty()) << gReports.front();
  EXPECT_EQ(Number(1601), 3);
  QelStop();

  // The caller's fixed array of 3: element 2 = 7.5 goes in, comes back doubled.
  CodeBuilder fixed;
  fixed.Num(2).WordOffset(1598, 0, 0).Num(7.5).Words(92, 1599);
  fixed.Str("GROW").WordOffset(1598, 0, 0).Op(op::Call);
  fixed.Num(2).WordOffset(1599, 0, 0).Assign(1602);
  Run({{"MAIN", ArrayProgram(3, false, fixed.cells, false)},
       {"GROW", ArrayProgram(-1, false, grow.cells, true)}});
  EXPECT_TRUE(gReports.empty()) << gReports.front();
  EXPECT_EQ(Number(1602), 15);
  QelStop();

  // A callee that lists its parameter for release (and made an array of its own first)
  // still leaves the shared array to its caller.
  Run({{"MAIN", ArrayProgram(-1, true, shared.cells, false)},
       {"GROW", ArrayProgram(-1, true, grow.cells, true)}});
  EXPECT_TRUE(gReports.empty()) << gReports.front();
  EXPECT_EQ(Number(1601), 3);
}

TEST_F(FramesTest, UnlinkingTheRunningLibraryLeavesTheCallersSharedArray) {
  // LIB.KVL HOLD(A : dynamic, listed for release) unlinks its own library.
  CodeBuilder hold;
  hold.WordOffset(1598, 0, 0).Op(op::Sub).Op(-53);
  WriteLibrary("LIB.KVL", {{"HOLD", ArrayProgram(-1, true, hold.cells, true)}});
  CodeBuilder main;
  main.WordOffset(1598, 0, 0).Num(2).Op(op::SetLength);
  main.Str("LIB:HOLD").WordOffset(1598, 0, 0).Op(op::Call);
  main.WordOffset(76, 0, 0).Assign(1601);
  Run({{"MAIN", ArrayProgram(-1, true, main.cells, false)}},
      [] { QelRegisterOpcode(-53, UnlinkOwnLibrary); });
  EXPECT_TRUE(gReports.empty()) << gReports.front();
  EXPECT_EQ(Variables.CallDepth, 1);
  EXPECT_EQ(Number(1601), 2);
}

TEST_F(FramesTest, AnEndInsideACallReleasesEveryFramesDeclaredVariables) {
  CodeBuilder calls;
  calls.Str("STOP").WordOffset(1598, 0, 0).Op(op::Call);
  Set(calls, 1601, 1);
  CodeBuilder stop;
  stop.WordOffset(1598, 0, 0).Op(op::Sub).WordOffset(1598, 0, 0).Num(2).Op(op::SetLength).End();
  // The callee's own dynamic array, released by its own release list.
  CodeBuilder own;
  own.Op(op::Sub).WordOffset(37, 0, 0).WordOffset(1598, 0, 0).Num(5).Op(op::SetLength).End();
  Run({{"MAIN", ArrayProgram(-1, true, calls.cells, false)},
       {"STOP", ArrayProgram(-1, false, stop.cells, true)}});
  EXPECT_TRUE(gReports.empty()) << gReports.front();
  EXPECT_EQ(Number(1601), 0);
  EXPECT_EQ(Variables.CallDepth, 2);
  QelStop();  // the shared array is released once, by the caller (a leak or a double free
              // shows under the sanitizers)
  CodeBuilder main;
  main.Header().Str("OWN").Op(op::Call).End();
  Run({{"MAIN", main}, {"OWN", ArrayProgram(-1, true, own.cells, true)}});
  EXPECT_TRUE(gReports.empty()) << gReports.front();
  EXPECT_EQ(Variables.CallDepth, 2);
}

TEST_F(FramesTest, AProgramsArrayOutlivesABufferRunThatEndsAndGoesWithTheStop) {
  CodeBuilder main;
  main.WordOffset(1598, 0, 0).Num(3).Op(op::SetLength);
  Run({{"MAIN", ArrayProgram(-1, true, main.cells, false)}});
  ASSERT_TRUE(gReports.empty()) << gReports.front();
  // The buffer grows the program's array and ends the work; the program's code still
  // describes what the stop releases (a leak shows under the sanitizers).
  EndOfWork = 0;
  CodeBuilder cam;
  cam.WordOffset(1598, 0, 0).Num(5).Op(op::SetLength).WordOffset(76, 0, 0).Assign(1601).End();
  QelRunCamBuffer(cam.Data(), cam.Size());
  EXPECT_TRUE(gReports.empty()) << gReports.front();
  EXPECT_EQ(Number(1601), 5);
  QelStop();
  EXPECT_FALSE(VariablesCreated);
}

std::vector<std::pair<std::string, std::vector<std::string>>> gCalls;
std::vector<uint32_t> gReturns;

// A model call ("{alias}..." in an editor's run) is recorded as written, with its arguments,
// and only its own return closes it: the plain calls inside and beside it record nothing.
TEST_F(FramesTest, EditorRunsRecordModelCallsAndExpandAliases) {
  WriteLib(*this, &FramesTest::WriteLibrary);
  const std::string ini = ModelAliasFile();
  ASSERT_TRUE(platform::ForceDirectories(fname::ExtractFilePath(ini)));
  WriteFileBytes(platform::NativePath(ini),
                 "[ModelAliases]\r\nCount=2\r\nAlias1Name=other\r\nAlias1Path=/nowhere/\r\n"
                 "Alias2Name=Parts\r\nAlias2Path=" +
                     dir.path().string() + "/\r\n");
  CodeBuilder main;
  main.Header().Str("{parts}LIB:PART1").Num(2.5).Str("ab").Op(op::Call).Str("TIMES").Num(1).Num(2).Op(op::Call).End();
  gCalls.clear();
  gReturns.clear();
  Run({{"MAIN", main}, {"TIMES", TimesTen()}}, [] {
    QelRegisterOpcode(-52, NoteLibName);
    EditorCallActive = 1;
    SetDogSubRecorders({[](std::string_view n, const std::vector<std::string>& args) {
                          gCalls.emplace_back(n, args);
                          return uint32_t{7};
                        },
                        [](uint32_t id) { gReturns.push_back(id); }});
  });
  EXPECT_TRUE(gReports.empty()) << gReports.front();
  EXPECT_EQ(Number(1502), 2.5);
  EXPECT_EQ(Number(1503), 3) << "the model's own plain call ran";
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].first, "{parts}LIB:PART1");
  EXPECT_EQ(gCalls[0].second, (std::vector<std::string>{"2.5", "ab"}));
  EXPECT_EQ(gReturns, (std::vector<uint32_t>{7}));

  // Outside an editor's run the name is not expanded and nothing is recorded.
  QelStop();
  gCalls.clear();
  CodeBuilder plain;
  plain.Header().Str("{parts}LIB:PART1").Num(1).Str("x").Op(op::Call).End();
  Run({{"MAIN", plain}}, [] {
    EditorCallActive = 0;
    SetDogSubRecorders({[](std::string_view n, const std::vector<std::string>& args) {
                          gCalls.emplace_back(n, args);
                          return uint32_t{7};
                        },
                        nullptr});
  });
  EXPECT_TRUE(Reported(61));
  EXPECT_TRUE(gCalls.empty());
}

TEST(ModelAliases, PrefixIsExpandedFromTheSettingsFile) {
  TempDir dir;
  const std::string ini = platform::FromUtf8((dir.path() / "kcad33.ini").string());
  WriteFileBytes(dir.path() / "kcad33.ini",
                 "[ModelAliases]\r\nCount=2\r\nAlias1Name=Std\r\nAlias1Path={MODEL}\\Std\\\r\n"
                 "Alias2Name=LIBS\r\nAlias2Path=C:\\Libs\\\r\nAlias3Name=late\r\nAlias3Path=x\r\n");
  const std::string exe = platform::IncludeTrailingSlash(platform::ExecutableFolder());
  struct Case {
    const char* name;
    std::string expanded;
  } cases[] = {
      {"{std}PARTS:BOLT", exe + "Model\\Std\\PARTS:BOLT"},
      {"{LIBS}SUB", "C:\\Libs\\SUB"},
      {"{late}SUB", "{late}SUB"},  // beyond Count
      {"{none}SUB", "{none}SUB"},
      {"PLAIN", "PLAIN"},
      {"{open", "{open"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandModelAliasFrom(c.name, ini), c.expanded) << c.name;
  EXPECT_EQ(ExpandModelAliasFrom("{std}X", ini + ".missing"), "{std}X");
}

// The model: root object ROOT with the real property WIDTH = 2.5 and the method DRAW in
// SHAPES.KVL, whose DRAW imports WIDTH, doubles it and exports it.
struct TestModel {
  TClassTable table;
  TKClass* root = nullptr;
  int32_t width = -1;
  TestModel() {
    root = new TKClass(nullptr, &table);
    root->FObjectName = HeapStrNew("Root");
    root->FClassName = HeapStrNew("ROOTCLASS");
    width = root->AddProperty("WIDTH", 2);
    root->SetReal(width, 2.5);
    const int32_t m = root->AddMethod("Draw");
    TAbstractKClass* a = root;
    a->GetMethod(m)->MethodFile = HeapStrNew("shapes");
  }
  ~TestModel() { table.DestroyAll(); }
};

TestModel* gModel = nullptr;

TEST_F(FramesTest, MethodRunsInItsClassWithImportsAndExports) {
  CodeBuilder draw;
  draw.Header().Op(op::Sub);
  draw.Str("WIDTH").Op(1601).Op(op::Import);
  draw.Op(1601).Num(2).Op(op::Multiply).Assign(1601);
  draw.Str("WIDTH").Op(1601).Op(op::Export);
  draw.Op(1601).Assign(1502).Op(op::SubEnd);
  WriteLibrary("SHAPES.KVL", {{"DRAW", draw}});
  CodeBuilder main;
  main.Header().Str("root.draw").Op(op::Method).Str("ROOT.NOPE").Op(op::Method).Str("OTHER.DRAW").Op(op::Method).End();
  TestModel model;
  gModel = &model;
  Run({{"MAIN", main}}, [] { ProgramModel = &gModel->table; });
  EXPECT_EQ(Number(1502), 5);
  EXPECT_DOUBLE_EQ(model.root->GetReal(model.width, 0), 5);
  ASSERT_EQ(gReports.size(), 2u);
  EXPECT_TRUE(Reported(99));
  EXPECT_NE(gReports[0].find(platform::FromUtf8("(объект:ROOT метод:NOPE)")), std::string::npos);
  EXPECT_TRUE(Reported(97));
  ErrorByte = 0;
  QelStop();
  ProgramModel = nullptr;

  gReports.clear();
  CodeBuilder none;
  none.Header().Str("ROOT.DRAW").Op(op::Method).Str("W").Op(1601).Op(op::Import).End();
  Run({{"MAIN", none}});
  ASSERT_EQ(gReports.size(), 2u);
  EXPECT_TRUE(Reported(96));
}

}  // namespace
}  // namespace kv::test
