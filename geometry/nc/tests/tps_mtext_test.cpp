// MTEXT with the test font: the strokes and the pen's advance per character, SPACE after the
// last one too, a space that only advances, the 254 prefix four times as large, characters
// along a circle turned to their chords, MIRROR, the moves between strokes, the window's
// text pen put back, and the errors.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/nc/tests/tps_mtext_scene.h"
#include "geometry/nc/tests/tps_path_scene.h"
#include "runtime/io/gps_file.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

class TpsMtext : public ::testing::Test {
 protected:
  void SetUp() override {
    PreparePathView(view);
    GpsCreateStore();
    ASSERT_TRUE(SelectTestFont(view, fonts.path()));
  }
  void TearDown() override {
    GpsCloseStore();
    ForgetPathView();
  }
  // The records MTEXT captured: from the element file's write position before it.
  std::vector<TGpsElement> Engrave(TpsRun& run, std::vector<TOperandCell> cells, int& error) {
    GpsWritePos = std::max(GpsWritePos, GpsHighWater);
    const int32_t from = GpsWritePos;
    error = run.StatementCells(tps::kCodeMtext, cells);
    std::vector<TGpsElement> out(static_cast<size_t>(GpsWritePos - from));
    if (!out.empty()) GpsReadElements(out.data(), from, static_cast<int32_t>(out.size()));
    return out;
  }
  static void ExpectAt(const TGpsElement& e, int kind, double x, double y) {
    EXPECT_EQ(e.Kind, kind);
    EXPECT_NEAR(e.X, x, 1e-6);
    EXPECT_NEAR(e.Y, y, 1e-6);
  }
  TKGRView view;
  TempDir fonts;
};

