#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/heap_string.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/statement_end.h"
#include "runtime/vm/operand_bus.h"

extern "C" int32_t GetSubSysIsRun(const char* name);

namespace kv {
namespace {

struct FakeVariables : TBusVariables {
  std::map<int, double> numbers;
  std::map<int, std::string> strings;
  std::map<int, double> v;
  std::vector<std::pair<int, int>> elements;
  double loadedIndex = -1;  // what the cell held when LoadTyped came to read it
  PHeapStr CopyString(int code) override { return HeapStrNew(strings[code]); }
  void TakeString(int code, PHeapStr s) override {
    strings[code] = HeapStrToStr(s);
    HeapStrFree(s);
  }
  double GetNumber(int code) override { return numbers[code]; }
  void SetNumber(int code, double value) override { numbers[code] = value; }
  double GetV(int n) override { return v[n]; }
  void SetV(int n, double value) override { v[n] = value; }
  void StoreTypedString(void*, PHeapStr s) override { HeapStrFree(s); }
  void SetElement(int kind, int number, const TOperandCell*) override {
    elements.emplace_back(kind, number);
  }
  bool LoadTyped(const TOperandCell& in, int i) override {
    loadedIndex = OperandBus.Cells[i].Number();
    OperandBus.BusElementType[i] = in.Word(0);
    OperandBus.Cells[i].SetNumber(42);
    return true;
  }
};

struct Recorder {
  std::vector<std::pair<int, int>> reports;
  int pumped = 0, served = 0, endOfWork = 0;
  bool pumpingOff = false, eventPending = false;
  int workMode = 0;
};
Recorder* rec = nullptr;

TModuleServices RecordingServices() {
  TModuleServices s;
  s.ReportError = [](int m, int n) { rec->reports.emplace_back(m, n); };
  s.ProcessMessages = [] { ++rec->pumped; };
  s.NoProcessMessages = [] { return rec->pumpingOff; };
  s.TakeEventPending = [] { return std::exchange(rec->eventPending, false); };
  s.ServeEvents = [] { ++rec->served; };
  s.WorkMode = [] { return rec->workMode; };
  s.SetEndOfWork = [] { ++rec->endOfWork; };
  return s;
}

// What the test dispatcher saw.
struct Seen {
  std::vector<int16_t> words;
  std::vector<std::vector<double>> args;
  int calls = 0;
  bool raise = false;
  uint8_t error = 0;
} seen;

// The test module's statement words (100 + keyword code): one doubles its argument into the
// variable before it, one writes two results back, the others only note their calls.
constexpr int16_t kDoubleWord = tag::StatementWordBase + 5, kPlainWord = tag::StatementWordBase + 10,
                  kTwoResultsWord = tag::StatementWordBase + 21, kEnclosingWord = tag::StatementWordBase + 30;

void TestDispatcher() {
  TOperandBus& bus = OperandBus;
  ++seen.calls;
  seen.words.push_back(bus.Cells[bus.ArgBase()].Tag);
  std::vector<double> args;
  for (int i = bus.ArgBase() + 1; i <= bus.ArgEnd(); ++i) args.push_back(bus.Cells[i].Number());
  seen.args.push_back(args);
  if (seen.raise) throw std::runtime_error("module failure");
  ErrorByte = seen.error;
  // kDoubleWord doubles its argument into the variable cell pushed before the statement.
  if (bus.Cells[bus.ArgBase()].Tag == kDoubleWord) {
    const int result = bus.ArgBase() - 1;
    bus.Cells[result].SetNumber(2 * bus.Cells[bus.ArgBase() + 1].Number());
    bus.Cells[bus.ArgBase()] = MakeCell(tag::OpenArgList, 0);
    bus.Cells[bus.ArgBase()].SetWord(1, 1);
    bus.SetArgEnd(bus.ArgBase());
  }
  // kTwoResultsWord (two variable cells after the word) puts its two results where the word and
  // the first variable were and asks for them to be written back, the marker in its last cell.
  if (bus.Cells[bus.ArgBase()].Tag == kTwoResultsWord) {
    const int base = bus.ArgBase();
    const int16_t first = bus.Cells[base + 1].Tag, second = bus.Cells[base + 2].Tag;
    bus.Cells[base] = MakeCell(first, 7);
    bus.Cells[base + 1] = MakeCell(second, 8);
    bus.Cells[base + 2] = MakeCell(tag::OpenArgList, 0);
    bus.Cells[base + 2].SetWord(1, 2);
  }
}

std::string gExtraText;

class ModuleTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < ModuleCount; ++i) ModuleTable[i] = TModuleEntry{};
    OperandBus = TOperandBus{};
    ErrorByte = 0;
    seen = Seen{};
    rec = &recorder_;
    SetModuleServices(RecordingServices());
    SetBusVariables(&vars_);
    QelRegisterModule(5, "KIGI", TestDispatcher);
  }
  void TearDown() override {
    SetBusVariables(nullptr);
    SetModuleServices({});
    platform::SetMessageBoxResponder(nullptr);
  }
  void Push(TOperandCell c) { OperandBus.Cells[++OperandBus.BusTop] = c; }
  TOperandCell Call(int16_t module, int16_t count, int16_t opcode) {
    TOperandCell c = MakeCell(opcode, 0);
    c.SetWord(0, module);
    c.SetWord(1, count);
    return c;
  }
  void System(int16_t module, int16_t count, const char* name = "KIGI") {
    OperandBus.BusTop = 0;
    if (count > 0) {
      TOperandCell c = MakeCell(tag::String, 0);
      c.SetHeapStr(HeapStrNew(name));
      Push(c);
    }
    OperandBus.CurrentInstruction = Call(module, count, op::System);
    QelSystemStatement();
  }
  void Statement(int16_t word, std::vector<double> args, int16_t module = 5) {
    Push(MakeCell(word, UndefinedValue));
    for (double a : args) Push(MakeCell(tag::Number, a));
    OperandBus.CurrentInstruction = Call(module, int16_t(args.size() + 1), tag::ModuleCall);
    QelModuleCall();
  }

  Recorder recorder_;
  FakeVariables vars_;
};

