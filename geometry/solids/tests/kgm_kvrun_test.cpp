// KGM as a program uses it through kvrun: only after GM3, and with its swap file kept out of
// the program's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "geometry/solids/tests/kgm_sshow_scene.h"
#include "platform/bitmap.h"
#include "tests/support/command_output.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// Writes the program as kgm.kav and runs kvrun from inside the temporary folder, so file names in
// the program are relative to it and whatever the run leaves behind can be checked there.
std::string RunIn(const TempDir& work, const std::string& program, int& code) {
  WriteFileBytes(work / "kgm.kav", program);
  // Error messages go to stderr, so 2>&1 puts them in the same text as PRINT output. Input comes
  // from /dev/null, so a program that waits for a key gets end of file instead of hanging the
  // test.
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
  // The PRINT after the failing statement must not run: without MESSAGES OFF an error ends the
  // program.
  EXPECT_EQ(out.find("after"), std::string::npos) << out;
}

// A link named objs.tmp is planted in the working folder before the run, pointing at a file with
// known content.
TEST(KgmKvrun, AfterGm3ItStartsAndLeavesALinkInTheProgramsFolder) {
  TempDir work;
  WriteFileBytes(work / "target", "keep");
  fs::create_symlink(work / "target", work / "objs.tmp");
  int code = -1;
  const std::string out = RunIn(
      work, "SYSTEM GPS\r\nSYSTEM GM3\r\nSYSTEM KGM\r\nSOL 1\r\nTOLPROC 5\r\nPRINT \"after\"\r\nEND\r\n", code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("after"), std::string::npos) << out;
  // A swap file made here under that name would either replace the link or write through it into
  // the target. The first check catches the one case, the second the other.
  EXPECT_TRUE(fs::is_symlink(work / "objs.tmp"));
  EXPECT_EQ(ReadFileBytes(work / "target"), "keep");
}

// With MESSAGES OFF an error no longer stops the program, so each PRINT can report ERROR for the
// statement just before it. A good statement sets it back to 0, as d and f show after the failures
// c and e.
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
  // The bracket form returns the texture number, hence the 4 after b. X and Y may come in either
  // order and the equals sign may be left out (d), but number 0 (c), a repeated X (e), an unknown
  // operand (g) and a missing X (h) give 2.
  EXPECT_NE(out.find("a 0\nb 0 4\nc 2\nd 0\ne 2\nf 0\ng 2\nh 2\n"), std::string::npos) << out;
}

// The same kind of operand error as above, here X and Y left out, but with messages on: the run
// ends with a nonzero exit code.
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
  // The message names the source line. TOLPROC "abc" is the eighth line of the program, so adding
  // a statement before it changes this number.
  EXPECT_NE(out.find("kgm.kav(8)"), std::string::npos) << out;
  EXPECT_EQ(out.find("after"), std::string::npos) << out;
}

// Sets of contours that are open or cross each other are refused, and BOUND on a refused region
// reports 3. Leaving out the word AA is an operand error, 2.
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
  // The set has 8 elements, four to a contour. The second and third of each four are its first and
  // last record: 1 and 5 for K1, 19 and 23 for the reversed K2. K1 to K4 take 5 + 5 + 3 + 5 = 18
  // records, so the copy starts at 19.
  EXPECT_EQ(code, 0) << out;
  // The hole came first and ran counter-clockwise: contour 1 is K1 (records 1 .. 5), the
  // hole a reversed copy behind the 18 records of K1 .. K4.
  EXPECT_NE(out.find("open 7\ncrossing 8\ncolour 0\ndiscarded 3\nno region 2\nbound 0 8 1 5 0\nhole 19 23\n"),
            std::string::npos)
      << out;
}

// SCENTRE stores first moments, not the centroid itself: volume 420 times the centroid (5, 5, 2.5)
// gives 2100, 2100, 1050. A caller has to divide by the volume.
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
      "SOL 8 = P3D 1, P3D 1, K1\r\nPRINT \"one place \", ERROR\r\n"
      "K9 = P[0, 0], P[10, 0], P[0, 10], P[10, 10], P[0, 0]\r\nSOL 9 = P3D 1, P3D 2, K9\r\n"
      "PRINT \"crossing itself \", ERROR\r\n"
      "SVOLUME SOL 5\r\nPRINT \"unregistered \", ERROR\r\nEND\r\n",
      code);
  // K9 is a bow tie whose sides cross at (5, 5), so a single contour can give error 20 just as two
  // crossing ones do. SOL 5 failed, so its number stays undefined and measuring it gives 3.
  EXPECT_EQ(code, 0) << out;
  // 84 x 5; 2 x 84 + 40 x 5 + 16 x 5; the polar moments (6666.67 - 842.67) x 5.
  EXPECT_NE(out.find("sol 0\nvolume 420 area 448 about z 29120\nmoments 2100 2100 1050\n"
                     "not a contour 87\nopen 19\ncrossing 20\none point 2\none place 2\ncrossing itself 20\n"
                     "unregistered 3\n"),
            std::string::npos)
      << out;
}

