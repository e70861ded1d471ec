// A new user's run of the editor on an old base of four lines: the base opens as a new project,
// the script presses "Экспорт WMF" by its menu caption, names the file, confirms the message,
// leaves with "Выход", says Yes to the save question and names the project. The metafile
// converts with wmf2svg and the project is well-formed XML.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <tuple>

#include "core/real48.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;

void MakeFourLines(const std::string& file) {
  DogCreateNewBase(1, file);
  DogReadPage(0);
  Dog.Segment = 0;
  DogSegmEnd();
  const double lines[4][4] = {{0, 0, 100, 0}, {100, 0, 100, 50}, {100, 50, 0, 50}, {0, 50, 0, 0}};
  for (const auto& l : lines) {
    TDogCut c{};
    c.Head = {kDogCut, 0, 0, 1, 7, 0, 0, 1};
    c.X1 = Real48Encode(l[0]), c.Y1 = Real48Encode(l[1]), c.X2 = Real48Encode(l[2]), c.Y2 = Real48Encode(l[3]);
    TDogAddress at;
    DogAppendBytes(reinterpret_cast<const uint8_t*>(&c), sizeof c, at);
  }
  DogFlushPage();
  DogCloseBase(1);
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WmfExportRun, AnOldBaseExportedAsAMetafileAndSavedAsAProject) {
  kv::test::TempDir tmp;
  kv::test::UseAsUserHome(tmp.path());
  const std::string dir = tmp.path().string();
  MakeFourLines(dir + "/X.dog");
  const std::string env = "HOME='" + dir + "' XDG_CONFIG_HOME='" + dir + "/c' XDG_DATA_HOME='" + dir +
                          "/d' QT_QPA_PLATFORM=offscreen KV_KEYS='{Press Экспорт WMF}{Press Выход}' KV_ANSWERS='" +
                          dir + "/X.wmf,1,6," + dir + "/X.sgb' ";
  ASSERT_EQ(Shell(env + "timeout 120 " + std::string(KV_KAVROCAD) + " base='" + dir + "/X.dog' 2>/dev/null"), 0);
  ASSERT_TRUE(fs::exists(tmp / "X.wmf"));
  ASSERT_EQ(Shell("wmf2svg '" + dir + "/X.wmf' > '" + dir + "/X.svg'"), 0);
  const std::string svg = kv::test::ReadFileBytes(tmp / "X.svg");
  // The four lines of the drawing, whatever else the metafile holds.
  const std::regex line("<(line|polyline|path)");
  EXPECT_GE(std::distance(std::sregex_iterator(svg.begin(), svg.end(), line), std::sregex_iterator()), 4) << svg;
  ASSERT_TRUE(fs::exists(tmp / "X.sgb"));
  EXPECT_EQ(Shell("xmllint --noout '" + dir + "/X.sgb'"), 0);
  // The segment as the program of its four lines.
  EXPECT_NE(kv::test::ReadFileBytes(tmp / "X.sgb").find("cut p[x(100), y(0)], p[x(100), y(50)]"), std::string::npos);
}

// The stroke width of the metafile's first line.
double FirstStrokeWidth(const std::string& svg) {
  std::smatch m;
  return std::regex_search(svg, m, std::regex("stroke-width:([0-9.]+)")) ? std::stod(m[1]) : -1;
}

TEST(WmfExportRun, TheSettingsLineWidthsGoIntoTheMetafile) {
  double widths[2] = {0, 0};
  for (int run = 0; run < 2; ++run) {
    kv::test::TempDir tmp;
    kv::test::UseAsUserHome(tmp.path());
    const std::string dir = tmp.path().string();
    MakeFourLines(dir + "/X.dog");
    if (run == 1) {
      // The main line type drawn one unit wide instead of four.
      const fs::path conf = tmp / "d" / "KAVRO Technology" / "KavroCAD" / "Version 3";
      fs::create_directories(conf);
      kv::test::WriteFileBytes(conf / "kcad33.ini", "[Export]\r\nWMF_Lines_1=1\r\n");
    }
    const std::string env = "HOME='" + dir + "' XDG_CONFIG_HOME='" + dir + "/c' XDG_DATA_HOME='" + dir +
                            "/d' QT_QPA_PLATFORM=offscreen KV_KEYS='{Press Экспорт WMF}' KV_ANSWERS='" + dir +
                            "/X.wmf,1' ";
    ASSERT_EQ(Shell(env + "timeout 120 " + std::string(KV_KAVROCAD) + " base='" + dir + "/X.dog' 2>/dev/null"), 0);
    ASSERT_EQ(Shell("wmf2svg '" + dir + "/X.wmf' > '" + dir + "/X.svg'"), 0);
    widths[run] = FirstStrokeWidth(kv::test::ReadFileBytes(tmp / "X.svg"));
  }
  EXPECT_GT(widths[0], 0);
  EXPECT_GT(widths[1], 0);
  EXPECT_LT(widths[1], widths[0]);
}

