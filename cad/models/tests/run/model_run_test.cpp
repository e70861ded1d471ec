// A library model run over the real run-time in this process (the editor's layers linked in
// whole, as libKCAD.so holds them): its program text translated, its code file written beside
// it, its subroutine run through KCADCallSub with the parameters, its drawing between its
// header and end records in the graphics base, and its call written into the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cad/base/xb_opened_bases.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/inspector/tfinspect.h"
#include "cad/models/model_records.h"
#include "cad/models/tfmodels.h"
#include "cad/models/tfmodels_form.h"
#include "tests/support/golden_image.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tests/runtime_host.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace kv::cad::test {
namespace {

std::string U(const char* utf8) { return platform::FromUtf8(utf8); }

class ModelRun : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::test::UseAsUserHome(tmp_.path());
    savedBox_ = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return platform::IDYES;
    });
    d = StartRunTimeAsEditorHost(std::string(KV_BUILD_DIR) + "/lib/QEL.ERR", tmp_ / "page.dog", KV_DRAWLIB);
    ASSERT_NE(d, nullptr) << "the run-time's KCADCallSub is not in the process";
    DogSegmEnd();
    root = platform::PathTextFromNative(tmp_.path().string());
    lib = root + "/" + U("Конструкторская");
    const std::filesystem::path shaft = platform::NativePath(lib + "/" + U("Вал.s"));
    std::filesystem::create_directories(shaft.parent_path());
    kv::test::WriteFileBytes(shaft, "{$DEFVAR}\r\nLL = 40 ! Length\r\nXX = 0 {$X} ! X\r\n{$ENDDEF}\r\n"
                                    "cut n.1, p[x(XX), y(0)], p[x(XX + LL), y(0)]\r\n");
    w.Aliases = {{U("Конструкторская"), "{Model}\\x", lib}};
    w.AliasIndex = 0;
    w.BlocksDir = root + "/Blocks/";
    KcadBindModelsHost(w);
    w.Host.ViewX = 100;
    w.FillModelTree();
    d->SetLines({"cut n.1, p[x(0), y(5)], p[x(10), y(5)]"});
  }
  void TearDown() override {
    KcadSetInspect(nullptr);
    KcadModelLibrary() = {};
    KcadTabs().clear();
    StopRunTimeAsEditorHost();
    platform::SetMessageBoxResponder(savedBox_);
  }
  // The codes of the records of segment 0, in order.
  static std::vector<int> Codes() {
    std::vector<int> codes;
    GetData1(0);
    int32_t page = 0, offset = 0;
    uint8_t code = 0;
    for (GetBaseAdr(&page, &offset, &code); code != kDogEnd; code = SetNextRecord()) {
      GetBaseAdr(&page, &offset, &code);
      if (code != kDogFiller) codes.push_back(code);
    }
    return codes;
  }
  // The cuts of segment 0 that are not deleted: x1, x2.
  static std::vector<std::pair<double, double>> Cuts() {
    std::vector<std::pair<double, double>> cuts;
    GetData1(0);
    int32_t page = 0, offset = 0;
    uint8_t code = 0;
    for (GetBaseAdr(&page, &offset, &code); code != kDogEnd; code = SetNextRecord()) {
      GetBaseAdr(&page, &offset, &code);
      if (code != kDogCut) continue;
      TDogCut c{};
      getCut(&c, page, offset);
      cuts.emplace_back(Real48Decode(c.X1), Real48Decode(c.X2));
    }
    return cuts;
  }
  // The ids of the model headers of segment 0 that are not deleted.
  static std::vector<uint32_t> HeaderIds() {
    std::vector<uint32_t> ids;
    GetData1(0);
    int32_t page = 0, offset = 0;
    uint8_t code = 0;
    for (GetBaseAdr(&page, &offset, &code); code != kDogEnd; code = SetNextRecord()) {
      GetBaseAdr(&page, &offset, &code);
      if (code != kModelHeaderCode) continue;
      std::vector<uint8_t> r(4096);
      GetBuffByAdr(r.data(), page, offset);
      ids.push_back(r[259] | r[260] << 8 | r[261] << 16 | static_cast<uint32_t>(r[262]) << 24);
    }
    return ids;
  }
  // The inspector of the editor, tied to the library as the editor ties it.
  void UseInspector() {
    KcadSetInspect(&inspect);
    KcadBindModelsLibrary(w);
    inspect.Link.RunModel = [](bool last) {
      if (KcadModelLibrary().RunModel) KcadModelLibrary().RunModel(false, last);
    };
    inspect.Link.ModelRunning = [] { return KcadModelLibrary().Running || KcadModelLibrary().Inserting; };
  }
  // The user types a value into a row of the inspector.
  void Type(int row, const std::string& text) {
    inspect.SelectGridRow(row);
    inspect.Edit1.SetText("");
    for (char c : text) inspect.Edit1.SendKey(0, 0, c);
  }

  kv::test::TempDir tmp_;
  TFKigiDeb* d = nullptr;
  TFInspect inspect;
  TFModels w;
  std::string root, lib;
  std::vector<std::string> boxes;
  platform::MessageBoxResponder savedBox_;
};

