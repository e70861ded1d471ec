// The active set and its statement, the attribute filters, the locks and the layer edits.
#include <gtest/gtest.h>

#include <cstring>

#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/selection/dog_active_set.h"
#include "graphicsdb/tests/vez_fixture.h"
#include "platform/export.h"
#include "runtime/image/operand_cell.h"
#include "runtime/sets/sets_stores.h"

// These exports are declared by hand, so the signatures must be kept in step with their
// definitions.
KV_EXPORT int32_t GetActiveSetNum();
KV_EXPORT void ResetActiveSetNum();
KV_EXPORT void getFilters(uint8_t* type, uint8_t* line, uint8_t* colour, uint8_t* layer);
KV_EXPORT void setFilters(const uint8_t* type, const uint8_t* line, const uint8_t* colour, const uint8_t* layer);
KV_EXPORT void breakLockPoint(int32_t slot);

namespace kv::test {
namespace {

using namespace vez;

// DogSelection is shared by the whole process, so it is reset before and after each test;
// otherwise filters, locks or an active set would leak into the next one. The set stores must run
// before PutSet is used.
class ActiveSet : public VezTest {
 protected:
  void SetUp() override {
    VezTest::SetUp();
    DogSelection = TDogSelection{};
    ASSERT_TRUE(SetsStoresStart());
  }
  void TearDown() override {
    DogSelection = TDogSelection{};
    SetsStoresStop();
    VezTest::TearDown();
  }
  // Stores each address as two consecutive elements, page then offset, numbered from 1: {a, c}
  // becomes a.Page, a.Offset, c.Page, c.Offset.
  void PutSet(int32_t id, const std::vector<TDogAddress>& all) {
    SetHeap& heap = *SetsStores()->Sets;
    heap.NewSet(id, sizeof(TOperandCell));
    uint16_t n = 0;
    for (const TDogAddress& a : all) {
      TOperandCell p{}, o{};
      p.SetNumber(a.Page);
      o.SetNumber(a.Offset);
      heap.PutElement(id, ++n, &p);
      heap.PutElement(id, ++n, &o);
    }
  }
  // Moves the store's position to the record and leaves it there. The result of DogSetPointer is
  // not looked at, so the address must come from an append.
  uint8_t At(TDogAddress a, size_t offset) {
    DogSetPointer(a.Page, a.Offset);
    return DogRecordPtr()[offset];
  }
};

TEST_F(ActiveSet, StatementNamesTheSetSetsItsDrawingAndDrawsIt) {
  LogExports();
  const TDogAddress a = Append(Line(1, 1, 2, 2));
  Append(Line(5, 5, 6, 6));
  const TDogAddress c = Append(Line(3, 3, 4, 4));
  // The middle line is left out of the set, so drawing it would show up in the log.
  PutSet(5, {a, c});
  ASSERT_EQ((TVezStatement(kKcadActSet) << WordCell(vez::actset::kPoint) << WordCell(vez::actset::kGrCol, 12) << NumCell(5)).Run(), 0);
  EXPECT_EQ(GetActiveSetNum(), 5);
  EXPECT_EQ(DogSelection.Points, 1);
  EXPECT_EQ(DogSelection.Colour, 12);
  ASSERT_EQ((TVezStatement(kKcadActSet) << WordCell(vez::actset::kPoint) << WordCell(vez::kOff)).Run(), 0);
  EXPECT_EQ(DogSelection.Points, 0) << "POINT OFF";
  EXPECT_EQ(GetActiveSetNum(), 5) << "no number: the set stays";
  // N 2 counts drawing elements, not cells: the set's second element is c, so only its line is
  // logged.
  ASSERT_EQ((TVezStatement(kKcadActSet) << WordCell(vez::kKgrDraw) << WordCell(vez::kN, 2)).Run(), 0);
  EXPECT_EQ(log.items, (std::vector<std::string>{"line 3 3 4 4"})) << "from the second element on";
  EXPECT_TRUE(DogInActiveSet(c.Page, c.Offset));
  // A refused number does not keep the old set: 5 was active before, and 0 is left.
  EXPECT_EQ((TVezStatement(kKcadActSet) << NumCell(40000)).Run(), 130);
  EXPECT_EQ(GetActiveSetNum(), 0);
  ErrorByte = 0;
  // Set directly, because the refused statement already left 0 and the reset would otherwise have
  // nothing to prove.
  DogSelection.ActiveSet = 5;
  ResetActiveSetNum();
  EXPECT_EQ(GetActiveSetNum(), 0);
  DogSelection.ActiveSet = 5;
  ASSERT_NE(DogStartHook, nullptr);
  DogStartHook();
  EXPECT_EQ(GetActiveSetNum(), 0) << "a started base starts with no active set";
}

TEST_F(ActiveSet, FiltersTakeHatchLinesWithHatchesAndSteerTheSearch) {
  uint8_t type[32] = {}, line[32], colour[32], layer[32];
  // The type filter starts empty and the other three let everything through, so only the element
  // type can reject something.
  std::memset(line, 0xFF, 32), std::memset(colour, 0xFF, 32), std::memset(layer, 0xFF, 32);
  TDogCodeSet t;
  t.Add(kDogHatch);
  t.Add(kDogCrk);
  std::memcpy(type, t.Bits, 32);
  setFilters(type, line, colour, layer);
  uint8_t got[32];
  getFilters(got, nullptr, nullptr, nullptr);
  TDogCodeSet back;
  std::memcpy(back.Bits, got, 32);
  // Only the hatch and kDogCrk codes were put in, so the hatch line code was added on the way
  // through the filters.
  EXPECT_TRUE(back.Has(kDogHatchLine));
  EXPECT_FALSE(back.Has(kDogCut));
  Append(Line(0, 0, 10, 0));
  // The point lies 0.5 above the middle of the line from (0, 0) to (10, 0), and all codes are
  // searched, so only the filter can hide the line. The second search, with false, shows that it
  // is within reach.
  DogFind.FindX = 5;
  DogFind.FindY = 0.5;
  DogFind.FindCodes = TDogCodeSet::All();
  double d = 0;
  EXPECT_FALSE(DogFindElement(d, true)) << "lines are filtered out";
  EXPECT_TRUE(DogFindElement(d, false));
}

TEST_F(ActiveSet, LayerEditsTouchTheirKindsOnly) {
  TDogCut on3 = Line(0, 0, 1, 1);
  on3.Head.Layer = 3;
  const TDogAddress line = Append(on3);
  TDogString text{};
  text.Head.Code = kDogString;
  text.Head.Layer = 3;
  const TDogAddress t = Append(text);
  const TDogAddress other = Append(Line(0, 0, 2, 2));
  auto bytes = [](TDogAddress a) {
    DogSetPointer(a.Page, a.Offset);
    return std::vector<uint8_t>(DogRecordPtr(), DogRecordPtr() + sizeof(TDogString));
  };
  // The whole text record is kept, so a line type written anywhere into it would be noticed.
  const std::vector<uint8_t> textBefore = bytes(t);
  DogChangeLayerLine(3, 4);
  EXPECT_EQ(At(line, offsetof(TDogCut, Head.LineType)), 4);
  EXPECT_EQ(bytes(t), textBefore) << "a text has no line type";
  DogChangeLayerColor(3, 9);
  EXPECT_EQ(At(line, offsetof(TDogElementHeader, Color)), 9);
  EXPECT_EQ(At(t, offsetof(TDogElementHeader, Color)), 9);
  EXPECT_EQ(At(other, offsetof(TDogElementHeader, Color)), 7);
  const std::string name = DogCurrentBase().Layers[5].Name.Str();
  DogAddAllLayers(5);
  EXPECT_EQ(At(other, offsetof(TDogElementHeader, Layer)), 5);
  // Reloads the table from page 0, so the checks below see the stored layer records and not just
  // the copy in memory.
  DogLoadLayers(0);
  EXPECT_EQ(DogCurrentBase().Layers[5].Name.Str(), name) << "layer records stay";
  EXPECT_EQ(DogCurrentBase().Layers[1].Number, 1);
  // All three elements are on layer 5 by now, so clearing it leaves nothing but the end marker.
  DogClearLayer(5);
  EXPECT_EQ(ElementCodes(), std::vector<int>{kDogEnd});
}

TEST_F(ActiveSet, BreakingALockEmptiesItsSlotOnly) {
  std::memset(DogSelection.LockTable, 0, sizeof DogSelection.LockTable);
  const TDogSelection before = DogSelection;
  // 21 and 0 are no valid slots, and the table must stay the same byte for byte.
  breakLockPoint(21);
  breakLockPoint(0);
  EXPECT_EQ(std::memcmp(before.LockTable, DogSelection.LockTable, sizeof before.LockTable), 0);
  breakLockPoint(2);
  int32_t second = 0;
  // Slot 2 is read at byte 4 + 48 = 52. The table was zeroed, so the 99 can only come from the
  // call.
  std::memcpy(&second, DogSelection.LockTable + 4 + 48, 4);
  EXPECT_EQ(second, 99);
}

}  // namespace
}  // namespace kv::test
