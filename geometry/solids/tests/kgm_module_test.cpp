// The KGM module frame: it runs only beside GM3, every row of its table reaches its handler
// with the cells it takes, a word without a row writes its console line, and the statement
// frame puts the cursor and the bus count back however the statement ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "geometry/solids/kgm_module.h"
#include "geometry/solids/model/solid_store.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "platform/cursors.h"
#include "platform/scratch_folder.h"
#include "runtime/vm/console.h"
#include "runtime/vm/module_table.h"
#include "tests/support/statement_bus.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// What the spies saw.
struct TCall {
  std::string Handler;
  // What the numbers mean depends on the spy: A and B hold a handler's first two arguments in
  // order, C is filled by the Aa spy alone and stays 0 for the others.
  int32_t A = 0, B = 0, C = 0;
};
// Global because the spy lambdas capture nothing and have no other place to write to; SetUp
// empties it, so records do not leak from one test into the next.
std::vector<TCall> Calls;
// Answer the Bmap, MassProp, Interior and Kh spies give through their `kept` parameter; a test
// sets it to choose whether the handler claims to leave a result on the bus.
bool KeepResult = false;

void Spy(const char* name, int32_t a, int32_t b, int32_t c = 0) { Calls.push_back({name, a, b, c}); }

// The spies that take their arguments by reference leave them unchanged. The create and free hooks
// have no arguments and are recorded with zeros, so that the order of start and stop can be read
// from Calls.
TKgmHandlers SpyHandlers() {
  TKgmHandlers h;
  h.SaveSol = [](int32_t p, int32_t c) { Spy("SaveSol", p, c); };
  h.LoadSol = [](int32_t p, int32_t c) { Spy("LoadSol", p, c); };
  h.Shide = [](int32_t p, int32_t c) { Spy("Shide", p, c); };
  h.Sshade = [](int32_t& p, int32_t& c) { Spy("Sshade", p, c); };
  h.Sshow = [](int32_t p, int32_t c) { Spy("Sshow", p, c); };
  h.Bmap = [](int32_t p, int32_t c, bool& kept) { Spy("Bmap", p, c), kept = KeepResult; };
  h.Select = [](int32_t p, int32_t c) { Spy("Select", p, c); };
  h.MassProp = [](int32_t p, int32_t c, bool& kept) { Spy("MassProp", p, c), kept = KeepResult; };
  h.Aa = [](int32_t first, int32_t c, int32_t n, bool) { Spy("Aa", first, c, n); };
  h.AaRegion = [](int32_t p, int32_t c) { Spy("AaRegion", p, c); };
  h.Bound = [](int32_t p, int32_t c) { Spy("Bound", p, c); };
  h.CrossPoints = [](int32_t p, int32_t c) { Spy("CrossPoints", p, c); };
  h.Exp = [](int32_t p, int32_t c) { Spy("Exp", p, c); };
  h.Interior = [](int32_t p, int32_t c, bool& kept) { Spy("Interior", p, c), kept = KeepResult; };
  h.Kh = [](int32_t p, int32_t c, bool& kept) { Spy("Kh", p, c), kept = KeepResult; };
  h.Sol = [](int32_t& p, int32_t& c) { Spy("Sol", p, c); };
  h.Tolproc = [](int32_t p, int32_t c) { Spy("Tolproc", p, c); };
  h.TexturesCreate = [] { Spy("TexturesCreate", 0, 0); };
  h.KhTableCreate = [] { Spy("KhTableCreate", 0, 0); };
  h.TexturesFree = [] { Spy("TexturesFree", 0, 0); };
  h.KhTableFree = [] { Spy("KhTableFree", 0, 0); };
  return h;
}

// A statement of word `op` and `cells` from bus cell `first`, dispatched; the error byte.
int Kgm(int op, const std::vector<TOperandCell>& cells = {}, int first = 1) {
  // Nothing in this body clears ErrorByte, so a test that has provoked an error sets it back to 0
  // itself before the next statement.
  TStatementBus st(op, 0, first);
  st.Cells(cells);
  return st.Run(KgmDispatch);
}

