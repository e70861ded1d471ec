// SSHOW on a real display: the solids program run by kvrun with the X platform on an X server
// of the test's own (Xvfb) saves the picture it saves offscreen. Skipped where no X server can
// be made.
#include <gtest/gtest.h>

#include <string>

#include "geometry/solids/tests/kgm_sshow_scene.h"
#include "platform/bitmap.h"
#include "tests/support/golden_image.h"
#include "tests/support/x_server.h"

namespace kv::test {
namespace {

TEST(KgmOnTheScreen, SshowOnAnXServerDrawsItsGoldenPicture) {
  TXServer server("640x480x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap picture;
  std::string output;
  ASSERT_TRUE(RunSshowProgram(KV_KVRUN, "QT_QPA_PLATFORM=xcb DISPLAY=" + server.Display(), picture, output)) << output;
  EXPECT_TRUE(MatchesGolden(picture, "kgm_sshow_solids.png"));
}

}  // namespace
}  // namespace kv::test
