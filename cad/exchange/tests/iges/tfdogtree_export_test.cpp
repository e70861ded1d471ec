// The project tree's segment export as a user meets it: the save dialog answered with a name,
// the format the name and the dialog's filter give, and the warnings of a failed export.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <tuple>
#include <filesystem>
#include <string>

#include "cad/base/geo2d_builder.h"
#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kigi_tables.h"
#include "cad/exchange/tfdogtree.h"
#include "core/real48.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/codepage.h"
#include "platform/export.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;

// Drives the segment export of TFDogTree with its surroundings replaced: the dialog returns a
// prepared name, message boxes are collected, and the DXF writer is a fake that notes its
// arguments in gDxf. The fixture swaps these in through process-wide tables and responders, so
// SetUp saves the old values and TearDown puts them back. The tests set the answer and settings
// first, then call the export and compare what was proposed, written or warned about. The last
// test puts the real DXF writer in place of the fake and has Python read its file.
struct TDxfCall {
  std::string File, Template;
  int32_t Decimals = 0, PointsColour = 0;
  uint8_t Points = 0, Contours = 0;
  std::array<uint8_t, 17> Kinds{};
  int Calls = 0;
  int32_t Result = 0;
};
TDxfCall gDxf;

// The unnamed arguments are ignored. Exactly 17 bytes are read from kinds, so the caller must pass
// at least that many. The return value is whatever the test put into gDxf.Result beforehand.
int32_t FakeDxf(const ShortString* file, const ShortString* templ, uint8_t, double, double, double, double,
                int32_t decimals, uint8_t points, int32_t pointsColour, uint8_t, int32_t, uint8_t contours, int32_t,
                const uint8_t* kinds) {
  ++gDxf.Calls;
  gDxf.File = file->Str(), gDxf.Template = templ->Str();
  gDxf.Decimals = decimals, gDxf.Points = points, gDxf.PointsColour = pointsColour, gDxf.Contours = contours;
  for (size_t i = 0; i < 17; ++i) gDxf.Kinds[i] = kinds[i];
  return gDxf.Result;
}

// Its lambdas capture this, so the responders must be put back before the fixture is destroyed.
struct DogTreeExport : ::testing::Test {
  kv::test::TempDir tmp;
  TFDogTree tree;
  std::string answer;
  std::string proposed;
  int filterShown = 0;
  std::vector<std::string> warnings;
  std::vector<std::string> written;
  platform::TFileDialogResponder savedDialog;
  platform::MessageBoxResponder savedBox;
  TKcadRuntime savedRuntime;
  TKcadFolders savedFolders;
  void SetUp() override {
    savedDialog = platform::SetFileDialogResponder([this](const platform::TFileDialogRequest& r) -> std::optional<std::string> {
      proposed = r.FileName, filterShown = r.FilterIndex;
      // An empty answer plays the user pressing Cancel.
      if (answer.empty()) return std::nullopt;
      return answer;
    });
    savedBox = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      warnings.push_back(r.text);
      return platform::IDOK;
    });
    savedRuntime = KcadRuntimeTable();
    savedFolders = KcadFolders();
    KcadRuntimeTable().doExportDXF = FakeDxf;
    // gDxf outlives a single test, so the call count and result start from zero here.
    gDxf = {};
    KigiCreateGeometryTables(tmp.path());
    Geo2dCurrentLayer = 0;
    int32_t number = 0;
    // The new contour's number comes back through the reference and is made current before the
    // line and the arc are added.
    Geo2dContourBegin(0, number, 0, 0);
    Geo2dCurrentContour = number;
    Geo2dContourAddLine(0, 10, 0);
    Geo2dContourAddArc(0, 10, 5, -5, 10, 10);
    // The colon and the slash cannot stay in a file name, so the proposed name must differ from
    // this text.
    tree.Tree.AddItem(platform::FromUtf8("Деталь: 1/2"));
    tree.Selected = tree.Tree.First();
    tree.ExportWmf = [this](const std::string& f) {
      written.push_back(f);
      return 0;
    };
    KcadSetUp() = tSetUpRec();
  }
  void TearDown() override {
    platform::SetFileDialogResponder(savedDialog);
    platform::SetMessageBoxResponder(savedBox);
    KcadRuntimeTable() = savedRuntime;
    KcadFolders() = savedFolders;
    KigiDestroyGeometryTables();
    KcadSetUp() = tSetUpRec();
  }
};

