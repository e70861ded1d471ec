// The SHOW program run by kvrun as a user runs it: its two saved windows are the golden
// pictures.
#include <gtest/gtest.h>

#include "geometry/gm3/statements/tests/gm3_show_kvrun_scene.h"
#include "tests/support/golden_image.h"

namespace kv::test {
namespace {

TEST(Gm3ShowKvrun, ObjectsAreShownAndShownAgainAfterTheTurn) {
  platform::TBitmap first, turned;
  std::string output;
  ASSERT_TRUE(RunShowProgram(KV_KVRUN, "QT_QPA_PLATFORM=offscreen", first, turned, output)) << output;
  EXPECT_TRUE(MatchesGolden(first, "gm3_show_first.png"));
  EXPECT_TRUE(MatchesGolden(turned, "gm3_show_turned.png"));
}

}  // namespace
}  // namespace kv::test