class KgmModule : public ::testing::Test {
 protected:
  void SetUp() override {
    ErrorByte = 0;
    Calls.clear();
    KeepResult = false;
    // The spies must be in place before the start word below, which already calls the two create
    // hooks.
    KgmHandlers = SpyHandlers();
    view_.SetSize(100, 100);
    view_.Loaded();
    SetGR(&view_);
    // A shape other than the hourglass, so that a test can tell a restored cursor from one left
    // behind by the statement frame.
    view_.SetCursor(platform::crCross);
    QelClearModulesRunning();
    // The start word answers error 1 unless GM3 is marked as running, so this comes before it.
    ModuleTable[module::Gm3].Running = 1;
    ASSERT_EQ(Kgm(module::StartWord), 0);
    // The running mark is set by hand here, after the start word has succeeded. Calls is then
    // emptied so that tests do not see the create hooks of this start.
    ModuleTable[module::Kgm].Running = 1;
    Calls.clear();
  }
  void TearDown() override {
    // Stops while the spies are still installed, since the stop word calls the free hooks; the
    // table is emptied only afterwards.
    Kgm(module::StopWord);
    QelClearModulesRunning();
    KgmHandlers = {};
    // The view is a member of the fixture and dies with it, so the global pointer must let go of
    // it first.
    SetGR(nullptr);
    ErrorByte = 0;
  }
  TKGRView view_;
};

TEST_F(KgmModule, StartMakesTheStoreAndTheTablesEndFreesThem) {
  Kgm(module::StopWord);
  EXPECT_FALSE(KgmStoreCreated);
  EXPECT_EQ(KgmObjectHeap, nullptr);
  // Values other than the defaults, so that the checks below pass only if the start word sets them
  // again.
  KgmAbsoluteTolerance = true;
  KgmCircleSegments = 7;
  ASSERT_EQ(Kgm(module::StartWord), 0);
  EXPECT_TRUE(KgmStoreCreated);
  EXPECT_NE(KgmObjectHeap, nullptr);
  EXPECT_FALSE(KgmAbsoluteTolerance);
  EXPECT_EQ(KgmCircleSegments, 20);
  EXPECT_EQ(KgmChordTolerance, 2.5);
  // Two free hooks from the stop, then two create hooks from the start; indexes 0 and 2 are the
  // first of each pair.
  ASSERT_EQ(Calls.size(), 4u);
  EXPECT_EQ(Calls[0].Handler, "TexturesFree");
  EXPECT_EQ(Calls[2].Handler, "TexturesCreate");
  EXPECT_EQ(Calls[3].Handler, "KhTableCreate");
}

TEST_F(KgmModule, StartWithoutGm3IsErrorOneAndMakesNothing) {
  // SetUp has already made a store and a heap; without this stop the checks for their absence
  // would say nothing about the refused start.
  Kgm(module::StopWord);
  ModuleTable[module::Gm3].Running = 0;
  EXPECT_EQ(Kgm(module::StartWord), 1);
  EXPECT_FALSE(KgmStoreCreated);
  EXPECT_EQ(KgmObjectHeap, nullptr);
  ErrorByte = 0;
  ModuleTable[module::Gm3].Running = 1;
}

TEST_F(KgmModule, AStatementWhileNeitherModuleRunsIsErrorOneAndLeavesTheCursor) {
  ModuleTable[module::Gm3].Running = 0;
  ModuleTable[module::Kgm].Running = 0;
  // Three words with handlers and 108, which has no row. While the module runs, 108 writes a
  // console line, so the empty output shows that the running check comes before the table lookup.
  for (const int op : {121, 102, 114, 108}) {
    ErrorByte = 0;
    HeadlessConsole().Capture = true;
    HeadlessConsole().Output.clear();
    EXPECT_EQ(Kgm(op, {NumCell(1), NumCell(2)}), 1) << op;
    HeadlessConsole().Capture = false;
    EXPECT_EQ(HeadlessConsole().Output, "") << op;
    EXPECT_EQ(view_.Cursor(), platform::crCross) << op;
  }
  EXPECT_TRUE(Calls.empty());
  ErrorByte = 0;
  ModuleTable[module::Kgm].Running = 1;
}

