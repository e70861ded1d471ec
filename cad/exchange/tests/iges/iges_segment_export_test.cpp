// The segment export as IGES: the editor's contours on the chosen layers and the graphics
// contours of the segment's page become composite curves of lines and arcs, which OCCT reads.
#include "cad/exchange/iges_segment_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cad/base/geo2d_builder.h"
#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kigi_tables.h"
#include "core/real48.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/store/dog_store.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;

// Exports contours from both sources, the geometry tables and a paged graphics base, and checks
// the IGES file by its counts, by its text and by an outside checker program. The fixture creates
// the tables in a temporary folder and saves the run-time table, which one test fills with the
// store's functions. TearDown puts that table back and clears the current layer, since both are
// global. Layers act as the filter throughout: contours on layers that are not set must leave no
// trace in the counts.
struct IgesSegmentExport : ::testing::Test {
  kv::test::TempDir tmp;
  TKcadRuntime saved;
  void SetUp() override {
    KigiCreateGeometryTables(tmp.path());
    saved = KcadRuntimeTable();
  }
  void TearDown() override {
    KcadRuntimeTable() = saved;
    KigiDestroyGeometryTables();
    Geo2dCurrentLayer = 0;
  }
  // A closed contour on `layer`: a line, a counter-clockwise quarter, a line, a clockwise quarter.
  void GeometryContour(int16_t layer, double dx) {
    // The calls below take no layer argument, so the layer is set before the contour is begun.
    Geo2dCurrentLayer = layer;
    int32_t number = 0;
    Geo2dContourBegin(0, number, dx, 0);
    // The Add calls name no contour either, so the new number is made current before the first of
    // them.
    Geo2dCurrentContour = number;
    Geo2dContourAddLine(0, dx + 10, 0);
    // The arguments are centre, radius and end point; the start is where the previous element
    // ended. A positive radius runs counter-clockwise, and the -5 below runs clockwise.
    Geo2dContourAddArc(0, dx + 10, 5, 5, dx + 15, 5);
    Geo2dContourAddLine(0, dx + 15, 10);
    Geo2dContourAddArc(0, dx + 10, 10, -5, dx + 10, 15);
  }
  std::string Check(const fs::path& file, int& code) {
    const fs::path out = tmp / "check.txt";
    // The report goes through a file, error output is dropped, and the exit code handed on is the
    // checker's.
    test::CommandOutput(std::string(KV_IGESCHECK) + " '" + file.string() + "' >'" + out.string() + "' 2>/dev/null; exit $?",
                        code);
    return kv::test::ReadFileBytes(out);
  }
  // The directory lines' entity types in order.
  static std::string Types(const fs::path& file) {
    std::istringstream in(kv::test::ReadFileBytes(file));
    std::string types;
    // An entity has two directory lines, so every second one is skipped. The counter moves only on
    // D lines, because the tests before it in the condition stop the evaluation on others.
    int k = 0;
    for (std::string l; std::getline(in, l);)
      if (l.size() >= 73 && l[72] == 'D' && k++ % 2 == 0) types += std::to_string(std::stoi(l.substr(0, 8))) + " ";
    return types;
  }
};

TEST_F(IgesSegmentExport, TheGeometrysContoursOnTheChosenLayersBecomeCompositeCurves) {
  GeometryContour(1, 0);
  GeometryContour(2, 100);  // on a layer left out
  TIgesSegmentExport e;
  e.File = (tmp / "part.igs").string();
  // Only layer 1 is set, so the counts below are 2 and 2 instead of 4 and 4.
  e.Layers.set(1);
  e.LineColour = 1, e.ArcColour = 2, e.CompositeColour = 3;
  const TIgesExportResult r = KcadExportSegmentIges(e);
  EXPECT_EQ(r.Result, 0);
  EXPECT_EQ(r.Lines, 2);
  EXPECT_EQ(r.Arcs, 2);
  EXPECT_EQ(r.Composites, 1);
  // The matrix, 124, stands before the clockwise arc that points to it, and the composite, 102,
  // comes after its members.
  EXPECT_EQ(Types(e.File), "110 100 110 124 100 102 ");
  const std::string text = kv::test::ReadFileBytes(e.File);
  // The colours come through the colour table: indexes 1, 2, 3 are IGES 2, 5, 3.
  EXPECT_NE(text.find("     110       0       2       1"), std::string::npos);
  EXPECT_NE(text.find("     100       0       5       1"), std::string::npos);
  EXPECT_NE(text.find("     102       0       3"), std::string::npos);
  // The clockwise quarter from (15, 10) about (10, 10) to (10, 15), mirrored in x.
  EXPECT_NE(text.find("100,0.,-10.,10.,-15.,10.,-10.,15.;"), std::string::npos);
  int code = -1;
  EXPECT_EQ(Check(e.File, code), "100 2\n102 1\n110 2\n124 1\nfails 0\n");
  EXPECT_EQ(code, 0);
}

