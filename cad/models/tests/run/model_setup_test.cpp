// A library model placed and re-edited on a project page of the editor started in this process
// with its run-time: the view panel's line style, colour, font, size and layer are the model's
// setup, kept in the project segment's model record through the inspector and made the
// drawing's again when the placed model is edited.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/base/xb_opened_bases.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/editor/tdogpanel.h"
#include "cad/editor/tests/editor_run_fixture.h"
#include "cad/inspector/tfinspect.h"
#include "cad/models/model_records.h"
#include "cad/models/tfmodels.h"
#include "cad/views/kcad_documents.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tflayer_form.h"
#include "cad/views/tests/runtime_host.h"
#include "cad/views/tfviewpanel.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/store/dog_store.h"
#include "graphicsdb/xml/xb_segment_data.h"
#include "core/real48.h"
#include "platform/codepage.h"
#include "platform/library.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "runtime/api/api.h"
#include "runtime/events/action_manager.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"

namespace kv::cad::test {
namespace {


class ModelSetupInEditor : public KcadEditorRun {
 protected:
  void SetUp() override {
    KcadEditorRun::SetUp();
    savedBox_ = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return platform::IDYES;
    });
    KcadInitEditor(nullptr, true, false);
    p = KcadViewPanel();
    ASSERT_NE(p, nullptr);
    started_ = StartRunTimeForEditor(tmp / "page.dog", KV_DRAWLIB);
    ASSERT_TRUE(started_);
    if (KigiRunTime().kcadToolsOnGPS) KigiRunTime().kcadToolsOnGPS();

    // A project page of its own, its segment the one the editor edits.
    ASSERT_GE(NewProjectPage(*p), 0);
    segment = XbCurrentSegment();
    ASSERT_NE(segment, nullptr);
    d = KigiDeb();
    ASSERT_NE(d, nullptr);
    inspect = KcadInspect();
    ASSERT_NE(inspect, nullptr);
    w = KcadModels();
    ASSERT_NE(w, nullptr);
    lib = platform::PathTextFromNative((tmp / "lib").string());
    std::filesystem::create_directories(tmp / "lib");
    kv::test::WriteFileBytes(tmp / "lib" / "shaft.s", "{$DEFVAR}\r\nLL = 40 ! Length\r\nXX = 0 {$X} ! X\r\n{$ENDDEF}\r\n"
                                                      "cut n.1, p[x(XX), y(0)], p[x(XX + LL), y(0)]\r\n");
    w->Aliases = {{"Parts", "{Model}\\Parts", lib}};
    w->AliasIndex = 0;
    w->FillModelTree();
    // Every run of the model counted.
    w->Host.CallSub = [real = w->Host.CallSub, this](const std::string& file, const std::vector<TModelsHost::TArg>& a) {
      ++runs;
      return real(file, a);
    };
    d->SetLines({"cut n.1, p[x(0), y(5)], p[x(10), y(5)]"});
  }
  void TearDown() override {
    StopRunTimeForEditor(started_);
    KcadEditorRun::TearDown();
    platform::SetMessageBoxResponder(savedBox_);
  }
  // The user picks an item of one of the view panel's setup boxes.
  static void Pick(platform::TComboBoxControl& box, int item) {
    box.SetItemIndex(item);
    if (box.OnChange) box.OnChange();
  }
  static void PickSize(TKTComboBox& box, const std::string& text) {
    box.SetText(text);
    if (box.OnChange) box.OnChange();
  }
  // The user types a value into a row of the inspector.
  void Type(int row, const std::string& text) {
    inspect->SelectGridRow(row);
    inspect->Edit1.SetText("");
    for (char c : text) inspect->Edit1.SendKey(0, 0, c);
  }
  static int Count(int code) {
    int n = 0;
    GetData1(0);
    int32_t page = 0, offset = 0;
    uint8_t c = 0;
    for (GetBaseAdr(&page, &offset, &c); c != kDogEnd; c = SetNextRecord()) n += c == code ? 1 : 0;
    return n;
  }
  // The lengths of the segments of segment 0 that are not deleted.
  static std::vector<double> CutLengths() {
    std::vector<double> lengths;
    GetData1(0);
    int32_t page = 0, offset = 0;
    uint8_t c = 0;
    for (GetBaseAdr(&page, &offset, &c); c != kDogEnd; c = SetNextRecord()) {
      GetBaseAdr(&page, &offset, &c);
      if (c != kDogCut) continue;
      TDogCut cut{};
      getCut(&cut, page, offset);
      lengths.push_back(Real48Decode(cut.X2) - Real48Decode(cut.X1));
    }
    return lengths;
  }
  // The call's line placed with the panel's current setup.
  int32_t Place() {
    EXPECT_TRUE(w->SelectModelNode(lib + "\\shaft.s"));
    w->TB_RunClick();
    w->TB_OkClick();
    const std::vector<std::string> lines = d->Lines();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind("call ", 0) == 0) return static_cast<int32_t>(i);
    return -1;
  }

  TFViewPanel* p = nullptr;
  TFKigiDeb* d = nullptr;
  TFInspect* inspect = nullptr;
  TFModels* w = nullptr;
  tXBSegmentData* segment = nullptr;
  std::string lib;
  int runs = 0;
  std::vector<std::string> boxes;

 private:
  bool started_ = false;
  platform::MessageBoxResponder savedBox_;
};

