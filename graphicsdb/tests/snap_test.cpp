// The snapping search: the order of the snap kinds, the grid, interrupts, the middle point and
// the DOGFIND statement's operands.
#include <gtest/gtest.h>

#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/format/dog_exports.h"
#include "runtime/image/operand_cell.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/variables.h"
#include "graphicsdb/search/dog_snap.h"
#include "graphicsdb/tests/search_fixture.h"
#include "graphicsdb/tests/vez_fixture.h"

// Runs the snapping search and the DOGFIND and find-in-box statements over small drawings and
// checks the points, kinds and addresses they give back. Search tests append elements, call
// callFindInBase and then read DogFind and DogSnap, the global state where a catch is kept.
// Statement tests feed operand cells to a TVezStatement and read the numbered variables or the
// active set. A stub plays the editor once AttachStub has run, and a hook in DogWalkHooks names
// set 9 as the active set, so the sets store must be started before that set is filled or read.
KV_EXPORT void fibInterrupt(uint8_t request, int32_t a, int32_t b, int32_t c, int32_t d);
KV_EXPORT uint8_t getBlockMoveFlag(uint8_t* pumping, uint8_t* active);
KV_EXPORT kv::TDogBool callFindInBase(const uint8_t* set, double x, double y, double* outX, double* outY,
                                      uint8_t skipActive, int32_t rangePage, int32_t rangeOffset);

