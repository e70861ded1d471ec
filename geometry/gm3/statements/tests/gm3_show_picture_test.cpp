// SHOW's scene offscreen beside its golden image; the same picture is looked for on an X
// server by the screen test.
#include <gtest/gtest.h>

#include "geometry/gm3/statements/tests/gm3_show_fixture.h"
#include "geometry/gm3/statements/tests/gm3_show_scene.h"
#include "tests/support/golden_image.h"

namespace kv::test {
namespace {

class Gm3ShowPicture : public Gm3ShowTest {
 protected:
  void SetUp() override {
    Gm3ShowTest::SetUp();
    LineOutputProc = DrawSegmentOnGR;
  }
};

TEST_F(Gm3ShowPicture, TheObjectsInTheWindow) {
  EXPECT_EQ(DrawShowScene(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_TRUE(MatchesGolden(view.BackBuffer().Bitmap(), "gm3_show_scene.png"));
}

}  // namespace
}  // namespace kv::test
