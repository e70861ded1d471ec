// The IGES writer: the records of every section, the numbers, the entities' directory entries
// and parameter lines, long parameters continued over lines, and the files read back by OCCT.
#include "cad/exchange/iges_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/scratch_folder.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;

// Writes small IGES files and checks them column by column, then has an outside checker read some
// of them back. The writer keeps its state between calls, so the order is fixed: IgesBegin,
// IgesWriteGlobal, the entities, IgesEnd. Entity functions return directory pointers, which a
// composite curve takes as its members. The helpers split a finished file into lines without their
// carriage returns, pick out a section by its letter and join the parameter data of one entity.
std::vector<std::string> Lines(const fs::path& file) {
  std::vector<std::string> lines;
  std::istringstream in(kv::test::ReadFileBytes(file));
  for (std::string line; std::getline(in, line);) {
    EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The section letter is in column 73, index 72. Lines that are not 80 characters long are passed
// over silently, so tests that care about the width check it separately.
std::vector<std::string> Section(const std::vector<std::string>& lines, char letter) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.size() == 80 && l[72] == letter) out.push_back(l);
  return out;
}

// The parameter data of the P lines of the entity whose directory pointer is `de`.
std::string ParameterData(const std::vector<std::string>& lines, int de) {
  // A P line has data in its first 64 columns, a blank at index 64 and the directory pointer in
  // the seven columns after it.
  std::string data;
  for (const auto& l : Section(lines, 'P'))
    if (std::stoi(l.substr(65, 7)) == de) {
      EXPECT_EQ(l[64], ' ');
      std::string d = l.substr(0, 64);
      while (!d.empty() && d.back() == ' ') d.pop_back();
      data += d;
    }
  return data;
}

// The lines' data joined, each line's trailing blanks left out.
std::string Joined(const std::vector<std::string>& lines, size_t width) {
  std::string all;
  for (const auto& l : lines) {
    std::string d = l.substr(0, width);
    // For a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    d.erase(d.find_last_not_of(' ') + 1);
    all += d;
  }
  return all;
}

struct IgesWriter : ::testing::Test {
  kv::test::TempDir tmp;
  // Initialised from tmp, so it must stay declared after it.
  fs::path file = tmp / "part.igs";
  // The colour table is global. Its first two entries, 2 and 5, are the colours expected on the
  // lines and arcs below.
  void SetUp() override { IgesColours() = {2, 5, 3}; }
  void Begin(const fs::path& name) {
    // A failed ASSERT returns from this helper only, so the global section is then not written.
    ASSERT_EQ(IgesBegin(name.string()), 0);
    IgesWriteGlobal();
  }
  // What igescheck prints on its standard output, and its exit code.
  std::string Check(int& code) {
    const fs::path out = tmp / "check.txt";
    test::CommandOutput(std::string(KV_IGESCHECK) + " '" + file.string() + "' >'" + out.string() + "' 2>/dev/null; exit $?", code);
    return kv::test::ReadFileBytes(out);
  }
};

TEST_F(IgesWriter, RealsIntegersAndHollerithConstants) {
  // The decimal point is kept even for whole numbers, since it marks a real in IGES. The cases
  // also cover the loss of the minus sign on zero, a value too small to print, and the D exponent
  // for a large one.
  struct Case {
    double v;
    const char* text;
  } cases[] = {{1, "1."}, {12.5, "12.5"}, {-0.25, "-0.25"}, {0, "0."}, {-0.0, "0."}, {1.0 / 3, "0.333333333333333"},
               {1e-16, "0."}, {-1e20, "-1.000000000000000D+20"}, {100, "100."}};
  for (const Case& c : cases) EXPECT_EQ(IgesReal(c.v), c.text) << c.v;
  // A Hollerith constant is its length, the letter H and the text: eight characters give 8H.
  EXPECT_EQ(IgesHollerith("KavroCAD"), "8HKavroCAD");
  EXPECT_EQ(IgesHollerith(""), "0H");
}

TEST_F(IgesWriter, AFileWithoutEntitiesIsItsStartGlobalAndTerminateLines) {
  Begin(file);
  ASSERT_EQ(IgesEnd(), 0);
  const auto lines = Lines(file);
  for (const auto& l : lines) EXPECT_EQ(l.size(), 80u) << l;
  ASSERT_GE(lines.size(), 3u);
  // The text is 36 characters long, so 36 blanks fill the 72 data columns before the section
  // letter and number.
  EXPECT_EQ(lines[0], std::string("This file was produced by KAVRO IGES") + std::string(36, ' ') + "S      1");
  const auto g = Section(lines, 'G');
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(lines.size(), 4u);
  EXPECT_EQ(g[0].substr(72), "G      1");
  EXPECT_EQ(g[1].substr(72), "G      2");
  const std::string global = Joined(g, 72);
  // rfind from position 0 tests for a prefix. It ends at the 13H count, so the text of that
  // constant is not compared.
  EXPECT_EQ(global.rfind("1H,,1H;,,8Hpart.igs,8HKavroCAD,3H1.0,32,38,7,308,15,,1.,2,2HMM,1,1.,13H", 0), 0u) << global;
  EXPECT_NE(global.find(",0.00001,1000.,,,8,0;"), std::string::npos) << global;
  // The line gives the number of S, G, D and P lines in fields of eight columns: 1, 2, 0 and 0
  // here. Forty blanks bring it to column 73.
  EXPECT_EQ(lines.back(), "S0000001G      2D      0P      0" + std::string(40, ' ') + "T0000001");
  // The working files are gone with the export.
  for (const char* name : {"header.tmp", "directry.tmp", "params.tmp"}) EXPECT_FALSE(fs::exists(platform::ScratchPath(name)));
}