// The unit cube as a solid file, by hand: triangles clockwise seen from outside, two to a
// face plane, the diagonals invisible.
struct TCubeTriangle {
  // Bit k is set when side k is drawn. The sides run V1-V2, V2-V3, V3-V1; triangle 1 has 5, bits 0
  // and 2, so its side 1-4, the diagonal, is hidden.
  uint8_t Visible;
  // N[k] is the triangle across side k, and all numbers are 1-based. The links must agree both
  // ways: triangle 1 names 10 across vertices 3 and 1, and triangle 10 names 1 back.
  uint16_t V[3], N[3], Plane;
};
constexpr TCubeTriangle kCube[12] = {
    {5, {3, 1, 4}, {10, 2, 8}, 1}, {6, {4, 1, 2}, {1, 5, 11}, 1}, {5, {6, 5, 8}, {6, 4, 12}, 2},
    {6, {8, 5, 7}, {3, 9, 7}, 2},  {5, {2, 1, 6}, {2, 6, 12}, 3}, {6, {6, 1, 5}, {5, 9, 3}, 3},
    {5, {7, 3, 8}, {10, 8, 4}, 4}, {6, {8, 3, 4}, {7, 1, 11}, 4}, {5, {5, 1, 7}, {6, 10, 4}, 5},
    {6, {7, 1, 3}, {9, 1, 7}, 5},  {5, {4, 2, 8}, {2, 12, 8}, 6}, {6, {8, 2, 6}, {11, 5, 3}, 6}};
// Each row is A, B, C, D of Ax + By + Cz + D = 0 with the normal pointing out of the cube, in the
// order of the Plane numbers above.
constexpr double kCubePlanes[6][4] = {{0, 0, -1, 0}, {0, 0, 1, -1}, {0, -1, 0, 0},
                                      {0, 1, 0, -1}, {-1, 0, 0, 0}, {1, 0, 0, -1}};

