// Calls into the loaded program: library subroutines, model methods, nested calls from native
// code and the CAD editor's calls over the bus it filled.
#include "runtime/api/program_run.h"
#include "runtime/tests/api_fixture.h"

#include <map>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "core/stream.h"
#include "runtime/api/api_calls.h"
#include "runtime/events/action_manager.h"
#include "runtime/model/class_model.h"
#include "runtime/model/program_model.h"
#include "runtime/model/rec.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {
namespace {

using test::Arg;
using test::CodeBuilder;
using test::U;

using Codes = std::map<std::string, CodeBuilder>;

std::string Pack(const std::string& module, const Codes& codes) {
  TKvxImageContent content;
  content.ModuleName = module;
  for (const auto& [name, code] : codes) content.Resources.push_back({99, name, code.Bytes(), 0});
  return WriteKvxImage(content);
}

// SUB without parameters that prints the text and sets global 1502 to the value.
CodeBuilder Sub(const std::string& text, double value) {
  CodeBuilder b;
  b.Header().Op(op::Sub).Str(text).Words(40, 0).Num(value).Assign(1502).Op(op::SubEnd);
  return b;
}

// SUB(A) that prints "got" and stores A * 2 into global 1503.
CodeBuilder Doubling() {
  CodeBuilder b;
  b.Header().Op(1601).Op(op::Sub).Str("got").Words(40, 0).Op(1601).Num(2).Op(op::Multiply).Assign(1503).Op(op::SubEnd);
  return b;
}

// Root object ROOT of class PARTS, library PARTS, with the method Run in the file parts.
std::string CallsModelBytes() {
  TClassTable table;
  auto* root = new TKClass(nullptr, &table);
  root->FObjectName = HeapStrNew("ROOT");
  root->FClassName = HeapStrNew("PARTS");
  root->SetString(root->AddProperty("LibName", kRecString), "PARTS");
  const int32_t m = root->AddMethod("Run");
  TAbstractKClass* a = root;
  a->GetMethod(m)->MethodFile = HeapStrNew("parts");
  TMemoryStream s;
  table.SaveAll(s);
  table.DestroyAll();
  const std::vector<uint8_t> bytes = s.Bytes();
  return std::string(bytes.begin(), bytes.end());
}

class ApiCallsTest : public test::ApiTest {
 protected:
  // The program MAIN (printing "main") with its subroutines, started and loaded, idle.
  void StartMain(const Codes& subs = {}) {
    Codes codes = subs;
    codes["MAIN"] = test::Printing("main");
    test::WriteFileBytes(dir / "MAIN.KVX", Pack("MAIN", codes));
    KX_StartInterpretator(Arg(Path("MAIN.KVX")), 1);
    ASSERT_TRUE(QelLoadProgram());
  }
  void WriteModel() {
    test::WriteFileBytes(dir / "MODEL.KMD", CallsModelBytes());
    test::WriteFileBytes(dir / "PARTS.KVL", Pack("PARTS.KVL", {{"RUN", Sub("method", 5)}}));
  }
  // A pending statement's operand: a string the interrupted run still owns.
  void PendingOperand() {
    OperandBus.Cells[1].Tag = tag::String;
    OperandBus.Cells[1].SetHeapStr(HeapStrNew("pending"));
    OperandBus.BusTop = 1;
  }
  void ExpectPendingOperand() {
    EXPECT_EQ(OperandBus.BusTop, 1);
    EXPECT_EQ(HeapStrToStr(OperandBus.Cells[1].HeapStr()), "pending");
    QelClearBus();
  }
};

TEST_F(ApiCallsTest, CallRunsASubroutineOfALibrary) {
  test::WriteFileBytes(dir / "LIB.KVL", Pack("LIB.KVL", {{"INIT", Sub("init", 3)}}));
  KX_StartInterpretator(nullptr, 1);
  KX_Call(Arg(Path("LIB.KVL") + ":INIT"), 1);
  EXPECT_EQ(Output(), "init\n");
  EXPECT_EQ(KV_GetVar(1502), 3);
  EXPECT_TRUE(boxes.empty()) << BoxTexts();
  // A subroutine the library lacks runs nothing of it.
  HeadlessConsole().Output.clear();
  KX_Call(Arg(Path("LIB.KVL") + ":NOPE"), 1);
  EXPECT_EQ(Output(), "");
}

TEST_F(ApiCallsTest, CallOfAModelRunsTheRootsMethodInTheModelsLibrary) {
  WriteModel();
  KX_StartInterpretator(nullptr, 1);
  KX_Call(Arg(Path("MODEL.KMD") + ":RUN"), 1);
  EXPECT_TRUE(boxes.empty()) << BoxTexts();
  EXPECT_EQ(Output(), "method\n");
  EXPECT_EQ(ModelFileName, Path("MODEL.KMD"));
  EXPECT_EQ(HeadlessConsole().Caption(), "KAVRO - " + Path("PARTS.KVL"));
}

TEST_F(ApiCallsTest, NestedCallRunsTheSubroutineAndPutsTheRunBack) {
  StartMain({{"SUB1", Sub("sub1", 7)}, {"TWICE", Doubling()}});
  Variables.RunBaseLevel = 1;
  PendingOperand();
  KX_CallKvlSub(Arg("SUB1"));
  EXPECT_EQ(Output(), "sub1\n");
  EXPECT_EQ(KV_GetVar(1502), 7);
  EXPECT_EQ(Variables.CallDepth, 1);
  EXPECT_EQ(Variables.RunBaseLevel, 1);
  EXPECT_EQ(Variables.Current, Variables.Root);
  EXPECT_EQ(ErrorByte, 0);
  ExpectPendingOperand();

  // A name the program lacks: the error byte says so, nothing runs, no box.
  PendingOperand();
  KX_CallKvlSub(Arg("NOPE"));
  EXPECT_NE(ErrorByte, 0);
  EXPECT_EQ(Variables.CallDepth, 1);
  EXPECT_EQ(Output(), "sub1\n");
  ExpectPendingOperand();
  ErrorByte = 0;

  QelRunSubByName("SUB1");
  EXPECT_EQ(Output(), "sub1\nsub1\n");
  QelRunSubByName("MISSING");
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, U("Нет подпрограммы MISSING"));
  EXPECT_EQ(boxes.back().flags & 0xF0u, platform::MB_ICONINFORMATION);
  EndOfWork = 1;
  QelRunSubByName("SUB1");  // the work is ending: nothing runs
  EXPECT_EQ(Output(), "sub1\nsub1\n");
}