TEST_F(ModelRun, RunningAndConfirmingAModelDrawsItBetweenItsRecordsAndWritesItsCall) {
  ASSERT_TRUE(w.SelectModelNode(lib + "\\" + U("Вал.s")));
  const int32_t before = static_cast<int32_t>(Dog.LastModelId);
  w.TB_RunClick();
  std::string errors;
  for (const std::string& e : w.Errors) errors += e + "; ";
  ASSERT_TRUE(w.Errors.empty()) << errors;
  EXPECT_TRUE(std::filesystem::exists(platform::NativePath(lib + "/" + U("ВАЛ.OBJ3"))));
  const std::vector<int> codes = Codes();
  ASSERT_GE(codes.size(), 3u);
  // Header, the model's segment, end.
  const auto header = std::find(codes.begin(), codes.end(), kModelHeaderCode);
  ASSERT_NE(header, codes.end());
  EXPECT_EQ(*(header + 1), kDogCut);
  EXPECT_EQ(codes.back(), kModelEndCode);
  EXPECT_EQ(static_cast<int32_t>(Dog.LastModelId), before + 1);
  // The preview shows the model's own records, fitted: the tree and the preview as a user sees them.
  ASSERT_TRUE(w.HasPreview);
  TFModelsForm form(w, nullptr, 100);
  form.Refresh();
  form.Form.Show();
  EXPECT_TRUE(kv::test::MatchesGolden(form.Form.Picture(), "kcad_model_library_run.png"));
  // A wider window draws the preview again at its size.
  form.SetBounds(320, 400);
  EXPECT_EQ(w.Preview.Width(), 320);
  EXPECT_EQ(form.Preview.Picture.Width(), 320);
  w.TB_OkClick();
  ASSERT_EQ(d->Lines().size(), 2u);
  EXPECT_EQ(d->Lines()[1], "call \"{" + U("Конструкторская") + "}\\" + U("Вал") + "\"(40, 100)");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ModelRun, TheRunModelsParametersAreTheInspectorsRows) {
  TFInspect inspect;
  KcadSetInspect(&inspect);
  ASSERT_TRUE(w.SelectModelNode(lib + "\\" + U("Вал.s")));
  w.TB_RunClick();
  KcadSetInspect(nullptr);
  ASSERT_EQ(inspect.RowCount(), 2);
  EXPECT_EQ(inspect.Rows.Title.Str(), U("Вал"));
  EXPECT_EQ(inspect.Rows.Names[0].Str(), "Length");
  EXPECT_EQ(inspect.Rows.Type[0], itReal);
  EXPECT_EQ(inspect.Rows.Mode[0], imPlain);
  EXPECT_EQ(inspect.ValueText(0), "40");
  EXPECT_EQ(inspect.Rows.Names[1].Str(), "X");
  EXPECT_EQ(inspect.Rows.Mode[1], imX);
}