// Appends the value's own bytes, so T has to be exactly as wide as the field in the file. A bare
// literal such as 8 would go out as a four-byte int, which is why the counts name uint16_t.
template <typename T>
void Put(std::string& out, T v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// The cube [o, o + s]^3 as a shell block; `inward` turns every triangle (V1 and V2 swapped,
// so its sides V2-V1, V1-V3, V3-V2 are the old first, third and second) and the planes.
std::string CubeShell(double o, double s, bool inward) {
  std::string b;
  // Counts of vertices, triangles and planes, then the lowest and highest corner of the bounds: 6
  // + 48 = 54 bytes before the first vertex.
  Put<uint16_t>(b, 8), Put<uint16_t>(b, 12), Put<uint16_t>(b, 6);
  for (int k = 0; k < 3; ++k) Put(b, o);
  for (int k = 0; k < 3; ++k) Put(b, o + s);
  // The bits of i choose x, y and z, and the vertex number is i + 1: i = 3 gives vertex 4 at (o +
  // s, o + s, o).
  for (int i = 0; i < 8; ++i) {
    Put(b, o + (i & 1) * s), Put(b, o + ((i >> 1) & 1) * s), Put(b, o + ((i >> 2) & 1) * s);
  }
  for (const TCubeTriangle& t : kCube) {
    // Maps each new side to the old one it came from. Neighbours and visibility bits must follow
    // the same map, or the links would no longer match the shared edges.
    const int side[3] = {0, inward ? 2 : 1, inward ? 1 : 2};
    uint8_t visible = 0;
    // Triangle 1 turned inward: old bits 0 and 2 land in bits 0 and 1, so 5 becomes 3 and the
    // diagonal is still the hidden side.
    for (int k = 0; k < 3; ++k) visible = static_cast<uint8_t>(visible | (((t.Visible >> side[k]) & 1) << k));
    // Fields are written one at a time because the struct has padding that the file does not: a
    // triangle takes 1 + 6 + 6 + 2 = 15 bytes.
    Put(b, visible);
    Put(b, t.V[inward ? 1 : 0]), Put(b, t.V[inward ? 0 : 1]), Put(b, t.V[2]);
    for (int k = 0; k < 3; ++k) Put(b, t.N[side[k]]);
    Put(b, t.Plane);
  }
  for (const auto& p : kCubePlanes) {
    const double f = inward ? -1 : 1;
    // Each normal has one nonzero component, so the sum is its sign. For z = 1 moved to o = 1, s =
    // 1, D is -1 - 1 = -2, which is the plane z = 2. Turning inward negates all four numbers.
    Put(b, f * p[0]), Put(b, f * p[1]), Put(b, f * p[2]), Put(b, f * (p[3] * s - (p[0] + p[1] + p[2]) * o));
  }
  return b;
}

// The code always fills 100 bytes; those not listed stay zero. The shell blocks follow directly,
// so offsets into a file start from 100.
std::string TreeCode(std::initializer_list<int> bytes) {
  std::string code(100, '\0');
  int i = 0;
  for (int b : bytes) code[static_cast<size_t>(i++)] = static_cast<char>(b);
  return code;
}

// The cavity file is a cube of side 3 with an inward cube of side 1 in it: volume 27 - 1 = 26, but
// area 54 + 6 = 60, since the inner walls add to the surface.
TEST(KgmKvrun, HandMadeSolidFilesLoadMeasureListAndSaveBack) {
  TempDir work;
  const std::string cube = TreeCode({1, 0, 0}) + CubeShell(0, 1, false);
  const std::string cavity = TreeCode({1, 1, 0, 0, 0}) + CubeShell(0, 3, false) + CubeShell(1, 1, true);
  WriteFileBytes(work / "cube.sol", cube);
  WriteFileBytes(work / "cavity.sol", cavity);
  // The cut falls inside the last plane, leaving one byte of its D, so all counts and triangles
  // are still intact when the file ends early.
  WriteFileBytes(work / "short.sol", cube.substr(0, cube.size() - 7));
  std::string bad = cube;
  // The offset skips the tree code, the header, eight vertices of 24 bytes, then the visibility
  // byte and three vertex numbers. It hits the low byte of the neighbour, turning 10 into 3.
  bad[100 + 54 + 8 * 24 + 7] = 3;  // triangle 1's first neighbour: 3 does not border it
  WriteFileBytes(work / "bad.sol", bad);
  int code = -1;
  const std::string out = RunIn(
      work,
      "SYSTEM GPS\r\nSYSTEM GM3\r\nSYSTEM KGM\r\nMESSAGES OFF\r\n"
      "LOADSOL 1, \"cube.sol\"\r\nPRINT \"cube \", ERROR, \" \", SVOLUME[SOL 1], \" \", SAREA[SOL 1]\r\n"
      "LOADSOL 2, \"cavity.sol\"\r\nPRINT \"cavity \", ERROR, \" \", SVOLUME[SOL 2], \" \", SAREA[SOL 2]\r\n"
      "SCENTRE SOL 1, P3D 1\r\nSINERC SOL 1, P3D 2\r\n"
      "PRINT \"moments \", X3D(P3D 1), \" \", Z3D(P3D 1), \" \", Y3D(P3D 2)\r\n"
      "KGMEXP SOL 1, \"cube.txt\"\r\nKGMEXP SOL 2, \"cavity.txt\"\r\n"
      "SAVESOL 1, \"cube2.sol\"\r\nSAVESOL 2, \"cavity2.sol\"\r\nPRINT \"saved \", ERROR\r\n"
      "LOADSOL 3, \"short.sol\"\r\nPRINT \"short \", ERROR\r\n"
      "LOADSOL 3, \"bad.sol\"\r\nPRINT \"bad \", ERROR\r\n"
      "SVOLUME SOL 3\r\nPRINT \"not registered \", ERROR\r\n"
      "SAVESOL 9, \"none.sol\"\r\nPRINT \"undefined \", ERROR\r\n"
      "KGMEXP SOL 9, \"none.txt\"\r\nPRINT \"listing \", ERROR\r\n"
      "LOADSOL 3, \"missing.sol\"\r\nPRINT \"missing \", ERROR\r\n"
      "SAVESOL 1, \"nofolder/x.sol\"\r\nPRINT \"unwritable \", ERROR\r\n"
      "KGMEXP SOL 1, \"nofolder/x.txt\"\r\nPRINT \"no listing \", ERROR\r\n"
      "LOADSOL 3, 5\r\nPRINT \"no name \", ERROR\r\nEND\r\n",
      code);
  EXPECT_EQ(code, 0) << out;
  // The inertia of the unit cube about the Y axis is 1/3 + 1/3, printed as 0.667. Both damaged
  // files leave solid 3 undefined, which the next SVOLUME confirms.
  EXPECT_NE(out.find("cube 0 1 6\ncavity 0 26 60\nmoments 0.5 0.5 0.667\nsaved 0\nshort 3\nbad 3\n"
                     "not registered 3\nundefined 3\nlisting 3\n"),
            std::string::npos)
      << out;
  // LOADSOL's message box and SAVESOL's console line (the terminal shows them in UTF-8).
  EXPECT_NE(out.find("ошибка при открытии файла\nmissing 6\n"), std::string::npos) << out;
  // The text is matched as one run, so it also shows that KGMEXP with an unwritable path and
  // LOADSOL with a number for a name set error 6 without printing a message.
  EXPECT_NE(out.find("ошибка при открытии файла\nunwritable 6\nno listing 6\nno name 6\n"), std::string::npos) << out;
  // Loading and saving must give back the same bytes. For the cavity this includes the negative
  // zeros that turning the planes inward produces, so a numeric comparison would be weaker.
  EXPECT_EQ(ReadFileBytes(work / "cube2.sol"), cube);
  EXPECT_EQ(ReadFileBytes(work / "cavity2.sol"), cavity);
  EXPECT_FALSE(fs::exists(work / "none.sol"));
  // For an undefined solid SAVESOL leaves no file, while KGMEXP leaves an empty one.
  EXPECT_TRUE(fs::exists(work / "none.txt"));
  EXPECT_EQ(ReadFileBytes(work / "none.txt"), "");

  // The listing holds one byte per letter, unlike the UTF-8 on the terminal, so the letters are
  // given as escapes. Plain Cyrillic text in this source would not compare equal.
  const std::string legend =
      "   NT - \xed\xee\xec\xe5\xf0 \xf2\xf0\xe5\xf3\xe3\xee\xeb\xfc\xed\xe8\xea\xe0;\r\n"
      "   V1,V2,V3 - \xed\xee\xec\xe5\xf0\xe0 \xe2\xe5\xf0\xf8\xe8\xed "
      "\xf2\xf0\xe5\xf3\xe3\xee\xeb\xfc\xed\xe8\xea\xe0;\r\n"
      "   T1,T2,T3 - \xed\xee\xec\xe5\xf0\xe0 \xf1\xec\xe5\xe6\xed\xfb\xf5 "
      "\xf2\xf0\xe5\xf3\xe3\xee\xeb\xfc\xed\xe8\xea\xee\xe2;\r\n"
      "   NV - \xed\xee\xec\xe5\xf0 \xe2\xe5\xf0\xf8\xe8\xed\xfb.\r\n";
  const std::string level0 = "\xd3\xf0\xee\xe2\xe5\xed\xfc :   0; \xc3\xf0\xe0\xed\xe8\xf6\xe0 :    1\r\n";
  const std::string level1 = "\xd3\xf0\xee\xe2\xe5\xed\xfc :   1; \xc3\xf0\xe0\xed\xe8\xf6\xe0 :    1\r\n";
  // The rows repeat kCube: the same triangles in the same order, vertices first and then
  // neighbours. A change to that table has to be made here too.
  const std::string cubeBlock =
      "   NT      V1    V2    V3      T1    T2    T3\r\n"
      "    1       3     1     4      10     2     8 \r\n"
      "    2       4     1     2       1     5    11 \r\n"
      "    3       6     5     8       6     4    12 \r\n"
      "    4       8     5     7       3     9     7 \r\n"
      "    5       2     1     6       2     6    12 \r\n"
      "    6       6     1     5       5     9     3 \r\n"
      "    7       7     3     8      10     8     4 \r\n"
      "    8       8     3     4       7     1    11 \r\n"
      "    9       5     1     7       6    10     4 \r\n"
      "   10       7     1     3       9     1     7 \r\n"
      "   11       4     2     8       2    12     8 \r\n"
      "   12       8     2     6      11     5     3 \r\n"
      "      \xca\xee\xee\xf0\xe4\xe8\xed\xe0\xf2\xfb \xe2\xe5\xf0\xf8\xe8\xed :                 \r\n"
      "   NV       X              Y              Z\r\n"
      "    1       0.00000        0.00000        0.00000  \r\n"
      "    2       1.00000        0.00000        0.00000  \r\n"
      "    3       0.00000        1.00000        0.00000  \r\n"
      "    4       1.00000        1.00000        0.00000  \r\n"
      "    5       0.00000        0.00000        1.00000  \r\n"
      "    6       1.00000        0.00000        1.00000  \r\n"
      "    7       0.00000        1.00000        1.00000  \r\n"
      "    8       1.00000        1.00000        1.00000  \r\n";
  EXPECT_EQ(ReadFileBytes(work / "cube.txt"), legend + level0 + cubeBlock);
  const std::string listing = ReadFileBytes(work / "cavity.txt");
  const size_t outer = listing.find(level0), inner = listing.find(level1);
  EXPECT_EQ(outer, legend.size());
  EXPECT_NE(inner, std::string::npos);
  EXPECT_NE(listing.find("    8       3.00000        3.00000        3.00000  \r\n"), std::string::npos);
  // The search starts at the inner heading, so the row must come from the cavity's own block:
  // vertices are numbered from 1 again, and its first corner is (1, 1, 1).
  EXPECT_NE(listing.find("    1       1.00000        1.00000        1.00000  \r\n", inner), std::string::npos);
}

// SELECT changes the set it is given. The window far from the drawing empties set 5, so the
// following SELECT reports 114 even though its window is the one that kept two solids before.
TEST(KgmKvrun, SshowDrawsSolidsAndSelectKeepsThoseInTheWindow) {
  TempDir work;
  int code = -1;
  const std::string out = RunIn(
      work,
      "SYSTEM KGR\r\nGRMODE 1\r\nSYSTEM GPS\r\nSYSTEM GM3\r\nSYSTEM KGM\r\nSYSTEM SETS\r\nMESSAGES OFF\r\n"
      "K1 = P[0, 0], P[10, 0], P[10, 10], P[0, 10], P[0, 0]\r\n"
      "K2 = P[30, 0], P[40, 0], P[40, 10], P[30, 10], P[30, 0]\r\n"
      "P3D 1 = 0, 0, 0\r\nP3D 2 = 0, 0, 5\r\n"
      "SOL 1 = P3D 1, P3D 2, K1\r\nSOL 2 = P3D 1, P3D 2, K2\r\n"
      "SSHOW SOL 1, SOL 2\r\nPRINT \"show \", ERROR\r\nSSHOW SOL 1, SOL 8\r\nPRINT \"undefined \", ERROR\r\n"
      // Solid 7 is not defined: dropped without an error. Solid 2 was never drawn before.
      "TOSET 5 = SOL 7, SOL 2, SOL 1\r\nSELECT SET 5, P[-1000, -1000], P[1000, 1000]\r\n"
      "PRINT \"all \", ERROR, \" \", LENOFSET(5)\r\n"
      "SELECT SET 5, P[-1000, -1000], P[-900, -900]\r\nPRINT \"none \", ERROR, \" \", LENOFSET(5)\r\n"
      "SELECT SET 5, P[-1000, -1000], P[1000, 1000]\r\nPRINT \"empty \", ERROR\r\n"
      "TOSET 6 = SOL 1, 4\r\nSELECT SET 6, P[-1000, -1000], P[1000, 1000]\r\nPRINT \"not a solid \", ERROR\r\n"
      "TOSET 7 = SOL 1\r\nSELECT SET 7, 3, P[1000, 1000]\r\nPRINT \"not a point \", ERROR\r\n"
      "SELECT 7, P[-1000, -1000], P[1000, 1000]\r\nPRINT \"not a set \", ERROR\r\nGRMODE 2\r\nEND\r\n",
      code);
  EXPECT_EQ(code, 0) << out;
  // The undefined solid 7 is dropped silently, leaving 2 of 3, but a plain number in the set is an
  // error, 115. A bad corner gives 73, and a bare 7 in place of SET 7 gives 87.
  EXPECT_NE(out.find("show 0\nundefined 3\nall 0 2\nnone 0 0\nempty 114\nnot a solid 115\nnot a point 73\n"
                     "not a set 87\n"),
            std::string::npos)
      << out;
}

TEST(KgmKvrun, SshowDrawsTheSolidsGoldenPictureOffscreen) {
  platform::TBitmap picture;
  std::string output;
  // A failed run leaves no picture worth comparing, so this stops the test and shows the program's
  // output instead.
  ASSERT_TRUE(RunSshowProgram(KV_KVRUN, "QT_QPA_PLATFORM=offscreen", picture, output)) << output;
  EXPECT_TRUE(MatchesGolden(picture, "kgm_sshow_solids.png"));
}

}  // namespace
}  // namespace kv::test
