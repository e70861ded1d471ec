// TOBASE3D in a program run by kvrun, as a user writes it: a new drawing base and segment, a
// cylinder's grid and a plane contour placed in the xz plane copied into it; the saved base
// read back holds the grid's 3-D segments (one chain through its serpentine rows) and the
// contour's head with its placement and elements.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/store/dog_segments.h"
#include "graphicsdb/store/dog_store.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

constexpr char kProgram[] =
    "SYSTEM GPS\r\nK1 = P[0, 0], P[6, 0], P[6, 4], P[0, 4], P[0, 0]\r\n"
    "SYSTEM VEZ\r\nNEWBASE \"g.dog\"\r\nMKSEGM \"\\A\"\r\nCGSEGM \"\\A\"\r\n"
    "SYSTEM GM3\r\nV1 = 0\r\nV2 = 0\r\n"
    "P3D 1 = 0, 0, 0\r\nP3D 2 = 0, 0, 10\r\nCYL 1 = P3D 1, P3D 2, 5\r\nSS 1 = CYL 1, M 0.1, STEP 2.5\r\n"
    "GM3INFO V1, V2 = SS 1\r\nCC 1 = X, Z, K1\r\n"
    "TOBASE3D SS 1, CC 1\r\n"
    "PRINT V1, \" \", V2, \" \", ERROR\r\nEND\r\n";

TEST(Gm3ToBase3DKvrun, TheSavedBaseHoldsTheGridAndTheContour) {
  TempDir work;
  WriteFileBytes(work / "tb.kav", kProgram);
  int code = -1;
  const std::string output = CommandOutput("cd " + work.path().string() + " && QT_QPA_PLATFORM=offscreen " +
                                               std::string(KV_KVRUN) + " tb.kav </dev/null",
                                           code);
  ASSERT_EQ(code, 0) << output;
  int perRow = 0, rows = 0, error = -1;
  std::istringstream(output) >> perRow >> rows >> error;
  ASSERT_EQ(error, 0) << output;
  ASSERT_GT(perRow, 2);
  ASSERT_GT(rows, 2);

  DogOpenBase(1, (work / "g.dog").string());
  ASSERT_TRUE(Dog.Base[1].Open);
  const std::vector<TDogChild> children = DogChildren(0);
  ASSERT_EQ(children.size(), 1u);
  ASSERT_TRUE(DogReadPage(children[0].Number));
  std::vector<uint8_t> codes;
  std::vector<uint8_t> head;
  for (uint8_t c = DogStep(); c != kDogEnd; c = DogStep()) {
    if (c == kDogLayer) continue;
    codes.push_back(c);
    if (c == kDogKont3D) head.assign(DogRecordPtr(), DogRecordPtr() + sizeof(TDogKont3D));
  }
  DogCloseBase(1);
  const size_t segments = static_cast<size_t>(perRow * rows - 1);  // the cylinder's rows run serpentine
  ASSERT_GT(codes.size(), segments + 2);
  for (size_t i = 0; i < segments; ++i) ASSERT_EQ(codes[i], kDogSegment3D) << i;
  ASSERT_EQ(codes[segments], kDogKont3D);
  EXPECT_EQ(codes.back(), kDogContourLast);
  EXPECT_EQ(codes.size(), segments + 1 + 4 + 1) << "the head, four sides, the last point";
  TDogKont3D k;
  std::memcpy(&k, head.data(), sizeof k);
  // The contour's y runs along z: the placement's second row is the z axis.
  EXPECT_EQ(Real48Decode(k.Matrix[1][2]), 1);
  EXPECT_EQ(Real48Decode(k.Matrix[3][3]), 1);
}

}  // namespace
}  // namespace kv::test
