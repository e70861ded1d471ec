// The tool path in the window: moves and arcs in the path colour of their feed, the check
// element of a traced statement, the pen put back after every statement, and the animation
// pause answered by scripted keys.
#include <gtest/gtest.h>

#include <string>

#include "geometry/nc/tests/tps_path_scene.h"
#include "geometry/nc/tps_display.h"
#include "graphics/arc_geometry.h"
#include "platform/scripted_input.h"
#include "runtime/io/gps_file.h"
#include "tests/support/golden_image.h"

namespace kv::test {
namespace {

// Runs NC statements against a prepared path view and judges what they leave in its back buffer.
// SetUp prepares the view before a test creates its TpsRun; the statements then draw into it, and
// the tests count pixels of a palette colour and compare the picture with a golden image. Playback
// speed and pause live in the shared Tps() state, so they carry over from one statement to the
// next, while the keys come from a script set before the statement that reads them. TearDown
// resets the script and drops the view so neither reaches the next test.
class TpsDisplay : public ::testing::Test {
 protected:
  void SetUp() override { PreparePathView(view); }
  void TearDown() override {
    platform::SetScriptedInput("");
    ForgetPathView();
  }
  TKGRView view;
};

int PixelsOf(const platform::TBitmap& picture, platform::TColor colour) {
  int n = 0;
  // The comparison adds 0 or 1 and matches the colour exactly, so a blended shade would not count.
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) n += picture.Pixel(x, y) == colour;
  return n;
}

TEST_F(TpsDisplay, ThePathIsDrawnInTheColourOfItsFeedAndThePenComesBack) {
  TpsRun run;
  int errors = 0;
  RunPathStatements(run, errors);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(view.penColorIndex, 15) << "the statements put the pen back";
  const platform::TBitmap& picture = view.BackBuffer().Bitmap();
  // The counts are lower bounds that show a colour was used at all; where the lines lie is left to
  // the golden picture.
  EXPECT_GT(PixelsOf(picture, KgrPaletteColor(3)), 40) << "cuts in colour 3";
  EXPECT_GT(PixelsOf(picture, KgrPaletteColor(4)), 40) << "the rapid move and the check line in 4";
  EXPECT_TRUE(MatchesGolden(picture, "tps_tool_path.png"));
}

TEST_F(TpsDisplay, TheTracedWorkingContourIsDrawnInTheTraceColour) {
  TpsRun run;
  GpsCreateStore();
  const int error = TraceWorkingContour();
  // The store is closed before the ASSERT, because a failing ASSERT returns from the test at once
  // and would leave it open.
  GpsCloseStore();
  ASSERT_EQ(error, 0);
  EXPECT_GT(Tps().WorkingContour.size(), 8u) << "sides, the rounded corner and three links";
  EXPECT_GT(PixelsOf(view.BackBuffer().Bitmap(), KgrPaletteColor(Tps().ContourTraceColour)), 150);
  EXPECT_TRUE(MatchesGolden(view.BackBuffer().Bitmap(), "tps_working_contour.png"));
}

TEST_F(TpsDisplay, APocketIsDrawnStrokeByStroke) {
  TpsRun run;
  GpsCreateStore();
  const int error = RunPocketPath(run);
  GpsCloseStore();
  ASSERT_EQ(error, 0);
  EXPECT_GT(PixelsOf(view.BackBuffer().Bitmap(), KgrPaletteColor(3)), 250) << "the strokes and links in the cutting colour";
  EXPECT_TRUE(MatchesGolden(view.BackBuffer().Bitmap(), "tps_pocket.png"));
}

TEST_F(TpsDisplay, MillAndAutoDrawTheirLeadsAndTheToolCentrePath) {
  TpsRun run;
  GpsCreateStore();
  const int errors = RunContourMachiningPath(run);
  GpsCloseStore();
  ASSERT_EQ(errors, 0);
  EXPECT_GT(PixelsOf(view.BackBuffer().Bitmap(), KgrPaletteColor(3)), 250) << "the two contours and the leads";
  EXPECT_TRUE(MatchesGolden(view.BackBuffer().Bitmap(), "tps_contour_machining.png"));
}

TEST_F(TpsDisplay, WithoutTheGraphicsModuleNothingIsDrawnAndTheOutputIsWhole) {
  // Cleared after SetUp, so the view still exists and its back buffer can be searched for pixels.
  ModuleTable[module::Kgr].Running = 0;
  TpsRun run;
  int errors = 0;
  RunPathStatements(run, errors);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(PixelsOf(view.BackBuffer().Bitmap(), KgrPaletteColor(3)), 0);
  run.Statement(tps::kCodeStop);
  EXPECT_EQ(ClRecords(run.ClWords()).size(), 10u);
}

TEST_F(TpsDisplay, PageDownSlowsUpToItsLimitACharacterPausesEscGoesOn) {
  TpsRun run;
  std::string keys;
  for (int i = 0; i < 655; ++i) keys += "{PgDn}";
  platform::SetScriptedInput(keys + "a");
  ASSERT_EQ(run.Statement(tps::kCodeGoTo, {Num(1), Num(0)}), 0);
  EXPECT_EQ(Tps().SavedDelay, 65400) << "654 steps of 100 ms, the 655th leaves it";
  EXPECT_EQ(Tps().AnimationDelay, kTpsPaused) << "the character pauses after the move";
  platform::SetScriptedInput("x");
  ASSERT_EQ(run.Statement(tps::kCodeGoTo, {Num(2), Num(0)}), 0);
  EXPECT_EQ(Tps().AnimationDelay, kTpsPaused) << "each key one move";
  // PgUp takes one step of 100 off the saved delay, 65400 to 65300. Esc then zeroes the active
  // delay but leaves the saved one.
  platform::SetScriptedInput("{PgUp}{Esc}");
  ASSERT_EQ(run.Statement(tps::kCodeGoTo, {Num(3), Num(0)}), 0);
  EXPECT_EQ(Tps().AnimationDelay, 0) << "Esc: no more waiting";
  EXPECT_EQ(Tps().SavedDelay, 65300);
}

}  // namespace
}  // namespace kv::test