TEST_F(TpsMtext, CharactersAdvanceBySpaceAndASpaceDrawsNothing) {
  TpsRun run;
  // The tool at the engraving height -1 beside the text; the home point 10 above.
  ASSERT_EQ(run.Statement(tps::kCodeFrom, {Num(-5), Num(-5), Num(-1)}), 0);
  Tps().Home.Set(0, 0, 10);
  int error = -1;
  const std::vector<TGpsElement> r =
      Engrave(run, {Word(tps::kPoint), Num(0), Num(0), Num(0), Str("A A"), Word(tps::kWordSpace, 2), Word(tps::kWordFr, 50)}, error);
  ASSERT_EQ(error, 0);
  // The first A at 0, the space from 14 to 28, the second A at 28: two strokes.
  ASSERT_EQ(r.size(), 6u);
  ExpectAt(r[0], 2, 0, 0);
  ExpectAt(r[1], 2, 4, 8);
  ExpectAt(r[2], 1, 8, 0);
  ExpectAt(r[3], 2, 28, 0);
  ExpectAt(r[4], 2, 32, 8);
  ExpectAt(r[5], 1, 36, 0);
  EXPECT_DOUBLE_EQ(view.GetTextPosX(), 0) << "the window's pen is put back";
  EXPECT_DOUBLE_EQ(view.GetTextHeight(), 13);
  // Down onto the first stroke, along it, up to the clearance, over, down, along the second.
  std::vector<std::vector<double>> points;
  for (const std::vector<double>& rec : ClRecords(run.ClWords()))
    if (rec.size() > 4 && std::floor(rec[1]) == 5005)
      for (size_t i = 2; i + 2 < rec.size(); i += 3) points.push_back({rec[i], rec[i + 1], rec[i + 2]});
  const double z = -1, up = 10;
  const std::vector<std::vector<double>> want = {{0, 0, up}, {0, 0, z},  {4, 8, z},   {8, 0, z},
                                                 {8, 0, up}, {28, 0, up}, {28, 0, z}, {32, 8, z}, {36, 0, z}};
  ASSERT_GE(points.size(), want.size());
  const size_t skip = points.size() - want.size();
  for (size_t i = 0; i < want.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(points[skip + i][k], want[i][k], 1e-6) << i << " " << k;
}

TEST_F(TpsMtext, ThePrefix254MakesAGlyphFourTimesAsLarge) {
  TpsRun run;
  int error = -1;
  const std::vector<TGpsElement> r = Engrave(run, {Word(tps::kPoint), Num(0), Num(0), Num(0), Str("BA")}, error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(r.size(), 5u);
  ExpectAt(r[0], 2, 0, 0);
  ExpectAt(r[1], 1, 4, 0);
  ExpectAt(r[2], 2, 48, 0);  // advanced by 4 x 12
}

TEST_F(TpsMtext, ABgiGlyphTakesTheSlantAndTheWindowsWidth) {
  ASSERT_TRUE(view.SelectVectorFont("TEST.CHR"));
  TpsRun run;
  int error = -1;
  const std::vector<TGpsElement> r =
      Engrave(run, {Word(tps::kPoint), Num(0), Num(0), Num(0), Str("CC"), Word(tps::kWordHeight, 10), Word(tps::kWordItalic, 45)}, error);
  ASSERT_EQ(error, 0);
  // Sheared by tan 45: (5, 10) lands at (15, 10); the next one 6 further.
  ASSERT_EQ(r.size(), 4u);
  ExpectAt(r[0], 2, 0, 0);
  ExpectAt(r[1], 1, 15, 10);
  ExpectAt(r[2], 2, 6, 0);
  ExpectAt(r[3], 1, 21, 10);
  EXPECT_DOUBLE_EQ(view.GetTextSlant(), 0) << "the window's slant is put back";
}

TEST_F(TpsMtext, MirrorReflectsTheEngravingInTheLineThroughTheStart) {
  TpsRun run;
  int error = -1;
  const std::vector<TGpsElement> r = Engrave(run, {Word(tps::kPoint), Num(0), Num(0), Num(0), Str("A"), Word(tps::kWordMirror)}, error);
  ASSERT_EQ(error, 0);
  // The captured strokes stay as the window drew them; the path is their mirror image.
  ASSERT_EQ(r.size(), 3u);
  ExpectAt(r[1], 2, 4, 8);
  bool mirrored = false;
  for (const std::vector<double>& rec : ClRecords(run.ClWords()))
    for (size_t i = 2; i + 2 < rec.size() && std::floor(rec[1]) == 5005; i += 3)
      mirrored |= std::abs(rec[i] + 4) < 1e-6 && std::abs(rec[i + 1] - 8) < 1e-6;
  EXPECT_TRUE(mirrored) << "the tool passes (-4, 8)";
}

TEST_F(TpsMtext, AlongACircleEachCharacterTurnsToItsChord) {
  // A circle of radius 10 about the origin, counter-clockwise from (10, 0); the pen 2 outside.
  const std::vector<TOperandCell> circle =
      PutContour({{3, 0, 10, 0, 0, 0, 10}, {3, 0, -10, 0, 0, 0, 10}, {1, 0, 10, 0, 0, 0, 0}});
  std::vector<TOperandCell> cells = {Word(tps::kPoint), Num(12), Num(0), Num(0), Str("AA")};
  cells.insert(cells.end(), circle.begin(), circle.end());
  TpsRun run;
  int error = -1;
  const std::vector<TGpsElement> r = Engrave(run, cells, error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(r.size(), 6u);
  // Each character spans 12 along the circle of radius 12: one radian.
  const double qx = 12 * std::cos(1.0), qy = 12 * std::sin(1.0);
  ExpectAt(r[0], 2, 12, 0);
  ExpectAt(r[3], 2, qx, qy);
  const double cx = qx - 12, cy = qy, len = std::hypot(cx, cy);
  // The caret's tip: 4 along the chord and 8 to its left.
  ExpectAt(r[1], 2, 12 + (4 * cx - 8 * cy) / len, (4 * cy + 8 * cx) / len);
}

TEST_F(TpsMtext, TheWindowShowsTheTextAndTheToolPath) {
  TpsRun run;
  ASSERT_EQ(EngraveTestText(run), 0);
  EXPECT_TRUE(MatchesGolden(view.BackBuffer().Bitmap(), "tps_mtext.png"));
}

TEST_F(TpsMtext, AnOperandMtextDoesNotTakeIsError1AndAnUndefinedStart37) {
  TpsRun run;
  int error = -1;
  Engrave(run, {Str("A"), Word(tps::kWordRgt)}, error);
  EXPECT_EQ(error, 1);
  const size_t written = run.ClWords().size();
  Engrave(run, {Word(tps::kPoint), Num(3), Num(4), Num(1e37), Str("A")}, error);
  EXPECT_EQ(error, 37);
  EXPECT_EQ(run.ClWords().size(), written) << "no move of the statement is written";
}

}  // namespace
}  // namespace kv::test