TEST(DxfExportRun, TheSegmentOfAnOldBaseGoesOutAsDxf) {
  kv::test::TempDir tmp;
  kv::test::UseAsUserHome(tmp.path());
  const std::string dir = tmp.path().string();
  MakeFourLines(dir + "/X.dog");
  // The script ends without a close: nobody is asked to save.
  const std::string env = "HOME='" + dir + "' XDG_CONFIG_HOME='" + dir + "/c' XDG_DATA_HOME='" + dir +
                          "/d' QT_QPA_PLATFORM=offscreen KV_KEYS='{Press Экспорт DXF}' KV_ANSWERS='" + dir + "/X.dxf' ";
  ASSERT_EQ(Shell(env + "timeout 120 " + std::string(KV_KAVROCAD) + " base='" + dir + "/X.dog' 2>/dev/null"), 0);
  const std::string dxf = kv::test::ReadFileBytes(tmp / "X.dxf");
  const std::regex line("\\n *LINE\\r?\\n");
  EXPECT_EQ(std::distance(std::sregex_iterator(dxf.begin(), dxf.end(), line), std::sregex_iterator()), 4) << dxf;
}

// An old base of one closed contour: three lines round a triangle on layer 1.
void MakeTriangle(const std::string& file) {
  DogCreateNewBase(1, file);
  DogReadPage(0);
  Dog.Segment = 0;
  DogSegmEnd();
  auto append = [](const auto& record) {
    TDogAddress at;
    DogAppendBytes(reinterpret_cast<const uint8_t*>(&record), sizeof record, at);
  };
  TDogKont k{};
  k.Head.Code = kDogKont;
  k.Head.Length = sizeof k;
  k.Head.Layer = 1;
  k.Head.LineType = 1;
  k.Count = 4;
  append(k);
  for (auto [code, x, y] : {std::tuple{2, 0.0, 0.0}, {2, 80.0, 0.0}, {2, 80.0, 60.0}, {1, 0.0, 0.0}}) {
    TDogContourElement e{};
    e.Code = static_cast<uint8_t>(code);
    e.Kind = static_cast<int16_t>(code);
    e.X = Real48Encode(x), e.Y = Real48Encode(y);
    append(e);
  }
  DogFlushPage();
  DogCloseBase(1);
}

TEST(IgesExportRun, TheContourOfAnOldBaseGoesOutAsACompositeCurveOcctReads) {
  kv::test::TempDir tmp;
  kv::test::UseAsUserHome(tmp.path());
  const std::string dir = tmp.path().string();
  MakeTriangle(dir + "/T.dog");
  const std::string env = "HOME='" + dir + "' XDG_CONFIG_HOME='" + dir + "/c' XDG_DATA_HOME='" + dir +
                          "/d' QT_QPA_PLATFORM=offscreen KV_KEYS='{Press Экспорт IGES}' KV_ANSWERS='" + dir + "/T.igs' ";
  ASSERT_EQ(Shell(env + "timeout 120 " + std::string(KV_KAVROCAD) + " base='" + dir + "/T.dog' 2>/dev/null"), 0);
  ASSERT_TRUE(fs::exists(tmp / "T.igs"));
  EXPECT_EQ(Shell(std::string(KV_IGESCHECK) + " '" + dir + "/T.igs' > '" + dir + "/check.txt' 2>/dev/null"), 0);
  // Three lines joined in one composite curve.
  EXPECT_EQ(kv::test::ReadFileBytes(tmp / "check.txt"), "102 1\n110 3\nfails 0\n") << kv::test::ReadFileBytes(tmp / "T.igs");
}