TEST_F(ModelRun, AValueTypedIntoTheInspectorRunsTheModelAgainWithIt) {
  UseInspector();
  ASSERT_TRUE(w.SelectModelNode(lib + "\\" + U("Вал.s")));
  w.TB_RunClick();
  ASSERT_EQ(Cuts(), (std::vector<std::pair<double, double>>{{100, 140}}));
  // The row is the model's variable LL: what the model reads names it, and it is drawn anew.
  Type(0, "60");
  EXPECT_EQ(inspect.ValueText(0), "60");
  EXPECT_EQ(KcadInspector().ChangedVar, "LL");
  EXPECT_EQ(Cuts(), (std::vector<std::pair<double, double>>{{100, 160}}));
  const std::vector<int> codes = Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), kModelHeaderCode), 1);
  // A shown model (not yet run for insertion) is drawn in the preview only.
  w.TB_OkClick();
  EXPECT_EQ(d->Lines().back(), "call \"{" + U("Конструкторская") + "}\\" + U("Вал") + "\"(60, 100)");
  // Confirmed, the model's rows are gone from the inspector: they would run nothing.
  EXPECT_FALSE(inspect.Loaded);
  EXPECT_FALSE(inspect.ModelMode);
  EXPECT_EQ(inspect.SG_Name.Cells, std::vector<std::string>{""});
  EXPECT_EQ(inspect.LabelType.Caption(), "");
  ASSERT_TRUE(w.SelectModelNode(lib + "\\" + U("Вал.s")));
  const size_t before = Codes().size();
  Type(0, "25");
  EXPECT_EQ(Codes().size(), before);
  EXPECT_TRUE(w.HasPreview);
  EXPECT_EQ(w.Source->Params[0].Number, 25);
  EXPECT_TRUE(boxes.empty());
}

// With the drawing's origin at x 30 the inspector shows the X row from there; the model is drawn
// and called where the base point is, and a point picked places it there.
TEST_F(ModelRun, APointParameterIsShownFromTheOriginAndDrawnAndCalledWhereItLies) {
  UseInspector();
  inspect.Link.BaseX = [] { return 30.0; };
  w.Host.Origin = nullptr;
  w.Host.OriginX = 30;
  ASSERT_TRUE(w.SelectModelNode(lib + "\\" + U("Вал.s")));
  w.TB_RunClick();
  EXPECT_EQ(Cuts(), (std::vector<std::pair<double, double>>{{100, 140}}));
  ASSERT_EQ(inspect.SG_Value.Cells.size(), 2u);
  EXPECT_EQ(inspect.SG_Value.Cells[1], "70");
  // The point picked on the drawing: the model goes there.
  w.TakeInsertionPoint(250, 7);
  EXPECT_EQ(w.Host.InsertX, 250);
  EXPECT_EQ(Cuts(), (std::vector<std::pair<double, double>>{{250, 290}}));
  EXPECT_EQ(inspect.SG_Value.Cells[1], "220");
  // A length typed after it keeps the point.
  Type(0, "60");
  EXPECT_EQ(Cuts(), (std::vector<std::pair<double, double>>{{250, 310}}));
  w.TB_OkClick();
  EXPECT_EQ(d->Lines().back(), "call \"{" + U("Конструкторская") + "}\\" + U("Вал") + "\"(60, 250)");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ModelRun, ReEditingAPlacedModelLeavesOneDrawingItsNewCallAndTheAttributeLines) {
  UseInspector();
  tTabArray page;
  page.Kind = kPageBase;
  KcadTabs() = {page};
  KcadCurrentPage() = 0;
  ASSERT_TRUE(w.SelectModelNode(lib + "\\" + U("Вал.s")));
  w.TB_RunClick();
  w.TB_OkClick();
  const std::string call = "call \"{" + U("Конструкторская") + "}\\" + U("Вал") + "\"";
  const std::vector<std::string> header = {"layer n.1", "setLine 1", "grCol 15", "font \"KAVRO.FNT\"", "fontSize real 5"};
  std::vector<std::string> expected = {"cut n.1, p[x(0), y(5)], p[x(10), y(5)]", call + "(40, 100)"};
  expected.insert(expected.end(), header.begin(), header.end());
  ASSERT_EQ(d->Lines(), expected);
  const int32_t id = static_cast<int32_t>(Dog.LastModelId);
  // Re-edited from its call line (as KCADMODEL hands it over), its length changed, confirmed.
  ASSERT_EQ(w.CallEditModel(1), 1);
  EXPECT_TRUE(w.Inserting);
  EXPECT_EQ(Cuts(), (std::vector<std::pair<double, double>>{{100, 140}}));  // drawn once, anew
  Type(0, "70");
  w.TB_OkClick();
  EXPECT_EQ(Cuts(), (std::vector<std::pair<double, double>>{{100, 170}}));
  const std::vector<int> codes = Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), kModelHeaderCode), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), kModelEndCode), 1);
  EXPECT_EQ(HeaderIds(), std::vector<uint32_t>{static_cast<uint32_t>(id)});  // the instance kept its id
  expected[1] = call + "(70, 100)";
  EXPECT_EQ(d->Lines(), expected);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ModelRun, AValueTheModelSetsInTheInspectorIsDrawnOnConfirmation) {
  UseInspector();
  kv::test::WriteFileBytes(platform::NativePath(lib + "/" + U("Ось.s")),
                           "{$DEFVAR}\r\nLL = 40 ! Length\r\nXX = 0 {$X} ! X\r\n{$ENDDEF}\r\n"
                           "KCADVAR \"LL\", 70\r\ncut n.1, p[x(XX), y(0)], p[x(XX + LL), y(0)]\r\n");
  w.FillModelTree();
  ASSERT_TRUE(w.SelectModelNode(lib + "\\" + U("Ось.s")));
  w.TB_RunClick();
  // The program's change shows in the row; this pass drew with what it was run with.
  EXPECT_EQ(inspect.ValueText(0), "70");
  EXPECT_EQ(Cuts(), (std::vector<std::pair<double, double>>{{100, 140}}));
  w.TB_OkClick();
  EXPECT_EQ(Cuts(), (std::vector<std::pair<double, double>>{{100, 170}}));
  EXPECT_EQ(d->Lines().back(), "call \"{" + U("Конструкторская") + "}\\" + U("Ось") + "\"(70, 100)");
}

