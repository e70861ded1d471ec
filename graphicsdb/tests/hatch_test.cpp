// Seed hatches: the boundary search, HATCH with its cut records, and the cut-list operations.
#include <gtest/gtest.h>

#include <cmath>

#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/hatch/dog_hatch.h"
#include "graphicsdb/hatch/dog_hatch_boundary.h"
#include "graphicsdb/hatch/dog_hatch_cuts.h"
#include "graphicsdb/search/dog_pick_index.h"
#include "graphicsdb/tests/vez_fixture.h"

namespace kv::test {
namespace {

using namespace vez;

// A stored hatch line decoded to doubles, with the address of the hatch it belongs to. That
// address is the link between a cut and its hatch which CutsOf compares.
struct TCut {
  TDogAddress Owner;
  double X1, Y1, X2, Y2;
  uint8_t Colour;
};

class Hatches : public VezTest {
 protected:
  // The box sizes follow the drawing's shell: only what the tests draw.
  void SetUp() override {
    VezTest::SetUp();
    DogResetShell();
  }
  void TearDown() override {
    // These settings are global and would carry over into the next test: generation goes off,
    // hatching on, and the cut list is emptied before the fixture closes down.
    DogWalk.HatchGeneration = 0;
    DogWalk.HatchRunning = 1;
    DogHatchCuts = {};
    VezTest::TearDown();
  }
  // Runs a HATCH with its seed at the point and hands back the statement's result: 0 when it went
  // through, 129 when no closed region was found around the seed.
  int HatchAt(double x, double y, double step, double degrees) {
    TVezStatement s(kHatch);
    s << Pt(x, y) << WordCell(kStep, step) << WordCell(kA, degrees);
    return s.Run();
  }
  void Circle(double x, double y, double r) {
    TVezStatement s(kCrk);
    s << Pt(x, y) << NumCell(r);
    ASSERT_EQ(s.Run(), 0) << s.Text();
  }
  // Returns the hatches in segment order, so index k is the k-th hatch written. Addresses are kept
  // and not pointers, because a pointer is of use only while its record is the current one.
  std::vector<TDogAddress> HatchRecords() {
    std::vector<TDogAddress> out;
    DogReadPage(0);
    for (uint8_t c = DogCode(); c != kDogEnd; c = DogStep())
      if (c == kDogHatch) out.push_back({Dog.CurrentPage, Dog.Offset});
    return out;
  }
  // Moves the position to the hatch and leaves it there. The flag is 1 once the hatch was
  // generated, 0 for a hatch that failed.
  uint8_t Success(const TDogAddress& at) {
    EXPECT_TRUE(DogSetPointer(at.Page, at.Offset));
    return DogRecordPtr()[offsetof(TDogHatch, Generated)];
  }
  // Collects the hatch lines of all hatches in one walk from the segment's start, which also moves
  // the position. Each record is copied into a local structure before its six-byte reals are
  // decoded.
  std::vector<TCut> Cuts() {
    std::vector<TCut> out;
    DogReadPage(0);
    for (uint8_t c = DogCode(); c != kDogEnd; c = DogStep()) {
      if (c != kDogHatchLine) continue;
      TDogHatchLine l;
      std::memcpy(&l, DogRecordPtr(), sizeof l);
      out.push_back({{l.OwnerPage, l.OwnerOffset}, Real48Decode(l.X1), Real48Decode(l.Y1), Real48Decode(l.X2),
                     Real48Decode(l.Y2), l.Color});
    }
    return out;
  }
  // Counts the lines whose owner has both the page and the offset of this hatch. Every call walks
  // the segment again and moves the position, so tests set the pointer anew afterwards.
  size_t CutsOf(const TDogAddress& h) {
    size_t n = 0;
    for (const TCut& c : Cuts()) n += c.Owner.Page == h.Page && c.Owner.Offset == h.Offset;
    return n;
  }
  // Both outputs are optional. The pieces come back even when the search fails, so a caller that
  // cares has to look at ok.
  std::vector<TDogBoundaryPiece> Boundary(double x, double y, TDogHatchSearchInfo* info = nullptr, bool* ok = nullptr) {
    std::vector<TDogBoundaryPiece> b;
    const bool found = HatchFindBoundary(b, x, y, info);
    if (ok) *ok = found;
    return b;
  }
};

TEST_F(Hatches, HatchInARectangleStoresItsLinesBehindTheSegment) {
  Polygon({{0, 0}, {10, 0}, {10, 8}, {0, 8}});
  view->SetPenColorIndex(3);
  ASSERT_EQ(HatchAt(5, 5, 1, 0), 0);
  const std::vector<TDogAddress> hatches = HatchRecords();
  ASSERT_EQ(hatches.size(), 1u);
  EXPECT_EQ(Success(hatches[0]), 1);
  EXPECT_EQ(Recorded().back(), "hatch p[x(5), y(5)], step 1, a(0)");
  const std::vector<TCut> cuts = Cuts();
  // Rows 1 apart from the top side to the bottom side.
  ASSERT_EQ(cuts.size(), 9u);
  for (size_t k = 0; k < cuts.size(); ++k) {
    const TCut& c = cuts[k];
    EXPECT_EQ(c.Owner.Page, hatches[0].Page);
    EXPECT_EQ(c.Owner.Offset, hatches[0].Offset);
    EXPECT_EQ(c.Colour, 3);
    // The length is taken as an absolute value, so the line may run in either direction.
    EXPECT_NEAR(std::fabs(c.X2 - c.X1), 10, 1e-6);
    EXPECT_NEAR(c.Y1, 8.0 - static_cast<double>(k), 1e-6);
    EXPECT_NEAR(c.Y2, c.Y1, 1e-9);
  }

  // An RGB colour (254) draws the lines but stores none.
  view->SetPenColorRGB(0x123456);
  // The second hatch succeeds, yet the count of stored lines stays at the 9 of the first one.
  ASSERT_EQ(HatchAt(5, 5, 0.05, 30), 0);
  ASSERT_EQ(HatchRecords().size(), 2u);
  EXPECT_EQ(Success(HatchRecords()[1]), 1);
  EXPECT_EQ(Cuts().size(), 9u);
  EXPECT_EQ(Recorded().back(), "hatch p[x(5), y(5)], step 0.1, a(30)") << "a step below 0.1 is 0.1";
}

TEST_F(Hatches, FailingHatchesKeepTheirRecordWithoutSuccess) {
  Polygon({{0, 0}, {10, 0}, {10, 8}, {0, 8}});
  view->SetPenColorIndex(3);
  // The point is outside the rectangle, and nothing else in the drawing could enclose it.
  EXPECT_EQ(HatchAt(50, 30, 1, 0), 129) << "the seed lies in no closed region";
  TVezStatement wrong(kHatch);
  wrong << StrCell("x");
  EXPECT_EQ(wrong.Run(), 1) << wrong.Text();
  TVezStatement noPoint(kHatch);
  noPoint << WordCell(kStep, 2);
  // Without a point the statement still returns 0, but its hatch record is not marked as
  // generated.
  EXPECT_EQ(noPoint.Run(), 0) << noPoint.Text();
  const std::vector<TDogAddress> hatches = HatchRecords();
  ASSERT_EQ(hatches.size(), 3u);
  for (const TDogAddress& h : hatches) EXPECT_EQ(Success(h), 0);
  EXPECT_TRUE(Cuts().empty());
  // Four lines and the hatch with the seed at (50, 30) make 5. The statements with the wrong
  // argument and without a point leave a hatch record in the base but no recorded text.
  EXPECT_EQ(Recorded().size(), 5u) << "only the lines and the hatch with a point are recorded";
}

TEST_F(Hatches, NestedCirclesGiveARegionWithAnIsland) {
  Circle(0, 0, 10);
  Circle(0, 0, 3);
  TDogHatchSearchInfo info;
  bool ok = false;
  // The seed is about 6.02 from the centre, between the radii 3 and 10, so the region is the ring
  // and both circles have to appear in its boundary.
  const std::vector<TDogBoundaryPiece> b = Boundary(6, 0.5, &info, &ok);
  ASSERT_TRUE(ok);
  int outer = 0, inner = 0;
  for (const TDogBoundaryPiece& p : b) {
    // A piece belongs to a circle when both its ends lie at that circle's radius. Anything else,
    // such as a side of the search box, is reported as a failure.
    const double r1 = std::hypot(p.X1, p.Y1), r2 = std::hypot(p.X2, p.Y2);
    if (std::fabs(r1 - 10) < 1e-3 && std::fabs(r2 - 10) < 1e-3) ++outer;
    else if (std::fabs(r1 - 3) < 1e-3 && std::fabs(r2 - 3) < 1e-3) ++inner;
    else ADD_FAILURE() << "a piece on neither circle: " << p.X1 << "," << p.Y1 << " " << p.X2 << "," << p.Y2;
  }
  EXPECT_GT(outer, 8);
  EXPECT_GT(inner, 4);
  // The box around the seed reaches x = -4 only: the rest of the outer circle came from the
  // box to the left.
  double leftmost = 0;
  for (const TDogBoundaryPiece& p : b) leftmost = std::min({leftmost, p.X1, p.X2});
  EXPECT_LT(leftmost, -9.9);
  EXPECT_GE(info.Boxes, 2);
  // Chords of half a pixel at most: the view shows 2 pixels a unit.
  for (const TDogBoundaryPiece& p : b) {
    // The midpoint of a chord lies nearer to the centre than its ends. That difference is the
    // chord's distance from the true circle, and times scaleX it is in pixels.
    const double mx = (p.X1 + p.X2) / 2, my = (p.Y1 + p.Y2) / 2, r = std::hypot(p.X1, p.Y1);
    EXPECT_LT((r - std::hypot(mx, my)) * view->scaleX, 0.5);
  }

  // A seed inside the island hatches the island.
  const std::vector<TDogBoundaryPiece> island = Boundary(1, 0, nullptr, &ok);
  ASSERT_TRUE(ok);
  // The loop below would pass on an empty list, so the list must first be shown to hold something.
  ASSERT_FALSE(island.empty());
  for (const TDogBoundaryPiece& p : island) EXPECT_NEAR(std::hypot(p.X1, p.Y1), 3, 1e-3);
}

TEST_F(Hatches, ARegionLongerThanTheBoxContinuesBoxByBox) {
  Polygon({{0, 0}, {100, 0}, {100, 10}, {0, 10}});
  TDogHatchSearchInfo info;
  bool ok = false;
  // The first box, 10 to each side of the seed, ends at x = 15, so the region up to x = 100 can
  // only be followed through further boxes.
  const std::vector<TDogBoundaryPiece> b = Boundary(5, 5, &info, &ok);
  ASSERT_TRUE(ok);
  EXPECT_GE(info.Boxes, 4);
  double bottom = 0, top = 0, sides = 0;
  for (const TDogBoundaryPiece& p : b) {
    const double len = std::hypot(p.X2 - p.X1, p.Y2 - p.Y1);
    if (std::fabs(p.Y1) < 1e-6 && std::fabs(p.Y2) < 1e-6) bottom += len;
    else if (std::fabs(p.Y1 - 10) < 1e-6 && std::fabs(p.Y2 - 10) < 1e-6) top += len;
    else if (std::fabs(p.X1 - p.X2) < 1e-6 && (std::fabs(p.X1) < 1e-6 || std::fabs(p.X1 - 100) < 1e-6)) sides += len;
    else ADD_FAILURE() << "a box side was emitted: " << p.X1 << "," << p.Y1 << " " << p.X2 << "," << p.Y2;
  }
  // The lengths are summed to catch both kinds of error: a piece emitted by two neighbouring boxes
  // would push the sum above 100, a lost one would leave it below. The two short sides together
  // give 20.
  EXPECT_NEAR(bottom, 100, 1e-6) << "each piece once";
  EXPECT_NEAR(top, 100, 1e-6);
  EXPECT_NEAR(sides, 20, 1e-6);
}

TEST_F(Hatches, CrowdedBoxesAreHalvedDownToTheirLimit) {
  // The sides lie 11 from the seed at (10, 10), just outside the first box, which spans 0 to 20.
  Polygon({{-1, -1}, {21, -1}, {21, 21}, {-1, 21}});
  for (int k = 0; k < 17; ++k) {
    TVezStatement s(kCut);
    // The 17 short lines lie between x = 9.5 and 10.3 and y = 9.2 and 9.3. All are within 1 of the
    // seed, so each smaller box down to that size still contains them, and halving never thins
    // them out.
    s << Pt(9.5 + 0.05 * k, 9.2) << Pt(9.5 + 0.05 * k, 9.3);
    ASSERT_EQ(s.Run(), 0) << s.Text();
  }
  TDogHatchSearchInfo info;
  bool ok = false;
  Boundary(10, 10, &info, &ok);
  EXPECT_TRUE(ok);
  // 10 (a tenth: 1), 5, 2, then 1, which is no longer above the limit.
  EXPECT_EQ(info.Halvings, 3);
  EXPECT_EQ(info.HalfSide, 1);
}

class HatchCuts : public Hatches {
 protected:
  // Three squares side by side, each with its hatch.
  std::vector<TDogAddress> ThreeHatches(double step = 1) {
    view->SetPenColorIndex(3);
    // The squares start at x = 0, 20 and 40. They do not touch, so each seed finds its own four
    // sides, and at step 1 each square gets 11 lines for its height of 10.
    for (int k = 0; k < 3; ++k) {
      const double x = 20.0 * k;
      Polygon({{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}});
      EXPECT_EQ(HatchAt(x + 5, 5, step, 0), 0);
    }
    return HatchRecords();
  }
};

TEST_F(HatchCuts, TruncatingAtTheSecondHatchClearsTheSecondAndThird) {
  const std::vector<TDogAddress> h = ThreeHatches();
  ASSERT_EQ(h.size(), 3u);
  for (const TDogAddress& a : h) EXPECT_EQ(CutsOf(a), 11u);
  // The cuts were written in the order of the hatches, so cutting off from the second hatch also
  // takes those of the third, while the first keeps its 11.
  HCuts_Trunc(h[1].Page, h[1].Offset);
  EXPECT_EQ(CutsOf(h[0]), 11u);
  EXPECT_EQ(CutsOf(h[1]), 0u);
  EXPECT_EQ(CutsOf(h[2]), 0u);
  // Regenerating from the second brings them back behind the segment's end.
  GenHatchFromAdr(h[1].Page, h[1].Offset);
  for (const TDogAddress& a : h) EXPECT_EQ(CutsOf(a), 11u);
}

TEST_F(HatchCuts, KillAllEmptiesTheSegmentAndGenAllHatchIsOneUndoStep) {
  const std::vector<TDogAddress> h = ThreeHatches();
  AttachStub();
  // The result tells whether there was anything to remove: 1 the first time, 0 when called again
  // on the emptied segment.
  EXPECT_EQ(HCuts_KillAll(), 1);
  EXPECT_TRUE(Cuts().empty());
  EXPECT_EQ(HCuts_KillAll(), 0);
  // Clears the calls logged so far, so the counts below concern GenAllHatch alone.
  StubCall<void (*)()>("StubReset")();
  GenAllHatch();
  EXPECT_EQ(getCurHatchNumber(), 3);
  for (const TDogAddress& a : h) EXPECT_EQ(CutsOf(a), 11u);
  const std::string log = StubLog();
  size_t opened = 0;
  // Each search resumes one character behind the last hit, so every opening of an undo step is
  // counted.
  for (size_t at = log.find("CallUndoInit"); at != std::string::npos; at = log.find("CallUndoInit", at + 1)) ++opened;
  EXPECT_EQ(opened, 1u) << log;
  EXPECT_EQ(log.find("CallMakeUndo"), std::string::npos) << "cuts are appended without undo steps";
  // A hatch whose boundary lost a line is not drawn again, and stays.
  ASSERT_TRUE(SeekCode(kDogCut));
  DogDeleteRecord(false);
  GenAllHatch();
  EXPECT_EQ(HatchRecords().size(), 3u);
  EXPECT_EQ(Success(h[0]), 0);
  EXPECT_EQ(CutsOf(h[0]), 0u);
  EXPECT_EQ(CutsOf(h[1]), 11u);
  EXPECT_EQ(DogWalk.HatchGeneration, 1) << "GenAllHatch leaves generation on";
}

TEST_F(HatchCuts, ANewRunStartsWithGenerationOffAndHatchingOn) {
  // Both flags are set to the opposite of what a new run has to begin with, so the result cannot
  // be a leftover.
  DogWalk.HatchGeneration = 1;
  DogWalk.HatchRunning = 0;
  TVezStatement(vez::kEnd).Run();
  TVezStatement(vez::kStart).Run();
  EXPECT_EQ(DogWalk.HatchGeneration, 0);
  EXPECT_EQ(DogWalk.HatchRunning, 1);
}

TEST_F(HatchCuts, DeletingTheLastHatchsCutsGivesTheSpaceBack) {
  Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  view->SetPenColorIndex(3);
  const int32_t pagesBefore = DogPageCount();
  // A height of 10 at step 0.1 gives 101 lines, enough to run over the end of the page.
  ASSERT_EQ(HatchAt(5, 5, 0.1, 0), 0);
  const TDogAddress h = HatchRecords().at(0);
  ASSERT_EQ(CutsOf(h), 101u);
  ASSERT_GT(DogPageCount(), pagesBefore) << "the cuts run onto a page of their own";
  DogDeleteHatchCutsAt(h.Page, h.Offset, true);
  EXPECT_EQ(CutsOf(h), 0u);
  EXPECT_EQ(DogPageCount(), pagesBefore);
  ASSERT_TRUE(DogSetPointer(h.Page, h.Offset));
  // One step from the hatch reaches the end marker, so nothing of the removed cuts is left between
  // them.
  EXPECT_EQ(DogStep(), kDogEnd) << "the end marker stands where the first cut was";
  // Deleting the hatch deletes its cuts through the store's hook.
  ASSERT_EQ(HatchAt(5, 5, 1, 0), 0);
  // The first hatch record is still there, without cuts, so the new one has index 1.
  const TDogAddress again = HatchRecords().at(1);
  ASSERT_EQ(CutsOf(again), 11u);
  ASSERT_TRUE(DogSetPointer(again.Page, again.Offset));
  DogDeleteRecord(false);
  EXPECT_TRUE(Cuts().empty());
}

TEST_F(HatchCuts, GenerationOffDrawsOnlyTheStoredCutsAndHidingErasesThem) {
  const std::vector<TDogAddress> h = ThreeHatches();
  LogExports();
  ASSERT_TRUE(DogSetPointer(h[0].Page, h[0].Offset));
  TDogHatch record;
  // The drawer is given a copy of the record, which does not depend on the current position or on
  // the page in memory.
  std::memcpy(&record, DogRecordPtr(), sizeof record);
  DogWalk.HatchGeneration = 0;
  EXPECT_TRUE(DogDrawHatch(record, 0, 3));
  EXPECT_EQ(log.items.size(), 11u);
  EXPECT_EQ(log.items.front(), "line 0 10 10 10");
  // With the export mode off the drawing reaches the bitmap again, and its pixels can be read with
  // At.
  DogOut.ExportMode = 0;
  // (5, 5) lies on the row y = 5 of the first hatch, and (5, 30) is above all the squares, so it
  // shows the bare background.
  const platform::TColor ink = At(5, 5), back = At(5, 30);
  ASSERT_NE(ink, back);
  HCuts_Hide(h[0].Page, h[0].Offset);
  EXPECT_EQ(At(5, 5), back);
  EXPECT_EQ(CutsOf(h[0]), 11u) << "the records stay";
  // Erasing through the drawer's colour 255 does the same for the second hatch.
  ASSERT_NE(At(25, 5), back);
  ASSERT_TRUE(DogSetPointer(h[1].Page, h[1].Offset));
  std::memcpy(&record, DogRecordPtr(), sizeof record);
  EXPECT_TRUE(DogDrawHatch(record, 0, 255));
  EXPECT_EQ(At(25, 5), back);

  DogOut.ExportMode = 1;
  // Cutting off from the first hatch removes the cuts of all three, so the drawer finds no stored
  // line for it.
  HCuts_Trunc(h[0].Page, h[0].Offset);
  log.items.clear();
  ASSERT_TRUE(DogSetPointer(h[0].Page, h[0].Offset));
  std::memcpy(&record, DogRecordPtr(), sizeof record);
  EXPECT_TRUE(DogDrawHatch(record, 0, 3)) << "no stored cuts: nothing drawn, no failure";
  EXPECT_TRUE(log.items.empty());
}

TEST_F(HatchCuts, AWindowNoRowCanBePlacedByChangesNothing) {
  const std::vector<TDogAddress> h = ThreeHatches();
  view->SetWindow(-1e300, -1e300, 1e300, 1e300);
  ASSERT_TRUE(DogSetPointer(h[0].Page, h[0].Offset));
  TDogHatch record;
  std::memcpy(&record, DogRecordPtr(), sizeof record);
  DogWalk.HatchGeneration = 1;
  EXPECT_TRUE(DogDrawHatch(record, 0, 3));
  // Generation is on, so the old cuts could have been replaced. They must survive with their
  // success flag, because no new rows can be worked out for such a window.
  EXPECT_EQ(CutsOf(h[0]), 11u);
  EXPECT_EQ(Success(h[0]), 1);
}

// A drawing the generator meets in use: rows of squares, each with its hatch, a ring with its
// island, a hatch in the open, and a hatch moved onto a shown layer whose old cuts stay on a
// hidden one; pages enough that a walk of the segment costs.
class HatchRuns : public Hatches {
 protected:
  void SetUp() override {
    Hatches::SetUp();
    DogWalk.HatchRunning = 1;
    // The window takes in everything Drawing places, including the open hatch at (250, 110) and
    // the squares' top row, which ends at y = 118.
    view->SetWindow(-20, -20, 260, 120);
  }
  void TearDown() override {
    // A test that stops between switching the index off and on again would otherwise leave it off
    // for the tests after it.
    DogPickIndexOn = true;
    Hatches::TearDown();
  }
  // Appends a bare hatch record without running the statement, so no boundary is searched and the
  // record carries neither success nor cuts until GenAllHatch comes to it.
  TDogAddress Hatch(double x, double y, uint8_t layer = 1) {
    TDogHatch h{};
    h.Head.Code = kDogHatch;
    h.Head.Length = sizeof h;
    h.Head.Layer = layer;
    h.Head.Color = 3;
    h.X = Real48Encode(x), h.Y = Real48Encode(y);
    h.Angle = Real48Encode(0.5), h.Step = Real48Encode(0.7), h.One = Real48Encode(1);
    return Append(h);
  }
  void Square(double x, double y, double side) {
    Append(Line(x, y, x + side, y));
    Append(Line(x + side, y, x + side, y + side));
    Append(Line(x + side, y + side, x, y + side));
    Append(Line(x, y + side, x, y));
  }
  void Drawing(int squares) {
    DogReadPage(0);
    Dog.Segment = 0;
    DogSegmEnd();
    // The moved hatch: generated on layer 2, then put on layer 1 with layer 2 hidden.
    Square(-15, -15, 10);
    const TDogAddress moved = Hatch(-10, -10, 2);
    DogFlushPage();
    DogSetShell(-20, -20, 260, 120);
    // The moved hatch gets its cuts here, while it is still on layer 2 and the only hatch in the
    // drawing.
    GenAllHatch();
    ASSERT_TRUE(DogSetPointer(moved.Page, moved.Offset));
    // Byte 5 of the record is its layer. The byte is changed directly in the page, so Dirty has to
    // be set by hand for the change to be written out.
    DogRecordPtr()[5] = 1;
    Dog.Dirty = 1;
    DogReadPage(0);
    // Clears bit 2 of the visibility mask, which hides layer 2 and with it the cuts made above.
    TDogSegmentHeaderEdit(Dog.Page).VisibleAt()[0] &= static_cast<uint8_t>(~(1 << 2));
    Dog.Dirty = 1;
    // Back to the segment's end, since the records that follow are appended and the position is
    // still on the header page.
    DogSegmEnd();
    for (int i = 0; i < squares; ++i) {
      // Twenty squares to a row, 12 apart with sides of 10, so neighbours stay 2 apart. Square 129
      // stands at x = 9 * 12 = 108, y = 6 * 12 = 72.
      const double x = (i % 20) * 12.0, y = (i / 20) * 12.0;
      Square(x, y, 10);
      Hatch(x + 5, y + 5);
    }
    Append(CircleOf(100, -10, 8));
    Append(CircleOf(100, -10, 3));
    // The seed is 5.5 above the centre, between the radii 3 and 8, so the smaller circle is an
    // island.
    Hatch(100, -4.5);
    Hatch(250, 110);  // nothing closes it
    DogFlushPage();
  }
  void DogSetShell(double x1, double y1, double x2, double y2) {
    const double shell[4] = {x1, y1, x2, y2};
    for (int k = 0; k < 4; ++k) Dog.Shell[k] = Real48Encode(shell[k]);
  }
  // The base's bytes and what was drawn after GenAllHatch from the drawing's file.
  std::pair<std::string, std::vector<std::string>> Generated(const std::string& start) {
    const std::string file = Dog.Base[1].FileName;
    // The base is closed before its file is overwritten, so no page of the earlier run can mix
    // with the bytes put back. Both runs thus begin from the same file, segment and shell.
    DogCloseBase(1);
    WriteFileBytes(file, start);
    DogOpenBase(1, file);
    DogReadPage(0);
    Dog.Segment = 0;
    DogSetShell(-20, -20, 260, 120);
    log.items.clear();
    GenAllHatch();
    // Pages still in memory have to reach the file before it is read for the comparison.
    DogFlushPage();
    return {ReadFileBytes(Dog.Base[1].FileName), log.items};
  }
};

TEST_F(HatchRuns, GenAllHatchWritesAndDrawsWhatTheWalkForEveryHatchDoes) {
  Drawing(130);
  ASSERT_GT(DogPageCount(), 4);
  const std::string start = ReadFileBytes(Dog.Base[1].FileName);
  LogExports();
  DogPickIndexOn = false;
  const auto walked = Generated(start);
  DogPickIndexOn = true;
  const auto indexed = Generated(start);
  // 130 squares, the moved hatch, the ring and the open one: 133.
  EXPECT_EQ(getCurHatchNumber(), 133);
  // Compared inside EXPECT_TRUE, so a difference does not print two whole files.
  EXPECT_TRUE(indexed.first == walked.first) << "the base's bytes differ";
  EXPECT_EQ(indexed.second, walked.second);
  // The squares, the ring and the moved hatch got their cuts; the old ones of the moved hatch
  // are gone; the open one failed.
  const std::vector<TDogAddress> h = HatchRecords();
  ASSERT_EQ(h.size(), 133u);
  // In segment order the moved hatch is first, the open one last, and the ring just before it.
  EXPECT_EQ(Success(h.front()), 1);
  EXPECT_EQ(Success(h.back()), 0);
  EXPECT_EQ(Success(h[h.size() - 2]), 1);
  size_t hidden = 0;
  for (const TCut& c : Cuts()) hidden += c.Owner.Page == h.front().Page && c.Owner.Offset == h.front().Offset;
  EXPECT_GT(hidden, 0u);
  EXPECT_GT(Cuts().size(), 130u * 10);
}

TEST_F(HatchRuns, GenAllHatchReadsAFewPagesForEachHatchNotTheWholeSegment) {
  Drawing(200);
  const uint64_t before = Dog.PageLoads;
  GenAllHatch();
  // PageLoads only counts upwards, so the difference is the cost of this one call.
  const uint64_t loads = Dog.PageLoads - before;
  const int32_t pages = DogPageCount();
  ASSERT_GT(pages, 10);
  // A walk of the segment for every hatch reads every page behind it each time (47103 loads
  // here); the boundary boxes, the hatch's page and the end's take some 15 a hatch.
  EXPECT_LT(loads, 20u * 203) << pages << " pages";
}

}  // namespace
}  // namespace kv::test
