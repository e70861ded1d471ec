// Hatching as a user does it: kavrocad opens an old base of three squares, and the keys of
// hatch_scene.h hatch, pattern-hatch and fill them. The window shows the three kinds inside
// their squares (the golden picture kcad_hatch.png).
#include <gtest/gtest.h>

#include <cstdlib>

#include "cad/tools/tests/hatch_scene.h"
#include "platform/bitmap.h"
#include "tests/support/golden_image.h"

namespace kv::cad::test {
namespace {

namespace fs = std::filesystem;

// Pixels of other than the drawing's background strictly inside square k (0..2), away from
// its sides.
int MarkedInside(const platform::TBitmap& b, int k) {
  int n = 0;
  const platform::TColor background = b.Pixel(220, 200);
  const int left = 245 + 333 * k + 6, top = 274 + 6;
  for (int y = top; y < top + 210; ++y)
    for (int x = left; x < left + 210; ++x) n += b.Pixel(x, y) != background;
  return n;
}

TEST(HatchesAsAUserMakesThem, ThreeSquaresGetAHatchAPatternAndAFill) {
  kv::test::TempDir tmp;
  kv::test::UseAsUserHome(tmp.path());
  ASSERT_TRUE(MakeSquaresBase(tmp.path(), tmp / "squares.dog"));
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("KV_KEYS", HatchKeys().c_str(), 1);
  setenv("KV_ANSWERS", "7", 1);  // the project made of the base is not saved
  setenv("KV_WINDOW_PICTURE", (tmp / "window.png").c_str(), 1);
  const int rc = kv::test::RunToEnd({KV_KAVROCAD, "base=" + (tmp / "squares.dog").string()});
  unsetenv("KV_KEYS");
  unsetenv("KV_ANSWERS");
  unsetenv("KV_WINDOW_PICTURE");
  ASSERT_EQ(rc, 0);
  platform::TBitmap window;
  ASSERT_TRUE(window.LoadFromFile((tmp / "window.png").string()));
  const int area = 210 * 210;
  const int stroke = MarkedInside(window, 0), pattern = MarkedInside(window, 1), fill = MarkedInside(window, 2);
  EXPECT_GT(stroke, area / 40) << "hatch lines cross the first square";
  EXPECT_LT(stroke, area / 4);
  EXPECT_GT(pattern, 100) << "the pattern's lines cross the second";
  EXPECT_LT(pattern, area / 4);
  EXPECT_EQ(fill, area) << "the third is filled";
  EXPECT_TRUE(kv::test::MatchesGolden(
      kv::test::PicturePart(window, kSquaresLeft, kSquaresTop, kSquaresWidth, kSquaresHeight), "kcad_hatch.png"));
}

// The window after `keys` on the squares' base, or an empty picture when the run failed.
platform::TBitmap RunKeys(const fs::path& dir, const std::string& keys) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("KV_KEYS", keys.c_str(), 1);
  setenv("KV_ANSWERS", "7", 1);
  setenv("KV_WINDOW_PICTURE", (dir / "window.png").c_str(), 1);
  const int rc = kv::test::RunToEnd({KV_KAVROCAD, "base=" + (dir / "squares.dog").string()});
  unsetenv("KV_KEYS");
  unsetenv("KV_ANSWERS");
  unsetenv("KV_WINDOW_PICTURE");
  platform::TBitmap window;
  if (rc != 0 || !window.LoadFromFile((dir / "window.png").string())) return {};
  return window;
}

TEST(HatchesAsAUserMakesThem, AClickOnTheBoundaryInEraseModePicksTheHatchAndASecondErasesIt) {
  kv::test::TempDir tmp;
  kv::test::UseAsUserHome(tmp.path());
  ASSERT_TRUE(MakeSquaresBase(tmp.path(), tmp / "squares.dog"));
  const std::string fill =
      "{Press Определить границы штриховки}{Click 823 399}{Click 934 288}{Click 823 178}{Click 713 288}"
      "{Press Залить}{Press Подтверждение (Enter)}";
  const platform::TBitmap filled = RunKeys(tmp.path(), fill);
  ASSERT_GT(filled.Width(), 0);
  EXPECT_EQ(MarkedInside(filled, 2), 210 * 210);
  // Picked and then only dropped with the right button: the fill stays.
  const platform::TBitmap dropped =
      RunKeys(tmp.path(), fill + "{Press Удалить штриховку}{Click 823 399}{RClick 823 399}");
  ASSERT_GT(dropped.Width(), 0);
  EXPECT_EQ(MarkedInside(dropped, 2), 210 * 210);
  const platform::TBitmap erased =
      RunKeys(tmp.path(), fill + "{Press Удалить штриховку}{Click 823 399}{Click 823 399}");
  ASSERT_GT(erased.Width(), 0);
  EXPECT_EQ(MarkedInside(erased, 2), 0) << "the fill is gone";
}

}  // namespace
}  // namespace kv::cad::test
