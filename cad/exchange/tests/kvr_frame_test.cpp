// The generator's frame: counters, number formats, layers, colours and line types, attribute
// lines, the contour builder, planes, the INSERT stack and the report of a failing entity.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "cad/exchange/kvr_file.h"
#include "cad/exchange/tests/dxf_fixtures.h"
#include "cad/exchange/tests/kvr_test_support.h"
#include "cad/base/xb_opened_bases.h"
#include "tests/support/temp_dir.h"
#include "platform/registry.h"
#include "platform/codepage.h"

namespace kv::cad {
namespace {

using test::DxfText;
using test::RunGenerator;
using kv::test::TempDir;
using Lines = std::vector<std::string>;

// Cyrillic literals in this source are UTF-8, while the generator takes and gives strings in the
// platform's code page. Names and messages go through here so that they match byte for byte.
std::string FrameU(const char* utf8) { return platform::FromUtf8(utf8); }

// Zeros are dropped only after the decimal point: at three places 100 is formatted as 100.000 and
// becomes 100, not 1. The sign survives rounding, so -0.0001 goes through -0.000 to "-0".
// KvrOptions is global, and the last Precision set here, 6, stays in it when the test ends.
TEST(KvrFormat, RealsAreFixedWithTrailingZerosDropped) {
  KvrOptions.Precision = 3;
  struct Case {
    double x;
    const char* text;
  } cases[] = {{12.5, "12.5"}, {100, "100"}, {0.0004, "0"}, {-0.0001, "-0"}, {-0.0, "-0"}, {1.0006, "1.001"},
               {-2.25, "-2.25"}, {1e7, "10000000"}};
  for (const Case& c : cases) EXPECT_EQ(KvrFormatReal(c.x), c.text) << c.x;
  KvrOptions.Precision = 0;
  // 2.5 is held exactly in binary, so this is a true tie, and it goes to the even neighbour 2
  // rather than up to 3.
  EXPECT_EQ(KvrFormatReal(2.5), "2");
  EXPECT_EQ(KvrFormatReal(-7), "-7");
  KvrOptions.Precision = 6;
  // German writes the decimal mark as a comma. In a line such as P5=X(1),Y(2) the comma separates
  // operands, so a number that followed the locale would change the meaning of the statement.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_EQ(KvrFormatReal(1.5), "1.5") << "whatever the locale";
  std::setlocale(LC_NUMERIC, "C");
}

// The entity names neither colour nor line type and no LAYER table is given, so the defaults
// appear: layer 1, colour 15 and line type 1. The attribute lines must precede the points and the
// cut they apply to.
TEST(KvrGenerator, ALineWritesTwoPointsAndACutFromTheNextNumbers) {
  const std::string dxf = DxfText({"0", "LINE", "8", "0", "10", "1", "20", "2", "11", "3", "21", "4"});
  test::TGeneratorSetup setup;
  setup.nextP = 5;
  auto run = RunGenerator(dxf, setup);
  EXPECT_EQ(run.lines, (Lines{"Layer N1", "GrCol 15", "SetLine 1", "P5=X(1),Y(2)", "P6=X(3),Y(4)", "Cut P5,P6"}));
  // Two points were taken from 5 on, so the counter comes back as 7. The caller can go on
  // numbering from it without reusing P5 or P6.
  EXPECT_EQ(KvrOptions.NextP, 7);
  // Without the editor's tables every counter starts at 1.
  run = RunGenerator(dxf);
  EXPECT_EQ(run.lines[3], "P1=X(1),Y(2)");
}

TEST(KvrGenerator, AnEmptyDrawingWritesNothingAndHandsTheAddressBack) {
  auto run = RunGenerator(DxfText({}));
  EXPECT_TRUE(run.lines.empty());
  EXPECT_EQ(run.recAddr, 3);
  EXPECT_EQ(run.recAddr2, 4);
  EXPECT_TRUE(run.reports.empty());
}

// The order of the entries matters: "0" is first and becomes layer 1, "Axes" is second and becomes
// layer 2. An entity on "Axes" with no attributes of its own gets colour 3, written as 10, and the
// line type that maps to style 4.
const Lines kLayers = {"0", "TABLE", "2", "LAYER", "70", "2",                                        //
                       "0", "LAYER", "2", "0", "62", "7", "6", "CONTINUOUS",                         //
                       "0", "LAYER", "2", "Axes", "62", "3", "6", FrameU("ОСЕВАЯ"), "0", "ENDTAB"};

// The first two lines share layer, colour and type, so the second writes just its points and cut.
// The third drops codes 62 and 6 and falls back to its layer: the colour goes from 12 to 10 and
// the style from 3 to 4. The layer is still 2, so no Layer line is repeated.
TEST(KvrGenerator, AttributeLinesComeOnlyOnChange) {
  auto run = RunGenerator(DxfText(
      {"0", "LINE", "8", "Axes", "62", "1", "6", "DASHED", "10", "0", "20", "0", "11", "1", "21", "0",  //
       "0", "LINE", "8", "Axes", "62", "1", "6", "DASHED", "10", "0", "20", "0", "11", "1", "21", "0",  //
       "0", "LINE", "8", "Axes", "10", "0", "20", "0", "11", "1", "21", "0"},
      kLayers));
  EXPECT_EQ(run.lines, (Lines{"Layer N2", "GrCol 12", "SetLine 3", "P1=X(0),Y(0)", "P2=X(1),Y(0)", "Cut P1,P2",
                              "P3=X(0),Y(0)", "P4=X(1),Y(0)", "Cut P3,P4", "GrCol 10", "SetLine 4", "P5=X(0),Y(0)",
                              "P6=X(1),Y(0)", "Cut P5,P6"}));
}

TEST(KvrGenerator, OnAProjectPageTheLayersGoIntoTheSegmentAndEntitiesTakeTheirIds) {
  TempDir dir;
  // Declared after the folder, the bases are destroyed before it, so the base file is let go
  // before its directory is removed.
  tOpenedBases bases([] {});
  // The generator finds the current base through this global pointer. The old value has to be put
  // back, because the local object it points to meanwhile dies with the test.
  tOpenedBases* savedBases = XbOpenedBases;
  XbOpenedBases = &bases;
  bases.AddNew((dir.path() / "plan.sgb").string(), 1, nullptr, {});
  tOpenedBase* base = bases.GetItem(0);
  bases.SetCurrent(base);
  tXBSegmentData* segment = base->Base().FindSegment(1);
  base->Base().SetCurrentSegment(segment);
  // LayerHigh is the index of the last layer, so adding one gives the count. New layers are then
  // expected at the numbers count + 1 and count + 2.
  const int32_t layersBefore = segment->LayerHigh() + 1;
  KvrOptions.PageKind = kPageBase;
  auto run = RunGenerator(
      DxfText({"0", "LINE", "8", "Axes", "10", "0", "20", "0", "11", "1", "21", "0"}, kLayers));
  // Both globals are restored before the first ASSERT, which returns from the test when it fails.
  // Otherwise one failure would leave later tests on a project page with a dangling base pointer.
  KvrOptions.PageKind = 0;
  XbOpenedBases = savedBases;
  // Each LAYER entry becomes the segment's next layer, named after it and not frozen.
  ASSERT_EQ(segment->LayerHigh() + 1, layersBefore + 2);
  const tXBLayer* zero = segment->FindLayer(layersBefore + 1);
  const tXBLayer* axes = segment->FindLayer(layersBefore + 2);
  ASSERT_NE(zero, nullptr);
  ASSERT_NE(axes, nullptr);
  EXPECT_EQ(zero->Name, "0");
  EXPECT_EQ(axes->Name, "Axes");
  EXPECT_FALSE(axes->Frozen);
  // The entity on "Axes" is drawn on that layer's number in the segment, not on its place
  // in the table.
  ASSERT_FALSE(run.lines.empty());
  // With one layer in the segment beforehand, "0" would become 2 and "Axes" 3, so the line must
  // read Layer N3, where the place in the table would give N2.
  EXPECT_EQ(run.lines[0], "Layer N" + std::to_string(axes->Number));
  KvrLayerTable.clear();
}

// The lookups read the global KvrLayerTable, so it is filled by hand here without any drawing, and
// cleared at the end so that later tests don't see these layers. "Off" has a negative colour,
// which is how DXF marks a layer that is switched off.
TEST(KvrGenerator, ColoursAndLineTypesMapByTheTables) {
  KvrLayerTable = {{0, "0", 7, "CONTINUOUS"}, {0, "Axes", 3, FrameU("ОСЕВАЯ")}, {0, "Off", -5, "HIDDEN"}};
  KvrOptions.ColourIndex = 0;
  // In DXF 256 means the colour of the layer and 0 that of the block. So 256 on "Axes" looks up 3
  // and gives 10, while 256 on a layer with a negative colour or on an undeclared one ends at the
  // default, as 0, 8 and -1 do.
  struct Colour {
    int32_t dxf;
    const char* layer;
    int32_t system;
  } colours[] = {{1, "0", 12},   {2, "0", 14},   {3, "0", 10},    {4, "0", 11},    {5, "0", 9},     {6, "0", 13},
                 {7, "0", 15},   {250, "0", 8},  {255, "0", 15},  {0, "0", 15},    {8, "0", 15},    {-1, "0", 15},
                 {256, "Axes", 10}, {256, "0", 15}, {256, "Off", 15}, {256, "none", 15}};
  for (const Colour& c : colours) EXPECT_EQ(KvrColour(c.dxf, c.layer), c.system) << c.dxf << " " << c.layer;
  KvrOptions.ColourIndex = 3;
  // The default follows the index: 15 - 3 = 12. It happens to equal the system colour of DXF
  // colour 1, but here it is reached from the unmapped 0.
  EXPECT_EQ(KvrColour(0, "0"), 12) << "unmapped colours are 15 less the caller's index";
  KvrOptions.ColourIndex = 0;
  // Names are compared with regard to case: "CENTER2" is style 4 but "center2" is unknown and gets
  // 1. Scaled variants such as X2 count as their base type. BYLAYER goes through the table, so
  // "Off" gives its HIDDEN, style 3, and an undeclared layer gives 1.
  struct Style {
    std::string name;
    const char* layer;
    int32_t style;
  } styles[] = {{"CONTINUOUS", "0", 1}, {"center2", "0", 1},  {"CENTER2", "0", 4},      {"DASHED", "0", 3},
                {FrameU("ШТРИХОВАЯX2"), "0", 3}, {FrameU("ОСЕВАЯ"), "0", 4}, {FrameU("Тонкая"), "0", 2}, {"BYLAYER", "Axes", 4},
                {"BYLAYER", "Off", 3},  {"BYLAYER", "none", 1}, {"ACAD_ISO07W100", "0", 3}, {"PHANTOMX2", "0", 4}};
  for (const Style& s : styles) EXPECT_EQ(KvrLineStyle(s.name, s.layer), s.style) << platform::ToUtf8(s.name);
  // The number is the place in the table counted from 1. An undeclared name shares 1 with the
  // first entry instead of failing.
  EXPECT_EQ(KvrLayerNumber("0"), 1);
  EXPECT_EQ(KvrLayerNumber("Axes"), 2);
  EXPECT_EQ(KvrLayerNumber("undeclared"), 1);
  KvrLayerTable.clear();
}

TEST(KvrGenerator, AFailingEntityIsReportedAndTheOthersImport) {
  auto run = RunGenerator(DxfText({"0", "LINE", "10", "0", "20", "0", "11", "1", "21", "1",  //
                                   "0", "CIRCLE", "10", "5", "20", "5",                       // no radius
                                   "0", "LINE", "10", "2", "20", "2", "11", "3", "21", "3"}));
  ASSERT_EQ(run.reports.size(), 1u);
  // Only the first line of the report is compared whole; the lines after it are left out of the
  // match, and the one about skipping is looked for separately.
  EXPECT_EQ(run.reports[0].substr(0, run.reports[0].find("\r\n")),
            FrameU("Ошибка импортирования элемента \"CIRCLE\", секция \"ENTITIES\"."));
  EXPECT_NE(run.reports[0].find(FrameU("\r\nЭлемент будет пропущен.\r\n")), std::string::npos);
  // The first line took P1 and P2 and the second takes P3 and P4, so the failed circle uses up no
  // point numbers.
  EXPECT_EQ(run.lines.back(), "Cut P3,P4");
}

TEST(KvrGenerator, TheReportNamesTheSupportAddressOfTheRegistryOnly) {
  const std::string dxf = DxfText({"0", "CIRCLE", "10", "5", "20", "5"});
  // A configuration of the test's own: the value it writes goes with it.
  const kv::test::TempDir configDir;
  const std::string config = (configDir / "config").string();
  const char* before = std::getenv("XDG_CONFIG_HOME");
  // The value is copied because the pointer from getenv may no longer hold once setenv has changed
  // the variable. Afterwards the pointer serves just to tell a variable that was unset from one
  // that was empty.
  const std::string saved = before ? before : "";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  auto run = RunGenerator(dxf);
  ASSERT_EQ(run.reports.size(), 1u);
  EXPECT_EQ(run.reports[0].substr(run.reports[0].rfind("\r\n") + 2),
            FrameU("Пожалуйста, пошлите этот файл в службу поддержки."))
      << "no address by default";
  // The key is written between the two runs, so the first sees a configuration without the value
  // and the second finds it. This relies on the value being read anew for a report, not kept from
  // the first run.
  auto key = platform::RegistryKey::Create(platform::HKEY_CURRENT_USER, "Software\\Kavro Technology\\KAVRO 3\\KavroCAD");
  ASSERT_TRUE(key && key->WriteString(kKvrSupportValue, "help@example.org"));
  run = RunGenerator(dxf);
  ASSERT_EQ(run.reports.size(), 1u);
  EXPECT_NE(run.reports[0].find("help@example.org."), std::string::npos);
  if (before)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

// A contour line is cut before it holds more names than the run-time's contour statement
// takes; each line begins with the last point of the one before, and joining lines (themselves
// cut) make one contour of them all. With bulges an item holds a point and a circle.
TEST(KvrGenerator, ALongContourIsSplitIntoStatementsThatRunAndJoined) {
  // Counts names by their commas: K1=P1,P2,P3 has two commas, hence three names.
  auto names = [](const std::string& k) { return static_cast<int>(std::count(k.begin(), k.end(), ',')) + 1; };
  for (const int n : {2500, 50000}) {
    for (const bool bulges : {false, true}) {
      Lines e = {"0", "LWPOLYLINE", "90", std::to_string(n), "70", "0"};
      for (int i = 0; i < n; ++i) {
        e.insert(e.end(), {"10", std::to_string(i), "20", std::to_string(i % 2)});
        // Code 42 is the bulge, the tangent of a quarter of the arc's angle. Any value but zero
        // turns the segment into an arc, which needs a circle beside the point and so fills a line
        // sooner.
        if (bulges) e.insert(e.end(), {"42", "0.5"});
      }
      auto run = RunGenerator(DxfText(e));
      const std::string what = std::to_string(n) + (bulges ? " with bulges" : "");
      // The contour lines name points (and circles); the joining lines name contours.
      std::vector<std::string> pieces, joins;
      // Both kinds begin with K. What follows the equals sign tells them apart: a contour name
      // there means a joining line.
      for (const auto& l : run.lines)
        if (l[0] == 'K') (l.find("=K") != std::string::npos ? joins : pieces).push_back(l);
      ASSERT_GT(pieces.size(), 1u) << what;
      std::vector<std::string> points;
      for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string& k = pieces[i];
        // The limit applies to the items of the piece; the extra one is the point repeated from
        // the line before.
        EXPECT_LE(names(k), TKVRFile::kContourItemsPerLine + 1) << what << ": " << k.substr(0, 40);
        std::vector<std::string> items;
        // Without a further comma find gives npos, which min turns into the length; the last item
        // is then taken and the next start lies past the end, which stops the loop.
        for (size_t at = k.find('=') + 1, end; at < k.size(); at = end + 1) {
          end = std::min(k.find(',', at), k.size());
          items.push_back(k.substr(at, end - at));
        }
        // The repeated point is checked and then dropped, so that the collected list should be
        // exactly P1 to Pn, in order and without doubles.
        if (i > 0) {
          EXPECT_EQ(items.front(), points.back()) << what << ": the next line begins with the last point";
          items.erase(items.begin());
        }
        for (const auto& item : items)
          if (item[0] == 'P') points.push_back(item);
      }
      ASSERT_EQ(points.size(), static_cast<size_t>(n)) << what;
      for (int i = 0; i < n; ++i) ASSERT_EQ(points[static_cast<size_t>(i)], "P" + std::to_string(i + 1)) << what;
      ASSERT_FALSE(joins.empty()) << what;
      // Every contour is joined exactly once, and the last joining line is the one drawn.
      std::vector<std::string> joined, made;
      for (const auto& l : pieces) made.push_back(l.substr(0, l.find('=')));
      for (const auto& j : joins) {
        EXPECT_LE(names(j), TKVRFile::kContourItemsPerLine) << what;
        for (size_t at = j.find('=') + 1, end; at < j.size(); at = end + 1) {
          end = std::min(j.find(',', at), j.size());
          joined.push_back(j.substr(at, end - at));
        }
        made.push_back(j.substr(0, j.find('=')));
      }
      // The last join is used by no other line, so it leaves the list before the comparison. With
      // pieces K1, K2 and K3 joined as K4, made is reduced to K1, K2, K3, which must equal joined.
      // Both lists are sorted because the order of joining doesn't matter, while a contour left
      // out or joined twice still shows.
      made.pop_back();
      std::sort(joined.begin(), joined.end());
      std::sort(made.begin(), made.end());
      EXPECT_EQ(joined, made) << what;
      EXPECT_EQ(run.lines.back(), "OutKont " + joins.back().substr(0, joins.back().find('='))) << what;
      EXPECT_EQ(joins.size() > 1, n == 50000) << what << ": joins of joins only for many lines";
    }
  }
}

// 21 blocks each inserting the next four times: 4^20 lines, refused before anything is
// written, with the limit named. A drawing just under the limit imports.
TEST(KvrGenerator, InsertsThatExpandPastTheLimitAreRefusedWhole) {
  // Builds a chain B0, B1 and so on in which each block but the last inserts the next `copies`
  // times and the last holds one line. The drawing itself has a line and one insert of B0, so it
  // expands to copies^(levels - 1) + 1 lines.
  auto fanout = [](int levels, int copies) {
    Lines blocks;
    for (int b = 0; b < levels; ++b) {
      blocks.insert(blocks.end(), {"0", "BLOCK", "2", "B" + std::to_string(b), "10", "0", "20", "0"});
      if (b + 1 == levels)
        blocks.insert(blocks.end(), {"0", "LINE", "10", "0", "20", "0", "11", "1", "21", "0"});
      else
        for (int c = 0; c < copies; ++c)
          blocks.insert(blocks.end(), {"0", "INSERT", "2", "B" + std::to_string(b + 1), "10", std::to_string(c), "20", "0"});
      blocks.insert(blocks.end(), {"0", "ENDBLK"});
    }
    return DxfText({"0", "LINE", "10", "0", "20", "0", "11", "1", "21", "0",  //
                    "0", "INSERT", "2", "B0", "10", "0", "20", "0"},
                   {}, blocks);
  };
  auto run = RunGenerator(fanout(21, 4));
  // The plain LINE before the insert is missing as well, so the expansion is measured before the
  // first entity is written.
  EXPECT_TRUE(run.lines.empty()) << run.lines.size() << " lines written";
  ASSERT_EQ(run.reports.size(), 1u);
  EXPECT_EQ(run.reports[0], FrameU("Импорт DXF остановлен: вставки блоков дают больше 1000000 элементов."));
  run = RunGenerator(fanout(5, 4));  // 256 lines
  EXPECT_TRUE(run.reports.empty());
  // Five levels of four copies make 4^4 = 256 lines, and the drawing's own line is the 257th.
  EXPECT_EQ(std::count_if(run.lines.begin(), run.lines.end(), [](const std::string& l) { return l.rfind("Cut ", 0) == 0; }),
            257);
}

// Few entities that write much: long texts past the limit on what is written stop the import
// with that limit named, and nothing of it is kept.
TEST(KvrGenerator, OutputPastTheLimitStopsTheImport) {
  // Sized to pass the byte limit while staying far below the element limit: 200 inserts of 100
  // texts are 20000 elements, but at 4000 characters each they come to 80000000 bytes, more than
  // 67108864.
  Lines block = {"0", "BLOCK", "2", "T", "10", "0", "20", "0"};
  const std::string text(4000, 'A');
  for (int i = 0; i < 100; ++i) block.insert(block.end(), {"0", "TEXT", "10", "0", "20", "0", "40", "3", "1", text});
  block.insert(block.end(), {"0", "ENDBLK", "0", "BLOCK", "2", "U", "10", "0", "20", "0"});
  for (int i = 0; i < 200; ++i) block.insert(block.end(), {"0", "INSERT", "2", "T", "10", "0", "20", "0"});
  block.insert(block.end(), {"0", "ENDBLK"});
  auto run = RunGenerator(DxfText({"0", "INSERT", "2", "U", "10", "0", "20", "0"}, {}, block));
  EXPECT_TRUE(run.lines.empty());
  ASSERT_EQ(run.reports.size(), 1u);
  EXPECT_EQ(run.reports[0], FrameU("Импорт DXF остановлен: текст программы и записи длиннее 67108864 байт."));
}

// Takes a point into the plane's coordinates and back. The normals include both directions of Z
// and one that is neither along an axis nor of unit length.
TEST(KvrPlane, PlanesInvertForEveryNormal) {
  for (const TKvrVec3& n : {TKvrVec3{1, 0, 0}, TKvrVec3{0, 0, 1}, TKvrVec3{0, 0, -1}, TKvrVec3{0, 1, 0},
                            TKvrVec3{1, 2, 3}}) {
    const TOCS o = TOCS::Create("Plane-0", 2, n);
    const TKvrVec3 p{1.5, -2, 7};
    const TKvrVec3 l = o.ToLocal(p);
    // Back to world: l · M.
    TKvrVec3 w{};
    // The local point is a row vector: rows 0 to 2 of the matrix are the plane's axes in world
    // coordinates and row 3 is its origin.
    for (int c = 0; c < 3; ++c) w[c] = l[0] * o.Matrix[0][c] + l[1] * o.Matrix[1][c] + l[2] * o.Matrix[2][c] + o.Matrix[3][c];
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(w[c], p[c], 1e-12) << n[0] << n[1] << n[2];
  }
  // A zero normal has no direction to build axes from, so creation throws instead of returning a
  // plane.
  EXPECT_THROW(TOCS::Create("x", 0, {0, 0, 0}), EKVRGeneratorError);
}

// A holds a line and an insert of B, and B inserts A again, so the cycle closes only at the second
// level, through another block.
const Lines kSelfBlocks = {"0", "BLOCK", "2", "A", "10", "0", "20", "0",                             //
                           "0", "LINE", "10", "0", "20", "0", "11", "1", "21", "0",                   //
                           "0", "INSERT", "2", "B", "10", "0", "20", "0", "0", "ENDBLK",              //
                           "0", "BLOCK", "2", "B", "10", "0", "20", "0",                              //
                           "0", "INSERT", "2", "A", "10", "5", "20", "0", "0", "ENDBLK"};

TEST(KvrGenerator, ABlockThatInsertsItselfFailsThatInsertOnly) {
  auto run = RunGenerator(DxfText({"0", "INSERT", "2", "A", "10", "0", "20", "0",  //
                                   "0", "LINE", "10", "9", "20", "9", "11", "8", "21", "8"},
                                  {}, kSelfBlocks));
  ASSERT_EQ(run.reports.size(), 1u);
  EXPECT_NE(run.reports[0].find("\"INSERT\""), std::string::npos);
  // A's line is written before the cycle is met and stays, exactly once: a second copy would mean
  // that the nested A had been expanded too.
  EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), "Cut P1,P2"), 1);
  EXPECT_EQ(run.lines.back(), "Cut P3,P4") << "the entity after the insert imports";
}