namespace kv::test {
namespace {

class Snap : public SearchTest {
 protected:
  // callFindInBase with the kinds given by their bits.
  bool Find(std::initializer_list<int> bits, double& x, double& y) {
    // Each kind is one bit of the first byte: Find({1, 2}) gives 2 | 4 = 6. Kinds above 7 would
    // need the bytes that stay zero here.
    uint8_t set[32] = {};
    for (int b : bits) set[0] = static_cast<uint8_t>(set[0] | 1 << b);
    // The pick goes in by value and the result comes back in the same x and y, so callers set both
    // again before the next search. Page -1 means the search has no range end.
    return callFindInBase(set, x, y, &x, &y, 0, -1, 0) != 0;
  }
};

TEST_F(Snap, ACharacteristicPointBeatsANearerProjection) {
  Append(Line(0, 0, 100, 0));
  // The line's end (0, 0) is about 3.16 from the pick and the projection (3, 0) just 1 away, yet
  // the end wins, because the order of the kinds comes before distance.
  double x = 3, y = 1;
  ASSERT_TRUE(Find({1, 2}, x, y));
  EXPECT_EQ(DogFind.Caught.Kind, 1);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  x = 3, y = 1;
  ASSERT_TRUE(Find({2}, x, y));
  EXPECT_EQ(DogFind.Caught.Kind, 2);
  EXPECT_NEAR(x, 3, 1e-9);
  EXPECT_NEAR(y, 0, 1e-9);
  // 50 above the line nothing is within reach. A search that finds nothing also clears the kind of
  // the catch before it.
  x = 3, y = 50;
  EXPECT_FALSE(Find({1, 2}, x, y));
  EXPECT_EQ(DogFind.Caught.Kind, 0);
}

TEST_F(Snap, GridNodesRoundHalvesToEven) {
  AttachStub();
  StubCall<void (*)(double)>("StubSetGrid")(10);
  // With a step of 10, 14.9 gives 1.49 and goes to node 1. The halves -1.5, 2.5 and 3.5 go to -2,
  // 2 and 4; rounding halves away from zero would turn 25 into 30.
  struct {
    double x, y, gx, gy;
  } cases[] = {{14.9, -15, 10, -20}, {25, 35, 20, 40}};
  for (const auto& c : cases) {
    double x = c.x, y = c.y;
    ASSERT_TRUE(Find({4}, x, y));
    EXPECT_EQ(DogFind.Caught.Kind, 4);
    EXPECT_EQ(x, c.gx);
    EXPECT_EQ(y, c.gy);
  }
  // The step is kept by the stub, so it's moved off this test's 10 before the end.
  StubCall<void (*)(double)>("StubSetGrid")(2.5);
}

TEST_F(Snap, AnInterruptKeepsThePreviousCatch) {
  Append(Line(0, 0, 10, 0));
  double x = 3, y = 1;
  ASSERT_TRUE(Find({2}, x, y));
  // These lines start at x = 1000, far from the pick at (5, 5). They can't be caught and just make
  // the walk long.
  for (int i = 0; i < 600; ++i) Append(Line(1000, i, 1010, i));
  fibInterrupt(1, 0, 0, 0, 0);
  EXPECT_EQ(DogFind.InterruptRequest, 0) << "no search runs: nothing stored";
  // fibInterrupt stores nothing while no search runs, so the request is written straight into the
  // field before the search starts.
  DogFind.PumpMessages = 1;
  DogFind.InterruptRequest = 1;  // as a handler would set it while the walk pumps
  double px = 5, py = 5;
  // The return value doesn't matter here. A search for kind 1 that ran to its end would leave kind
  // 1 or 0, so a kind of 2 shows that the first catch was kept.
  Find({1}, px, py);
  EXPECT_EQ(DogFind.Caught.Kind, 2);
  EXPECT_NEAR(DogSnap.CaughtX, 3, 1e-9);
  // Both flags start as the opposite of the expected answer, which proves that the call writes
  // them.
  uint8_t pumping = 0, active = 1;
  EXPECT_EQ(getBlockMoveFlag(&pumping, &active), 0);
  EXPECT_EQ(pumping, 1);
  EXPECT_EQ(active, 0);
  EXPECT_EQ(DogFind.InterruptRequest, 0) << "cleared after the search";
  DogFind.PumpMessages = 0;
}

TEST_F(Snap, ARangeEndStopsTheSearch) {
  // The address of the first line serves as the range end, and the second line is appended after
  // it.
  const TDogAddress first = Append(Line(0, 0, 10, 0));
  Append(Line(0, 50, 10, 50));
  uint8_t set[32] = {1 << 1};
  // The pick is passed as constants, so x and y take results alone and needn't be set again
  // between the calls. The end (0, 50) is 1 away: found without a range, missed when the range
  // ends at the first line.
  double x = 0, y = 51;
  EXPECT_TRUE(callFindInBase(set, 0, 51, &x, &y, 0, -1, 0));
  EXPECT_FALSE(callFindInBase(set, 0, 51, &x, &y, 0, first.Page, first.Offset));
}

TEST_F(Snap, MiddlePointsOfTheNearestElement) {
  Append(Line(0, 0, 10, 0));
  double x = 2, y = 0.5;
  // The code set limits the search to lines. From (2, 0.5) the answer is the middle of the line
  // from 0 to 10, not the nearer end or projection.
  ASSERT_TRUE(DogFindPointInMiddle(x, y, TDogCodeSet::Of({kDogCut})));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 0);
  x = 4.5, y = 0.5;
  ASSERT_TRUE(Find({5}, x, y));
  EXPECT_EQ(DogFind.Caught.Kind, 5);
  EXPECT_EQ(x, 5);
  // The end at (0, 0) is 8 to the right of this pick and the middle at (5, 0) is 13.
  x = -8, y = 0.5;  // the line's end is near, its middle beyond the square
  EXPECT_FALSE(Find({5}, x, y)) << "the middle lies outside the pick square";
}

class SnapStatement : public VezTest {};

TEST_F(SnapStatement, OperandErrors) {
  struct {
    std::vector<TOperandCell> operands;
    int error;
  } cases[] = {
      {{}, 114},
      {{StrCell("x")}, 113},
      {NoPoint(), 111},
  };
  for (auto& c : cases) {
    TVezStatement s(vez::kDogFind);
    s << c.operands;
    EXPECT_EQ(s.Run(), c.error) << s.Text();
    // ErrorByte is global, so it's cleared to keep one row's error out of the next.
    ErrorByte = 0;
  }
}

TEST_F(Snap, EditorPointsAndTheActiveSetSkip) {
  const TDogAddress line = Append(Line(50, 75, 80, 75));
  AttachStub();
  // The line's end at (50, 75) is about 25 away, so kind 1 is allowed but has nothing to catch.
  double x = 50.4, y = 50.2;
  ASSERT_TRUE(Find({1, 3}, x, y));
  EXPECT_EQ(DogFind.Caught.Kind, 3) << "the editor's point at (50, 50)";
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 50);
  // The line's end under the pick; skipped while the line is in the active set.
  ASSERT_TRUE(SetsStoresStart());
  // The active set is a flat list of cells counted from 1, with an element's page followed by its
  // offset. The line takes cells 1 and 2.
  SetHeap& heap = *SetsStores()->Sets;
  heap.NewSet(9, sizeof(TOperandCell));
  TOperandCell page{}, offset{};
  page.SetNumber(line.Page);
  offset.SetNumber(line.Offset);
  heap.PutElement(9, 1, &page);
  heap.PutElement(9, 2, &offset);
  DogWalkHooks.ActiveSetNumber = [] { return int32_t{9}; };
  uint8_t set[32] = {1 << 1};
  // The pick is about 1.4 from the line's end. With the skip flag at 0 the line is caught although
  // it's in the active set.
  x = 51, y = 74;
  ASSERT_TRUE(callFindInBase(set, x, y, &x, &y, 0, -1, 0));
  EXPECT_EQ(x, 50);
  x = 51, y = 74;
  EXPECT_FALSE(callFindInBase(set, x, y, &x, &y, 1, -1, 0)) << "the active set is skipped";
  DogFind.CatchHighlightMode = 3;
  x = 51, y = 74;
  EXPECT_TRUE(callFindInBase(set, x, y, &x, &y, 1, -1, 0)) << "highlight mode 3 takes the active set";
  // The hook goes before the stores stop, so nothing is led to set 9 afterwards.
  DogWalkHooks = {};
  SetsStoresStop();
}

