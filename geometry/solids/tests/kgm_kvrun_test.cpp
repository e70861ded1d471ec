// KGM as a program uses it through kvrun: only after GM3, and with its swap file kept out of
// the program's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

std::string RunIn(const TempDir& work, const std::string& program, int& code) {
  WriteFileBytes(work / "kgm.kav", program);
  return CommandOutput("cd " + work.path().string() + " && QT_QPA_PLATFORM=offscreen " + std::string(KV_KVRUN) +
                           " kgm.kav </dev/null 2>&1",
                       code);
}

TEST(KgmKvrun, KgmBeforeGm3IsErrorOne) {
  TempDir work;
  int code = -1;
  const std::string out = RunIn(work, "SYSTEM KGM\r\nPRINT \"after\"\r\nEND\r\n", code);
  EXPECT_NE(code, 0) << out;
  EXPECT_NE(out.find("1 KGM"), std::string::npos) << out;
  EXPECT_NE(out.find("GM3"), std::string::npos) << out;
  EXPECT_EQ(out.find("after"), std::string::npos) << out;
}

TEST(KgmKvrun, AfterGm3ItStartsAndLeavesALinkInTheProgramsFolder) {
  TempDir work;
  WriteFileBytes(work / "target", "keep");
  fs::create_symlink(work / "target", work / "objs.tmp");
  int code = -1;
  const std::string out = RunIn(
      work, "SYSTEM GPS\r\nSYSTEM GM3\r\nSYSTEM KGM\r\nSOL 1\r\nSVOLUME SOL 1\r\nPRINT \"after\"\r\nEND\r\n", code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("after"), std::string::npos) << out;
  EXPECT_TRUE(fs::is_symlink(work / "objs.tmp"));
  EXPECT_EQ(ReadFileBytes(work / "target"), "keep");
}

TEST(KgmKvrun, BmapDefinesTexturesAndRefusesBadOperandsWithErrorTwo) {
  TempDir work;
  int code = -1;
  const std::string out = RunIn(work,
                                "SYSTEM GPS\r\nSYSTEM GM3\r\nSYSTEM KGM\r\nMESSAGES OFF\r\n"
                                "BMAP 3 = \"wood\", X 2, Y -1\r\nPRINT \"a \", ERROR\r\n"
                                "NN = BMAP[4, -3, 19, Y 2, X 1, TRLCOL 3]\r\nPRINT \"b \", ERROR, \" \", NN\r\n"
                                "BMAP 0 = 1, 2, X 1, Y 1\r\nPRINT \"c \", ERROR\r\n"
                                "BMAP 5 1, 2, X 1, Y 1\r\nPRINT \"d \", ERROR\r\n"
                                "BMAP 5 = \"wood\", X 1, X 1\r\nPRINT \"e \", ERROR\r\n"
                                "BMAP 6 = \"wood\", Y 1, X 1\r\nPRINT \"f \", ERROR\r\n"
                                "BMAP 5 = 1, 2, X 1, Y 1, A 3\r\nPRINT \"g \", ERROR\r\n"
                                "BMAP 7 = 1, 2, Y 1\r\nPRINT \"h \", ERROR\r\nEND\r\n",
                                code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("a 0\nb 0 4\nc 2\nd 0\ne 2\nf 0\ng 2\nh 2\n"), std::string::npos) << out;
}

TEST(KgmKvrun, ABmapErrorStopsTheRunWithTheModulesMessage) {
  TempDir work;
  int code = -1;
  const std::string out =
      RunIn(work, "SYSTEM GPS\r\nSYSTEM GM3\r\nSYSTEM KGM\r\nBMAP 3 = \"wood\"\r\nPRINT \"after\"\r\nEND\r\n", code);
  EXPECT_NE(code, 0) << out;
  EXPECT_NE(out.find("2 KGM"), std::string::npos) << out;
  EXPECT_EQ(out.find("after"), std::string::npos) << out;
}

