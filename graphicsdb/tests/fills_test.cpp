// Fills and stroke hatchings: the edge list's scan lines, the drawers and FILL, STROKE and
// STROKEU with their reference lists.
#include <gtest/gtest.h>

#include <cmath>

#include "graphicsdb/fills/dog_edge_list.h"
#include "graphicsdb/fills/dog_fill_drawers.h"
#include "graphicsdb/fills/dog_pattern.h"
#include "core/library_folder.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/tests/vez_fixture.h"

namespace kv::test {
namespace {

using namespace vez;

class Fills : public VezTest {
 protected:
  TVezStatement Bounded(int code, int lines) {
    TVezStatement s(code);
    for (int k = 1; k <= lines; ++k) s << WordCell(vez::kCut, k);
    return s;
  }
  // The edge list of the fill or stroke record at the position.
  TDogEdgeList Edges(int index) {
    // The walk starts at the segment's first record. Fills and strokes share one count, because
    // seen goes up only when the code is one of the two: with a fill and then a stroke in the
    // segment, index 1 is the stroke. The position is left on the record found, and the edge list
    // is built from there.
    DogReadPage(0);
    int seen = 0;
    for (uint8_t c = DogCode(); c != kDogEnd; c = DogStep())
      if ((c == kDogFill || c == kDogStroke) && seen++ == index)
        return DogBuildEdgeList([](double x, double y, double& gx, double& gy) {
          gx = x * kDogGridUnits;
          gy = y * kDogGridUnits;
        });
    // Reached when the segment holds no more than index such records: the list is then
    // default-constructed.
    return {};
  }
};

TEST_F(Fills, FillAndStrokeWriteTheirRecordAndAListOfTheBoundary) {
  Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  ASSERT_EQ(Bounded(147, 4).Run(), 0);
  TVezStatement stroke = Bounded(118, 4);
  // A step of 0.05 goes in, and both the record and the recorded text below must show 0.1, the
  // smallest step the statement keeps.
  stroke << WordCell(kStep, 0.05);
  ASSERT_EQ(stroke.Run(), 0);
  DogReadPage(0);
  std::vector<TDogAddress> lines;
  std::vector<int> codes;
  std::vector<std::vector<uint8_t>> lists;
  for (uint8_t c = DogCode(); c != kDogEnd; c = DogStep()) {
    if (c == kDogCut) lines.push_back({Dog.CurrentPage, Dog.Offset});
    if (c == kDogCut || c == kDogFill || c == kDogStroke || c == kDogRefList) codes.push_back(c);
    // The bytes are copied out, because DogRecordPtr follows the position and the walk moves on
    // before the lists are compared.
    if (c == kDogRefList) lists.emplace_back(DogRecordPtr(), DogRecordPtr() + DogRecordLength(Dog.Offset));
    if (c == kDogStroke) {
      // Real48 is the six-byte real, which cannot hold 0.1 to the precision of a double, hence the
      // tolerance.
      EXPECT_NEAR(Real48Decode(LoadUnaligned<Real48>(DogRecordPtr() + offsetof(TDogStroke, Step))), 0.1, 1e-9);
    }
  }
  // Four lines, then the fill (27) and the stroke (18), each with its reference list (24) directly
  // behind it.
  EXPECT_EQ(codes, (std::vector<int>{14, 14, 14, 14, 27, 24, 18, 24}));
  ASSERT_EQ(lists.size(), 2u);
  for (const auto& l : lists) {
    // A list is 10 bytes of head and 7 for each entry: 10 + 4 * 7 = 38. The 16-bit entry count
    // stands at byte 6, and the entries begin at bytes 10, 17, 24 and 31.
    ASSERT_EQ(l.size(), 38u);
    EXPECT_EQ(LoadUnaligned<int16_t>(l.data() + 6), 4);
    for (int k = 0; k < 4; ++k) {
      TDogRefEntry e;
      std::memcpy(&e, l.data() + 10 + 7 * k, sizeof e);
      EXPECT_EQ(e.Code, kDogCut);
      // int{} makes a copy of the field. The macro takes its arguments by reference, and the copy
      // spares it a reference into the record's own layout.
      EXPECT_EQ(int{e.Number}, k + 1);
      EXPECT_EQ(int{e.Page}, int{lines[k].Page});
      EXPECT_EQ(int{e.Offset}, int{lines[k].Offset});
    }
  }
  // Items 0 to 3 are the polygon's four lines, so the fill is item 4 and the stroke item 5. The
  // stroke was given no angle and is recorded with a(45).
  EXPECT_EQ(Recorded()[4], "fill cut 1, cut 2, cut 3, cut 4");
  EXPECT_EQ(Recorded()[5], "stroke a(45), step 0.1, cut 1, cut 2, cut 3, cut 4");
}

// The segment's end mark goes behind the position when the base closes: a hatch that is the
// last record keeps its list.
TEST_F(Fills, TheLastFillOrStrokeKeepsItsListWhenTheSegmentIsEnded) {
  Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  // The second pass works on the segment the first one has ended, so the stroke is also a test of
  // appending after an end mark was written.
  for (const int code : {147, 118}) {
    SCOPED_TRACE(code);
    ASSERT_EQ(Bounded(code, 4).Run(), 0);
    DogEndSegment();
    DogReadPage(0);
    std::vector<int> codes;
    for (uint8_t c = DogCode(); c != kDogEnd; c = DogStep()) codes.push_back(c);
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes.back(), kDogRefList);
    EXPECT_EQ(codes[codes.size() - 2], code == 147 ? kDogFill : kDogStroke);
  }
}

TEST_F(Fills, StatementsThatFailWriteNothing) {
  Polygon({{0, 0}, {10, 0}, {10, 10}});
  // Every record of the segment, the end mark included.
  auto page = [] {
    // Joins the bytes of the records in segment order. The walk stops on the end mark without
    // adding it, so its code is pushed separately.
    std::vector<uint8_t> bytes;
    DogReadPage(0);
    for (uint8_t c = DogCode(); c != kDogEnd; c = DogStep())
      bytes.insert(bytes.end(), DogRecordPtr(), DogRecordPtr() + DogRecordLength(Dog.Offset));
    bytes.push_back(DogCode());
    return bytes;
  };
  const std::vector<uint8_t> before = page();
  TVezStatement missing(kFill);
  missing << WordCell(vez::kCut, 1) << WordCell(vez::kCut, 9);
  EXPECT_EQ(missing.Run(), 3) << missing.Text();
  TVezStatement missingStroke(kStroke);
  missingStroke << WordCell(kStep, 2) << WordCell(vez::kCut, 9);
  EXPECT_EQ(missingStroke.Run(), 3) << missingStroke.Text();
  TVezStatement wrong(kStroke);
  wrong << StrCell("x");
  EXPECT_EQ(wrong.Run(), 1) << wrong.Text();
  TVezStatement pattern(kStrokeU);
  // The scale is exactly at the limit: 0.1 itself is refused, as it has to be above 0.1.
  pattern << WordCell(kA, 0) << NumCell(0.1);
  EXPECT_EQ(pattern.Run(), 1) << "a scale not above 0.1" << " " << pattern.Text();
  EXPECT_EQ(page(), before) << "no record and no end mark of a failed statement";
}

// Elements written before the base was opened again are not in the position caches: the
// walk of the segment finds them, and leaves the position where it was.
TEST_F(Fills, BoundariesOutsideTheCachesAreFoundByTheWalk) {
  Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  // With the caches emptied, DogCacheFind can get its answer only from the records themselves.
  DogCacheReset();
  const TDogSavedPosition at = DogSavePositionState();
  TDogRefEntry e{};
  e.Code = kDogCut;
  e.Number = 3;
  ASSERT_TRUE(DogCacheFind(e));
  EXPECT_EQ(DogSavePositionState().Page, at.Page);
  EXPECT_EQ(DogSavePositionState().Offset, at.Offset);
  ASSERT_TRUE(DogSetPointer(e.Page, e.Offset));
  EXPECT_EQ(DogCode(), kDogCut);
  EXPECT_EQ(LoadUnaligned<int16_t>(DogRecordPtr() + 8), 3);
  // The check above moved the position, so it is put back before the next statement writes its
  // records.
  ASSERT_TRUE(DogSetPointer(at.Page, at.Offset));
  ASSERT_EQ(Bounded(147, 4).Run(), 0);
  DogReadPage(0);
  std::vector<int> codes;
  for (uint8_t c = DogCode(); c != kDogEnd; c = DogStep())
    if (c == kDogCut || c == kDogFill || c == kDogRefList) codes.push_back(c);
  EXPECT_EQ(codes, (std::vector<int>{14, 14, 14, 14, 27, 24}));
}

TEST_F(Fills, SquareRowsHaveOneSpanAndDiamondVerticesMerge) {
  Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  ASSERT_EQ(Bounded(147, 4).Run(), 0);
  const TDogEdgeList square = Edges(0);
  ASSERT_TRUE(square.Valid);
  // Edges scales by kDogGridUnits, 500 to a unit, so the side of 10 units covers rows 0 to 5000.
  EXPECT_EQ(square.YMin, 0);
  EXPECT_EQ(square.YMax, 5000);
  // Rows 0 and 5000 run along the horizontal sides and still give one span each, while row 5001 is
  // already outside.
  for (int64_t y : {0, 1, 2500, 5000}) EXPECT_EQ(DogScanLine(square, y).size(), 1u) << y;
  EXPECT_TRUE(DogScanLine(square, 5001).empty());

  Polygon({{20, 5}, {25, 10}, {30, 5}, {25, 0}});  // lines 1..4 again: the newest count
  ASSERT_EQ(Bounded(147, 4).Run(), 0);
  const TDogEdgeList diamond = Edges(1);
  // Row 2500 is y = 5 and passes through the left and right vertices, where two edges meet each
  // time. The double crossings must merge, which leaves one span from 20 * 500 = 10000 to 30 * 500
  // = 15000.
  const auto middle = DogScanLine(diamond, 2500);
  ASSERT_EQ(middle.size(), 1u);
  EXPECT_EQ(middle[0].X1, 10000);
  EXPECT_EQ(middle[0].X2, 15000);
  EXPECT_TRUE(DogScanLine(diamond, 5000).empty()) << "the top vertex is one crossing";
}

TEST_F(Fills, StrokeLinesLieAtMultiplesOfTheStepFromTheWindowCorner) {
  Polygon({{0.5, 0.25}, {10.5, 0.25}, {10.5, 10.25}, {0.5, 10.25}});
  LogExports();
  TVezStatement s = Bounded(118, 4);
  s << WordCell(kA, 0) << WordCell(kStep, 1);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  std::vector<std::string> expected;
  // The sides lie at 0.25 and 10.25, but the lines come at whole values, 10 down to 1, because the
  // spacing counts from the window's corner and not from the boundary.
  for (int y = 10; y >= 1; --y) expected.push_back("line 0.500 " + std::to_string(y) + " 10.500 " + std::to_string(y));
  EXPECT_EQ(log.items, expected);
}

TEST_F(Fills, StrokeThatCannotBeComputedDrawsNothing) {
  Polygon({{0, -60}, {10, -60}, {10, 60}, {0, 60}});
  TVezStatement s = Bounded(118, 4);
  s << WordCell(kA, 0) << WordCell(kStep, 1);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  LogExports();
  auto drawWithStep = [&](double step) {
    log.items.clear();
    ASSERT_TRUE(SeekCode(kDogStroke));
    // The step is patched into the stored record, since the statement would have raised 0.0005 to
    // 0.1 before the drawer saw it.
    StoreUnaligned(DogRecordPtr() + offsetof(TDogStroke, Step), Real48Encode(step));
    DogDrawStroke(DogRecordPtr(), 0, 7);
  };
  drawWithStep(0.0005);
  EXPECT_TRUE(log.items.empty()) << "a spacing below 0.001";
  // 131.5 units are 65750 grid units. Cut to 16 bits that would be 214, or 0.428 of a unit, and
  // the region would be full of lines; the true step leaves just the one at the window's top.
  drawWithStep(131.5);
  EXPECT_EQ(log.items, (std::vector<std::string>{"line 0 50 10 50"})) << "a grid step past 16 bits does not wrap";
  // 1e7 units are 5e9 grid units, more than a signed 32-bit number holds.
  view->SetWindow(-1e7, -1e7, 1e7, 1e7);
  drawWithStep(1);
  EXPECT_TRUE(log.items.empty()) << "a window beyond the grid";
}

TEST_F(Fills, MarkedStrokeHasGripsAtItsLineEndsInTheSelectionColour) {
  Polygon({{-20, -20}, {20, -20}, {20, 20}, {-20, 20}});
  TVezStatement s = Bounded(118, 4);
  s << WordCell(kA, 0) << WordCell(kStep, 10);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  // The pixel of the left end of the line at y = 10, where a grip is expected.
  const int32_t px = view->WorldToPixelX(-20), py = view->WorldToPixelY(10);
  auto draw = [&](bool markers) {
    // The viewport is cleared before each drawing, so a pixel read afterwards cannot come from the
    // one before.
    view->FillViewportIndex(15);
    ASSERT_TRUE(SeekCode(kDogStroke));
    DogDrawStroke(DogRecordPtr(), 0, 7, markers);
  };
  const platform::TBitmap& b = view->BackBuffer().Bitmap();
  draw(false);
  const platform::TColor back = b.Pixel(px, py - 3);
  draw(true);
  EXPECT_EQ(b.Pixel(px, py - 3), platform::TColor{2}) << "without the editor";
  // From here the colour comes from the stub's KCADGetActiveCol, which answers 0x00FF00; before
  // it, the grips have colour 2.
  AttachStub();
  draw(true);
  EXPECT_EQ(b.Pixel(px, py - 3), platform::TColor{0x00FF00});
  EXPECT_EQ(b.Pixel(px, py - 2), platform::TColor{0x00FF00}) << "a double square";
  EXPECT_EQ(b.Pixel(px, py - 5), back);
}

TEST_F(Fills, FillPaintsTheRegionRowByRow) {
  view->FillViewportIndex(15);
  view->SetPenColorIndex(1);
  Polygon({{-50, -20}, {50, -20}, {50, 20}, {-50, 20}});
  TVezStatement s = Bounded(147, 4);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  const platform::TColor ink = At(0, 0);
  EXPECT_NE(ink, At(80, 0)) << "outside stays";
  for (double y : {-15.0, 0.0, 15.0})
    for (double x : {-45.0, 0.0, 45.0}) EXPECT_EQ(At(x, y), ink) << x << " " << y;
  // A boundary record that is no longer the line it was: nothing is filled.
  ASSERT_TRUE(SeekCode(kDogCut));
  // The fill's list still names the address of the line deleted here, so the drawer has to notice
  // that the boundary is no longer whole.
  DogDeleteRecord(false);
  view->FillViewportIndex(15);
  ASSERT_TRUE(SeekCode(kDogFill));
  DogDrawFill(DogRecordPtr(), 0, 7);
  EXPECT_NE(At(0, 0), ink);
}

TEST(Patterns, HeadersAndLinesReadAsTheFileSays) {
  const std::string text = "[TEST]!x\r\n 45, 0, 0, 0, 3.175\n\n5,-2,0,-2\n[OTHER]!y\n0,0,0,0,1\n";
  // After the text and the pattern's name come the turn in radians, the scale and the grid units
  // to a unit.
  const TDogPattern p = DogParsePattern(text, "TEST", 0, 1, 500);
  ASSERT_EQ(p.Lines.size(), 1u) << "a line of four fields ends the pattern";
  EXPECT_NEAR(p.Lines[0].Angle, M_PI / 4, 1e-12);
  EXPECT_NEAR(p.Lines[0].DY, 3.175, 1e-12);
  EXPECT_EQ(p.Lines[0].Dashes, (std::vector<int32_t>{1073741824})) << "solid";
  const TDogPattern d = DogParsePattern("[D]!\n0,1,0,0,9,5,-2,0,-2,x,4\n", "D", M_PI / 2, 2, 500);
  ASSERT_EQ(d.Lines.size(), 1u);
  // Each dash is multiplied by scale and grid units: 5 * 2 * 500 = 5000 and -2 * 2 * 500 = -2000.
  // The x becomes -2^30, and the 4 behind it is not read. A line without dashes has the single
  // value 2^30.
  EXPECT_EQ(d.Lines[0].Dashes, (std::vector<int32_t>{5000, -2000, 0, -2000, -1073741824})) << "scaled; x ends them";
  // 1.25 * 2 = 2.5 goes down to 2 and 0.75 * 2 = 1.5 goes up to 2.
  EXPECT_EQ(DogParsePattern("[D]!\n0,0,0,0,1,1.25,0.75\n", "D", 0, 1, 2).Lines[0].Dashes, (std::vector<int32_t>{2, 2}))
      << "halves to even";
  // The origin (1, 0) turned by a quarter circle is (0, 1), and doubled it is (0, 2).
  EXPECT_NEAR(d.Lines[0].Y, 2, 1e-12) << "the origin turned and scaled";
  EXPECT_NEAR(DogParsePattern("[D]!\n0,0,0,0,9\n", "D", 0, 0.05, 500).Lines[0].DY, 9, 1e-12) << "a small scale is none";
  EXPECT_TRUE(DogParsePattern("[VERYLONGNAME]!x\n0,0,0,0,1\n", "VERYLONG", 0, 1, 500).Lines.empty());
  EXPECT_TRUE(DogParsePattern("[TEST]x\n0,0,0,0,1\n", "TEST", 0, 1, 500).Lines.empty()) << "no '!'";
}

TEST_F(Fills, PatternHatchingDrawsItsDashesInsideTheBoundary) {
  // The folder is a setting of the whole process, so the old one is put back as soon as the
  // statement has run.
  const std::string previous = LibraryFolder();
  SetLibraryFolder(dir_.path().string());
  WriteFileBytes(dir_ / "hatch.pat", "[DD]!dashes\n0,0,0,0,4,5,-2,0,-2\n");
  Polygon({{0, 0}, {20, 0}, {20, 9}, {0, 9}});
  LogExports();
  TVezStatement s(kStrokeU);
  s << WordCell(kA, 0) << NumCell(1) << StrCell("dd");
  for (int k = 1; k <= 4; ++k) s << WordCell(vez::kCut, k);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  SetLibraryFolder(previous);
  EXPECT_EQ(Recorded().back(), "strokeU a(0), 1, \"DD\", cut 1, cut 2, cut 3, cut 4");
  // Rows 4 apart below the window's top (50): 8 and 4 (0 is the bottom side, drawn as well).
  const std::vector<std::string> row8 = {"line 0 8 5 8", "line 7 8 7 8", "line 9 8 14 8", "line 16 8 16 8",
                                         "line 18 8 20 8"};
  ASSERT_GE(log.items.size(), row8.size());
  // The pattern repeats every 9 units: 5 drawn, a gap of 2, a dot, a gap of 2. From x = 0 this
  // gives 0 to 5, a dot at 7, 9 to 14, a dot at 16, and a dash from 18 that the side at 20 cuts
  // short.
  EXPECT_EQ(std::vector<std::string>(log.items.begin(), log.items.begin() + 5), row8);
  // A boundary that is broken: the hatching is not drawn and stays in the base.
  ASSERT_TRUE(SeekCode(kDogCut));
  DogDeleteRecord(false);
  log.items.clear();
  ASSERT_TRUE(SeekCode(kDogStrokeU));
  // The pattern file is made reachable again, so the empty log below is due to the broken boundary
  // and not to a pattern that was not found.
  SetLibraryFolder(dir_.path().string());
  DogDrawStrokeU(DogRecordPtr(), 0, 7);
  SetLibraryFolder(previous);
  EXPECT_TRUE(log.items.empty());
  EXPECT_TRUE(SeekCode(kDogStrokeU));
}

}  // namespace
}  // namespace kv::test