TEST_F(ModuleTableTest, StartStopAndRunningQueries) {
  EXPECT_EQ(GetSubSysIsRun("NOSUCH"), 1);
  EXPECT_EQ(GetSubSysIsRun("KIGI"), 0);
  EXPECT_EQ(GetSubSysIsRun(""), 0);  // the empty entry 0
  System(5, 1);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.words.at(0), module::StartWord);
  EXPECT_EQ(GetSubSysIsRun("kigi"), 1);
  EXPECT_EQ(OperandBus.Cells[1].HeapStr(), nullptr);  // the name's string was freed
  EXPECT_EQ(OperandBus.BusTop, 0);
  System(5, 1);  // already running: not called again
  EXPECT_EQ(seen.calls, 1);
  System(5, 0);
  EXPECT_EQ(seen.words.at(1), module::StopWord);
  EXPECT_EQ(GetSubSysIsRun("KIGI"), 0);
  EXPECT_TRUE(recorder_.reports.empty());
  System(5, 0);  // stopping a module that does not run
  System(7, 1);  // nobody claimed index 7
  EXPECT_EQ(recorder_.reports, (std::vector<std::pair<int, int>>{{0, 86}, {0, 88}}));
  EXPECT_EQ(ModuleTable[7].Running, 0);

  // A failed start reports the module's own error and leaves it stopped.
  seen.error = 3;
  System(5, 1);
  EXPECT_EQ(recorder_.reports.back(), std::make_pair(5, 3));
  EXPECT_EQ(ErrorByte, 0);
  EXPECT_EQ(GetSubSysIsRun("KIGI"), 0);

  // A damaged program with a number where the name belongs starts nothing.
  OperandBus.BusTop = 0;
  Push(MakeCell(tag::Number, 5));
  OperandBus.CurrentInstruction = Call(5, 1, op::System);
  QelSystemStatement();
  EXPECT_EQ(recorder_.reports.back(), std::make_pair(0, 88));
  EXPECT_EQ(GetSubSysIsRun("KIGI"), 0);
  EXPECT_EQ(OperandBus.BusTop, 0);
}