// A block point p lands at insert + rotation · scale · (p - base). The line runs from (2,1), which
// is the base, to (6,1), so its offsets are (0,0) and (4,0). Moved, the end is (14,10); scaled by
// 2 it is (18,10); turned by 90 degrees the offset becomes (0,4) and the end (10,14). The start
// stays on the insertion point each time.
TEST(KvrGenerator, ABlockIsPlacedByItsBasePointScaledAndRotated) {
  const Lines blocks = {"0", "BLOCK", "2", "B", "10", "2", "20", "1",  //
                        "0", "LINE", "10", "2", "20", "1", "11", "6", "21", "1", "0", "ENDBLK"};
  struct Case {
    const char* name;
    Lines insert;
    Lines points;
  } cases[] = {
      {"moved", {"0", "INSERT", "2", "B", "10", "10", "20", "10"}, {"P1=X(10),Y(10)", "P2=X(14),Y(10)"}},
      {"scaled", {"0", "INSERT", "2", "B", "10", "10", "20", "10", "41", "2", "42", "2"},
       {"P1=X(10),Y(10)", "P2=X(18),Y(10)"}},
      {"rotated", {"0", "INSERT", "2", "B", "10", "10", "20", "10", "50", "90"}, {"P1=X(10),Y(10)", "P2=X(10),Y(14)"}},
  };
  for (const Case& c : cases) {
    auto run = RunGenerator(DxfText(c.insert, {}, blocks));
    Lines points;
    for (const auto& l : run.lines)
      if (l[0] == 'P') points.push_back(l);
    EXPECT_EQ(points, c.points) << c.name;
  }
}

}  // namespace
}  // namespace kv::cad