TEST_F(ModelSetupInEditor, APlacedModelKeepsThePanelsSetupInItsSegmentAndGetsItBackWhenEdited) {
  // Thin, light red, size 7 on the panel when the model is placed.
  Pick(p->CB_LineStyle, 1);
  Pick(p->CB_Color, 3);
  PickSize(p->CB_FontSize, "7");
  ASSERT_EQ(p->LineStyle, 2);
  ASSERT_EQ(p->Colour, 12);
  const std::string font = p->CB_FontName.Text();
  const int32_t line = Place();
  ASSERT_EQ(line, 1);
  EXPECT_TRUE(boxes.empty());
  const tModelData* m = segment->FindModel(line);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Name, "{Parts}\\shaft");
  EXPECT_EQ(m->Setup.LineStyle, 2);
  EXPECT_EQ(m->Setup.Color, 12);
  EXPECT_EQ(m->Setup.FontName, font);
  EXPECT_EQ(m->Setup.FontSize, 7);
  EXPECT_EQ(m->Setup.Layer, 1);
  ASSERT_EQ(m->ParamHigh(), 1);
  EXPECT_EQ(m->GetParam(0)->Name, "LL");
  EXPECT_EQ(m->GetParam(1)->Name, "XX");
  // The call is followed by the lines that give its drawing that setup.
  ASSERT_GE(d->Lines().size(), 7u);
  EXPECT_EQ(std::vector<std::string>(d->Lines().begin() + 2, d->Lines().begin() + 7),
            (std::vector<std::string>{"layer n.1", "setLine 2", "grCol 12", "font \"" + font + "\"", "fontSize real 7"}));
  EXPECT_EQ(Count(kModelHeaderCode), 1);

  // The user goes on with the main line, white, 3.5, then edits the placed model.
  Pick(p->CB_LineStyle, 0);
  Pick(p->CB_Color, 0);
  PickSize(p->CB_FontSize, "3.5");
  ASSERT_EQ(p->Colour, 15);
  runs = 0;
  ASSERT_EQ(w->CallEditModel(line), 1);
  EXPECT_EQ(p->LineStyle, 2);
  EXPECT_EQ(p->Colour, 12);
  EXPECT_EQ(p->FontSize, 7);
  EXPECT_EQ(p->CB_FontName.Text(), font);
  EXPECT_EQ(p->CB_Color.ItemIndex(), 3);
  EXPECT_EQ(p->CB_LineStyle.ItemIndex(), 1);
  // The segment's own drawing setup follows the panel.
  EXPECT_EQ(segment->GetLineType(), 2);
  EXPECT_EQ(segment->GetColor(), 12);
  EXPECT_EQ(segment->GetFontSize(), 7);
  // The setup made the drawing's runs nothing of its own: the edit runs the model once, drawn once.
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Count(kModelHeaderCode), 1);
  EXPECT_TRUE(w->Inserting);

  Type(0, "70");
  w->TB_OkClick();
  EXPECT_EQ(d->Lines()[static_cast<size_t>(line)], "call \"{Parts}\\shaft\"(70, " + std::to_string(static_cast<int>(w->Host.ViewX)) + ")");
  EXPECT_EQ(Count(kModelHeaderCode), 1);
  EXPECT_EQ(Count(kModelEndCode), 1);
  m = segment->FindModel(line);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Setup.Color, 12);
  EXPECT_EQ(segment->ModelCount(), 1);
  // Confirmed, the model runs no more: a key still typed into its row draws nothing.
  runs = 0;
  Type(0, "90");
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(Count(kModelHeaderCode), 1);
  EXPECT_FALSE(w->HasPreview);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ModelSetupInEditor, AnEditGivenUpLeavesThePlacedModelDrawnAsItsLineHasIt) {
  const int32_t line = Place();
  ASSERT_EQ(line, 1);
  const std::vector<std::string> program = d->Lines();
  ASSERT_EQ(CutLengths(), (std::vector<double>{40}));
  const int32_t id = static_cast<int32_t>(Dog.LastModelId);
  ASSERT_EQ(w->CallEditModel(line), 1);
  Type(0, "70");
  ASSERT_EQ(CutLengths(), (std::vector<double>{70}));
  // (The page's own line is not run here: the model's segments are the only ones.)
  // "Отказ (Esc)": the placed model is there again, once, with its own id and length.
  p->AbortButtonClick();
  EXPECT_FALSE(w->Inserting);
  // Given up, the edit's rows leave the inspector too.
  EXPECT_FALSE(inspect->Loaded);
  EXPECT_EQ(inspect->SG_Name.Cells, std::vector<std::string>{""});
  EXPECT_EQ(CutLengths(), (std::vector<double>{40}));
  EXPECT_EQ(Count(kModelHeaderCode), 1);
  EXPECT_EQ(Count(kModelEndCode), 1);
  EXPECT_EQ(static_cast<int32_t>(Dog.LastModelId), id);
  EXPECT_EQ(d->Lines(), program);
  // Given up by choosing another model in the library, the same.
  ASSERT_EQ(w->CallEditModel(line), 1);
  Type(0, "55");
  kv::test::WriteFileBytes(tmp / "lib" / "other.s", "{$DEFVAR}\r\nLL = 5\r\n{$ENDDEF}\r\n");
  w->FillModelTree();
  ASSERT_TRUE(w->SelectModelNode(lib + "\\other.s"));
  EXPECT_EQ(CutLengths(), (std::vector<double>{40}));
  EXPECT_EQ(Count(kModelHeaderCode), 1);
  EXPECT_EQ(d->Lines(), program);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ModelSetupInEditor, APlacedModelsLayerIsMadeCurrentAgainByItsNumber) {
  // The segment's layers 1, 2 and 5: the layer box lists their names.
  segment->AddLayer(2);
  segment->AddLayer(5);
  TFLayer* layers = KcadLayers();
  ASSERT_NE(layers, nullptr);
  layers->LoadLayers(0, nullptr);
  const std::string fifth = layers->Layers[5].Name.Str();
  ASSERT_FALSE(fifth.empty());
  p->SelectComboItem(fifth);
  p->CB_LayerChange(true);
  ASSERT_EQ(p->Layer, 5);
  const int32_t line = Place();
  ASSERT_GE(line, 0);
  ASSERT_NE(segment->FindModel(line), nullptr);
  EXPECT_EQ(segment->FindModel(line)->Setup.Layer, 5);
  EXPECT_EQ(d->Lines()[static_cast<size_t>(line) + 1], "layer n.5");
  p->SelectComboItem(layers->Layers[1].Name.Str());
  p->CB_LayerChange(true);
  ASSERT_EQ(p->Layer, 1);
  ASSERT_EQ(w->CallEditModel(line), 1);
  EXPECT_EQ(p->Layer, 5);
  EXPECT_EQ(p->CB_Layer.Text(), fifth);
  EXPECT_EQ(segment->GetCurrentLayer(), 5);
  w->TB_OkClick();
  EXPECT_EQ(segment->FindModel(line)->Setup.Layer, 5);
  // A kept layer the segment no longer defines: layer 1.
  tModelSetup gone = segment->FindModel(line)->Setup;
  gone.Layer = 4;
  segment->FindModel(line)->SetSetup(gone);
  ASSERT_EQ(w->CallEditModel(line), 1);
  EXPECT_EQ(p->Layer, 1);
  EXPECT_EQ(p->CB_Layer.Text(), layers->Layers[1].Name.Str());
}

