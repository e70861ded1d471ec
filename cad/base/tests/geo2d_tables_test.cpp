/*
 * Checks how the geometry tables, the shared contour record list and the operand stack lay out,
 * grow and give back their storage. The table tests define elements through the fixture or
 * Geo2dDefine and then read the raw entries and records. StackTest empties the global stack before
 * each of its tests and checks offsets, resizing and refused requests. The stack reports errors in
 * Geo2dCoreBlock.Error, so a test sets that field to 0 between two expected failures.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "cad/base/tests/geo2d_fixture.h"
#include "platform/message_box.h"

namespace kv::cad {
namespace {

TEST_F(Geo2dTest, NewTablesHoldTenFreeEntriesAndFileNumbersFromEleven) {
  for (TDMA* t : {KigiPointTable.get(), KigiLineTable.get(), KigiCircleTable.get(),
                  KigiCoordTable.get(), KigiKontElemTable.get()}) {
    EXPECT_EQ(t->Last, 10);
    EXPECT_EQ(t->Capacity, 100);
    EXPECT_EQ(t->Step, 100);
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(static_cast<TGeo2dTableHead*>(t->ItemPtr(n))->State, 0);
  }
  EXPECT_EQ(KigiPointTable->ItemSize, 24);
  EXPECT_EQ(KigiKontElemTable->ItemSize, 20);
  EXPECT_EQ(KigiKontList->RecSize, 48);
  EXPECT_EQ(std::filesystem::path(KigiKontList->FileName), dir_.path() / "KCAD.GPS");

  // Both globals are read while the point is being defined: the 3 and the 7 turn up in its entry's
  // head below.
  Geo2dCurrentOwnerKey = 3;
  Geo2dCurrentLayer = 7;
  ASSERT_EQ(Geo2dDefine(kGeo2dPoint, 15, {Num(kGeo2dX, 1), Num(kGeo2dY, 2)}, 0, 42).Error, 0);
  Geo2dCurrentOwnerKey = 0;
  Geo2dCurrentLayer = 0;
  EXPECT_EQ(KigiPointTable->Last, 15);
  // The table ended at 10, so storing number 15 moves Last to 15 and leaves 11 to 14 as a gap that
  // must read as free.
  for (int n = 11; n <= 14; ++n) EXPECT_EQ(PointEntry(n).Head.State, kGeo2dEntryFree);
  const TGeo2dPointEntry& e = PointEntry(15);
  EXPECT_EQ(e.Head.State, kGeo2dEntryDefined);
  EXPECT_EQ(e.Head.OwnerKey, 3);
  EXPECT_EQ(e.Head.Layer, 7);
  EXPECT_EQ(e.Head.Line, 42);
  EXPECT_EQ(e.X, 1);
  EXPECT_EQ(e.Y, 2);
}

TEST_F(Geo2dTest, AReferenceToAFreeEntryIsUndefined) {
  PutPoint(11, 0, 0);
  // The table ends at 11 after the PutPoint, so 12 lies just past it and 500 lies beyond even the
  // initial capacity of 100; both give the same error.
  EXPECT_EQ(Geo2dDefine(kGeo2dPoint, 20, {P(12), P(11)}).Error, kGeo2dUndefined);
  EXPECT_EQ(Geo2dDefine(kGeo2dPoint, 20, {P(500)}).Error, kGeo2dUndefined);
}

TEST_F(Geo2dTest, AContourOfThreeElementsIsFourRecordsEndingInANode) {
  // All contours share one record list, so the new one must start right behind whatever was last.
  const int32_t before = KigiKontList->Last;
  ASSERT_EQ(Polyline(11, {{0, 0}, {5, 0}, {5, 5}, {0, 5}}), 0);
  const TGeo2dContourHead& h = Head(11);
  EXPECT_EQ(h.Number, 11);
  EXPECT_EQ(h.First, before + 1);
  EXPECT_EQ(h.Last, h.First + 3);
  // The leg from (5, 5) to (0, 5) runs towards smaller x, which gives B = -1 and so Kind -2; the
  // upright leg from (5, 0) has B = 0 with A = -1 and keeps Kind 2.
  ExpectRecords(Records(11), {{2, 0, 0}, {2, 5, 0}, {-2, 5, 5}, {1, 0, 5}});
  // Each line runs through its start and the next record's point with a unit normal.
  const auto r = Records(11);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(r[i].A * r[i].A + r[i].B * r[i].B, 1, 1e-12);
    EXPECT_NEAR(r[i].A * r[i + 1].X + r[i].B * r[i + 1].Y + r[i].C, 0, 1e-12);
  }
}

TEST_F(Geo2dTest, AFailedContourOperationLeavesNoRecords) {
  ASSERT_EQ(Polyline(11, {{0, 0}, {5, 0}}), 0);
  const int32_t last = KigiKontList->Last;
  PutLine(12, 0, 1, 0);
  PutPoint(13, 1, 0);
  PutPoint(14, 2, 1);
  PutLine(15, -1, 0, 3);
  // A chain whose second vertex misses: its first element was already made.
  EXPECT_EQ(Geo2dDefine(kGeo2dContour, 20, {P(13), L(12), Minus(C(16))}, 1).Error, kGeo2dUndefined);
  PutCircle(16, 50, 50, 1);
  EXPECT_EQ(Geo2dDefine(kGeo2dContour, 20, {P(13), L(12), L(15), C(16), P(14)}, 1).Error,
            kGeo2dLineMissesCircle);
  // Contour 20 got neither records nor an entry: both ends are where contour 11 left them.
  EXPECT_EQ(KigiKontList->Last, last);
  EXPECT_EQ(KigiKontElemTable->Last, 11);
  // The next contour takes the records the failed one would have had.
  ASSERT_EQ(Polyline(21, {{0, 0}, {1, 1}}, 200), 0);
  EXPECT_EQ(Head(21).First, last + 1);
}

class StackTest : public Geo2dTest {
 protected:
  void SetUp() override {
    Geo2dTest::SetUp();
    // The base fixture leaves the global stack alone; setting Count to 0 is enough to empty it.
    Geo2dStack.Count = 0;
  }
  static void PushNumber(int16_t kind, double v) {
    const TGeo2dStackNumber n{kind, v};
    Geo2dStack.Push(&n, sizeof n);
  }
};

TEST_F(StackTest, ItemsAreContiguousAndResizeMovesTheOnesBehind) {
  const TGeo2dStackHeader h{4, kGeo2dContour, 0, 0, 11, 1};
  EXPECT_EQ(Geo2dStack.Push(&h, sizeof h), 1);
  PushNumber(kGeo2dX, 1);
  PushNumber(kGeo2dY, 2);
  PushNumber(kGeo2dM, 3);
  EXPECT_EQ(Geo2dStack.Push("abcdefgh", 8), 5);
  for (int n = 1; n < 5; ++n)
    EXPECT_EQ(Geo2dStack.Offsets[n] + Geo2dStack.ItemSize(n), Geo2dStack.Offsets[n + 1]);
  EXPECT_EQ(Geo2dStack.Offsets[0], 0);
  EXPECT_EQ(Geo2dStack.Offsets[1], 0);

  ASSERT_NE(Geo2dStack.Resize(2, 32), nullptr);
  EXPECT_EQ(Geo2dStackKind(2), kGeo2dX);  // the item's start stays
  EXPECT_EQ(Geo2dStack.ItemSize(2), 32);
  // The 16 bytes of the header and the 32 of the widened item put item 3 at 48.
  EXPECT_EQ(Geo2dStack.Offsets[3], 48);
  EXPECT_EQ(Geo2dStackKind(3), kGeo2dY);
  EXPECT_EQ(Geo2dStackValue(3), 2);
  EXPECT_EQ(Geo2dStackValue(4), 3);
  EXPECT_EQ(std::memcmp(Geo2dStack.ItemPtr(5), "abcdefgh", 8), 0);
  // Shrinking moves them back; item Count + 1 appends.
  Geo2dStack.Resize(2, 16);
  EXPECT_EQ(Geo2dStackValue(4), 3);
  // Offsets[Count + 1] is the end of the used bytes, here 72.
  EXPECT_EQ(Geo2dStack.Offsets[6], 16 + 3 * 16 + 8);
  EXPECT_NE(Geo2dStack.Resize(6, 24), nullptr);
  EXPECT_EQ(Geo2dStack.Count, 6);
  EXPECT_EQ(Geo2dStack.ItemPtr(7), nullptr);
}

TEST_F(StackTest, APushOrResizeThatDoesNotFitIsErrorThreeAndChangesNothing) {
  // 1023 items of 16 bytes fill 16368 bytes: a 1024th item of any size does not fit.
  for (int i = 0; i < TStack::kMaxItems; ++i) PushNumber(kGeo2dN, i);
  EXPECT_EQ(Geo2dCoreBlock.Error, 0);
  // A refused Push returns the number of the item still on top, so only Error tells the caller
  // that nothing was added.
  EXPECT_EQ(Geo2dStack.Push("x", 1), TStack::kMaxItems);
  EXPECT_EQ(Geo2dCoreBlock.Error, kGeo2dTooMany);
  EXPECT_EQ(Geo2dStack.Count, TStack::kMaxItems);

  Geo2dCoreBlock.Error = 0;
  EXPECT_EQ(Geo2dStack.Resize(5, 40), nullptr);  // 24 bytes more than the buffer holds
  EXPECT_EQ(Geo2dCoreBlock.Error, kGeo2dTooMany);
  EXPECT_EQ(Geo2dStack.ItemSize(5), 16);
  // Item n holds n - 1, so a 5 in item 6 shows that the refused Resize moved nothing.
  EXPECT_EQ(Geo2dStackValue(6), 5);
  EXPECT_EQ(Geo2dStack.Offsets[TStack::kMaxItems + 1], 16 * TStack::kMaxItems);

  Geo2dStack.Count = 1;
  Geo2dCoreBlock.Error = 0;
  EXPECT_EQ(Geo2dStack.Reserve(TStack::kBytes), nullptr);
  EXPECT_EQ(Geo2dCoreBlock.Error, kGeo2dTooMany);
  EXPECT_EQ(Geo2dStack.Count, 1);
}

TEST_F(StackTest, ResizingPastTheTopAsksAndIgnoreAppends) {
  PushNumber(kGeo2dX, 1);
  std::vector<platform::MessageBoxRequest> asked;
  platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    asked.push_back(r);
    return platform::IDIGNORE;
  });
  // Only one item exists, so the request for item 5 becomes item 2 once the question is answered
  // with Ignore.
  EXPECT_NE(Geo2dStack.Resize(5, 16), nullptr);
  // The responder refers to the local `asked`, so it is taken out again before the test ends.
  platform::SetMessageBoxResponder(nullptr);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "STACK.ResetOp : SP > Top.");
  EXPECT_EQ(asked[0].flags & 0xF, platform::MB_ABORTRETRYIGNORE);
  EXPECT_EQ(Geo2dStack.Count, 2);
}

TEST_F(StackTest, AbortOfThePastTheTopQuestionEndsTheProcess) {
  // The block runs in a child process, so neither its responder nor the exit reaches the other
  // tests.
  EXPECT_EXIT(
      {
        platform::SetMessageBoxResponder([](const platform::MessageBoxRequest&) { return platform::IDABORT; });
        Geo2dStack.Resize(3, 16);
      },
      testing::ExitedWithCode(1), "");
}

TEST_F(StackTest, GeometryOfANumberItemIsErrorThirteen) {
  PushNumber(kGeo2dR, 5);
  const TGeo2dStackGeometry circle{-kGeo2dCircle, {1, 2, -3}};
  Geo2dStack.Push(&circle, sizeof circle);
  double v[3] = {7, 7, 7};
  // The sevens show that a refused read leaves the caller's array untouched.
  Geo2dStackGeometry(1, v);
  EXPECT_EQ(Geo2dCoreBlock.Error, kGeo2dBadOperation);
  EXPECT_EQ(v[0], 7);
  EXPECT_EQ(v[2], 7);
  Geo2dCoreBlock.Error = 0;
  Geo2dStackGeometry(2, v);
  EXPECT_EQ(Geo2dCoreBlock.Error, 0);
  EXPECT_EQ(v[2], -3);
  EXPECT_EQ(Geo2dStackKind(2), -kGeo2dCircle);
}

}  // namespace
}  // namespace kv::cad
