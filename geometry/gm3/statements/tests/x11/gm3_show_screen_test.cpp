// The SHOW program run by kvrun with the X platform on an X server of the test's own (Xvfb)
// saves the windows it saves offscreen. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <string>

#include "geometry/gm3/statements/tests/gm3_show_kvrun_scene.h"
#include "tests/support/golden_image.h"
#include "tests/support/x_server.h"

namespace kv::test {
namespace {

TEST(Gm3ShowOnTheScreen, AShowProgramOnAnXServerDrawsItsGoldenPictures) {
  TXServer server("640x480x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap first, turned;
  std::string output;
  ASSERT_TRUE(RunShowProgram(KV_KVRUN, "QT_QPA_PLATFORM=xcb DISPLAY=" + server.Display(), first, turned, output))
      << output;
  EXPECT_TRUE(MatchesGolden(first, "gm3_show_first.png"));
  EXPECT_TRUE(MatchesGolden(turned, "gm3_show_turned.png"));
}

}  // namespace
}  // namespace kv::test