TEST_F(ModuleTableTest, DispatcherSeesItsArgumentsAndWritesAResultBack) {
  System(5, 1);
  OperandBus.BusTop = 0;
  vars_.numbers[tag::GlobalNumberFirst] = 0;
  Push(MakeCell(tag::GlobalNumberFirst, 0));  // the variable that receives the result
  Statement(kDoubleWord, {21});
  ASSERT_EQ(seen.args.size(), 2u);
  EXPECT_EQ(seen.words.at(1), kDoubleWord);
  EXPECT_EQ(seen.args.at(1), std::vector<double>{21});
  EXPECT_EQ(vars_.numbers[tag::GlobalNumberFirst], 42);
  EXPECT_EQ(OperandBus.BusTop, 0);
  EXPECT_EQ(recorder_.pumped, 1);

  // A plain statement: ArgBase is the word, ArgEnd its last argument.
  OperandBus.BusTop = 0;
  Statement(kPlainWord, {1, 2, 3});
  EXPECT_EQ(seen.args.at(2), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(OperandBus.ArgBase(), 1);
  EXPECT_EQ(OperandBus.ArgEnd(), 4);

  // ErrorByte of a statement is reported under the module's index.
  seen.error = 9;
  OperandBus.BusTop = 0;
  Statement(kPlainWord, {});
  EXPECT_EQ(recorder_.reports.back(), std::make_pair(5, 9));
  EXPECT_EQ(ErrorByte, 9);  // clearing it is the report's decision (work mode 2 keeps it)
  ErrorByte = 0;
  seen.error = 0;
  // A statement sent to an empty entry reports 88 under that entry.
  OperandBus.BusTop = 0;
  Statement(kPlainWord, {}, 8);
  EXPECT_EQ(recorder_.reports.back(), std::make_pair(8, 88));
}

// The ways out of the module-call loop after results are written back: a statement alone on
// the bus ends the instruction at once (no message pumping), one inside a pending module call
// hands the bus on to that call, which then runs and ends the statement as usual.
TEST_F(ModuleTableTest, WrittenBackResultsEndTheStatementOrGoOnWithTheEnclosingCall) {
  struct Case {
    const char* what;
    bool enclosed;
    std::vector<int16_t> words;
    int pumped;
  };
  for (const Case& k : {Case{"alone", false, {kTwoResultsWord}, 0}, Case{"inside a call", true, {kTwoResultsWord, kEnclosingWord}, 1}}) {
    seen = Seen{};
    recorder_ = Recorder{};
    vars_.numbers.clear();
    OperandBus.BusTop = 0;
    if (k.enclosed) {
      Push(MakeCell(kEnclosingWord, UndefinedValue));  // the enclosing statement's word
      Push(Call(5, 1, tag::ModuleCall));    // its call, waiting for the inner statement
    }
    Push(MakeCell(kTwoResultsWord, UndefinedValue));
    Push(MakeCell(tag::GlobalNumberFirst, 0));
    Push(MakeCell(tag::GlobalNumberFirst + 1, 0));
    OperandBus.CurrentInstruction = Call(5, 3, tag::ModuleCall);
    QelModuleCall();
    EXPECT_EQ(seen.words, k.words) << k.what;
    EXPECT_EQ(vars_.numbers[tag::GlobalNumberFirst], 7) << k.what;
    EXPECT_EQ(vars_.numbers[tag::GlobalNumberFirst + 1], 8) << k.what;
    EXPECT_EQ(OperandBus.BusTop, 0) << k.what;
    EXPECT_EQ(recorder_.pumped, k.pumped) << k.what;
    EXPECT_TRUE(recorder_.reports.empty()) << k.what;
  }
}

TEST_F(ModuleTableTest, ArgumentCountThatDoesNotMatchTheBus) {
  Push(MakeCell(kPlainWord, UndefinedValue));
  OperandBus.CurrentInstruction = Call(5, 4, tag::ModuleCall);
  QelModuleCall();
  EXPECT_EQ(seen.calls, 0);
  EXPECT_EQ(recorder_.reports, (std::vector<std::pair<int, int>>{{0, 131}}));
}

TEST_F(ModuleTableTest, ExceptionsInADispatcher) {
  struct Case {
    int workMode;
    int answer;
    int boxes, endOfWork;
  };
  for (const Case& k : {Case{2, platform::IDABORT, 0, 1}, Case{0, platform::IDABORT, 1, 1},
                        Case{0, platform::IDIGNORE, 1, 0}}) {
    recorder_ = Recorder{};
    recorder_.workMode = k.workMode;
    int boxes = 0;
    platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
      ++boxes;
      EXPECT_EQ(r.text, platform::FromUtf8("Сбой подсистемы KIGI"));
      EXPECT_TRUE(r.flags & platform::MB_ICONERROR);
      return k.answer;
    });
    seen.raise = true;
    OperandBus.BusTop = 0;
    Statement(kPlainWord, {1});
    EXPECT_EQ(boxes, k.boxes);
    EXPECT_EQ(recorder_.endOfWork, k.endOfWork);
    EXPECT_EQ(OperandBus.BusTop, 0);
    EXPECT_EQ(recorder_.pumped, 0);  // no message pumping after a failure
  }
}