TEST_F(ApiCallsTest, EditorCallTakesTheBusItFilled) {
  StartMain({{"TWICE", Doubling()}});
  TOperandBus& bus = OperandBus;
  bus.Cells[1].Tag = tag::String;
  bus.Cells[1].SetHeapStr(HeapStrNew("TWICE"));
  bus.Cells[2].Tag = tag::Number;
  bus.Cells[2].SetNumber(21);
  bus.SetArgEnd(2);
  EXPECT_EQ(KCADCallSub(), 0);
  EXPECT_EQ(Output(), "got\n");
  EXPECT_EQ(KV_GetVar(1503), 42);
  EXPECT_EQ(bus.BusTop, 0);
  EXPECT_EQ(Variables.CallDepth, 1);
  EXPECT_EQ(EditorCallActive, 0);

  bus.Cells[1].Tag = tag::String;
  bus.Cells[1].SetHeapStr(HeapStrNew("GONE"));
  bus.SetArgEnd(1);
  EXPECT_NE(KCADCallSub(), 0);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, U("Нет подпрограммы GONE"));

  KV_BreakQEL();
  EXPECT_EQ(KCADCallSub(), 999);
  EXPECT_EQ(Output(), "got\n");
}

TEST_F(ApiCallsTest, EditorOpensAndClosesTheRunTime) {
  KX_StopInterpretator();
  ActionManagerFree();
  EXPECT_EQ(OpenQEL(Arg(Path("MAIN.KVX"))), &OperandBus);
  EXPECT_EQ(HostKind, 0);
  EXPECT_EQ(WorkMode, 1);
  EXPECT_EQ(EditorDebugOn, 1);
  EXPECT_NE(ActionManager(), nullptr);
  EXPECT_EQ(KV_GetInterReturnCode(), 4);
  CloseQEL();
  EXPECT_EQ(EditorDebugOn, 0);
  EXPECT_EQ(EditorLibrary, nullptr);  // no editor library beside the run-time here
  EXPECT_EQ(KV_GetInterReturnCode(), 2);
  HostKind = 1;
}

