// The editor's DXF import over the real run-time: the debugger runs the generated program
// through KCADCallSub in this process (the editor's layers linked in whole, as libKCAD.so
// holds them), the run-time defines the contours in the editor's tables, and the import draws
// them as contour records; in model mode the run-time itself draws the program's statements.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "cad/editor/kcad_runtime.h"
#include "cad/editor/tdogpanel.h"
#include "graphics/kgr_view.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kigi_tables.h"
#include "cad/editor/tests/editor_run_fixture.h"
#include "cad/exchange/tfdogtree.h"
#include "cad/exchange/tfdogtree_form.h"
#include "cad/exchange/tfrmdxf_imp.h"
#include "cad/views/tfviewpanel.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tests/runtime_host.h"
#include "core/real48.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/codepage.h"
#include "platform/file_dialog.h"
#include "platform/library.h"
#include "platform/message_box.h"
#include "runtime/api/api.h"
#include "runtime/events/action_manager.h"
#include "runtime/translator/lexer.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "tests/support/golden_image.h"
#include "tests/support/outside_program.h"
#include "tests/support/temp_dir.h"

namespace kv::cad::test {
namespace {

std::string U(const char* utf8) { return platform::FromUtf8(utf8); }

std::string Dxf(const std::vector<std::string>& entities) {
  std::string s = "0\nSECTION\n2\nENTITIES\n";
  for (const auto& e : entities) s += e + "\n";
  return s + "0\nENDSEC\n0\nEOF\n";
}

// A line and a closed square polyline.
const std::vector<std::string> kSquareAndLine = {
    "0", "LINE", "8", "0", "10", "0", "20", "0", "11", "50", "21", "0",
    "0", "LWPOLYLINE", "8", "0", "90", "4", "70", "1", "10", "0", "20", "0", "10", "10", "20", "0", "10", "10", "20", "10",
    "10", "0", "20", "10"};

class DxfImportRun : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::test::UseAsUserHome(tmp_.path());
    savedBox_ = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return platform::IDOK;
    });
    savedDialog_ = platform::SetFileDialogResponder(
        [this](const platform::TFileDialogRequest&) -> std::optional<std::string> { return answer; });
    d = StartRunTimeAsEditorHost(std::string(KV_BUILD_DIR) + "/lib/QEL.ERR", tmp_ / "page.dog", KV_DRAWLIB);
    ASSERT_NE(d, nullptr) << "the run-time's KCADCallSub is not in the process";
    ASSERT_TRUE(Dog.Base[1].Open);
    DogSegmEnd();
  }
  void TearDown() override {
    StopRunTimeAsEditorHost();
    platform::SetMessageBoxResponder(savedBox_);
    platform::SetFileDialogResponder(savedDialog_);
    KcadDxfImportForm() = TFrmDXF_Imp();
  }
  // The codes of the records of segment 0, in order.
  static std::vector<int> Codes() {
    std::vector<int> codes;
    GetData1(0);
    int32_t page = 0, offset = 0;
    uint8_t code = 0;
    for (GetBaseAdr(&page, &offset, &code); code != kDogEnd; code = SetNextRecord()) codes.push_back(code);
    return codes;
  }
  std::string Errors() const {
    std::string all;
    for (const std::string& e : d->ErrorList) all += e + "; ";
    return all;
  }

  kv::test::TempDir tmp_;
  TFKigiDeb* d = nullptr;
  std::vector<std::string> boxes;
  std::string answer;
  platform::MessageBoxResponder savedBox_;
  platform::TFileDialogResponder savedDialog_;
};

// The head of K11 that the editor's table receives names records of the run-time's own
// contour store; the definition copies them into the editor's list, which the import reads.
TEST_F(DxfImportRun, TheRunTimeDefinesTheContourAndTheImportDrawsIt) {
  const auto file = tmp_ / "plan.dxf";
  kv::test::WriteFileBytes(file, Dxf(kSquareAndLine));
  answer = file.string();
  ASSERT_TRUE(KcadImportDxf());
  EXPECT_TRUE(d->ErrorList.empty()) << Errors();
  EXPECT_EQ(boxes, std::vector<std::string>{U("Импорт завершен.")});
  // The run-time's K11 is the square: its contour record and five element records follow the
  // line the generator wrote at once.
  const std::vector<int> codes = Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), kDogCut), 1);
  const auto k = std::find(codes.begin(), codes.end(), kDogKont);
  ASSERT_NE(k, codes.end()) << "no contour record";
  EXPECT_EQ(std::vector<int>(k + 1, codes.end()), (std::vector<int>{2, 2, 2, 2, 1}));
}