TEST_F(ModuleTableTest, EventsAreServedEvenWithPumpingOff) {
  recorder_.pumpingOff = true;
  recorder_.eventPending = true;
  Statement(kPlainWord, {});
  EXPECT_EQ(recorder_.pumped, 0);
  EXPECT_EQ(recorder_.served, 1);
  Statement(kPlainWord, {});
  EXPECT_EQ(recorder_.served, 1);  // the flag was taken
}

// The flags the pump and the event source keep: an idle pump is left out, and the queue is
// asked only while its flag is set; what the source flags between statements is served
// after the next one.
TEST_F(ModuleTableTest, AnIdlePumpIsLeftOutAndTheQueueAskedOnlyWhenItsFlagIsSet) {
  uint8_t idle = 0, flag = 0;
  int asked = 0;
  static int* askedAt = nullptr;
  askedAt = &asked;
  TModuleServices s = RecordingServices();
  s.TakeEventPending = [] {
    ++*askedAt;
    return std::exchange(rec->eventPending, false);
  };
  SetModuleServices(s);
  QelSetStatementEndFlags(&idle, &flag);
  Statement(kPlainWord, {});
  EXPECT_EQ(recorder_.pumped, 1);
  EXPECT_EQ(asked, 0);
  idle = 1;
  for (int k = 0; k < 3; ++k) Statement(kPlainWord, {});
  EXPECT_EQ(recorder_.pumped, 1);
  EXPECT_EQ(asked, 0);
  flag = 1;
  recorder_.eventPending = true;
  Statement(kPlainWord, {});
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(recorder_.served, 1);
  idle = 0;
  Statement(kPlainWord, {});
  EXPECT_EQ(recorder_.pumped, 2);
  QelSetStatementEndFlags(nullptr, nullptr);
  askedAt = nullptr;
}

TEST_F(ModuleTableTest, StopClearsRunningWhenTheDispatcherRaises) {
  System(5, 1);
  seen.raise = true;
  EXPECT_THROW(QelStopSubsystem(5), std::runtime_error);
  EXPECT_EQ(ModuleTable[5].Running, 0);
  EXPECT_THROW(System(5, 1), std::runtime_error);  // a start is not guarded
  EXPECT_EQ(ModuleTable[5].Running, 0);
}

TEST_F(ModuleTableTest, StopAllGoesOnPastAFailingModule) {
  QelRegisterModule(3, "TPS", TestDispatcher);
  System(3, 1, "TPS");
  System(5, 1);
  seen.raise = true;
  QelStopAllModules();
  EXPECT_EQ(ModuleTable[3].Running, 0);
  EXPECT_EQ(ModuleTable[5].Running, 0);
  EXPECT_EQ(seen.calls, 4);
}

TEST_F(ModuleTableTest, CallByNameIsExact) {
  uint8_t index = 99;
  QelCallModuleByName(index, "KIGI");
  EXPECT_EQ(index, 5);
  EXPECT_EQ(seen.calls, 1);
  QelCallModuleByName(index, "kigi");
  EXPECT_EQ(index, 0);
  QelRegisterModule(6, "LONGNAME", TestDispatcher);
  QelCallModuleByName(index, "LONGNAMEXYZ");  // cut to 8 characters
  EXPECT_EQ(index, 6);
}

