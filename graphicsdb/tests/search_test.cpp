// The searches of the current segment: the tolerance, the point and circle searches, the
// element search per record code, the counted walk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/annotations/dog_dimension_layout.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/search/dog_crossing_snap.h"
#include "graphicsdb/search/dog_find_element.h"
#include "graphicsdb/search/dog_find_point.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/tests/search_fixture.h"
#include "runtime/image/operand_cell.h"
#include "runtime/sets/sets_stores.h"

// These stand in the global namespace, hence the leading :: in the calls below. For the two point
// searches x and y are both the pick and the result: a hit overwrites them, and the tests below
// check that a miss leaves x as it was.
KV_EXPORT kv::TDogBool FindPoint(double* x, double* y, const kv::TDogCodeSet* codes);
KV_EXPORT kv::TDogBool FindPointInElement(double* x, double* y, const kv::TDogCodeSet* codes);
KV_EXPORT void SetFindRangeL(int32_t page, int32_t offset);
KV_EXPORT void SetFindRangeR(int32_t page, int32_t offset);
KV_EXPORT void ResetFindRange();

namespace kv::test {
namespace {

class Search : public SearchTest {
 protected:
  // FindPoint at (x, y) over the codes: the point it gives, or nothing.
  bool Point(double& x, double& y, std::initializer_list<int> codes) {
    const TDogCodeSet set = TDogCodeSet::Of(codes);
    return ::FindPoint(&x, &y, &set) != 0;
  }
  // The pick and the codes go in through the shared DogFind state, not as arguments, and stay
  // there after the call. The address of the hit is read back from DogFind.FindedAdr, its distance
  // from d.
  bool Element(double x, double y, std::initializer_list<int> codes, double& d) {
    DogFind.FindX = x;
    DogFind.FindY = y;
    DogFind.FindCodes = TDogCodeSet::Of(codes);
    return DogFindElement(d, false);
  }
};

TEST_F(Search, ZoneIsThePixelsWithoutAViewAndTheirWorldSizeWithOne) {
  DogFind.FindX = 1;
  DogFind.FindY = 2;
  FindPrepareZone();
  // The fixture has set no view, so the zone is 10 units. Around the pick (1, 2) the box then
  // begins at x = 1 - 10 = -9 and ends at y = 2 + 10 = 12.
  EXPECT_EQ(DogFind.Zone(), 10);
  EXPECT_NEAR(DogFind.Diag(), 10 * std::sqrt(2.0), 1e-9);
  EXPECT_EQ(DogFind.BoxXMin(), -9);
  EXPECT_EQ(DogFind.BoxYMax(), 12);
  TKGRView view;
  view.SetSize(400, 200);
  view.Loaded();
  view.SetWindow(0, 0, 200, 100);  // 2 pixels a unit
  SetGR(&view);
  FindPrepareZone();
  // The bound leaves room for a scale that is not exactly 2. The zone is then compared with the
  // scale the view really has, which gives about 10 / 2 = 5 units.
  ASSERT_GT(view.scaleX, 1.9);
  EXPECT_NEAR(DogFind.Zone(), 10 / view.scaleX, 1e-9);
  // The view is a local object, so the global pointer must let go of it before it is destroyed at
  // the end of the test.
  SetGR(nullptr);
}

TEST_F(Search, LineEndsAreCaughtStrictlyWithinTheCatchRadius) {
  FindPrepareZone();
  const double diag = DogFind.Diag();
  // The radius is about 14.14. This line runs straight through the pick at the origin and its
  // other end is 50 away, so the miss below also shows that a line's body does not count here,
  // just its ends.
  Append(Line(diag, 0, -50, 0));
  double x = 0, y = 0;
  EXPECT_FALSE(Point(x, y, {kDogCut})) << "exactly at the catch radius";
  EXPECT_EQ(x, 0);
  Append(Line(diag - 1e-6, 0, -60, 0));
  EXPECT_TRUE(Point(x, y, {kDogCut})) << "slightly nearer";
  EXPECT_NEAR(x, diag - 1e-6, 1e-9);
  // The hit above moved x to the caught end, so the pick has to be put back to the origin before
  // the next search.
  x = y = 0;
  EXPECT_FALSE(Point(x, y, {kDogString, kDogSizeL})) << "texts and dimensions are never snapped to";
}

TEST_F(Search, EqualCandidatesTheLaterWinsAndTheEarlierCircle) {
  // Both lines start 5 units from the pick at the origin, one on each side, so the sign of the x
  // that comes back tells which of them won.
  Append(Line(5, 0, 5, 40));
  const TDogAddress second = Append(Line(-5, 0, -5, 40));
  double x = 0, y = 0;
  ASSERT_TRUE(Point(x, y, {kDogCut}));
  EXPECT_EQ(x, -5);
  // The unary plus gives EXPECT_EQ a temporary value to bind to instead of a reference to the
  // field itself.
  EXPECT_EQ(+DogFind.FindedAdr.Page, +second.Page);
  EXPECT_EQ(+DogFind.FindedAdr.Offset, +second.Offset);
  double d = 0;
  // From (0, 20) the nearest points are in the middle of the lines, 5 units away on both sides.
  // The tie goes to the later record here too, as in the point search.
  ASSERT_TRUE(Element(0, 20, {kDogCut}, d));
  EXPECT_EQ(d, 5);
  EXPECT_EQ(+DogFind.FindedAdr.Offset, +second.Offset);

  Append(CircleOf(30, 0, 10));
  Append(CircleOf(50, 0, 10));
  double xc = 0, yc = 0, r = 0;
  // The pick lies on both curves at once, since 30 + 10 = 40 and 50 - 10 = 40. On such a tie the
  // circle search keeps the first record, the opposite of the two searches above.
  ASSERT_TRUE(DogFindCircle(40, 0, xc, yc, r));
  EXPECT_EQ(xc, 30) << "the earlier of two at the same distance";
}

TEST_F(Search, ContourArcSpansAreCirclesAndTheWalkGoesOnBehindTheContour) {
  ContourOf({ContourElementOf(kDogContourLine, -10, 0), ContourElementOf(kDogContourArc, 10, 0, 0, 0, 10),
             ContourElementOf(kDogContourLast, 0, 10)});
  Append(CircleOf(7.5, 7.5, 0.2));
  // Starting the centre at 1 proves that the zeros expected below were written by the search and
  // are not left over.
  double xc = 1, yc = 1, r = 0;
  // The pick is 0.3 outside the arc of radius 10 around the origin, while the small circle is
  // almost 8 units away, so the arc wins.
  ASSERT_TRUE(DogFindCircle(0, 10.3, xc, yc, r));
  EXPECT_EQ(xc, 0);
  EXPECT_EQ(yc, 0);
  EXPECT_EQ(r, 10) << "the arc span's circle";
  // Now the pick is the small circle's centre, 0.2 from its curve. The arc's circle is farther, as
  // (7.5, 7.5) lies 10.607 from the origin and so 0.607 outside it. Reaching this circle needs a
  // walk that steps over the contour's elements and goes on with the record after them.
  ASSERT_TRUE(DogFindCircle(7.5, 7.5, xc, yc, r));
  EXPECT_EQ(xc, 7.5) << "the circle behind the contour";
  EXPECT_NEAR(r, 0.2, 1e-9);
}

TEST_F(Search, ArcsStoredClockwiseAreCaughtWithTheirSign) {
  // The negative radius marks the clockwise direction. The distance has to be taken with its size,
  // as the pick at 20.5 is 0.5 from the curve, yet the caller gets -20 back with the sign kept.
  Append(ArcOf(0, 0, -20, 0, M_PI / 2));
  double xc = 1, yc = 1, r = 0;
  ASSERT_TRUE(DogFindCircle(20.5, 0, xc, yc, r));
  EXPECT_EQ(xc, 0);
  EXPECT_EQ(r, -20);
  // This pick is about 21.006 from the centre, one unit outside the curve. The search replaces it
  // with a point on the curve, so the distance from the centre becomes 20.
  double x = 21, y = 0.5;
  const TDogCodeSet arcs = TDogCodeSet::Of({kDogArc});
  ASSERT_TRUE(::FindPointInElement(&x, &y, &arcs));
  EXPECT_NEAR(std::hypot(x, y), 20, 1e-6) << "on the curve";
}

TEST_F(Search, CircleCentreIsAPointButNotOnTheCurve) {
  Append(CircleOf(0, 0, 40));
  double x = 3, y = 0;
  ASSERT_TRUE(Point(x, y, {kDogCrk}));
  EXPECT_EQ(x, 0);
  // The point search has just moved x to the centre, so the pick is restored. From 3 the curve of
  // radius 40 is 37 units away, far beyond the zone, and the centre that was caught before is not
  // on the curve, so this search misses and leaves x alone.
  x = 3;
  const TDogCodeSet circles = TDogCodeSet::Of({kDogCrk});
  EXPECT_FALSE(::FindPointInElement(&x, &y, &circles));
  EXPECT_EQ(x, 3);
}

TEST_F(Search, ElementSearchPerRecordCode) {
  // A text turned upright at the origin, 13 high, five characters of font 0: 60 wide.
  TDogString text{};
  text.Head.Code = kDogString;
  text.Head.Layer = 1;
  text.Height = Real48Encode(13);
  text.Angle = Real48Encode(M_PI / 2);
  text.Text = "HELLO";
  const TDogAddress textAt = Append(text);
  // A hatch and one of its generated lines.
  TDogHatch hatch{};
  hatch.Head.Code = kDogHatch;
  hatch.Head.Layer = 1;
  const TDogAddress hatchAt = Append(hatch);
  TDogHatchLine cut{};
  cut.Code = kDogHatchLine;
  cut.Length = sizeof cut;
  cut.Layer = 1;
  // The owner address ties the generated line to its hatch. The search tests the distance to the
  // line but reports the address of the hatch, which is why the case below expects hatchAt.
  cut.OwnerPage = hatchAt.Page;
  cut.OwnerOffset = hatchAt.Offset;
  cut.X1 = Real48Encode(200);
  cut.Y1 = Real48Encode(0);
  cut.X2 = Real48Encode(300);
  cut.Y2 = Real48Encode(0);
  Append(cut);
  // A section line whose point count was lost, its two points at (500, 0) and (600, 0).
  TDogTrs trs{};
  trs.Head.Code = kDogTrs;
  trs.Head.Layer = 1;
  // Count stays 0 from the initialisation while two points are filled in. The search has to work
  // the count out from the points and write it back, which is checked after the loop.
  trs.X[0] = Real48Encode(500);
  trs.X[1] = Real48Encode(600);
  const TDogAddress trsAt = Append(trs);
  // A table at (1000, 0) with a cell of row 0 and one of row 1, column 1 (20 by 8).
  TDogTable table{};
  table.Head.Code = kDogTable;
  table.Head.Layer = 1;
  // The table hangs down from this corner: row 1 of column 1 covers x from 1000 to 1020 and y from
  // 0 to -8, so the pick (1005, -3) is inside it.
  table.X = Real48Encode(1000);
  table.Width[0] = 20;
  table.Height[0] = 8;
  const TDogAddress tableAt = Append(table);
  TDogTableCell cell{};
  cell.Head.Code = kDogTableCell;
  cell.Head.Layer = 1;
  // A cell keeps its owner's page and offset as 16-bit numbers, hence the casts.
  cell.OwnerPage = static_cast<int16_t>(tableAt.Page);
  cell.OwnerOffset = static_cast<int16_t>(tableAt.Offset);
  cell.Column = 1;
  cell.Row = 0;
  Append(cell);

  // The text is turned by 90 degrees, so its 60 units run up y from 0 and its height of 13 reaches
  // from x = 0 to -13. The pick (-6, 40) is therefore inside with distance 0, while (-20, 40) is 7
  // beside the box and is still a miss although the zone is 10.
  struct {
    double x, y;
    std::vector<int> codes;
    bool found;
    TDogAddress at;
    double distance;
  } cases[] = {
      {-6, 40, {kDogString}, true, textAt, 0},     // inside the turned box, far from its point
      {-20, 40, {kDogString}, false, {}, 0},       // beside it
      {250, 3, {kDogHatchLine}, true, hatchAt, 3},  // the hatch of the line
      {600, 2, {kDogTrs}, true, trsAt, 2},          // the second of the two points
      {1005, -3, {kDogTableCell}, false, {}, 0},    // row 0 is no cell
  };
  for (const auto& c : cases) {
    DogFind.FindX = c.x;
    DogFind.FindY = c.y;
    DogFind.FindCodes = TDogCodeSet{};
    for (int code : c.codes) DogFind.FindCodes.Add(code);
    double d = -1;
    EXPECT_EQ(DogFindElement(d, false), c.found) << c.x;
    // A miss has no address or distance to compare, and the row for it holds mere fillers.
    if (!c.found) continue;
    EXPECT_EQ(+DogFind.FindedAdr.Page, +c.at.Page) << c.x;
    EXPECT_EQ(+DogFind.FindedAdr.Offset, +c.at.Offset) << c.x;
    EXPECT_NEAR(d, c.distance, 1e-9) << c.x;
  }
  // The count is read from the page buffer itself, so the page of that record has to be the loaded
  // one, whichever page the searches ended on.
  ASSERT_TRUE(DogReadPage(trsAt.Page));
  EXPECT_EQ(Dog.Page[trsAt.Offset + offsetof(TDogTrs, Count)], 2) << "the count is mended in the page";

  // A cell of row 1 holds the pick inside it.
  cell.Row = 1;
  // The record with row 0 stays in the segment; this is a second one that differs in the row
  // alone, so the row decides whether the pick is held.
  const TDogAddress cellAt = Append(cell);
  double d = 0;
  ASSERT_TRUE(Element(1005, -3, {kDogTableCell}, d));
  EXPECT_EQ(+DogFind.FindedAdr.Offset, +cellAt.Offset);
}

TEST_F(Search, ADimensionIsFoundByItsDrawnText) {
  TDogSizeL dim{};
  dim.Head.Code = kDogSizeL;
  dim.Head.Layer = 1;
  dim.X1 = Real48Encode(0);
  dim.X2 = Real48Encode(300);
  dim.Angle = Real48Encode(M_PI / 2);
  dim.Offset = Real48Encode(8);
  dim.Value = Real48Encode(300);
  dim.Shift = 9999;
  dim.Height = Real48Encode(3.5);
  dim.TolHeight = Real48Encode(2.45);
  const TDogAddress at = Append(dim);
  double x = 0, y = 0, w = 0, angle = 0;
  // The box is computed from the record, so the test follows the layout code instead of repeating
  // its numbers.
  ASSERT_TRUE(SizeLTextBox(reinterpret_cast<const uint8_t*>(&dim), x, y, w, angle));
  ASSERT_GT(w, 0);
  // Inside the text, far from the stored text position and every defining point.
  const double px = x + (w / 2) * std::cos(angle) - 1.5 * std::sin(angle);
  // The pick goes w / 2 along the text and 1.5 across it. That is less than the text height of
  // 3.5, so it falls inside the box whatever the angle.
  const double py = y + (w / 2) * std::sin(angle) + 1.5 * std::cos(angle);
  double d = -1;
  ASSERT_TRUE(Element(px, py, {kDogSizeL}, d));
  EXPECT_EQ(d, 0);
  EXPECT_EQ(+DogFind.FindedAdr.Offset, +at.Offset);
  EXPECT_FALSE(Element(px, py + 40, {kDogSizeL}, d));
}

TEST_F(Search, RangeBoundsLimitTheAreaSearch) {
  // The three lines lie at y = 0, 1 and 2, so the area from -5 to 5 holds them all and just the
  // range bounds can reduce the count.
  const TDogAddress first = Append(Line(0, 0, 10, 0));
  const TDogAddress second = Append(Line(0, 1, 10, 1));
  const TDogAddress third = Append(Line(0, 2, 10, 2));
  DogFind.FindCodes = TDogCodeSet::Of({kDogCut});
  std::vector<TDogAddress> found;
  DogFindInArr(-5, -5, 15, 5, found);
  EXPECT_EQ(found.size(), 3u);
  // The walk starts on the left bound and steps from there, like from the segment header.
  ::SetFindRangeL(first.Page, first.Offset);
  ::SetFindRangeR(second.Page, second.Offset);
  found.clear();
  DogFindInArr(-5, -5, 15, 5, found);
  // With the bounds on the first and second line, the first is skipped as the place the walk steps
  // from and the third lies behind the right bound, which leaves one.
  ASSERT_EQ(found.size(), 1u) << "the record at the right bound is still walked";
  EXPECT_EQ(+found[0].Offset, +second.Offset);
  ::SetFindRangeL(-1, 0);
  found.clear();
  DogFindInArr(-5, -5, 15, 5, found);
  EXPECT_EQ(found.size(), 2u) << "from the start again";
  ::ResetFindRange();
  EXPECT_EQ(DogFind.FindRangeR.Offset, second.Offset) << "the address stays";
  found.clear();
  // The kept address no longer limits the walk, since the third line is found. Its ends at x = 0
  // and 10 are both outside this box of 5 to 6, so a line that merely crosses the area counts as
  // found.
  DogFindInArr(5, 1.5, 6, 2.5, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(+found[0].Offset, +third.Offset);
}

TEST_F(Search, PollsLetMessagesInOnlyWithThePumpFlag) {
  // The request is raised beforehand. Without the pump flag a thousand polls must still not report
  // it.
  DogFind.InterruptRequest = 1;
  int32_t counter = 0;
  bool stopped = false;
  for (int i = 0; i < 1000; ++i) stopped = stopped || FindPollBreak(counter);
  EXPECT_FALSE(stopped);
  DogFind.PumpMessages = 1;
  // The caller owns the poll counter, so it starts at 0 again for the second count.
  counter = 0;
  // The loop counts the polls that return false, so a break on the 500th poll gives 499. The bound
  // of 1000 ends the loop if no break comes.
  int polls = 0;
  while (!FindPollBreak(counter) && polls < 1000) ++polls;
  EXPECT_EQ(polls, 499) << "the 500th poll returns the request";
  DogFind.PumpMessages = 0;
  DogFind.InterruptRequest = 0;
}

TEST_F(Search, HatchCutsJoinTheAreaSearchSet) {
  TDogHatch hatch{};
  hatch.Head.Code = kDogHatch;
  hatch.Head.Layer = 1;
  const TDogAddress h = Append(hatch);
  TDogHatchLine cut{};
  cut.Code = kDogHatchLine;
  cut.Length = sizeof cut;
  cut.Layer = 1;
  cut.OwnerPage = h.Page;
  cut.OwnerOffset = h.Offset;
  // The two cuts directly behind the hatch form its run. The line appended next ends that run,
  // although the cut after it names the same owner.
  const TDogAddress c1 = Append(cut), c2 = Append(cut);
  Append(Line(0, 0, 1, 1));
  const TDogAddress other = Append(cut);  // after another record: not this hatch's run
  (void)other;
  // The set stores have to be started before the heap is used, and they are stopped at the end of
  // the test.
  ASSERT_TRUE(SetsStoresStart());
  SetHeap& heap = *SetsStores()->Sets;
  heap.NewSet(7, sizeof(TOperandCell));
  EXPECT_FALSE(FindAddHatchCuts(h.Page, h.Offset, 8)) << "no such set";
  ASSERT_TRUE(FindAddHatchCuts(h.Page, h.Offset, 7));
  TSetDesc* set = heap.FindSet(7);
  ASSERT_NE(set, nullptr);
  // Each cut adds two numbers, its page and its offset, so two cuts give 4 elements.
  EXPECT_EQ(set->Count, 4);
  std::vector<double> values;
  // Set elements are numbered from 1, not 0.
  for (uint16_t i = 1; i <= 4; ++i) {
    TOperandCell cell{};
    heap.GetElement(7, i, &cell);
    values.push_back(cell.Number());
  }
  EXPECT_EQ(values, (std::vector<double>{double(c1.Page), double(c1.Offset), double(c2.Page), double(c2.Offset)}));
  SetsStoresStop();
}

TEST_F(Search, FindNextCountsMatchesToTheEnd) {
  DogFind.FindCodes = TDogCodeSet::Of({kDogCut});
  const TDogAddress first = Append(Line(0, 0, 1, 1));
  Append(CircleOf(0, 0, 1));
  const TDogAddress last = Append(CircleOf(0, 0, 2));
  DogReadPage(0);
  Dog.Segment = 0;
  // The walk goes from the current position, so the page and the segment are set first. Just one
  // record matches the code set, as the two circles are not counted, and a third match is not
  // reached before the end.
  EXPECT_FALSE(DogFindNext(3, true, false));
  EXPECT_EQ(+DogFind.FindedAdr.Page, -1) << "left unchanged";
  // The walk before has moved the position on, so each search begins with the first page read
  // again.
  DogReadPage(0);
  ASSERT_TRUE(DogFindNext(1, true, false));
  EXPECT_EQ(+DogFind.FindedAdr.Offset, +first.Offset);
  DogReadPage(0);
  // A count of 0 asks for no particular match: the walk runs to the end and gives the last record,
  // here a circle although the code set holds lines alone.
  ASSERT_TRUE(DogFindNext(0, true, false));
  EXPECT_EQ(+DogFind.FindedAdr.Offset, +last.Offset) << "the last record before the end";
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

TEST_F(Search, TableCellTakesItsOwnTextOrTheNearestAbove) {
  auto table = [](int16_t number, double x, double y) {
    TDogTable t{};
    t.Head.Code = kDogTable;
    t.Head.Layer = 1;
    t.TableNumber = number;
    t.Columns = 3;
    t.Rows = 3;
    t.X = Real48Encode(x);
    t.Y = Real48Encode(y);
    t.Width[0] = t.Width[1] = t.Width[2] = 10;
    t.Height[0] = t.Height[1] = t.Height[2] = 5;
    return t;
  };
  auto cell = [](TDogAddress owner, uint8_t row, uint8_t column, uint16_t id) {
    TDogTableCell c{};
    c.Head.Code = kDogTableCell;
    c.Head.Layer = 1;
    c.Carried = id;
    c.Align = 2;  // the byte the id must not be read from
    c.OwnerPage = static_cast<int16_t>(owner.Page);
    c.OwnerOffset = static_cast<int16_t>(owner.Offset);
    c.Row = row;
    c.Column = column;
    return c;
  };
  // The two tables cover the same place, x from 0 to 30 and y from 15 down to 0, so the later one
  // has to win. The text with id 99 sits in the cell the second case picks but belongs to the
  // other table, so it must not be taken.
  const TDogAddress other = Append(table(4, 0, 15));
  const TDogAddress t = Append(table(6, 0, 15));
  Append(cell(other, 2, 2, 99));  // same cell of another table
  const TDogAddress own = Append(cell(t, 1, 2, 7));
  // Columns are 10 wide and rows 5 high, counted from 1 at the top left. The pick (15, 7) is in
  // column 2, as 10 < 15 < 20, and in row 2, as 5 < 7 < 10. That cell has no text, so id 7 comes
  // from row 1 and the flag becomes 1. The x of 35 is beyond the right edge at 30.
  struct {
    double x, y;
    bool found;
    int column, row, flag, id;
    TDogAddress text;
  } cases[] = {
      {15, 12, true, 2, 1, 0, 7, own},          // its own text
      {15, 7, true, 2, 2, 1, 7, own},           // no text: the one above
      {25, 2, true, 3, 3, 1, 0, {-1, -1}},      // nothing above
      {10, 12, false, 0, 0, 1, 0, {-1, -1}},    // on a column line: open intervals
      {35, 12, false, 0, 0, 1, 0, {-1, -1}},
  };
  for (const auto& c : cases) {
    DogFind.FindX = c.x;
    DogFind.FindY = c.y;
    TDogTableCellHit hit;
    EXPECT_EQ(DogFindTableCell(hit), c.found) << c.x << " " << c.y;
    // These checks run for misses as well: a pick in no cell leaves column and row 0, flag 1, id 0
    // and the address (-1, -1).
    EXPECT_EQ(hit.Column, c.column);
    EXPECT_EQ(hit.Row, c.row);
    EXPECT_EQ(hit.Flag, c.flag);
    EXPECT_EQ(hit.TextId, c.id);
    EXPECT_EQ(hit.Page, c.text.Page);
    EXPECT_EQ(hit.Offset, c.text.Offset);
    if (c.found) {
      EXPECT_EQ(hit.Table, 6) << "the later table under the pick";
    }
  }
}

}  // namespace
}  // namespace kv::test