TEST_F(IgesSegmentExport, TheGraphicsContoursOfTheSegmentsPageWhenTheSettingsAskForThem) {
  const fs::path base = tmp / "part.dog";
  DogCreateNewBase(1, base.string());
  DogReadPage(0);
  Dog.Segment = 0;
  DogSegmEnd();
  // The record's bytes are appended just as they lie in memory, so the structure's layout is the
  // stored layout.
  auto append = [](const auto& record) {
    TDogAddress at;
    DogAppendBytes(reinterpret_cast<const uint8_t*>(&record), sizeof record, at);
  };
  auto element = [](uint8_t code, double x, double y, double cx, double cy, double r) {
    TDogContourElement e{};
    e.Code = code;
    e.Kind = code;
    e.X = Real48Encode(x), e.Y = Real48Encode(y);
    e.A = Real48Encode(cx), e.B = Real48Encode(cy), e.C = Real48Encode(r);
    return e;
  };
  // The two contours differ only in their layer. Layer 4 alone is chosen later, so one composite
  // is expected.
  for (uint8_t layer : {4, 5}) {
    TDogKont k{};
    k.Head.Code = kDogKont;
    k.Head.Length = sizeof k;
    k.Head.Layer = layer;
    k.Head.LineType = 1;
    // The count covers the four elements appended after this head.
    k.Count = 4;
    append(k);
    // An element holds its start point and ends where the next one starts: this line runs from (0,
    // 0) to (20, 0).
    append(element(2, 0, 0, 0, 0, 0));
    append(element(3, 20, 0, 20, 10, -10));  // clockwise, by its radius
    append(element(2, 30, 10, 0, 0, 0));
    // The last element only supplies the end point of the line from (30, 10), so four elements
    // make two lines and one arc.
    append(element(1, 30, 30, 0, 0, 0));
  }
  DogFlushPage();
  TKcadRuntime& rt = KcadRuntimeTable();
  // The export reads the graphics base through the run-time table, so the store's own functions
  // are put into it.
  rt.GetData1 = GetData1;
  rt.SetNextRecord = SetNextRecord;
  rt.GetBuff = GetBuff;
  rt.GetBaseAdr = GetBaseAdr;
  rt.SizeRecord = SizeRecord;
  TIgesSegmentExport e;
  e.File = (tmp / "graphics.igs").string();
  e.Layers.set(4);
  e.SegmentPage = 0;
  // The page and the layer are already set here, so the 0 depends on the setting alone.
  TIgesExportResult r = KcadExportSegmentIges(e);
  EXPECT_EQ(r.Composites, 0) << "without the setting no graphics contour";
  e.GraphicsContours = true;
  r = KcadExportSegmentIges(e);
  EXPECT_EQ(r.Result, 0);
  EXPECT_EQ(r.Lines, 2);
  EXPECT_EQ(r.Arcs, 1);
  EXPECT_EQ(r.Composites, 1);
  const std::string text = kv::test::ReadFileBytes(e.File);
  EXPECT_NE(text.find("110,0.,0.,0.,20.,0.,0.;"), std::string::npos);
  // Centre (20, 10), start (20, 0) and end (30, 10) are written with x negated, and the matrix
  // turns them back.
  EXPECT_NE(text.find("100,0.,-20.,10.,-20.,0.,-30.,10.;"), std::string::npos);
  EXPECT_NE(text.find("110,30.,10.,0.,30.,30.,0.;"), std::string::npos);
  int code = -1;
  EXPECT_EQ(Check(e.File, code), "100 1\n102 1\n110 2\n124 1\nfails 0\n");
  EXPECT_EQ(code, 0);
  // The base is closed while its temporary folder still exists.
  DogCloseBase(1);
}

TEST_F(IgesSegmentExport, AFileThatCannotBeWrittenIs137) {
  GeometryContour(1, 0);
  TIgesSegmentExport e;
  e.File = (tmp / "no such folder" / "part.igs").string();
  // With every layer set the contour is selected, so the error comes from the path, whose folder
  // was not made.
  e.Layers.set();
  EXPECT_EQ(KcadExportSegmentIges(e).Result, 137);
}

}  // namespace
}  // namespace kv::cad