TEST_F(KgmModule, EveryRowReachesItsHandlerWithItsCells) {
  struct TRow {
    int Op;
    const char* Handler;
  };
  // Words 110 to 113 share one handler. 114 is left to a test of its own because its handler
  // depends on an operand, and 108 and 119 have no row.
  const TRow rows[] = {{102, "SaveSol"}, {103, "LoadSol"},   {104, "Shide"},       {105, "Sshade"}, {106, "Sshow"},
                       {107, "Bmap"},    {109, "Select"},    {110, "MassProp"},    {111, "MassProp"},
                       {112, "MassProp"}, {113, "MassProp"}, {115, "Bound"},       {116, "CrossPoints"},
                       {117, "Exp"},     {118, "Interior"},  {120, "Kh"},          {121, "Sol"},    {122, "Tolproc"}};
  for (const TRow& row : rows) {
    Calls.clear();
    EXPECT_EQ(Kgm(row.Op, {NumCell(1), NumCell(2), NumCell(3)}, 4), 0) << row.Op;
    ASSERT_EQ(Calls.size(), 1u) << row.Op;
    EXPECT_EQ(Calls[0].Handler, row.Handler) << row.Op;
    EXPECT_EQ(Calls[0].A, 4) << row.Op;
    // The end is exclusive: three cells from 4 fill 4, 5 and 6, so the handler gets 7.
    EXPECT_EQ(Calls[0].B, 7) << row.Op;
    EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase()) << row.Op;
  }
}

TEST_F(KgmModule, AaCombinesSolidsOrRegionsByItsThirdOperand) {
  // AA n, SOL a, PLS b (the words carry their numbers): the combination from the cell after n.
  EXPECT_EQ(Kgm(114, {NumCell(5.9), WordCell(121, 1), WordCell(151, 2)}), 0);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Handler, "Aa");
  EXPECT_EQ(Calls[0].A, 3);
  EXPECT_EQ(Calls[0].B, 4);
  // The result number is truncated, not rounded: 5.9 arrives as 5.
  EXPECT_EQ(Calls[0].C, 5);
  Calls.clear();
  EXPECT_EQ(Kgm(114, {NumCell(5), WordCell(121, 1), WordCell(101, 2)}), 0);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Handler, "Aa");
  Calls.clear();
  // Words 151 and 101 as third operand lead to Aa; 122 leads to AaRegion, which gets the statement
  // from its first cell, n included.
  EXPECT_EQ(Kgm(114, {NumCell(5), WordCell(121, 1), WordCell(122, 2)}), 0);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Handler, "AaRegion");
  EXPECT_EQ(Calls[0].A, 1);
  Calls.clear();
  // A result number below 1: error 2, nothing combined, the cursor and the bus count back.
  for (const double n : {0.0, 0.99, -3.0}) {
    // 0.99 is refused like 0, although rounding would have made it 1.
    ErrorByte = 0;
    EXPECT_EQ(Kgm(114, {NumCell(n), WordCell(121, 1), WordCell(151, 2)}), 2) << n;
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(view_.Cursor(), platform::crCross);
    EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase());
  }
  ErrorByte = 0;
}

TEST_F(KgmModule, WordsWithoutARowWriteTheirLineAndAreNoError) {
  const std::string line108 =
      "KGM: \xee\xef\xe5p\xe0\xf2\xeep \xf1 \xea\xee\xe4\xee\xec 108 \xed\xe5 \xee\xe1p\xe0\xe1\xe0\xf2\xfb\xe2\xe0\xe5\xf2\xf1\xff\n";
  for (const int op : {108, 119}) {
    HeadlessConsole().Capture = true;
    HeadlessConsole().Output.clear();
    EXPECT_EQ(Kgm(op, {NumCell(1)}), 0);
    HeadlessConsole().Capture = false;
    std::string expected = line108;
    // Only the number differs between the two lines, and both numbers have three digits, so
    // replacing three characters is enough.
    expected.replace(expected.find("108"), 3, std::to_string(op));
    EXPECT_EQ(HeadlessConsole().Output, expected) << op;
  }
  EXPECT_TRUE(Calls.empty());
}