class SnapQueries : public VezTest {
 protected:
  void SetUp() override {
    VezTest::SetUp();
    QelInitVariables();
  }
  void TearDown() override {
    QelFreeVariables();
    VezTest::TearDown();
  }
  // DOGFIND MODE m with numeric variables 1510.. holding `inputs`, `outputs` more of them
  // and string variable 1001.
  int Query(int mode, std::vector<double> inputs, int outputs) {
    TVezStatement s(vez::kDogFind);
    s << WordCell(vez::kMode, mode);
    // Codes run on from inputs to outputs: Query(105, {3, 3, 10}, 1) uses 1510 to 1512 for the
    // inputs and 1513 for the answer.
    int16_t code = 1510;
    for (double v : inputs) s << MakeCell(code++, v);
    for (int k = 0; k < outputs; ++k) {
      // Outputs are set to -99 in the variable itself, because N reads the variable and not the
      // cell. An untouched output then still shows -99.
      QelSetNumber(code, -99);
      s << MakeCell(code++, -99);
    }
    TOperandCell text = MakeCell(tag::GlobalStringFirst, 0);
    text.SetHeapStr(HeapStrNew("old"));
    s << text;
    return s.Run();
  }
  // k counts from the first input, so after three inputs the first answer is N(3).
  double N(int k) { return QelGetNumber(1510 + k); }
  std::string S() { return std::string(HeapStrView(QelGetString(tag::GlobalStringFirst))); }
};

TEST_F(SnapQueries, HighlightLinesAndDependentElementsOfTheEditor) {
  ASSERT_EQ(Query(100, {}, 4), 0);
  EXPECT_EQ(N(0), -99) << "no editor: the variables stay";
  const TDogAddress at = Append(ModelHeader(12, "part"));
  AttachStub();
  StubCall<void (*)(int32_t, int32_t, int32_t)>("StubSetHighlighted")(kDogModel, at.Page, at.Offset);
  ASSERT_EQ(Query(100, {}, 4), 0);
  EXPECT_EQ(N(0), kDogModel);
  EXPECT_EQ(N(1), at.Page);
  EXPECT_EQ(N(2), at.Offset);
  EXPECT_EQ(N(3), 12);
  EXPECT_EQ(S(), "part");
  // A line has no model number or name, so the query overwrites the 12 and the name left by the
  // model with 0 and an empty text.
  StubCall<void (*)(int32_t, int32_t, int32_t)>("StubSetHighlighted")(kDogCut, 3, 4);
  ASSERT_EQ(Query(100, {}, 4), 0);
  EXPECT_EQ(N(0), kDogCut);
  EXPECT_EQ(N(3), 0);
  EXPECT_EQ(S(), "");
  ASSERT_EQ(Query(106, {5, 40}, 1), 0);
  EXPECT_EQ(N(2), 5);
  // Line 3's dependent elements are (3, 10) and (3, 20).
  ASSERT_EQ(Query(105, {3, 3, 10}, 1), 0);
  // One of the two is the element asked about, which leaves one other.
  EXPECT_EQ(N(3), 1);
  ASSERT_TRUE(SetsStoresStart());
  SetHeap& heap = *SetsStores()->Sets;
  heap.NewSet(9, sizeof(TOperandCell));
  TOperandCell page{}, offset{};
  page.SetNumber(3);
  offset.SetNumber(20);
  heap.PutElement(9, 1, &page);
  heap.PutElement(9, 2, &offset);
  DogWalkHooks.ActiveSetNumber = [] { return int32_t{9}; };
  // Mode 104 leaves out the active set, which holds (3, 20). Asked about (3, 10), it has nothing
  // left to count; asked about (3, 20), it still counts (3, 10).
  ASSERT_EQ(Query(104, {3, 3, 10}, 1), 0);
  EXPECT_EQ(N(3), 0) << "the other dependent element is in the active set";
  ASSERT_EQ(Query(104, {3, 3, 20}, 1), 0);
  EXPECT_EQ(N(3), 1);
  DogWalkHooks = {};
  SetsStoresStop();
  EXPECT_EQ(Query(106, {5}, 0), 114);
}