// A centre line on a red layer, its colour the layer's, keeps its red (12) and dash-dot style in the page.
TEST_F(DxfImportRun, ARedCentreLineStaysRed) {
  const auto file = tmp_ / "axis.dxf";
  kv::test::WriteFileBytes(file, "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nAXES\n70\n0\n62\n1\n6\n"
                                 "CONTINUOUS\n0\nENDTAB\n0\nENDSEC\n" +
                                     Dxf({"0", "LINE", "8", "AXES", "6", "CENTER", "10", "0", "20", "0", "11", "80",
                                          "21", "0"}));
  answer = file.string();
  ASSERT_TRUE(KcadImportDxf());
  EXPECT_TRUE(d->ErrorList.empty()) << Errors();
  GetData1(0);
  int32_t page = 0, offset = 0;
  uint8_t code = 0;
  int cuts = 0;
  for (GetBaseAdr(&page, &offset, &code); code != kDogEnd; code = SetNextRecord()) {
    if (code != kDogCut) continue;
    ++cuts;
    uint8_t record[4096] = {};
    GetBuff(record);
    const auto* head = reinterpret_cast<const TDogCut*>(record);
    EXPECT_EQ(head->Head.Color, 12) << "the line's colour";
    EXPECT_EQ(head->Head.LineType, 4) << "the line's style";
  }
  EXPECT_EQ(cuts, 1);
}

TEST_F(DxfImportRun, AProgramTheRunTimeRefusesDrawsNoContour) {
  const auto file = tmp_ / "plan.dxf";
  kv::test::WriteFileBytes(file, Dxf(kSquareAndLine));
  // A line already in the program that the run-time cannot translate.
  d->SetLines({"P11=X(0"});
  TFrmDXF_Imp& form = KcadDxfImportForm();
  form.SetFileName(file.string());
  TExtraOpenDialog options;
  ASSERT_TRUE(form.ImportBtnClick(options));
  EXPECT_FALSE(d->ErrorList.empty());
  const std::vector<int> codes = Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), kDogKont), 0);
  EXPECT_EQ(boxes, (std::vector<std::string>{U("Возникли ошибки при трансляции модели!"), U("Импорт завершен.")}));
}

TEST_F(DxfImportRun, InModelModeTheRunTimeDrawsTheProgramsStatements) {
  const auto file = tmp_ / "plan.dxf";
  kv::test::WriteFileBytes(file, Dxf(kSquareAndLine));
  TFrmDXF_Imp& form = KcadDxfImportForm();
  form.ModelMode = true;
  form.SetFileName(file.string());
  TExtraOpenDialog options;
  ASSERT_TRUE(form.ImportBtnClick(options));
  EXPECT_TRUE(d->ErrorList.empty()) << Errors();
  std::string program;
  for (const std::string& l : d->Lines()) program += l + "\n";
  EXPECT_NE(program.find("Cut"), std::string::npos) << program;
  // The line's segment was drawn by the program's run, not by the import.
  const std::vector<int> codes = Codes();
  EXPECT_GE(std::count(codes.begin(), codes.end(), kDogCut), 1) << program;
}

// A polyline of 300 vertices: its contour is written as several statements the run-time runs
// and joins, and the contour it defines passes every vertex in order.
TEST_F(DxfImportRun, APolylineOfManyVerticesIsOneContourThroughEveryVertex) {
  constexpr int kVertices = 300;
  std::vector<std::string> e = {"0", "LWPOLYLINE", "8", "0", "90", std::to_string(kVertices), "70", "0"};
  for (int i = 0; i < kVertices; ++i) e.insert(e.end(), {"10", std::to_string(i), "20", std::to_string(i % 2 * 5)});
  const auto file = tmp_ / "long.dxf";
  kv::test::WriteFileBytes(file, Dxf(e));
  answer = file.string();
  ASSERT_TRUE(KcadImportDxf());
  ASSERT_TRUE(d->ErrorList.empty()) << Errors();
  int statements = 0;
  for (const std::string& l : d->Lines()) statements += l.rfind('K', 0) == 0;
  EXPECT_GT(statements, 2) << "the contour came as one statement";
  // The contour record and its elements: a node at each vertex, in the polyline's order.
  GetData1(0);
  int32_t page = 0, offset = 0;
  uint8_t code = 0;
  std::vector<std::pair<double, double>> nodes;
  int kont = 0;
  for (GetBaseAdr(&page, &offset, &code); code != kDogEnd; code = SetNextRecord()) {
    if (code == kDogKont) ++kont;
    if (kont != 1 || code == kDogKont) continue;
    TDogContourElement el{};
    GetBuff(&el);
    const auto point = std::make_pair(Real48Decode(el.X), Real48Decode(el.Y));
    if (nodes.empty() || nodes.back() != point) nodes.push_back(point);
  }
  EXPECT_EQ(kont, 1);
  ASSERT_EQ(nodes.size(), static_cast<size_t>(kVertices));
  for (int i = 0; i < kVertices; ++i) {
    EXPECT_DOUBLE_EQ(nodes[static_cast<size_t>(i)].first, i);
    EXPECT_DOUBLE_EQ(nodes[static_cast<size_t>(i)].second, i % 2 * 5);
  }
}