TEST(DxfImportRun, AnImportedDrawingIsKeptInTheProjectSavedOnLeaving) {
  kv::test::TempDir tmp;
  kv::test::UseAsUserHome(tmp.path());
  const std::string dir = tmp.path().string();
  MakeTriangle(dir + "/T.dog");
  // A closed rectangle of four corners.
  kv::test::WriteFileBytes(tmp / "plate.dxf",
                       "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nENDSEC\n0\nSECTION\n2\n"
                       "ENTITIES\n0\nLWPOLYLINE\n90\n4\n70\n1\n10\n0\n20\n0\n10\n100\n20\n0\n10\n100\n20\n60\n"
                       "10\n0\n20\n60\n0\nENDSEC\n0\nEOF\n");
  // The file, OK to "Импорт завершен.", Yes to the save question and the project's name.
  const std::string env = "HOME='" + dir + "' XDG_CONFIG_HOME='" + dir + "/c' XDG_DATA_HOME='" + dir +
                          "/d' QT_QPA_PLATFORM=offscreen KV_KEYS='{Press Импорт DXF}{Press Выход}' KV_ANSWERS='" +
                          dir + "/plate.dxf,1,6," + dir + "/T.sgb' ";
  ASSERT_EQ(Shell(env + "timeout 120 " + std::string(KV_KAVROCAD) + " base='" + dir + "/T.dog' 2>/dev/null"), 0);
  ASSERT_EQ(Shell("xmllint --noout '" + dir + "/T.sgb'"), 0);
  const std::string project = kv::test::ReadFileBytes(tmp / "T.sgb");
  // The base's own contour and, after it, the imported one.
  const size_t own = project.find("outKont k.1"), imported = project.find("=P11,P12,P13,P14,P11");
  EXPECT_NE(own, std::string::npos) << project;
  ASSERT_NE(imported, std::string::npos) << project;
  EXPECT_LT(own, imported);
}

TEST(OldBaseOpenRun, AnOldBaseChosenInTheOpenDialogIsWrittenAsAProjectAtOnce) {
  kv::test::TempDir tmp;
  kv::test::UseAsUserHome(tmp.path());
  const std::string dir = tmp.path().string();
  MakeFourLines(dir + "/X.dog");
  kv::test::WriteFileBytes(tmp / "X.sgb", "old");
  // The project beside it exists: Yes replaces it, keeping its backup.
  const std::string env = "HOME='" + dir + "' XDG_CONFIG_HOME='" + dir + "/c' XDG_DATA_HOME='" + dir +
                          "/d' QT_QPA_PLATFORM=offscreen KV_KEYS='{Press Открыть}' KV_ANSWERS='" + dir + "/X.dog,6' ";
  ASSERT_EQ(Shell(env + "timeout 120 " + std::string(KV_KAVROCAD) + " 2>/dev/null"), 0);
  EXPECT_EQ(kv::test::ReadFileBytes(tmp / "X.~sgb"), "old");
  EXPECT_EQ(Shell("xmllint --noout '" + dir + "/X.sgb'"), 0);
  EXPECT_NE(kv::test::ReadFileBytes(tmp / "X.sgb").find("cut p[x(0), y(50)], p[x(0), y(0)]"), std::string::npos);
}

TEST(ProjectTreeRun, AScriptPressesTheTreesNewSegmentButtonByItsHint) {
  kv::test::TempDir tmp;
  kv::test::UseAsUserHome(tmp.path());
  const std::string dir = tmp.path().string();
  MakeFourLines(dir + "/X.dog");
  // The new segment's name, Yes to the save question on leaving and the project's name.
  const std::string env = "HOME='" + dir + "' XDG_CONFIG_HOME='" + dir + "/c' XDG_DATA_HOME='" + dir +
                          "/d' QT_QPA_PLATFORM=offscreen KV_KEYS='{Press Создание сегмента}{Press Выход}' "
                          "KV_ANSWERS='PLATE,6," + dir + "/X.sgb' ";
  ASSERT_EQ(Shell(env + "timeout 120 " + std::string(KV_KAVROCAD) + " base='" + dir + "/X.dog' 2>/dev/null"), 0);
  ASSERT_EQ(Shell("xmllint --noout '" + dir + "/X.sgb'"), 0);
  const std::string project = kv::test::ReadFileBytes(tmp / "X.sgb");
  EXPECT_NE(project.find("PLATE"), std::string::npos) << project;
}

}  // namespace
}  // namespace kv::cad