TEST_F(SnapQueries, FindInBoxFillsTheActiveSetOnceAndTogglesModels) {
  const TDogAddress in = Append(Line(1, 1, 2, 2));
  Append(Line(50, 50, 60, 60));
  // This line runs through the box from (0, 0) to (4, 4) with both ends outside it, so crossing
  // the box is enough to be found.
  const TDogAddress crossing = Append(Line(-5, 3, 5, 3));
  const TDogAddress header = Append(ModelHeader(12));
  const TDogAddress inner = Append(Line(40, 40, 41, 41));
  TDogModelEnd end{kDogModelEnd, {0, 0}, 12};
  const TDogAddress last = Append(end);
  ASSERT_TRUE(SetsStoresStart());
  // The hook names set 9 before any such set exists, so the first statement has to make it.
  DogWalkHooks.ActiveSetNumber = [] { return int32_t{9}; };
  auto addresses = [] {
    std::vector<std::pair<int, int>> out;
    SetHeap& heap = *SetsStores()->Sets;
    TSetDesc* set = heap.FindSet(9);
    // A missing set gives an empty list. With Count 4, i takes 1 and 3, and an odd last cell would
    // be left out.
    for (int32_t i = 1; set && i + 1 <= set->Count; i += 2) {
      TOperandCell p{}, o{};
      heap.GetElement(9, uint16_t(i), &p);
      heap.GetElement(9, uint16_t(i + 1), &o);
      out.emplace_back(int(p.Number()), int(o.Number()));
    }
    return out;
  };
  // Running the same box again adds nothing and removes nothing, unlike the model number below,
  // which toggles.
  for (int twice = 0; twice < 2; ++twice) {
    TVezStatement s(vez::kFindInBox);
    s << Pt(0, 0) << Pt(4, 4);
    ASSERT_EQ(s.Run(), 0) << s.Text();
  }
  EXPECT_EQ(addresses(), (std::vector<std::pair<int, int>>{{in.Page, in.Offset}, {crossing.Page, crossing.Offset}}))
      << "the set was made, each element once";
  TVezStatement model(vez::kFindInBox);
  model << NumCell(12);
  ASSERT_EQ(model.Run(), 0) << model.Text();
  // The two lines found by the box stay in front, and the model adds its header, inner line and
  // end record: 2 + 3 = 5.
  EXPECT_EQ(addresses().size(), 5u);
  EXPECT_EQ(addresses()[2], std::make_pair(header.Page, header.Offset));
  EXPECT_EQ(addresses()[4], std::make_pair(last.Page, last.Offset));
  ASSERT_EQ(model.Run(), 0) << model.Text();
  EXPECT_EQ(addresses().size(), 2u) << "a model in the set leaves it";
  // This box touches just the inner line, yet the header and the end record come with it.
  TVezStatement box(vez::kFindInBox);
  box << Pt(39.5, 39.5) << Pt(40.5, 40.2);
  ASSERT_EQ(box.Run(), 0) << box.Text();
  EXPECT_EQ(addresses().size(), 5u) << "the element's whole model";
  EXPECT_EQ(addresses()[3], std::make_pair(inner.Page, inner.Offset));
  TVezStatement three(vez::kFindInBox);
  three << Pt(0, 0) << Pt(1, 1) << Pt(2, 2);
  EXPECT_EQ(three.Run(), 115) << three.Text();
  ErrorByte = 0;
  TVezStatement undefined(vez::kFindInBox);
  undefined << NoPoint();
  EXPECT_EQ(undefined.Run(), 111) << undefined.Text();
  ErrorByte = 0;
  DogWalkHooks = {};
  SetsStoresStop();
}

}  // namespace
}  // namespace kv::test