// The editor started in this process with the run-time it starts for its page, the page's
// base open.
struct EditorWithRunTime : KcadEditorRun {
  void Start() {
    KcadInitEditor(nullptr, true, false);
    ASSERT_NE(KcadViewPanel(), nullptr);
    started = StartRunTimeForEditor(tmp / "page.dog", KV_DRAWLIB);
    ASSERT_TRUE(started);
    ASSERT_TRUE(KcadBindRuntime().OutSegmToKCAD);
  }
  void TearDown() override {
    StopRunTimeForEditor(started);
    KcadEditorRun::TearDown();
  }
  bool started = false;
};

// The project tree exports its segment as WMF through the view panel's metafile export, which
// wmf2svg reads.
TEST_F(EditorWithRunTime, TheTreesWmfExportIsTheViewPanelsMetafile) {
  Start();
  ASSERT_TRUE(KcadDogTree().ExportWmf) << "the editor's tree has no WMF export";
  // A rectangle of four lines on the page.
  const double lines[4][4] = {{0, 0, 100, 0}, {100, 0, 100, 50}, {100, 50, 0, 50}, {0, 50, 0, 0}};
  for (const auto& l : lines) {
    TDogCut c{};
    c.Head = {kDogCut, 0, 0, 1, 7, 0, 0, 1};
    c.X1 = Real48Encode(l[0]), c.Y1 = Real48Encode(l[1]), c.X2 = Real48Encode(l[2]), c.Y2 = Real48Encode(l[3]);
    TDogAddress at;
    DogAppendBytes(reinterpret_cast<const uint8_t*>(&c), sizeof c, at);
  }
  TFDogTree& tree = KcadDogTree();
  if (!tree.Tree.First()) tree.Tree.AddItem("PLAN");
  tree.Selected = tree.Tree.First();
  const std::string file = (tmp / "plan.wmf").string();
  const auto saved = platform::SetFileDialogResponder(
      [&](const platform::TFileDialogRequest&) -> std::optional<std::string> { return file; });
  const int result = tree.ExportSegment();
  platform::SetFileDialogResponder(saved);
  EXPECT_EQ(result, 0);
  ASSERT_TRUE(std::filesystem::exists(file));
  ASSERT_EQ(kv::test::RunOutsideProgram(kv::test::kWmf2Svg, {"-o", (tmp / "plan.svg").string(), file}), 0);
  // The four lines of the page, whatever else the metafile holds.
  const std::string svg = kv::test::ReadFileBytes(tmp / "plan.svg");
  const std::regex line("<(line|polyline|path)");
  EXPECT_GE(std::distance(std::sregex_iterator(svg.begin(), svg.end(), line), std::sregex_iterator()), 4) << svg;
}

// A drawing imported in model mode: the run-time draws the program's statements on the
// editor's view.
TEST_F(EditorWithRunTime, TheImportedDrawingIsItsPicture) {
  Start();
  const auto file = tmp / "plan.dxf";
  kv::test::WriteFileBytes(file, Dxf({"0", "LINE", "8", "0", "10", "0", "20", "0", "11", "100", "21", "50",
                                      "0", "CIRCLE", "8", "0", "10", "50", "20", "25", "40", "20",
                                      "0", "LWPOLYLINE", "8", "0", "90", "4", "70", "1", "10", "0", "20", "0", "10",
                                      "100", "20", "0", "10", "100", "20", "50", "10", "0", "20", "50"}));
  std::vector<std::string> boxes;
  const auto savedBox = platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return platform::IDOK;
  });
  TFrmDXF_Imp& form = KcadDxfImportForm();
  form.ModelMode = true;
  form.ShowAll = [] { KcadViewPanel()->ShowAllBtnClick(); };
  form.SetFileName(file.string());
  const bool imported = form.ImportBtnClick(TExtraOpenDialog{});
  platform::SetMessageBoxResponder(savedBox);
  KcadDxfImportForm() = TFrmDXF_Imp();
  ASSERT_TRUE(imported);
  ASSERT_NE(KigiDeb(), nullptr);
  EXPECT_TRUE(KigiDeb()->ErrorList.empty()) << KigiDeb()->ErrorList.front();
  EXPECT_EQ(boxes, std::vector<std::string>{U("Импорт завершен.")});
  TKcadEditor* e = KcadEditor();
  ASSERT_TRUE(e && e->Dog && e->View);
  e->Dog->RedrawBase(true);
  EXPECT_TRUE(kv::test::MatchesGolden(e->View->BackBuffer().Bitmap(), "kcad_dxf_import_drawing.png"));
}

}  // namespace
}  // namespace kv::cad::test