// One dialog index, 4, serves three names: .igs writes a file itself, .wmf goes to the ExportWmf
// callback, and a bare name falls to DXF and gains .dxf.
TEST_F(DogTreeExport, TheChosenNamesExtensionDecidesUnderTheDialogsOwnFilterIndex) {
  answer = (tmp / "part.igs").string();
  EXPECT_EQ(tree.ExportSegment(), 0);
  EXPECT_EQ(proposed, platform::FromUtf8("Деталь_ 1_2"));
  EXPECT_EQ(filterShown, 4);
  EXPECT_TRUE(fs::exists(tmp / "part.igs"));
  EXPECT_EQ(gDxf.Calls, 0);
  answer = (tmp / "part.wmf").string();
  EXPECT_EQ(tree.ExportSegment(), 0);
  EXPECT_EQ(written, std::vector<std::string>{answer});
  answer = (tmp / "part").string();
  EXPECT_EQ(tree.ExportSegment(), 0);
  EXPECT_EQ(gDxf.Calls, 1);
  EXPECT_EQ(gDxf.File, (tmp / "part.dxf").string());
  EXPECT_TRUE(warnings.empty());
  answer.clear();  // cancelled
  EXPECT_EQ(tree.ExportSegment(), -1);
  // The count runs over the whole test, so an unchanged 1 shows that the cancelled export never
  // reached the writer.
  EXPECT_EQ(gDxf.Calls, 1);
}

TEST_F(DogTreeExport, TheDxfExportTakesTheSettingsChoicesInTheRunTimesOrder) {
  KcadSetUp().dxfExpTol = 3;
  KcadSetUp().F_KigiPoint = false;
  KcadSetUp().C_KigiPoint = 4;
  // Cleared first, so that no default leaves another kind switched on.
  KcadSetUp().F_Dog = {};
  KcadSetUp().F_Dog[0] = true;   // segments
  KcadSetUp().F_Dog[3] = true;   // contours
  KcadSetUp().F_Dog[16] = true;  // hatchings
  // The trailing slash belongs to the setting: the template path expected below is this text
  // followed directly by stub.dxf.
  KcadFolders().LibraryDir = "/lib/kcad/";
  EXPECT_EQ(tree.ExportSegmentDXF("a.dxf"), 0);
  EXPECT_EQ(gDxf.Template, "/lib/kcad/stub.dxf");
  EXPECT_EQ(gDxf.Decimals, 3);
  EXPECT_EQ(gDxf.Points, 0);
  EXPECT_EQ(gDxf.PointsColour, 4);
  EXPECT_EQ(gDxf.Contours, 1);
  // The flags set at 0, 3 and 16 arrive at 0, 10 and 16, so the settings' order is not the
  // writer's order.
  const std::array<uint8_t, 17> kinds = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(gDxf.Kinds, kinds);
}

TEST_F(DogTreeExport, AFailedExportIsAWarning) {
  KcadFolders().LibraryDir = "/lib/kcad/";
  struct Case {
    int32_t result;
    const char* text;
  } cases[] = {{137, "Ошибка создания файла экспорта!"},
               {138, "Ошибка открытия шаблона /lib/kcad/stub.dxf"},
               {5, "Неопределённая ошибка экспорта!"}};
  answer = (tmp / "part.dxf").string();
  for (const Case& c : cases) {
    gDxf.Result = c.result;
    // Emptied for each case, so the comparison also proves that one failure gives one message.
    warnings.clear();
    EXPECT_EQ(tree.ExportSegment(), c.result);
    EXPECT_EQ(warnings, std::vector<std::string>{platform::FromUtf8(c.text)});
  }
  // An IGES file that cannot be made is 137 too.
  answer = (tmp / "no folder" / "part.igs").string();
  warnings.clear();
  EXPECT_EQ(tree.ExportSegment(), 137);
  EXPECT_EQ(warnings, std::vector<std::string>{platform::FromUtf8("Ошибка создания файла экспорта!")});
}

}  // namespace
}  // namespace kv::cad