TEST(KgmKvrun, TolprocTakesNumbersAndOffAndRefusesAStringWithErrorTwo) {
  TempDir work;
  int code = -1;
  const std::string out = RunIn(work,
                                "SYSTEM GPS\r\nSYSTEM GM3\r\nSYSTEM KGM\r\nTOLPROC 5\r\nPRINT \"one\"\r\n"
                                "TOLPROC OFF 0.2\r\nPRINT \"two\"\r\nTOLPROC \"abc\"\r\nPRINT \"after\"\r\nEND\r\n",
                                code);
  EXPECT_NE(out.find("one\ntwo\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" 2 KGM"), std::string::npos) << out;
  EXPECT_NE(out.find("kgm.kav(8)"), std::string::npos) << out;
  EXPECT_EQ(out.find("after"), std::string::npos) << out;
}

TEST(KgmKvrun, AaChecksTheContoursOfARegionAndBoundListsThem) {
  TempDir work;
  int code = -1;
  const std::string out = RunIn(
      work,
      "SYSTEM GPS\r\nSYSTEM GM3\r\nSYSTEM KGM\r\nSYSTEM SETS\r\nMESSAGES OFF\r\n"
      "K1 = P[0, 0], P[10, 0], P[10, 10], P[0, 10], P[0, 0]\r\n"
      "K2 = P[3, 3], P[7, 3], P[7, 7], P[3, 7], P[3, 3]\r\n"
      "K3 = P[0, 0], P[10, 0], P[10, 10]\r\n"
      "K4 = P[5, 5], P[15, 5], P[15, 15], P[5, 15], P[5, 5]\r\n"
      "AA 2 = K1, K3\r\nPRINT \"open \", ERROR\r\n"
      "AA 3 = K1, K4\r\nPRINT \"crossing \", ERROR\r\n"
      "AA 4 = K1, NUMBR 3\r\nPRINT \"colour \", ERROR\r\n"
      "BOUND AA 3, SET 5\r\nPRINT \"discarded \", ERROR\r\n"
      "BOUND 1, SET 5\r\nPRINT \"no region \", ERROR\r\n"
      "AA 1 = K2, K1\r\nBOUND AA 1, SET 5\r\n"
      "PRINT \"bound \", ERROR, \" \", LENOFSET(5), \" \", SET(5, 2), \" \", SET(5, 3), \" \", SET(5, 8)\r\n"
      "PRINT \"hole \", SET(5, 6), \" \", SET(5, 7)\r\nEND\r\n",
      code);
  EXPECT_EQ(code, 0) << out;
  // The hole came first and ran counter-clockwise: contour 1 is K1 (records 1 .. 5), the
  // hole a reversed copy behind the 18 records of K1 .. K4.
  EXPECT_NE(out.find("open 7\ncrossing 8\ncolour 0\ndiscarded 3\nno region 2\nbound 0 8 1 5 0\nhole 19 23\n"),
            std::string::npos)
      << out;
}

TEST(KgmKvrun, SolExtrudesContoursAndTheMassStatementsMeasureTheSolid) {
  TempDir work;
  int code = -1;
  const std::string out = RunIn(
      work,
      "SYSTEM GPS\r\nSYSTEM GM3\r\nSYSTEM KGM\r\nMESSAGES OFF\r\n"
      "K1 = P[0, 0], P[10, 0], P[10, 10], P[0, 10], P[0, 0]\r\n"
      "K2 = P[3, 3], P[7, 3], P[7, 7], P[3, 7], P[3, 3]\r\n"
      "K3 = P[0, 0], P[10, 0], P[10, 10]\r\n"
      "K4 = P[5, 5], P[15, 5], P[15, 15], P[5, 15], P[5, 5]\r\n"
      "P3D 1 = 0, 0, 0\r\nP3D 2 = 0, 0, 5\r\nL3D 1 = P3D 1, P3D 2\r\n"
      "SOL 1 = P3D 1, P3D 2, K1, K2\r\nPRINT \"sol \", ERROR\r\n"
      "NN = SVOLUME[SOL 1]\r\nPRINT \"volume \", NN, \" area \", SAREA[SOL 1], \" about z \", SINERC[SOL 1, L3D 1]\r\n"
      "SCENTRE SOL 1, P3D 3\r\nPRINT \"moments \", X3D(P3D 3), \" \", Y3D(P3D 3), \" \", Z3D(P3D 3)\r\n"
      "SOL 4 = P3D 1, P3D 2, K1, 1, 2, 3, 4\r\nPRINT \"not a contour \", ERROR\r\n"
      "SOL 5 = P3D 1, P3D 2, K1, K3\r\nPRINT \"open \", ERROR\r\n"
      "SOL 6 = P3D 1, P3D 2, K1, K4\r\nPRINT \"crossing \", ERROR\r\n"
      "SOL 7 = P3D 1, K1\r\nPRINT \"one point \", ERROR\r\n"
      "NN = SVOLUME[SOL 5]\r\nPRINT \"unregistered \", ERROR\r\nEND\r\n",
      code);
  EXPECT_EQ(code, 0) << out;
  // 84 x 5; 2 x 84 + 40 x 5 + 16 x 5; the polar moments (6666.67 - 842.67) x 5.
  EXPECT_NE(out.find("sol 0\nvolume 420 area 448 about z 29120\nmoments 2100 2100 1050\n"
                     "not a contour 87\nopen 19\ncrossing 20\none point 2\nunregistered 3\n"),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace kv::test