TEST_F(KgmModule, APendingErrorReachesTheErrorByteAndAKeptResultItsCount) {
  // Only the low byte reaches the error byte: 0x103 is 256 + 3, and the statement returns 3.
  KgmHandlers.Sol = [](int32_t&, int32_t&) { KgmPendingError = 0x103; };
  EXPECT_EQ(Kgm(121, {NumCell(1)}), 3);
  ErrorByte = 0;
  // The next statement starts without it.
  EXPECT_EQ(Kgm(122, {NumCell(1)}), 0);
  KeepResult = true;
  KgmHandlers.MassProp = [](int32_t p, int32_t, bool& kept) {
    // Leaves one result cell: with the statement at cell 3 the end becomes 4, which survives only
    // if `kept` is true.
    OperandBus.SetArgEnd(p + 1);
    kept = KeepResult;
  };
  Kgm(110, {WordCell(121), NumCell(1)}, 3);
  EXPECT_EQ(OperandBus.ArgEnd(), 4);
  // The flag belongs to one statement and is down again once it ends, even though the result
  // stayed on the bus.
  EXPECT_FALSE(KgmResultKept);
  Kgm(113, {WordCell(121), NumCell(1)}, 3);
  EXPECT_EQ(OperandBus.ArgEnd(), 4);
  KeepResult = false;
  // The handler still moves the end to 4, but without `kept` the frame puts it back to 3.
  Kgm(113, {WordCell(121), NumCell(1)}, 3);
  EXPECT_EQ(OperandBus.ArgEnd(), 3);
}

TEST_F(KgmModule, AThrowingHandlerGetsTheCursorAndBusCountBack) {
  // Static so that the lambda can write to it without a capture. It starts as a cursor other than
  // the hourglass, so the check below fails if the handler never ran.
  static platform::TCursor during = platform::crDefault;
  KgmHandlers.Sshow = [](int32_t, int32_t) {
    during = GR()->Cursor();
    throw std::runtime_error("draw");
  };
  // The exception passes through the dispatcher to the caller; the frame restores its state on the
  // way out and does not swallow it.
  EXPECT_THROW(Kgm(106, {NumCell(1), NumCell(2)}, 2), std::runtime_error);
  EXPECT_EQ(during, platform::kHourGlassCursor);
  EXPECT_EQ(view_.Cursor(), platform::crCross);
  EXPECT_EQ(OperandBus.ArgEnd(), 2);
}

TEST_F(KgmModule, TheObjectHeapSwapsIntoTheScratchFolderNeverTheCurrentOne) {
  TempDir dir;
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  WriteFileBytes(dir / "target", "keep");
  // A bait under the swap file's name in the current folder: a heap that opened it there would
  // write through the link and change "keep" in the target.
  fs::create_symlink(dir / "target", dir / "objs.tmp");
  // Restarted so that the heap is made anew while the current folder is the one with the link.
  Kgm(module::StopWord);
  ASSERT_EQ(Kgm(module::StartWord), 0);
  // Past its memory limit the heap writes blocks out.
  for (int i = 0; i < 4; ++i) KgmObjectHeap->NewBlock(30000);
  KgmObjectHeap->GetPtrR(4);
  EXPECT_TRUE(fs::exists(platform::ScratchFolder() / "objs.tmp"));
  Kgm(module::StopWord);
  EXPECT_FALSE(fs::exists(platform::ScratchFolder() / "objs.tmp"));
  EXPECT_TRUE(fs::is_symlink(dir / "objs.tmp"));
  EXPECT_EQ(ReadFileBytes(dir / "target"), "keep");
  // The current folder belongs to the whole process, so it is put back for the tests that follow
  // and before the temporary folder goes away.
  fs::current_path(before);
  ASSERT_EQ(Kgm(module::StartWord), 0);
}

}  // namespace
}  // namespace kv::test