TEST_F(ApiCallsTest, MethodsAndEventsOfTheLoadedModel) {
  WriteModel();
  KX_StartInterpretator(nullptr, 1);
  KX_CallMethod(Arg("RUN"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, U("Модель не загружена"));
  KX_EventMethod(Arg("RUN"));
  EXPECT_EQ(boxes.back().text, U("Модель не загружена"));
  boxes.clear();

  KX_CallMethod(Arg(Path("MODEL.KMD") + ":RUN"));
  EXPECT_TRUE(boxes.empty()) << BoxTexts();
  EXPECT_EQ(Output(), "method\n");
  EXPECT_EQ(KV_GetEndWork(), 1);  // the method ran to its end
  EXPECT_EQ(Variables.CallDepth, 1);
  KX_EventMethod(Arg("MODEL.KMD:RUN"));
  KX_EventMethodPChar("RUN");
  EXPECT_EQ(Output(), "method\nmethod\nmethod\n");
  EXPECT_EQ(Variables.CallDepth, 1);
  EXPECT_EQ(EndOfWork, 0);
  KX_EventMethod(Arg("MODEL.KMD:"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, U("Не указано имя метода"));
  KX_CallMethod(Arg(Path("NOPE.KMD") + ":RUN"));
  EXPECT_EQ(boxes.back().text, U("Нет файла модели ") + Path("NOPE.KMD"));
  KX_CallMethod(Arg("NOSUCH"));
  EXPECT_EQ(KV_GetEndWork(), 0);  // a method that is not there did not run
}

TEST_F(ApiCallsTest, StandaloneCallStartsAndStopsTheInterpreterWhenNoProgramRuns) {
  test::WriteFileBytes(dir / "TOOLS.KVX", Pack("TOOLS", {{"TOOLS", test::Printing("tools")}, {"FIX", Sub("fix", 1)}}));
  KX_StopInterpretator();
  ProgramFileName = Path("TOOLS.KVX");
  RequestedWidth = 320;
  RequestedHeight = 200;
  QelRunSubStandalone("FIX");
  EXPECT_EQ(Output(), "fix\n");
  EXPECT_EQ(DisplayWidth, 320);
  EXPECT_FALSE(VariablesCreated);  // stopped again

  // With a program running, the setup puts the name and the arguments on the bus.
  StartMain({{"TWICE", Doubling()}});
  static auto setup = [] {
    OperandBus.Cells[1].Tag = tag::String;
    OperandBus.Cells[1].SetHeapStr(HeapStrNew("TWICE"));
    OperandBus.Cells[2].Tag = tag::Number;
    OperandBus.Cells[2].SetNumber(4);
    OperandBus.BusTop = 2;
  };
  HeadlessConsole().SetCaption("before");
  PendingOperand();
  QelRunSubWithSetup(+setup);
  EXPECT_EQ(KV_GetVar(1503), 8);
  EXPECT_EQ(HeadlessConsole().Caption(), "before");
  EXPECT_EQ(Variables.CallDepth, 1);
  ExpectPendingOperand();
}

}  // namespace
}  // namespace kv