TEST_F(ModuleTableTest, ExtraProcTakesTheVersionText) {
  QelRegisterModule(18, "JEX3R", TestDispatcher, [](const std::string& t) { gExtraText = t; });
  OperandBus.BusTop = 0;
  Push(MakeCell(tag::String, 0));
  TOperandCell version = MakeCell(tag::String, 0);
  version.SetHeapStr(HeapStrNew("3.1"));
  Push(version);
  QelStartModule("JEX3R", 18, 2);
  EXPECT_EQ(gExtraText, "3.1");
  EXPECT_EQ(seen.calls, 0);
  EXPECT_EQ(ModuleTable[18].Running, 1);
  EXPECT_EQ(OperandBus.Cells[2].HeapStr(), nullptr);
}

TEST_F(ModuleTableTest, ElementSizesAndBlocks) {
  struct Provider : TSubSysObject {
    int32_t TypeSize(int32_t type) override { return type * 2; }
    void FreeValue(int32_t, void*) override {}
    std::string ValueAsText(int32_t, void*) override { return {}; }
    void DebugPrint(int32_t, void*, std::string&) override {}
  } provider;
  QelRegisterModule(9, "GM3", TestDispatcher, nullptr, &provider);
  struct Case {
    int type, module, size;
  };
  for (const Case& k : {Case{11, 0, 8}, Case{12, 0, 4}, Case{13, 0, 8}, Case{32, 0, 0},
                        Case{40, 9, 80}, Case{40, 5, 0}})
    EXPECT_EQ(QelTypeElementSize(k.type, k.module), k.size) << k.type << " " << k.module;
  TQelBlock block;
  QelBlockAlloc(block, 100);
  ASSERT_NE(block.Data, nullptr);
  EXPECT_EQ(block.Size, 100);
  std::memset(block.Data, 1, 100);
  QelBlockFree(block);
  EXPECT_EQ(block.Size, 0);
  EXPECT_EQ(block.Data, nullptr);
}

class OperandBusTest : public ModuleTableTest {
 protected:
  void PushInstruction(int16_t code, double payload = UndefinedValue) {
    OperandBus.CurrentInstruction = MakeCell(code, payload);
    QelPushOperand();
  }
};

TEST_F(OperandBusTest, PushRules) {
  vars_.numbers[1501] = 77;
  PushInstruction(1501);
  PushInstruction(1501);
  EXPECT_EQ(OperandBus.Cells[1].Number(), 77);
  EXPECT_EQ(OperandBus.Cells[2].Number(), 0);  // reading the last error clears it

  vars_.numbers[1602] = 3.5;
  vars_.v[4] = 9;
  vars_.strings[1101] = "abc";
  OperandBus.BusTop = 0;
  PushInstruction(1602);
  EXPECT_EQ(OperandBus.Cells[1].Number(), 3.5);
  PushInstruction(205);  // no operand of its own: relabels the value below
  EXPECT_EQ(OperandBus.BusTop, 1);
  EXPECT_EQ(OperandBus.Cells[1].Tag, 205);
  PushInstruction(206, 12);  // with an operand: a new cell
  EXPECT_EQ(OperandBus.BusTop, 2);
  EXPECT_EQ(OperandBus.Cells[2].Number(), 12);

  OperandBus.BusTop = 0;
  OperandBus.Cells[1] = MakeCell(tag::Number, 4.2);
  OperandBus.BusTop = 1;
  PushInstruction(2000);  // V number taken from the bus
  EXPECT_EQ(OperandBus.BusTop, 1);
  EXPECT_EQ(OperandBus.Cells[1].Tag, 2004);
  EXPECT_EQ(OperandBus.Cells[1].Number(), 9);
  PushInstruction(2004);
  EXPECT_EQ(OperandBus.Cells[2].Number(), 9);

  PushInstruction(1101);
  EXPECT_EQ(HeapStrToStr(OperandBus.Cells[3].HeapStr()), "abc");
  EXPECT_TRUE(BusCellIsString(3));
  // An index cell becomes one typed cell.
  OperandBus.Cells[4] = MakeCell(tag::Number, 2);
  OperandBus.BusTop = 4;
  TOperandCell element = MakeCell(tag::ArrayElement, 0);
  element.SetWord(0, 3);
  OperandBus.CurrentInstruction = element;
  QelPushOperand();
  EXPECT_EQ(OperandBus.BusTop, 4);
  EXPECT_EQ(OperandBus.Cells[4].Tag, tag::TypedVariable);
  BusFreeCells(1, OperandBus.BusTop);  // the sanitizer build sees a string left behind
  EXPECT_EQ(OperandBus.Cells[3].HeapStr(), nullptr);
}

