/*
 * Runs the statement that calls functions of outside libraries, against a small test library whose
 * functions have known results. Each test lets Call assemble and run one such statement, then
 * reads the result from a variable or from the data block. Arguments and results of each kind are
 * covered first, then the event queue, the library cache, failures and the search for the library
 * file. The library keeps its own call counter and probe while it is loaded, so some tests depend
 * on when it is loaded and unloaded.
 */
#include "runtime/api/program_run.h"
#include "runtime/calls/external_calls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/codepage.h"
#include "platform/library.h"
#include "runtime/calls/lib_cache.h"
#include "runtime/events/action_manager.h"
#include "runtime/tests/interpreter_fixture.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/operand_bus.h"

namespace kv {
namespace {

using test::CodeBuilder;

const std::string kLib = std::string(KV_EXT_TEST_LIB_DIR) + "/KvExtTest.dll";

// Typed variables live in the data block and are named by a type word and an offset: 11 is a
// double, 12 a 32-bit integer and 13 a string.
class RunDllTest : public test::InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    // The tests share one layout inside these 64 bytes: integers at 0, 4 and 8, a string at 16,
    // doubles at 24 and 32.
    QelSetDataBlock(64);
  }
  void TearDown() override {
    // The block has no descriptors to release its text by.
    HeapStrFree(TypedStr(16));
    ProgramFolder.clear();
    InterpreterTest::TearDown();
  }
  // Calls `function` of `library` with the cells `args` puts on the bus; the cell
  // `result` (when given) receives the value.
  void Call(const std::string& library, const std::function<void(CodeBuilder&)>& args,
            const std::string& function, const std::function<void(CodeBuilder&)>& result = {}) {
    CodeBuilder c;
    // The host program is named by a tag of its own and not by a string, so no file name can be
    // mistaken for it.
    if (library == "EXECUTABLE")
      c.Op(tag::OwnExecutable);
    else
      c.Str(library);
    args(c);
    if (result) result(c);
    // The order on the bus is library, arguments, result, function name. The operand of 18 tells
    // whether a result cell is among them: for KvExtScale(2.5, 4) into 1502 it is 1, and for a
    // call without a result 0.
    c.Str(function).Address(18, result ? 1 : 0).End();
    Run(c);
    // Checked after every call, so failed calls too must take all their cells off the bus.
    EXPECT_EQ(OperandBus.BusTop, 0);
  }
  // Copies the bytes out, which works for any offset whatever its alignment.
  int32_t Int(int32_t offset) {
    int32_t v;
    std::memcpy(&v, QelDataBlockAddress(offset, 4), 4);
    return v;
  }
  void SetInt(int32_t offset, int32_t v) { std::memcpy(QelDataBlockAddress(offset, 4), &v, 4); }
  double Dbl(int32_t offset) {
    double v;
    std::memcpy(&v, QelDataBlockAddress(offset, 8), 8);
    return v;
  }
  // Gives the place in the block itself, so a test can plant a string there and later see the one
  // the call left. The reference holds only as long as the block does.
  PHeapStr& TypedStr(int32_t offset) {
    return *reinterpret_cast<PHeapStr*>(QelDataBlockPointer(offset, TPlace::String));
  }
};

