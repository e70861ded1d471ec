// The segment output for the editor with its page box index, and the element search of the
// editor's cursor that skips pages by that index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/dma.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/exchange/dog_editor_output.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/search/dog_find_element.h"
#include "graphicsdb/search/dog_find_graph_obj.h"
#include "graphicsdb/search/dog_snap.h"
#include "graphicsdb/tests/draw_fixture.h"
#include "graphicsdb/tests/pump_console.h"
#include "runtime/image/operand_cell.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/console.h"

KV_EXPORT void kcadSetSnapPoint(int32_t xLow, int32_t xHigh, int32_t yLow, int32_t yHigh);
KV_EXPORT kv::TDogBool getCathedElem(int32_t* kind, int32_t* code, int32_t* page, int32_t* offset);

namespace kv::test {
namespace {

class EditorOutput : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    if (!DogBase.PageBoxes) DogBase.PageBoxes = std::make_unique<TDMA>(sizeof(TDogPageBox), 10, 10, false);
    DogBase.PageBoxes->Last = -1;
    DogFind = TDogFindState{};
    DogWalk.PendingHatches.clear();
    DogSegmEnd();
  }
  void TearDown() override {
    DogWalkHooks = {};
    DrawTest::TearDown();
  }
  std::vector<TDogPageBox> Boxes() {
    std::vector<TDogPageBox> out(static_cast<size_t>(DogBase.PageBoxes->Count()));
    for (size_t i = 0; i < out.size(); ++i) std::memcpy(&out[i], DogBase.PageBoxes->ItemPtr(int32_t(i)), 36);
    return out;
  }
  // Short lines, x = 100 n .. 100 n + 49 on the n-th page that holds lines; the pages.
  std::vector<int32_t> FillPages(int pages) {
    std::vector<int32_t> seen;
    for (int k = 0;; ++k) {
      const TDogAddress a = Append(Line(0, 0, 0, 10));
      if (seen.empty() || seen.back() != a.Page) {
        if (static_cast<int>(seen.size()) == pages) {
          DogSetPointer(a.Page, a.Offset);
          DogDeleteRecord(false);
          return seen;
        }
        seen.push_back(a.Page);
      }
      const double x = 100.0 * double(seen.size() - 1) + (k % 50);
      if (!DogSetPointer(a.Page, a.Offset)) return seen;
      StoreUnaligned(DogRecordPtr() + offsetof(TDogCut, X1), Real48Encode(x));
      StoreUnaligned(DogRecordPtr() + offsetof(TDogCut, X2), Real48Encode(x));
      Dog.Dirty = 1;
      DogSegmEnd();
    }
  }
  TDogModel Model(uint32_t id) { return ModelHeader(id, "part"); }
  TDogAddress AddModel(uint32_t id, double x) {
    const TDogAddress at = Append(Model(id));
    Append(Line(x, 0, x, 10));
    TDogModelEnd end{kDogModelEnd, {0, 0}, static_cast<int32_t>(id)};
    Append(end);
    return at;
  }
  void LayerVisible(int layer, bool on) {
    TDogSegmentHeader h;
    ASSERT_TRUE(DogGetSegmHeader(0, h));
    DogSetPut(h.Visible, layer, on);
    ASSERT_TRUE(DogPutSegmHeader(0, h));
  }
};

TEST_F(EditorOutput, MeasuringDrawsNothingAndLeavesTheUnionOfThePagesAndTheHighestModel) {
  AddModel(3, -20);
  FillPages(2);
  AddModel(0x80000001u, 500);
  AddModel(9, 7);
  const std::string before = Pixels();
  DogOutSegmToKcad(true, true, -1, TDogWindow{});
  EXPECT_EQ(Pixels(), before);
  EXPECT_EQ(Dog.LastModelId, 0x80000001u) << "model ids compare unsigned";
  const std::vector<TDogPageBox> boxes = Boxes();
  ASSERT_GE(boxes.size(), 3u);
  double x1 = 1e300, x2 = -1e300;
  for (const TDogPageBox& b : boxes) {
    x1 = std::min(x1, R(b.Box[0]));
    x2 = std::max(x2, R(b.Box[2]));
  }
  EXPECT_EQ(x1, -20);
  EXPECT_EQ(x2, 500);
  EXPECT_EQ(Shell(0), -20);
  EXPECT_EQ(Shell(1), 0);
  EXPECT_EQ(Shell(2), 500);
  EXPECT_EQ(Shell(3), 10);
  EXPECT_EQ(boxes.front().ModelPage, -1) << "no model open when the first page began";
  EXPECT_EQ(DogWalk.LoopFlag, 0);
  EXPECT_EQ(DogOut.ShellFlag, 0);
}