// Damaged code may leave a string where an offset or index is read: the push frees it (the
// sanitized build sees a leak otherwise) and reads it as 0.
TEST_F(OperandBusTest, AStringWhereAnIndexStandsIsFreedAndReadsAsZero) {
  for (const int16_t code : {tag::ArrayElement, tag::TypedAtOffset, tag::VVariableFromBus}) {
    OperandBus.BusTop = 0;
    vars_.loadedIndex = -1;
    TOperandCell s = MakeCell(tag::String, 0);
    s.SetHeapStr(HeapStrNew("S"));
    Push(s);
    PushInstruction(code, 0);
    EXPECT_EQ(OperandBus.BusTop, 1) << code;
    EXPECT_FALSE(BusCellIsString(1)) << code;
    if (code != tag::VVariableFromBus) {
      EXPECT_EQ(vars_.loadedIndex, 0) << code;
      EXPECT_EQ(OperandBus.Cells[1].Tag, tag::TypedVariable) << code;
    } else {
      EXPECT_EQ(OperandBus.Cells[1].Tag, tag::Number) << "no V variable 0";
    }
  }
}

TEST_F(OperandBusTest, OverflowIsAnError) {
  OperandBus.BusTop = BusCells - 1;
  EXPECT_THROW(PushInstruction(1602), BusOverflow);
  EXPECT_EQ(OperandBus.BusTop, BusCells - 1);
}

TEST_F(OperandBusTest, TypeTests) {
  struct Case {
    int16_t tag;
    int32_t type;
    bool number, string;
  };
  for (const Case& k : {Case{99, 0, true, false}, Case{98, 0, false, true},
                        Case{1001, 0, false, true}, Case{1400, 0, false, true},
                        Case{1401, 0, false, false}, Case{1501, 0, true, false},
                        Case{1600, 13, false, true}, Case{1600, 11, true, false},
                        Case{1599, 13, false, true}, Case{1595, 12, true, false},
                        Case{2005, 0, true, false}, Case{5, 0, false, false},
                        Case{1598, 13, true, false}}) {
    OperandBus.Cells[1].Tag = k.tag;
    OperandBus.BusElementType[1] = k.type;
    EXPECT_EQ(BusCellIsNumber(1), k.number) << k.tag << "/" << k.type;
    EXPECT_EQ(BusCellIsString(1), k.string) << k.tag << "/" << k.type;
  }
}

TEST_F(OperandBusTest, WriteBackStoresResultsIntoTheirVariables) {
  TOperandBus& bus = OperandBus;
  auto put = [&](TOperandCell c) { bus.Cells[++bus.BusTop] = c; };
  put(MakeCell(op::Line, 17));  // element L17 and its three values
  put(MakeCell(tag::ElementValue, 1));
  put(MakeCell(tag::ElementValue, 2));
  put(MakeCell(tag::ElementValue, 3));
  TOperandCell s = MakeCell(tag::GlobalStringFirst + 1, 0);
  s.SetHeapStr(HeapStrNew("xyz"));
  put(s);
  put(MakeCell(tag::GlobalNumberFirst + 8, 6.5));
  put(MakeCell(tag::VVariable(3), -1));
  put(MakeCell(op::Point, 0));  // an element number 0 is skipped
  put(MakeCell(tag::ElementValue, 0));
  put(MakeCell(tag::ElementValue, 0));
  put(MakeCell(tag::ElementValue, 0));
  put(MakeCell(tag::OpenArgList, 0));
  bus.SetArgBase(1);
  BusWriteBack();
  EXPECT_EQ(vars_.elements, (std::vector<std::pair<int, int>>{{2, 17}}));
  EXPECT_EQ(vars_.strings[1002], "xyz");
  EXPECT_EQ(vars_.numbers[1510], 6.5);
  EXPECT_EQ(vars_.v[3], -1);
  EXPECT_EQ(bus.Cells[5].HeapStr(), nullptr);  // ownership went to the variable
}

}  // namespace
}  // namespace kv
