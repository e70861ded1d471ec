// The GM3 program run by kvrun as a user runs it: the window it saves is the golden picture.
#include <gtest/gtest.h>

#include "geometry/gm3/tests/gm3_kvrun_scene.h"
#include "tests/support/golden_image.h"

namespace kv::test {
namespace {

TEST(Gm3KvrunPicture, CurvesAreDrawnAsTheyAreMade) {
  platform::TBitmap picture;
  std::string output;
  ASSERT_TRUE(RunCurvesProgram(KV_KVRUN, "QT_QPA_PLATFORM=offscreen", picture, output)) << output;
  EXPECT_TRUE(MatchesGolden(picture, "gm3_kvrun_curves.png"));
}

}  // namespace
}  // namespace kv::test
