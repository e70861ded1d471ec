// The pocket program run by kvrun as a user runs it: the window it saves is the golden picture.
#include <gtest/gtest.h>

#include "geometry/nc/tests/tps_kvrun_scene.h"
#include "tests/support/golden_image.h"

namespace kv::test {
namespace {

TEST(TpsKvrunPicture, APocketProgramDrawsItsContoursAndToolPath) {
  platform::TBitmap picture;
  std::string output;
  ASSERT_TRUE(RunPocketProgram(KV_KVRUN, "QT_QPA_PLATFORM=offscreen", picture, output)) << output;
  EXPECT_TRUE(MatchesGolden(picture, "tps_kvrun_pocket.png"));
}

}  // namespace
}  // namespace kv::test
