// Patch and surface files as a user makes and reads them: programs run through kvrun export a
// cylinder's grid, the files are read back by their layouts (a Python reader), and a second
// program imports them, damaged copies among them.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>

#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

using TFields = std::map<std::string, std::vector<double>>;

// The reader's "name value..." lines.
TFields Read(const std::string& kind, const std::filesystem::path& file) {
  int code = -1;
  const std::string out = CommandOutput("python3 " + std::string(KV_CSS_FILES_READER) + " " + kind + " " + file.string(), code);
  EXPECT_EQ(code, 0) << out;
  TFields fields;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name;
    words >> name;
    for (double v; words >> v;) fields[name].push_back(v);
  }
  return fields;
}

std::string RunProgram(const TempDir& work, const std::string& name, const std::string& text, int& code) {
  WriteFileBytes(work / name, text);
  return CommandOutput("cd " + work.path().string() + " && QT_QPA_PLATFORM=offscreen " + KV_KVRUN + " -k " + name +
                           " </dev/null 2>&1",
                       code);
}

TEST(Gm3CssPrograms, FilesOfAPrimitivesGridOutAndBackIn) {
  TempDir work;
  int code = -1;
  std::string out = RunProgram(work, "out.kav",
                               "SYSTEM GM3\r\nP3D 1 = 0, 0, 0\r\nP3D 2 = 0, 0, 10\r\nCYL 1 = P3D 1, P3D 2, 5\r\n"
                               "SS 1 = CYL 1, M 0.5, STEP 2.5\r\nPRINT \"exporting\"\r\n"
                               "EXPORT SS 1, \"s.dat\", SHADE\r\nEXPORT SS 1, \"p.pat\"\r\nEND\r\n",
                               code);
  ASSERT_EQ(code, 0) << out;
  // After a statement of the core language, EXPORT SS is still the module's statement.
  EXPECT_NE(out.find("exporting"), std::string::npos) << out;
  TFields s = Read("surface", work / "s.dat");
  const double points = s["last"][0] - s["first"][0] + 1;
  EXPECT_EQ(s["points"][0], points);
  EXPECT_EQ(s["size"][0], 175 + 25 * points);
  EXPECT_EQ(s["rest"][0], 0);
  EXPECT_EQ(s["mark"][0], 'S');
  EXPECT_EQ(s["per_row"][0] * s["rows"][0], points);
  const double perRow = s["per_row"][0], rows = s["rows"][0];
  EXPECT_GE(rows, 2);
  // The cylinder of radius 5 from z = 0 to 10: the grid starts on its seam at (5, 0, 0).
  EXPECT_EQ(s["first_point"], (std::vector<double>{5, 0, 0}));
  EXPECT_NEAR(s["box"][5], 10, 1e-9);
  TFields p = Read("patch", work / "p.pat");
  EXPECT_EQ(p["count_u"][0], perRow);
  EXPECT_EQ(p["count_v"][0], rows);
  EXPECT_EQ(p["records"][0], 1 + 3 * perRow * rows);
  EXPECT_EQ(p["size"][0], 16 * (1 + 3 * perRow * rows));
  EXPECT_EQ(p["offset"][0], 0);
  EXPECT_EQ(p["sign"][0], 0);
  // The first node: its x, y, z values are the first grid point; no twists are written.
  const std::vector<double>& node = p["first_node"];
  ASSERT_EQ(node.size(), 12u);
  EXPECT_EQ(node[0], 5);
  EXPECT_EQ(node[4], 0);
  EXPECT_EQ(node[8], 0);
  EXPECT_EQ(node[3] + node[7] + node[11], 0);

  // Damaged copies: one point short, without the mark, and a header counting past the file.
  std::string bytes = ReadFileBytes(work / "s.dat");
  WriteFileBytes(work / "short.dat", bytes.substr(0, bytes.size() - 25));
  std::string unmarked = bytes;
  unmarked[155] = 'X';
  WriteFileBytes(work / "nomark.dat", unmarked);
  std::string longer = bytes;
  int32_t last = 0;
  std::memcpy(&last, &longer[41], 4);
  last += 10;
  std::memcpy(&longer[41], &last, 4);
  WriteFileBytes(work / "long.dat", longer);
  out = RunProgram(work, "in.kav",
                   "SYSTEM GM3\r\nSS 3 = IMPORT \"s.dat\"\r\nSS 4 = IMPORT \"short.dat\"\r\n"
                   "SS 5 = IMPORT \"nomark.dat\"\r\nSS 6 = IMPORT \"long.dat\"\r\nCSS 1 = IMPORT \"none.pat\"\r\n"
                   "CSS 2 = IMPORT \"p.pat\"\r\nSS 7 = CSS 2, STEP 1, 1\r\n"
                   "REGULAR SS 4\r\nREGULAR SS 5\r\nREGULAR SS 6\r\n"
                   "EXPORT SS 3, \"s3.dat\", SHADE\r\nEXPORT SS 7, \"s7.dat\", SHADE\r\nEND\r\n",
                   code);
  EXPECT_EQ(code, 2) << out;  // the errors were reported, the run went on
  const auto reported = [&](int error, int line) {
    return out.find(" " + std::to_string(error) + " GM3 : ") != std::string::npos &&
           out.find("in.kav(" + std::to_string(line) + ")") != std::string::npos;
  };
  for (int line : {3, 4, 5}) EXPECT_TRUE(reported(85, line)) << line << out;
  EXPECT_TRUE(reported(84, 6)) << out;
  // The refused files left their surfaces undefined.
  for (int line : {9, 10, 11}) EXPECT_TRUE(reported(35, line)) << line << out;
  EXPECT_EQ(out.find("in.kav(2)"), std::string::npos) << out;
  EXPECT_EQ(out.find("in.kav(7)"), std::string::npos) << out;
  EXPECT_EQ(out.find("in.kav(8)"), std::string::npos) << out;
  // The imported surface: the same grid size and the box of its points.
  TFields s3 = Read("surface", work / "s3.dat");
  EXPECT_EQ(s3["per_row"], s["per_row"]);
  EXPECT_EQ(s3["rows"], s["rows"]);
  EXPECT_EQ(s3["box_valid"][0], 1);
  EXPECT_EQ(s3["header_box"], s["box"]);
  // The grid of the imported net lies on the cylinder (within the chord of the grid it came
  // from), from z = 0 to 10.
  TFields s7 = Read("surface", work / "s7.dat");
  EXPECT_GT(s7["rows"][0], 2);
  EXPECT_NEAR(s7["box"][2], 0, 1e-6);
  EXPECT_NEAR(s7["box"][5], 10, 1e-6);
  EXPECT_LE(s7["box"][3], 5 + 1e-5);
}

}  // namespace
}  // namespace kv::test