TEST_F(ModelRun, APointParameterDraggedOnTheDrawingRunsTheModelAtTheNewPoint) {
  UseInspector();
  inspect.Link.PickAperture = [] { return 5.0; };
  kv::test::WriteFileBytes(platform::NativePath(lib + "/" + U("Точка.s")),
                           "{$DEFVAR}\r\nXX = 0 {$X}\r\nYY = 0 {$Y}\r\n{$ENDDEF}\r\n"
                           "cut n.1, p[x(XX), y(YY)], p[x(XX + 10), y(YY)]\r\n");
  w.FillModelTree();
  ASSERT_TRUE(w.SelectModelNode(lib + "\\" + U("Точка.s")));
  w.TB_RunClick();
  ASSERT_EQ(Cuts(), (std::vector<std::pair<double, double>>{{100, 110}}));
  // Pressed on the point (as the drawing panel hands it over), moved, released.
  double px = 0, py = 0;
  ASSERT_TRUE(inspect.FindNearestPointParameter(101, 1, px, py));
  EXPECT_EQ(px, 100);
  inspect.PickActiveArea(true, 130, 20);
  EXPECT_EQ(KcadInspector().ChangedVar, "XX+YY");
  EXPECT_EQ(Cuts(), (std::vector<std::pair<double, double>>{{130, 140}}));
  double x = 130, y = 20;
  inspect.EndPointDrag(x, y);
  EXPECT_EQ(KcadInspector().ChangedVar, "MOUSEUP");
  w.TB_OkClick();
  EXPECT_EQ(Cuts(), (std::vector<std::pair<double, double>>{{130, 140}}));
  EXPECT_EQ(d->Lines().back(), "call \"{" + U("Конструкторская") + "}\\" + U("Точка") + "\"(130, 20)");
}

TEST_F(ModelRun, ASetModelOfALibraryNoLongerThereIsErasedFromTheBaseOnYes) {
  ASSERT_TRUE(w.SelectModelNode(lib + "\\" + U("Вал.s")));
  w.TB_RunClick();
  w.TB_OkClick();
  ASSERT_EQ(Cuts().size(), 1u);
  const std::vector<std::string> program = d->Lines();
  // The library's alias is taken out of the settings; a program hands the placed model over.
  w.Aliases = {{U("Оформление по ЕСКД"), "{Model}\\y", root}};
  const std::string stored = platform::AnsiToOem(":" + U("Конструкторская") + "\\" + U("Вал.s"));
  EXPECT_EQ(w.RunExternalModels({{98, "MODEL", 0}, {98, stored, 0}}), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], U("Библиотека \"КОНСТРУКТОРСКАЯ\" не найдена. Разрушить данную модель?"));
  const std::vector<int> codes = Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), kModelHeaderCode), 0);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), kModelEndCode), 0);
  EXPECT_TRUE(Cuts().empty());
  EXPECT_EQ(d->Lines(), program);  // the program is the user's to change
}

}  // namespace
}  // namespace kv::cad::test