TEST_F(EditorOutput, PagesBeganInsideAModelNameItsHeader) {
  const TDogAddress m = Append(Model(5));
  const std::vector<int32_t> pages = FillPages(2);
  TDogModelEnd end{kDogModelEnd, {0, 0}, 5};
  Append(end);
  DogOutSegmToKcad(true, true, -1, TDogWindow{});
  const std::vector<TDogPageBox> boxes = Boxes();
  const auto second = std::find_if(boxes.begin(), boxes.end(), [&](const TDogPageBox& b) { return b.Page == pages[1]; });
  ASSERT_NE(second, boxes.end());
  EXPECT_EQ(second->ModelPage, m.Page);
  EXPECT_EQ(second->ModelOffset, m.Offset);
  EXPECT_LT(R(second->Box[0]), R(second->Box[2]));
}

TEST_F(EditorOutput, EmptySegmentGivesEmptyBoxesForItsLayerPages) {
  DogOutSegmToKcad(true, true, -1, TDogWindow{});
  const std::vector<TDogPageBox> boxes = Boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].Page, 0);
  for (const TDogPageBox& b : boxes) EXPECT_GT(R(b.Box[0]), R(b.Box[2]));
  EXPECT_GT(Shell(0), Shell(2)) << "x min above x max: the segment is empty";
  EXPECT_EQ(Dog.LastModelId, 0u);
}

TEST_F(EditorOutput, LayerArgumentAndWindowChooseWhatIsDrawn) {
  LogExports();
  TDogCut seven = Line(1, 1, 2, 2);
  seven.Head.Layer = 7;
  Append(seven);
  Append(Line(30, 30, 40, 40));
  LayerVisible(7, false);
  DogOutSegmToKcad(false, false, 7, TDogWindow{});
  EXPECT_EQ(log.items, (std::vector<std::string>{"line 1 1 2 2"})) << "layer 7 alone, whatever the header says";
  log.items.clear();
  DogOutSegmToKcad(false, false, -1, TDogWindow{1, 25, 25, 35, 35});
  EXPECT_EQ(log.items, (std::vector<std::string>{"line 30 30 40 40"}));
  log.items.clear();
  DogOutSegmToKcad(true, false, -1, TDogWindow{1, 100, 100, 110, 110});
  EXPECT_TRUE(log.items.empty());
  const std::vector<TDogPageBox> boxes = Boxes();
  ASSERT_FALSE(boxes.empty()) << "the pages are measured even when nothing is drawn";
  EXPECT_EQ(boxes.back().Page, Dog.CurrentPage);
}

TEST_F(EditorOutput, HatchesWithoutStoredLinesAreGeneratedOnceAtTheEnd) {
  static std::vector<int> generated;
  generated.clear();
  const TDogHatchDrawer saved = DrawHatch;
  DrawHatch = [](TDogHatch h, uint8_t, int32_t) {
    generated.push_back(h.Head.Color);
    return true;
  };
  TDogHatch bare{};
  bare.Head.Code = kDogHatch;
  bare.Head.Layer = 1;
  bare.Head.Color = 3;
  bare.Generated = 1;
  Append(bare);
  TDogHatch stored = bare;
  stored.Head.Color = 4;
  const TDogAddress s = Append(stored);
  Append(HatchLineOf(s));
  TDogHatch failed = bare;
  failed.Head.Color = 5;
  failed.Generated = 0;
  Append(failed);
  DogOutSegmToKcad(false, false, -1, TDogWindow{});
  EXPECT_EQ(generated, std::vector<int>{3}) << "the stored lines stand for their hatch; success 0 is not generated";
  generated.clear();
  DogOutSegmToKcad(true, true, -1, TDogWindow{});
  EXPECT_TRUE(generated.empty()) << "measuring generates nothing";
  DrawHatch = saved;
}

TEST_F(EditorOutput, RepaintDuringTheBitmapPassStartsTheWalkAgain) {
  LogExports();
  for (int i = 0; i < 300; ++i) Append(Line(i, 0, i, 1));
  // The first pump asks the walk to start again.
  int pumps = 0;
  int32_t countAtSecond = 0;
  TPumpConsole console([&] {
    if (++pumps == 1) DogWalk.LoopExitFlag = 1;
    if (pumps == 2) countAtSecond = DogWalk.DrawnCount;
  });
  TConsole* saved = SetConsole(&console);
  DogOutSegmToKcad(false, false, -1, TDogWindow{});
  SetConsole(saved);
  EXPECT_EQ(countAtSecond, 257) << "the second pump comes from a walk counting afresh";
  EXPECT_EQ(log.items.size(), 300u) << "each line drawn once, by the walk that finished";
}

class GraphObj : public EditorOutput {
 protected:
  void SetUp() override {
    EditorOutput::SetUp();
    previousView_ = SetGR(nullptr);  // scale 0: the tolerance is 10 units
  }
  void TearDown() override {
    SetGR(previousView_);
    EditorOutput::TearDown();
  }
  TKGRView* previousView_ = nullptr;
};

