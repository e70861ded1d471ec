// Bodies as a user writes them: a program run through kvrun builds a SOLID, moves it with a
// matrix, takes its moments, exports it, saves the model, spoils it and loads it back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

TEST(Gm3SolidPrograms, MomentsExportAndTheModelSavedAndLoaded) {
  TempDir work;
  WriteFileBytes(work / "t.kav",
                 "SYSTEM GM3\r\nP3D 1 = 0, 0, 0\r\nP3D 2 = 0, 0, 2\r\nP3D 3 = 3, 0, 0\r\nCYL 1 = P3D 1, P3D 2, 1\r\n"
                 "SOLID 1 = CYL 1, M 0.001\r\nMATR 1 = TRANS 3, 0, 0\r\nSOLID 2 = SOLID 1 MATR 1\r\n"
                 "CENTRE SOLID 2, P3D 5\r\nINERC SOLID 1, P3D 6\r\nV1 = X3D(P3D 5)\r\nV2 = X3D(P3D 6)\r\n"
                 "V3 = Y3D(P3D 6)\r\nPRINT V1\r\nPRINT V2 + V3\r\nEXPORT SOLID 1, \"A\"\r\nSAVEGM \"m1\"\r\n"
                 "P3D 3 = 9, 9, 9\r\nLOADGM \"m1\"\r\nV4 = X3D(P3D 3)\r\nPRINT V4\r\nEND\r\n");
  int code = -1;
  const std::string out = CommandOutput(
      "cd " + work.path().string() + " && QT_QPA_PLATFORM=offscreen " + KV_KVRUN + " -k t.kav </dev/null 2>&1", code);
  ASSERT_EQ(code, 0) << out;
  std::istringstream lines(out);
  double centre = 0, inertia = 0, restored = 0;
  ASSERT_TRUE(lines >> centre >> inertia >> restored) << out;
  // The moved cylinder's first moment in x is 3 times its volume 2 pi; about its own axis the
  // integral of x^2 + y^2 is pi r^4 h / 2 = pi.
  EXPECT_NEAR(centre, 3 * 2 * M_PI, 0.01 * 3 * 2 * M_PI) << out;
  EXPECT_NEAR(inertia, M_PI, 0.01 * M_PI) << out;
  EXPECT_EQ(restored, 3) << out;
  EXPECT_GT(std::filesystem::file_size(work / "A"), 0u);
  EXPECT_GT(std::filesystem::file_size(work / "B"), 0u);
  for (const char* f : {"m1", "m2", "m3"}) EXPECT_TRUE(std::filesystem::exists(work / f)) << f;
}

}  // namespace
}  // namespace kv::test