TEST_F(ModelSetupInEditor, AKeptSetupOutOfRangeIsMadeTheDrawingsInRange) {
  const int32_t line = Place();
  ASSERT_GE(line, 0);
  tModelData* m = segment->FindModel(line);
  ASSERT_NE(m, nullptr);
  tModelSetup bad;
  bad.LineStyle = 9;
  bad.Color = 20;
  bad.FontName = "NOSUCH.FNT";
  bad.FontSize = 10;
  bad.Layer = 300;
  m->SetSetup(bad);
  Pick(p->CB_LineStyle, 2);
  Pick(p->CB_Color, 5);
  Pick(p->CB_FontName, p->CB_FontName.Items().size() > 1 ? 1 : 0);
  ASSERT_TRUE(w->SelectModelNode(lib + "\\shaft.s"));
  w->Host.RestoreModelSetup(line);
  EXPECT_EQ(p->LineStyle, 1);
  EXPECT_EQ(p->Colour, 15);
  EXPECT_EQ(p->FontIndex, 1);
  EXPECT_EQ(p->FontSize, 10);
  EXPECT_EQ(p->Layer, 1);
  // A line without a kept model changes nothing.
  Pick(p->CB_Color, 5);
  w->Host.RestoreModelSetup(line + 40);
  EXPECT_EQ(p->Colour, 10);
}

}  // namespace
}  // namespace kv::cad::test
