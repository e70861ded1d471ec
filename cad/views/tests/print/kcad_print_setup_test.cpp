// The print setup record: stepping, pixel widths, labels and the checks before storing.
#include <gtest/gtest.h>

#include <cmath>

#include "cad/views/kcad_print_layout.h"
#include "cad/views/kcad_print_setup.h"

namespace kv::cad {
namespace {

// Checks the setup record's helpers on plain values, with no dialog or printer. Numbers reach the
// record by two ways with different rules: AcceptSetupTexts refuses a bad text and names its
// field, while ClampedSetup repairs bad values and carries on. EditWidth steps a value by 0.1 and
// holds it between 0.1 and the given maximum; NAN counts as the minimum, so one step up gives 0.2.
// From the record come the pen widths in pixels and the patterns used for drawing.
TEST(PrintSetup, WidthsAndPatternsStepInTenthsWithinTheirRange) {
  struct Case {
    double value;
    int maximum;
    bool up;
    double out;
  } cases[] = {{0.1, kWidthStepMax, false, 0.1}, {4.9, kWidthStepMax, true, 5.0}, {5.0, kWidthStepMax, true, 5.0},
               {0.2, kWidthStepMax, false, 0.1}, {49.9, kPatternStepMax, true, 50.0},
               {50.0, kPatternStepMax, true, 50.0}, {0.0, kPatternStepMax, false, 0.1},
               {NAN, kWidthStepMax, true, 0.2}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(EditWidth(c.value, c.maximum, c.up), c.out) << c.value;
  // 4.9 goes to 5.0, and a second step up stays there.
  EXPECT_DOUBLE_EQ(EditWidth(EditWidth(4.9, kWidthStepMax, true), kWidthStepMax, true), 5.0);
}

TEST(PrintSetup, PenWidthsInPrinterPixels) {
  EXPECT_EQ(WidthPixels(0.2, 600), 5);  // 4.72
  EXPECT_EQ(WidthPixels(0.1, 600), 2);  // 2.36
  TPrintSetupRecord r;
  // At 600 dpi 0.5 mm is 11.81 pixels, rounded to 12, while 0.01 mm is 0.24 and would round to no
  // width at all.
  r.widthMm = {0.2, 0.1, 0.5, 0.01};
  ComputeWidthPixels(r, 600);
  EXPECT_EQ(r.widthPixels, (std::array<std::int32_t, 4>{5, 2, 12, 1}));  // never below one pixel
}

TEST(PrintSetup, PaperLabelOfA4) {
  const TPrinterMetrics m = ReadPrinterMetrics(platform::PrinterCapsOf({210, 297, 5, 600, false}));
  EXPECT_EQ(SizeLabel(m.paperWidth, m.paperHeight), "210 x 297");
  EXPECT_EQ(SizeLabel(m.printableWidth, m.printableHeight), "200 x 287");
}

// OK checks every text before anything is stored: a bad text leaves the record as it was.
TEST(PrintSetup, InvalidTextsAreRefusedBeforeStoring) {
  struct Case {
    TPrintSetupTexts texts;
    TSetupField refused;
  } cases[] = {
      {{"0.1", "1", "1", "0.1"}, TSetupField::None},
      {{"", "1", "1", "0.1"}, TSetupField::ScaleStep},
      {{"0.1", "0", "1", "0.1"}, TSetupField::PrintScaleX},  // a zero scale would divide by zero
      {{"0.1", "1", "1.2.3", "0.1"}, TSetupField::PrintScaleY},
      {{"0.1", "1", "1", "0"}, TSetupField::kIterpolate},  // would never end a flattening
      {{"0.1", "1", "1", "-1"}, TSetupField::kIterpolate},
  };
  for (const Case& c : cases) {
    TPrintSetupRecord r;
    // 3 differs from the "1" in the texts, so a value stored too early shows. In the "1.2.3" case
    // the X text is good and still must not be stored, because Y is refused after it.
    r.printScaleX = 3;
    EXPECT_EQ(AcceptSetupTexts(c.texts, r), c.refused) << c.texts.printScaleX << " " << c.texts.kIterpolate;
    EXPECT_EQ(r.printScaleX, c.refused == TSetupField::None ? 1 : 3);
  }
  TPrintSetupRecord r;
  ASSERT_EQ(AcceptSetupTexts({"0.25", "1.01", "0.99", "0.5"}, r), TSetupField::None);
  EXPECT_EQ(r.scaleStep, 0.25);
  EXPECT_EQ(r.printScaleX, 1.01);
  EXPECT_EQ(r.printScaleY, 0.99);
  EXPECT_EQ(r.kIterpolate, 0.5);
}

TEST(PrintSetup, SettingsFileValuesAreBroughtIntoRange) {
  TPrintSetupRecord bad;
  bad.widthMm = {0, -1, 9, NAN};
  bad.dash[0] = 0, bad.dash[1] = 0;
  bad.dashDot[2] = 70;
  bad.printScaleX = 0, bad.printScaleY = -2;
  bad.kIterpolate = 0;
  // Widths are held to 0.1 to 5.0 and patterns to 0.1 to 50.0, but a scale of zero or less becomes
  // 1, not a small positive number.
  const TPrintSetupRecord r = ClampedSetup(bad);
  EXPECT_EQ(r.widthMm, (std::array<double, 4>{0.1, 0.1, 5.0, 0.1}));
  EXPECT_EQ(r.dash[0], 0.1);
  EXPECT_EQ(r.dashDot[2], 50.0);
  EXPECT_EQ(r.printScaleX, 1);
  EXPECT_EQ(r.printScaleY, 1);
  EXPECT_EQ(r.kIterpolate, 1.0);
  // Takes the unclamped record on purpose: PatternsOf applies its own minimums, so kIterpolate 0
  // becomes kMinInterpolate here but 1.0 in ClampedSetup.
  const TPrintPatterns p = PatternsOf(bad);
  EXPECT_EQ(p.Dash_0, kMinPatternMm);
  EXPECT_EQ(p.kIterpolate, kMinInterpolate);
  const TPrintSetupRecord good = ClampedSetup(TPrintSetupRecord{});
  EXPECT_EQ(good.dash[0], 5);
  EXPECT_EQ(good.widthMm[0], 0.2);
}

}  // namespace
}  // namespace kv::cad