TEST_F(GraphObj, OnlyPagesWhoseGrownBoxHoldsThePointAreRead) {
  const std::vector<int32_t> pages = FillPages(4);
  DogOutSegmToKcad(true, true, -1, TDogWindow{});
  ASSERT_GE(Boxes().size(), 4u);
  TDogGraphObj out;
  const uint64_t before = Dog.PageLoads;
  ASSERT_TRUE(DogFindGraphObj(203, 5, TDogCodeSet::All(), -1, out));
  // The header page for the layers, the one page near x = 200, and back to where it was.
  EXPECT_LE(Dog.PageLoads - before, 4u);
  EXPECT_EQ(out.Page, pages[2]);
  EXPECT_EQ(out.Distance, 0);
  EXPECT_EQ(out.ModelPage, -1);
  EXPECT_EQ(out.ModelOffset, -1);
  // The element search reads every page for the same answer.
  const uint64_t all = Dog.PageLoads;
  DogFind.FindX = 203;
  DogFind.FindY = 5;
  DogFind.FindCodes = TDogCodeSet::All();
  double d = 0;
  ASSERT_TRUE(DogFindElement(d, false));
  EXPECT_GE(Dog.PageLoads - all, pages.size());
  EXPECT_EQ(DogFind.FindedAdr.Page, pages[2]);
}

TEST_F(GraphObj, GrownBoxEdgeIsOutsideAndAnEmptyIndexFindsNothing) {
  Append(Line(0, 0, 0, 10));
  DogOutSegmToKcad(true, true, -1, TDogWindow{});
  TDogGraphObj out;
  EXPECT_FALSE(DogFindGraphObj(-10, 5, TDogCodeSet::All(), -1, out)) << "on the edge of the box grown by 10";
  EXPECT_EQ(out.Page, -1);
  EXPECT_EQ(out.Distance, kDogFar);
  EXPECT_TRUE(DogFindGraphObj(-9.5, 5, TDogCodeSet::All(), -1, out));
  DogBase.PageBoxes->Last = -1;
  EXPECT_FALSE(DogFindGraphObj(0, 5, TDogCodeSet::All(), -1, out));
}

TEST_F(GraphObj, LayerArgumentActiveSetAndModelOfTheFoundElement) {
  TDogCut five = Line(3, 0, 3, 10);
  five.Head.Layer = 5;
  const TDogAddress onFive = Append(five);
  const TDogAddress near = Append(Line(0, 0, 0, 10));
  const TDogAddress m = AddModel(12, 1);
  LayerVisible(5, false);
  DogOutSegmToKcad(true, true, -1, TDogWindow{});
  TDogGraphObj out;
  ASSERT_TRUE(DogFindGraphObj(2.9, 5, TDogCodeSet::All(), 5, out));
  EXPECT_EQ(out.Offset, onFive.Offset) << "layer 5 alone";
  ASSERT_TRUE(DogFindGraphObj(1.1, 5, TDogCodeSet::All(), -1, out));
  EXPECT_EQ(out.ModelPage, m.Page);
  EXPECT_EQ(out.ModelOffset, m.Offset);
  EXPECT_EQ(DogFind.FindX, 1) << "the pick point becomes the nearest point";
  // The model's line in the active set: the next nearest is found.
  ASSERT_TRUE(SetsStoresStart());
  SetHeap& heap = *SetsStores()->Sets;
  heap.NewSet(5, sizeof(TOperandCell));
  TOperandCell page{}, offset{};
  page.SetNumber(m.Page);
  offset.SetNumber(m.Offset + sizeof(TDogModel));
  heap.PutElement(5, 1, &page);
  heap.PutElement(5, 2, &offset);
  DogWalkHooks.ActiveSetNumber = [] { return int32_t{5}; };
  ASSERT_TRUE(DogFindGraphObj(1.1, 5, TDogCodeSet::All(), -1, out));
  EXPECT_EQ(out.Offset, near.Offset);
  EXPECT_EQ(out.ModelPage, -1);
  SetsStoresStop();
}

TEST_F(GraphObj, SnapPointOfTheEditorIsTheCatch) {
  const double x = 12.5, y = -3.25;
  uint32_t h[4];
  std::memcpy(h, &x, 8);
  std::memcpy(h + 2, &y, 8);
  kcadSetSnapPoint(int32_t(h[0]), int32_t(h[1]), int32_t(h[2]), int32_t(h[3]));
  int32_t kind = 0;
  EXPECT_TRUE(getCathedElem(&kind, nullptr, nullptr, nullptr));
  EXPECT_EQ(kind, 7);
  EXPECT_EQ(DogSnap.CaughtX, x);
  EXPECT_EQ(DogSnap.CaughtY, y);
}

}  // namespace
}  // namespace kv::test
