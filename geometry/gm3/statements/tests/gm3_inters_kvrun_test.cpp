// INTERS and LISTCURV in a program run by kvrun, as a user writes them: a hemisphere's grid
// cut by the plane z = 5 gives a list of one curve, which LISTCURV stores as a curve whose box
// lies at z = 5 on the circle of radius sqrt(75); the same cut by a plane system comes back
// as a contour in the system's plane, which a plane curve reads.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

constexpr char kProgram[] =
    "SYSTEM GM3\r\nV1 = 0\r\nV2 = 0\r\nV3 = 0\r\nV4 = 0\r\nV5 = 0\r\nV6 = 0\r\nV7 = 0\r\nV8 = 0\r\n"
    "P3D 1 = 0, 0, 0\r\nP3D 2 = 0, 0, 10\r\nHSP 1 = P3D 1, P3D 2, 10\r\nSS 1 = HSP 1, M 0.05, STEP 1\r\n"
    "PL 2 = XY, TRANS 5\r\nINTERS SS 1, PL 2, LISTCURV 3, 7\r\nV8 = ERROR\r\n"
    "LISTCURV 3, V1\r\nLISTCURV 3, 1, CC 7\r\nGM3INFO V2, V3, V4, V5, V6, V7 = CC 7\r\n"
    "PRINT V8, \" \", V1, \" \", V2, \" \", V3, \" \", V4, \" \", V5, \" \", V6, \" \", V7, \" \", ERROR\r\nEND\r\n";

std::string RunProgram(const std::string& program) {
  TempDir work;
  WriteFileBytes(work / "in.kav", program);
  int code = -1;
  const std::string output = CommandOutput("cd " + work.path().string() + " && QT_QPA_PLATFORM=offscreen " +
                                               std::string(KV_KVRUN) + " in.kav </dev/null",
                                           code);
  EXPECT_EQ(code, 0) << output;
  return output;
}

// "INTERS ... V8 = ERROR" and the statements that read the list, with the cut `cut` and the
// LISTCURV target `target`.
std::string Program(const std::string& cut, const std::string& target) {
  std::string p = kProgram;
  const auto replace = [&p](const std::string& from, const std::string& to) { p.replace(p.find(from), from.size(), to); };
  replace("PL 2 = XY, TRANS 5\r\nINTERS SS 1, PL 2,", cut);
  replace("LISTCURV 3, 1, CC 7\r\n", target);
  return p;
}

TEST(Gm3IntersKvrun, APlaneSystemCutComesBackAsAContour) {
  const std::string output = RunProgram(Program("PLS 2 = XY, TRANS 5\r\nINTERS SS 1, PLS 2,", "LISTCURV 3, 1, K 5\r\nCC 7 = K5\r\n"));
  double intersError = -1, count = 0, box[6] = {}, error = -1;
  std::istringstream in(output);
  in >> intersError >> count;
  for (double& b : box) in >> b;
  in >> error;
  ASSERT_EQ(intersError, 0) << output;
  ASSERT_EQ(error, 0) << output;
  EXPECT_EQ(count, 1) << output;
  // The contour lies in the system's plane: its z is 0 there, its extent the circle's.
  EXPECT_EQ(box[2], 0) << output;
  EXPECT_EQ(box[5], 0) << output;
  EXPECT_NEAR(box[3] - box[0], 2 * std::sqrt(75.0), 0.3) << output;
  EXPECT_NEAR(box[4] - box[1], 2 * std::sqrt(75.0), 0.3) << output;
}

TEST(Gm3IntersKvrun, AHemisphereCutAtHalfHeightGivesOneCircle) {
  const std::string output = RunProgram(kProgram);
  double intersError = -1, count = 0, box[6] = {}, error = -1;
  std::istringstream in(output);
  in >> intersError >> count;
  for (double& b : box) in >> b;
  in >> error;
  ASSERT_EQ(intersError, 0) << output;
  ASSERT_EQ(error, 0) << output;
  EXPECT_EQ(count, 1) << output;
  // The grid's chords cut inside the sphere by about the tolerance M; PRINT gives four places.
  const double r = std::sqrt(75.0);
  for (int k : {0, 1}) {
    EXPECT_LE(-box[k], r + 1e-3) << output;
    EXPECT_GE(-box[k], r - 0.15) << output;
    EXPECT_LE(box[3 + k], r + 1e-3) << output;
    EXPECT_GE(box[3 + k], r - 0.15) << output;
  }
  EXPECT_NEAR(box[2], 5, 1e-3) << output;
  EXPECT_NEAR(box[5], 5, 1e-3) << output;
}

}  // namespace
}  // namespace kv::test