TEST_F(RunDllTest, DoublesGoInAndTheDoubleResultComesBack) {
  Call(kLib, [](CodeBuilder& c) { c.Num(2.5).Num(4); }, "KvExtScale",
       [](CodeBuilder& c) { c.Op(1502); });
  EXPECT_DOUBLE_EQ(QelGetNumber(1502), 10.0);
  // A double-typed variable takes the result too.
  Call(kLib, [](CodeBuilder& c) { c.Num(1.5).Num(3); }, "KvExtScale",
       [](CodeBuilder& c) { c.WordOffset(tag::TypedVariable, 11, 24); });
  EXPECT_DOUBLE_EQ(Dbl(24), 4.5);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(RunDllTest, Int32VariablesGoByValueAndByAddress) {
  SetInt(0, 7);
  SetInt(4, 35);
  // Without the marker the values themselves go in: 7 + 35 gives 42 at offset 8, and both sources
  // stay as they were.
  Call(kLib, [](CodeBuilder& c) { c.WordOffset(tag::TypedVariable, 12, 0).WordOffset(tag::TypedVariable, 12, 4); },
       "KvExtAddInt", [](CodeBuilder& c) { c.WordOffset(tag::TypedVariable, 12, 8); });
  EXPECT_EQ(Int(8), 42);
  // The marker applies to the variable after it. The function adds 1 to the 7 at offset 0, and the
  // 8 must show up in the block.
  Call(kLib, [](CodeBuilder& c) { c.Op(tag::ByAddress).WordOffset(tag::TypedVariable, 12, 0); }, "KvExtIncrement");
  EXPECT_EQ(Int(0), 8);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(RunDllTest, DoubleVariablesGoByValueAndByAddress) {
  const double start = 1.25;
  std::memcpy(QelDataBlockAddress(32, 8), &start, 8);
  // By value 1.25 * 4 gives 5 and the variable keeps 1.25. The next call therefore doubles 1.25,
  // and 2.5 must arrive both as the result and in the variable.
  Call(kLib, [](CodeBuilder& c) { c.WordOffset(tag::TypedVariable, 11, 32).Num(4); }, "KvExtScale",
       [](CodeBuilder& c) { c.Op(1502); });
  EXPECT_DOUBLE_EQ(QelGetNumber(1502), 5);
  Call(kLib, [](CodeBuilder& c) { c.Op(tag::ByAddress).WordOffset(tag::TypedVariable, 11, 32); }, "KvExtDoubleIt",
       [](CodeBuilder& c) { c.Op(1503); });
  EXPECT_DOUBLE_EQ(Dbl(32), 2.5);
  EXPECT_DOUBLE_EQ(QelGetNumber(1503), 2.5);
  EXPECT_TRUE(boxes.empty());
}

// The function sees a plain double*, so 3.25 becomes 6.5 both in the variable and in the result.
TEST_F(RunDllTest, NumberVariablesByAddressReceiveWhatTheFunctionLeft) {
  QelSetNumber(1505, 3.25);
  Call(kLib, [](CodeBuilder& c) { c.Op(tag::ByAddress).Op(1505); }, "KvExtDoubleIt",
       [](CodeBuilder& c) { c.Op(1506); });
  EXPECT_DOUBLE_EQ(QelGetNumber(1505), 6.5);
  EXPECT_DOUBLE_EQ(QelGetNumber(1506), 6.5);
}

TEST_F(RunDllTest, StringsGoByValueAndByAddress) {
  Call(kLib, [](CodeBuilder& c) { c.Str("abcdefghijk"); }, "KvExtLength",
       [](CodeBuilder& c) { c.WordOffset(tag::TypedVariable, 12, 0); });
  EXPECT_EQ(Int(0), 11);

  QelSetString(1001, "mixed Case");
  Call(kLib, [](CodeBuilder& c) { c.Op(tag::ByAddress).Op(1001); }, "KvExtUpper");
  EXPECT_EQ(Text(1001), "MIXED CASE");
  // The function may point the text elsewhere.
  Call(kLib, [](CodeBuilder& c) { c.Op(tag::ByAddress).Op(1001); }, "KvExtReplace");
  // The function swapped the pointer for one to its own constant array. The runtime must take the
  // text from wherever the pointer leads after the call, not from the buffer it passed in.
  EXPECT_EQ(Text(1001), "from the library");

  TypedStr(16) = HeapStrNew("typed");
  Call(kLib, [](CodeBuilder& c) { c.Op(tag::ByAddress).WordOffset(tag::TypedVariable, 13, 16); }, "KvExtUpper");
  EXPECT_EQ(HeapStrToStr(TypedStr(16)), "TYPED");
  // Without the marker the variable is left as it was.
  Call(kLib, [](CodeBuilder& c) { c.WordOffset(tag::TypedVariable, 13, 16); }, "KvExtLength",
       [](CodeBuilder& c) { c.WordOffset(tag::TypedVariable, 12, 0); });
  EXPECT_EQ(Int(0), 5);
  EXPECT_EQ(HeapStrToStr(TypedStr(16)), "TYPED");
}

// The result cell comes after the arguments on the bus, yet the function receives it as its first
// parameter. KvExtGreeting may print up to 1024 bytes there, so the buffer handed over must have
// that room even when the variable holds just "old".
TEST_F(RunDllTest, AStringResultComesThroughTheFirstParameter) {
  QelSetString(1002, "old");
  Call(kLib, [](CodeBuilder& c) { c.Str("World"); }, "KvExtGreeting",
       [](CodeBuilder& c) { c.Op(1002); });
  EXPECT_EQ(Text(1002), "Hello, World");
  TypedStr(16) = HeapStrNew("old");
  Call(kLib, [](CodeBuilder& c) { c.Str("there"); }, "KvExtGreeting",
       [](CodeBuilder& c) { c.WordOffset(tag::TypedVariable, 13, 16); });
  EXPECT_EQ(HeapStrToStr(TypedStr(16)), "Hello, there");
}

// The four parameters differ in type, so a swapped pair would spoil the sum: 1.5 + 7 + 4 (the
// length of "abcd") + 10 = 22.5. The same sum is stored through the last parameter.
TEST_F(RunDllTest, EveryKindInOneCallKeepsTheSourceOrder) {
  SetInt(0, 7);
  QelSetNumber(1503, 10);
  Call(kLib,
       [](CodeBuilder& c) { c.Num(1.5).WordOffset(tag::TypedVariable, 12, 0).Str("abcd").Op(tag::ByAddress).Op(1503); },
       "KvExtMix", [](CodeBuilder& c) { c.Op(1504); });
  EXPECT_DOUBLE_EQ(QelGetNumber(1504), 1.5 + 7 + 4 + 10);
  EXPECT_DOUBLE_EQ(QelGetNumber(1503), 22.5);
}

// atof is looked up in the running test program itself, with no library file involved.
TEST_F(RunDllTest, TheHostExecutableIsALibraryToo) {
  Call("EXECUTABLE", [](CodeBuilder& c) { c.Str("2.5"); }, "atof",
       [](CodeBuilder& c) { c.Op(1502); });
  EXPECT_DOUBLE_EQ(QelGetNumber(1502), 2.5);
}

extern "C" int32_t AM_MessagesEnabled();

TEST_F(RunDllTest, TheEventQueueIsStoppedWhileTheLibraryHasControl) {
  // The test loads the library itself to reach KvExtSetProbe. The probe is a variable of the
  // library, so the runtime's call has to meet the same loaded copy.
  platform::HMODULE lib = platform::LoadLibrary(kLib);
  ASSERT_NE(lib, platform::HMODULE{});
  auto setProbe = reinterpret_cast<void (*)(double (*)())>(platform::GetProcAddress(lib, "KvExtSetProbe"));
  ASSERT_NE(setProbe, nullptr);
  // Without a probe KvExtProbe returns -100, so the 0 expected below proves both that the probe
  // ran and that the queue was stopped.
  setProbe([] { return static_cast<double>(AM_MessagesEnabled()); });
  ActionManagerCreate();
  Call(kLib, [](CodeBuilder&) {}, "KvExtProbe", [](CodeBuilder& c) { c.Op(1502); });
  EXPECT_EQ(QelGetNumber(1502), 0) << "stopped during the call";
  EXPECT_EQ(AM_MessagesEnabled(), 1) << "and running again after it";
  // A queue stopped before stays stopped.
  ActionManager()->SetStopped(1);
  // The call must restore the state it found and not simply start the queue: stopped before means
  // stopped after, even when the function throws.
  Call(kLib, [](CodeBuilder&) {}, "KvExtThrow");
  EXPECT_EQ(AM_MessagesEnabled(), 0);
  ActionManager()->SetStopped(0);
  Call(kLib, [](CodeBuilder&) {}, "KvExtThrow");
  EXPECT_EQ(AM_MessagesEnabled(), 1) << "also after a failed call";
  // Error reports come while the queue is still stopped: no handler runs in the middle of
  // the statement.
  std::vector<int32_t> duringReports;
  // Replaces the fixture's responder for the three failing calls, each of which must report once
  // while the queue is stopped. It refers to a local vector and so has to be taken out before the
  // test ends.
  auto saved = platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest&) {
    duringReports.push_back(AM_MessagesEnabled());
    return platform::IDIGNORE;
  });
  Call("/nowhere/NoSuchLib.dll", [](CodeBuilder&) {}, "F");
  Call(kLib, [](CodeBuilder&) {}, "KvExtNoSuchFunction");
  Call(kLib, [](CodeBuilder&) {}, "KvExtThrow");
  platform::SetMessageBoxResponder(saved);
  EXPECT_EQ(duringReports, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(AM_MessagesEnabled(), 1);
  ActionManagerFree();
  // The runtime's cache may keep the library loaded beyond this test's own handle, so the probe is
  // cleared and not left pointing into the test.
  setProbe(nullptr);
  platform::FreeLibrary(lib);
}

// The counter lives in the library and goes 1, 2, 3 only while the same copy stays loaded. The
// first pass expects 1, so no copy from an earlier test may still be there.
TEST_F(RunDllTest, ALibraryStaysCachedBetweenCalls) {
  for (int k = 1; k <= 3; ++k) {
    Call(kLib, [](CodeBuilder&) {}, "KvExtCalls", [](CodeBuilder& c) { c.WordOffset(tag::TypedVariable, 12, 0); });
    EXPECT_EQ(Int(0), k);
  }
  EXPECT_EQ(ExternalLibCache().Slots()[0].Name, kLib);
  EXPECT_EQ(ExternalLibCache().Slots()[0].Score, 15);
}

TEST_F(RunDllTest, TheStopUnloadsTheCachedLibraries) {
  Call(kLib, [](CodeBuilder&) {}, "KvExtCalls", [](CodeBuilder& c) { c.WordOffset(tag::TypedVariable, 12, 0); });
  ASSERT_NE(platform::GetModuleHandle(kLib), nullptr);
  QelStop();
  EXPECT_EQ(ExternalLibCache().Slots()[0].Handle, nullptr);
  EXPECT_EQ(platform::GetModuleHandle(kLib), nullptr);
  // Loaded anew, the library starts from scratch.
  ASSERT_TRUE(QelStart("", nullptr, 0));
  // The new run needs its own data block before the result can be stored at offset 0.
  QelSetDataBlock(64);
  Call(kLib, [](CodeBuilder&) {}, "KvExtCalls", [](CodeBuilder& c) { c.WordOffset(tag::TypedVariable, 12, 0); });
  // A copy that had stayed loaded would answer 2 here.
  EXPECT_EQ(Int(0), 1);
}

TEST_F(RunDllTest, MissingLibraryOrFunctionIsReportedWithItsContext) {
  // Every part listed must occur in the message. A missing function is reported with both the
  // library and the function, a missing library with the library alone.
  const struct {
    std::string library, function;
    int error;
    std::vector<std::string> context;
  } cases[] = {
      {"/nowhere/NoSuchLib.dll", "F", 134,
       {platform::FromUtf8(" (библиотека:/nowhere/NoSuchLib.dll)")}},
      {kLib, "KvExtNoSuchFunction", 135,
       {platform::FromUtf8(" (библиотека:") + kLib + ")",
        platform::FromUtf8("  (функция:KvExtNoSuchFunction)")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    boxes.clear();
    // The argument strings are freed on the way out (the sanitizer build sees leaks).
    Call(c.library, [](CodeBuilder& b) { b.Str("an argument").Num(1); }, c.function,
         [](CodeBuilder& b) { b.Op(1002); });
    EXPECT_EQ(LastError(), c.error);
    ASSERT_EQ(boxes.size(), 1u);
    for (const auto& part : c.context)
      EXPECT_NE(boxes[0].text.find(part), std::string::npos) << boxes[0].text;
  }
}

TEST_F(RunDllTest, AnExceptionOrAFaultInTheCallIsReportedAndTheRunGoesOn) {
  for (const char* function : {"KvExtThrow", "KvExtFault"}) {
    SCOPED_TRACE(function);
    boxes.clear();
    // The functions take no parameters; the variable goes along by address to show that a failed
    // call copies nothing back into it.
    QelSetNumber(1505, 1);
    Call(kLib, [](CodeBuilder& c) { c.Op(tag::ByAddress).Op(1505); }, function);
    EXPECT_EQ(LastError(), 136);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(platform::FromUtf8("  (функция:") + function + ")"), std::string::npos)
        << boxes[0].text;
    EXPECT_EQ(QelGetNumber(1505), 1) << "nothing is written back";
    // A normal call right afterwards shows that the library and the bus are still usable: 2 * 3 =
    // 6.
    Call(kLib, [](CodeBuilder& c) { c.Num(2).Num(3); }, "KvExtScale", [](CodeBuilder& c) { c.Op(1502); });
    EXPECT_DOUBLE_EQ(QelGetNumber(1502), 6);
  }
}

TEST_F(RunDllTest, BareNamesComeFromTheProgramFolderNeverFromTheCurrentOne) {
  const auto saved = std::filesystem::current_path();
  const std::filesystem::path libDir(KV_EXT_TEST_LIB_DIR);
  ProgramFolder.clear();
  // Without a program folder, neither a bare name nor a relative folder reaches the current one.
  const struct {
    std::filesystem::path current;
    std::string name;
  } cases[] = {
      {libDir, "KvExtTest.dll"},
      {libDir, "./KvExtTest.dll"},
      {libDir, ".\\KvExtTest.dll"},
      {libDir.parent_path(), libDir.filename().string() + "/KvExtTest.dll"},
  };
  // In each case the name does lead to the real file from the current folder, so error 134 means
  // that folder was not searched. The -1 would turn into 6 if the function had run.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::current_path(c.current);
    QelSetNumber(1502, -1);
    Call(c.name, [](CodeBuilder& b) { b.Num(2).Num(3); }, "KvExtScale",
         [](CodeBuilder& b) { b.Op(1502); });
    EXPECT_EQ(LastError(), 134);
    EXPECT_EQ(QelGetNumber(1502), -1);
  }
  std::filesystem::current_path(saved);

  // The folder is given with its closing slash.
  ProgramFolder = std::string(KV_EXT_TEST_LIB_DIR) + "/";
  Call("KvExtTest.dll", [](CodeBuilder& c) { c.Num(2).Num(3); }, "KvExtScale",
       [](CodeBuilder& c) { c.Op(1502); });
  EXPECT_DOUBLE_EQ(QelGetNumber(1502), 6);
}

TEST_F(RunDllTest, TheCurrentFolderIsRestoredAfterTheCall) {
  const auto saved = std::filesystem::current_path();
  // chdir changes the folder of the whole process, which would move every relative path used later
  // in the run.
  Call("EXECUTABLE", [](CodeBuilder& c) { c.Str("/"); }, "chdir");
  EXPECT_EQ(std::filesystem::current_path(), saved);
}

}  // namespace
}  // namespace kv
