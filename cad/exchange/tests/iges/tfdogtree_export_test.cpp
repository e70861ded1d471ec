// The project tree's segment export as a user meets it: the save dialog answered with a name,
// the format the name and the dialog's filter give, and the warnings of a failed export.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "cad/base/geo2d_builder.h"
#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kigi_tables.h"
#include "cad/exchange/tfdogtree.h"
#include "platform/codepage.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;

struct TDxfCall {
  std::string File, Template;
  int32_t Decimals = 0, PointsColour = 0;
  uint8_t Points = 0, Contours = 0;
  std::array<uint8_t, 17> Kinds{};
  int Calls = 0;
  int32_t Result = 0;
};
TDxfCall gDxf;

int32_t FakeDxf(const ShortString* file, const ShortString* templ, uint8_t, double, double, double, double,
                int32_t decimals, uint8_t points, int32_t pointsColour, uint8_t, int32_t, uint8_t contours, int32_t,
                const uint8_t* kinds) {
  ++gDxf.Calls;
  gDxf.File = file->Str(), gDxf.Template = templ->Str();
  gDxf.Decimals = decimals, gDxf.Points = points, gDxf.PointsColour = pointsColour, gDxf.Contours = contours;
  for (size_t i = 0; i < 17; ++i) gDxf.Kinds[i] = kinds[i];
  return gDxf.Result;
}

struct DogTreeExport : ::testing::Test {
  test::TempDir tmp;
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
    gDxf = {};
    KigiCreateGeometryTables(tmp.path());
    Geo2dCurrentLayer = 0;
    int32_t number = 0;
    Geo2dContourBegin(0, number, 0, 0);
    Geo2dCurrentContour = number;
    Geo2dContourAddLine(0, 10, 0);
    Geo2dContourAddArc(0, 10, 5, -5, 10, 10);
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
  EXPECT_EQ(gDxf.Calls, 1);
}

TEST_F(DogTreeExport, TheDxfExportTakesTheSettingsChoicesInTheRunTimesOrder) {
  KcadSetUp().dxfExpTol = 3;
  KcadSetUp().F_KigiPoint = false;
  KcadSetUp().C_KigiPoint = 4;
  KcadSetUp().F_Dog = {};
  KcadSetUp().F_Dog[0] = true;   // segments
  KcadSetUp().F_Dog[3] = true;   // contours
  KcadSetUp().F_Dog[16] = true;  // hatchings
  KcadFolders().LibraryDir = "/lib/kcad/";
  EXPECT_EQ(tree.ExportSegmentDXF("a.dxf"), 0);
  EXPECT_EQ(gDxf.Template, "/lib/kcad/stub.dxf");
  EXPECT_EQ(gDxf.Decimals, 3);
  EXPECT_EQ(gDxf.Points, 0);
  EXPECT_EQ(gDxf.PointsColour, 4);
  EXPECT_EQ(gDxf.Contours, 1);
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