TEST_F(IgesWriter, ALineAClockwiseArcAndTheirDirectoryEntries) {
  Begin(file);
  // Each entity takes two directory lines, so pointers are odd: the line is 1, the next arc 3, and
  // the clockwise arc 7 because its matrix takes 5.
  EXPECT_EQ(IgesLine({0, 0, 0}, {10, 0, 0}, "00010000"), 1);
  EXPECT_EQ(IgesArc(1, {0, 0, 0}, {5, 0, 0}, "00010000", {0, 5, 0}, 0), 3);
  EXPECT_EQ(IgesArc(-1, {1, 2, 0}, {6, 2, 0}, "00010000", {1, 7, 0}, 0.5), 7);  // its matrix is 5
  ASSERT_EQ(IgesEnd(), 0);
  const auto lines = Lines(file);
  const auto d = Section(lines, 'D');
  const auto p = Section(lines, 'P');
  ASSERT_EQ(d.size(), 8u);
  // The numbering runs on through all the D lines without starting again at an entity.
  for (size_t i = 0; i < d.size(); ++i) EXPECT_EQ(std::stoi(d[i].substr(73)), static_cast<int>(i) + 1);
  // The line: two D lines, its P line with the directory pointer in columns 66-72.
  EXPECT_EQ(d[0], "     110       1       0       1       1       0       0       000010000D      1");
  EXPECT_EQ(d[1], "     110       0       2       1       0                Line           1D      2");
  EXPECT_EQ(p[0], "110,0.,0.,0.,10.,0.,0.;" + std::string(42, ' ') + "      1P      1");
  // The counter-clockwise arc: no matrix, its colour.
  EXPECT_EQ(d[2].substr(0, 56), "     100       2       0       1       1       0       0");
  EXPECT_EQ(d[3].substr(0, 24), "     100       0       5");
  // The parameters are the depth z, then x and y of the centre, the start and the end.
  EXPECT_EQ(ParameterData(lines, 3), "100,0.,0.,0.,5.,0.,0.,5.;");
  // The clockwise arc: the mirroring matrix first, the arc's x mirrored and the matrix's pointer.
  EXPECT_EQ(d[4].substr(0, 8), "     124");
  EXPECT_EQ(d[4].substr(24, 16), "       0       0");  // line font and level 0
  EXPECT_EQ(d[4].substr(64, 8), "00000400");
  EXPECT_EQ(d[5].substr(16, 8), "       0");  // no colour
  EXPECT_EQ(d[5].substr(56, 16), "Matrix         1");
  // Each row is three factors and a shift. The -1 in the first row negates x and everything else
  // is left as it is.
  EXPECT_EQ(ParameterData(lines, 5), "124,-1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0.;");
  EXPECT_EQ(d[6].substr(48, 8), "       5");
  EXPECT_EQ(d[7].substr(56, 16), "Arc            2");
  // The depth 0.5 is kept, while centre (1, 2), start (6, 2) and end (1, 7) become (-1, 2), (-6,
  // 2) and (-1, 7).
  EXPECT_EQ(ParameterData(lines, 7), "100,0.5,-1.,2.,-6.,2.,-1.,7.;");
  // Three calls made four entities, counting the matrix, hence eight D lines and four P lines.
  EXPECT_EQ(lines.back().substr(0, 32), "S0000001G      2D      8P      4");
}