// Declared outside kv::cad so that ::doExportDXF names the global function; its signature must
// match FakeDxf's for the runtime table to take either.
KV_EXPORT int32_t doExportDXF(const kv::ShortString* file, const kv::ShortString* templ, uint8_t useWindow, double x1,
                              double y1, double x2, double y2, int32_t decimals, uint8_t points, int32_t pointsLayer,
                              uint8_t circles, int32_t circlesLayer, uint8_t contours, int32_t contoursLayer,
                              const uint8_t* kinds);

namespace kv::cad {
namespace {

// The segment exported through the graphics base's own DXF writer reads in ezdxf without an
// audit error, with its line and its contour.
TEST_F(DogTreeExport, TheDxfOfTheRunTimeReadsInEzdxf) {
  DogCreateNewBase(1, (tmp / "plan.dog").string());
  DogReadPage(0);
  Dog.Segment = 0;
  DogSegmEnd();
  // Writes the record's raw bytes, with the size taken from its type; the address handed back is
  // not needed.
  auto append = [](const auto& record) {
    TDogAddress at;
    DogAppendBytes(reinterpret_cast<const uint8_t*>(&record), sizeof record, at);
  };
  TDogCut cut{};
  cut.Head = {kDogCut, 0, 0, 1, 7, 0, 0, 1};
  cut.X1 = Real48Encode(0), cut.Y1 = Real48Encode(0), cut.X2 = Real48Encode(40), cut.Y2 = Real48Encode(0);
  append(cut);
  TDogKont k{};
  k.Head.Code = kDogKont;
  k.Head.Length = sizeof k;
  k.Head.Layer = 1;
  k.Head.LineType = 1;
  // Must equal the number of element records appended after this header, three here; Head.Length
  // covers the header record alone.
  k.Count = 3;
  append(k);
  for (auto [code, x, y] : {std::tuple{2, 0.0, 10.0}, {2, 20.0, 10.0}, {1, 20.0, 30.0}}) {
    TDogContourElement e{};
    e.Code = static_cast<uint8_t>(code);
    e.Kind = static_cast<int16_t>(code);
    e.X = Real48Encode(x), e.Y = Real48Encode(y);
    append(e);
  }
  DogFlushPage();
  KcadRuntimeTable().doExportDXF = ::doExportDXF;
  KcadFolders().LibraryDir = std::string(KV_LIB_DIR) + "/";
  KcadSetUp().F_Dog.fill(true);
  answer = (tmp / "plan.dxf").string();
  ASSERT_EQ(tree.ExportSegment(), 0) << (warnings.empty() ? "" : platform::ToUtf8(warnings[0]));
  DogCloseBase(1);
  const fs::path script = tmp / "read.py", out = tmp / "read.txt";
  // The types are sorted, so the expected LINE before POLYLINE does not depend on their order in
  // the file.
  kv::test::WriteFileBytes(script,
                       "import sys, ezdxf\n"
                       "doc = ezdxf.readfile(sys.argv[1])\n"
                       "print('errors', len(doc.audit().errors))\n"
                       "print(' '.join(sorted(e.dxftype() for e in doc.modelspace())))\n");
  // Error output goes to the same file, so a Python traceback appears in the failure message.
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + script.string() + "' '" + answer + "' > '" + out.string() + "' 2>&1").c_str()), 0)
      << kv::test::ReadFileBytes(out);
  EXPECT_EQ(kv::test::ReadFileBytes(out), "errors 0\nLINE POLYLINE\n");
}

}  // namespace
}  // namespace kv::cad
