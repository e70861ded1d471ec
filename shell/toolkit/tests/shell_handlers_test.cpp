// Handler names and the call of a handler subroutine with the operand bus kept.
#include "shell/toolkit/shell_handlers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/api/api_exports.h"
#include "runtime/api/program_run.h"
#include "runtime/tests/api_fixture.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"
#include "shell/toolkit/shell_message.h"

namespace kv::test {
namespace {

// Indexes are checked through the names they give back, not against fixed numbers.
TEST(ShellHandlerList, NamesAreAppendedUpperCasedAndCut) {
  TShellHandlerList list;
  EXPECT_EQ(ShellAddHandler(list, ""), -1);
  const std::int32_t a = ShellAddHandler(list, "onclick");
  const std::int32_t b = ShellAddHandler(list, "OnClick");
  // The two spellings fold to the same name, yet each gets an index of its own: the list does not
  // look for duplicates.
  EXPECT_NE(a, b);
  EXPECT_EQ(ShellHandlerName(list, a), "ONCLICK");
  EXPECT_EQ(ShellHandlerName(list, -1), "");
  // An index past the end gives an empty name, the same answer as a negative one.
  EXPECT_EQ(ShellHandlerName(list, 99), "");
  // Of the 90 letters 80 are kept, and they come back in upper case.
  const std::int32_t c = ShellAddHandler(list, std::string(90, 'h'));
  EXPECT_EQ(ShellHandlerName(list, c), std::string(80, 'H'));
}

// A SUB that sums forty numbers on the bus into global 1502.
CodeBuilder Summing() {
  CodeBuilder b;
  b.Header().Op(op::Sub);
  // All forty numbers are pushed before the first addition, so the handler needs forty cells at
  // once and would disturb a caller's operands if they were not put back.
  for (int i = 1; i <= 40; ++i) b.Num(i);
  // Forty operands take 39 additions to leave one result for the assignment.
  for (int i = 1; i < 40; ++i) b.Op(op::Add);
  b.Assign(1502).Op(op::SubEnd);
  return b;
}

// A directory that knows no windows or objects and records the targets it is given, so a test can
// check both the values and the number of calls.
struct TRecorder : TShellDirectory {
  std::vector<std::pair<TKhiRect*, TKhiRect*>> targets;
  // The current event starts as the recorder's own, which gives the tests a known address to
  // compare with after the call.
  TShellEvent event, *current = &event;
  bool WindowNumberUsed(std::int32_t) override { return false; }
  TKhiRect* WindowByNumber(std::int32_t) override { return nullptr; }
  TKhiRect* ObjectOf(TKhiRect*, std::int32_t) override { return nullptr; }
  std::int32_t NumberOfWindow(const TKhiRect*) override { return -1; }
  std::int32_t NumberOfObject(const TKhiRect*, const TKhiRect*) override { return -1; }
  std::uint16_t CurrentShiftWord() override { return 0; }
  std::int32_t MouseX() override { return 0; }
  std::int32_t MouseY() override { return 0; }
  std::uint8_t MouseButtons() override { return 0; }
  void SetHandlerTarget(TKhiRect* w, TKhiRect* o) override { targets.emplace_back(w, o); }
  TShellEvent* CurrentEvent() override { return current; }
  void SetCurrentEvent(TShellEvent* e) override { current = e; }
};

// Runs each test inside a started program whose one subroutine is ONSUM, because ShellCallHandler
// looks names up in the loaded program.
class HandlerCall : public ApiTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, as the program is started in the directory it provides.
    ApiTest::SetUp();
    ASSERT_TRUE(StartProgramWith(dir.path(), "ONSUM", Summing()));
  }
  TShellHandlerList list;
  TRecorder directory;
  TKhiRect window, object;
};

TEST_F(HandlerCall, TheHandlerRunsAndTheCallersBusStaysAsItWas) {
  // A statement of the caller with many operands: 60 cells and their variable entries.
  for (int i = 1; i <= 60; ++i) {
    OperandBus.Cells[i].Tag = tag::Number;
    // Values 1001 to 1060 differ from one another and from the handler's 1 to 40, so a cell
    // overwritten or moved is noticed.
    OperandBus.Cells[i].SetNumber(1000 + i);
    OperandBus.BusElementType[i] = i;
    OperandBus.BusAddress[i] = &OperandBus.Cells[i];
  }
  // BusTop must cover the sixty cells, since it is what ShellCallHandler passes to the bus copy.
  OperandBus.BusTop = 60;
  OperandBus.SetArgBase(3);
  OperandBus.SetArgEnd(58);
  // Sixty-one entries, because the bus is used from cell 1 and the copies start at cell 0.
  std::vector<TOperandCell> cells(OperandBus.Cells, OperandBus.Cells + 61);
  std::vector<std::int32_t> types(OperandBus.BusElementType, OperandBus.BusElementType + 61);
  // Added in lower case and still found as ONSUM, since the list folds the name.
  const std::int32_t index = ShellAddHandler(list, "onsum");
  directory.event.Code = 77;
  EXPECT_TRUE(ShellCallHandler(list, &directory, &window, &object, index));
  // The sum 1 + 2 + ... + 40 = 40 * 41 / 2 = 820 proves that the handler ran to its end.
  EXPECT_EQ(KV_GetVar(1502), 820);
  EXPECT_EQ(OperandBus.BusTop, 60);
  // Compares whole cells byte by byte, tags as well as values.
  EXPECT_EQ(std::memcmp(cells.data(), OperandBus.Cells, cells.size() * sizeof(TOperandCell)), 0);
  EXPECT_EQ(std::memcmp(types.data(), OperandBus.BusElementType, types.size() * sizeof(std::int32_t)), 0);
  // The address entries are checked apart from the types, here by the last one in use.
  EXPECT_EQ(OperandBus.BusAddress[60], &OperandBus.Cells[60]);
  // The handler's window and object were set for the call and cleared after it; the
  // current event is the one before the call.
  ASSERT_EQ(directory.targets.size(), 2u);
  EXPECT_EQ(directory.targets[0], (std::pair<TKhiRect*, TKhiRect*>(&window, &object)));
  EXPECT_EQ(directory.targets[1], (std::pair<TKhiRect*, TKhiRect*>(nullptr, nullptr)));
  EXPECT_EQ(directory.current, &directory.event);
  // The bus is global, so its top goes back to 0 for the next test.
  OperandBus.BusTop = 0;
}

// The list accepts a name without checking that such a subroutine exists; the failure comes at the
// call.
TEST_F(HandlerCall, AMissingHandlerIsReportedWithItsName) {
  const std::int32_t index = ShellAddHandler(list, "NOSUCHSUB");
  EXPECT_FALSE(ShellCallHandler(list, &directory, &window, &object, index));
  // Exactly one report is shown for the failed call.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(" (\xcf\xee\xe4\xef\xf0\xee\xe3\xf0\xe0\xec\xec\xe0: NOSUCHSUB)"), std::string::npos)
      << boxes[0].text;
  // Global 1501 holds the number of the reported error.
  EXPECT_EQ(KV_GetVar(1501), 61);
}

}  // namespace
}  // namespace kv::test