TEST_F(IgesWriter, ACompositeCurveOfThirtyMembersWrapsItsParametersAtSixtyFourColumns) {
  Begin(file);
  std::vector<int32_t> members;
  // Each line starts where the one before it ended. The pointers run 1, 3 and so on up to 59,
  // which makes the composite 61.
  for (int i = 0; i < 30; ++i) members.push_back(IgesLine({double(i), 0, 0}, {double(i + 1), 0, 0}, "00010000"));
  const int32_t de = IgesCompositeCurve(members, "00000000");
  EXPECT_EQ(de, 61);
  ASSERT_EQ(IgesEnd(), 0);
  const auto lines = Lines(file);
  // The member count comes first, then the pointers. With the closing semicolon this is 92
  // characters, more than the 64 that fit on one P line.
  std::string expected = "102,30";
  for (int32_t m : members) expected += "," + std::to_string(m);
  EXPECT_EQ(ParameterData(lines, de), expected + ";");
  int count = 0;
  for (const auto& l : Section(lines, 'P'))
    if (std::stoi(l.substr(65, 7)) == de) {
      ++count;
      // No parameter is cut: each line ends at a delimiter.
      std::string data = l.substr(0, 64);
      data.erase(data.find_last_not_of(' ') + 1);
      EXPECT_TRUE(data.back() == ',' || data.back() == ';') << data;
    }
  EXPECT_GT(count, 1);
  const auto d = Section(lines, 'D');
  // The vector counts from 0, so d[60] and d[61] are the two directory lines of entity 61. The
  // second one states how many P lines the entity has.
  EXPECT_EQ(d[61].substr(24, 8), "       " + std::to_string(count));
  EXPECT_EQ(d[60].substr(64, 8), "00000000");
  EXPECT_EQ(d[61].substr(56, 16), "CompCurv       1");
}

TEST_F(IgesWriter, ALongFileNameGoesOnOverTheNextGlobalLines) {
  // The name has 70 characters, and 70H before it makes 73, one more than the 72 data columns of a
  // G line, so it must run over a line end wherever it starts.
  const std::string name = std::string(66, 'n') + ".igs";  // its constant 73 characters long
  Begin(tmp / name);
  IgesLine({0, 0, 0}, {10, 0, 0}, "00010000");  // OCCT fails a file without entities
  ASSERT_EQ(IgesEnd(), 0);
  const auto lines = Lines(tmp / name);
  for (const auto& l : lines) ASSERT_EQ(l.size(), 80u);
  const std::string global = Joined(Section(lines, 'G'), 72);
  EXPECT_NE(global.find(",70H" + name + ",8HKavroCAD,"), std::string::npos) << global;
  // OCCT reads the name over the line's end.
  file = tmp / name;
  int code = -1;
  EXPECT_EQ(Check(code), "110 1\nfails 0\n");
  EXPECT_EQ(code, 0);
}

TEST_F(IgesWriter, ATargetThatCannotBeWrittenIsReportedAndTheWorkingFilesStay) {
  fs::create_directories(tmp / "folder");
  // Beginning succeeds even with a target that cannot be written; the failure is reported by
  // IgesEnd.
  Begin(tmp / "folder");  // a folder: no file can be made there
  IgesLine({0, 0, 0}, {1, 1, 0}, "00010000");
  EXPECT_NE(IgesEnd(), 0);
  EXPECT_TRUE(fs::exists(platform::ScratchPath("params.tmp")));
  // The working files left by the failed export must not stop the next one.
  Begin(file);
  EXPECT_EQ(IgesEnd(), 0);
}

TEST_F(IgesWriter, OcctReadsLinesArcsAndACompositeCurveWithoutFailure) {
  Begin(file);
  const int32_t a = IgesLine({0, 0, 0}, {10, 0, 0}, "00010000");
  const int32_t b = IgesArc(1, {10, 5, 0}, {10, 0, 0}, "00010000", {15, 5, 0}, 0);
  const int32_t c = IgesLine({15, 5, 0}, {15, 10, 0}, "00010000");
  const int32_t e = IgesArc(-1, {10, 10, 0}, {15, 10, 0}, "00010000", {10, 15, 0}, 0);
  // The members are listed in the order of the path, which passes through (10, 0), (15, 5) and
  // (15, 10), each the end of one member and the start of the next.
  IgesCompositeCurve({a, b, c, e}, "00000000");
  ASSERT_EQ(IgesEnd(), 0);
  int code = -1;
  EXPECT_EQ(Check(code), "100 2\n102 1\n110 2\n124 1\nfails 0\n");
  EXPECT_EQ(code, 0);
}

TEST_F(IgesWriter, TheCheckerFailsADamagedFile) {
  Begin(file);
  IgesLine({0, 0, 0}, {10, 0, 0}, "00010000");
  ASSERT_EQ(IgesEnd(), 0);
  std::string bytes = kv::test::ReadFileBytes(file);
  // The line loses a coordinate.
  const size_t at = bytes.find("110,0.,0.,0.,10.,0.,0.;");
  // Stops the test here if the text is missing, because replace throws when given npos.
  ASSERT_NE(at, std::string::npos);
  // Three blanks keep the length at 23 characters, so the columns after it do not move and the
  // missing coordinate is the only damage.
  bytes.replace(at, 23, "110,0.,0.,0.,10.,0.;   ");
  kv::test::WriteFileBytes(file, bytes);
  int code = -1;
  const std::string out = Check(code);
  // Empty output would also lack "fails 0", so this first makes sure that the checker printed its
  // result.
  EXPECT_NE(out.find("fails "), std::string::npos);
  EXPECT_EQ(out.find("fails 0"), std::string::npos) << out;
  EXPECT_EQ(code, 1);
}

}  // namespace
}  // namespace kv::cad
