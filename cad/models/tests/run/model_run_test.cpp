// A library model run over the real run-time in this process (the editor's layers linked in
// whole, as libKCAD.so holds them): its program text translated, its code file written beside
// it, its subroutine run through KCADCallSub with the parameters, its drawing between its
// header and end records in the graphics base, and its call written into the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
    StopRunTimeAsEditorHost();
    platform::SetMessageBoxResponder(savedBox_);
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

  kv::test::TempDir tmp_;
  TFKigiDeb* d = nullptr;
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

}  // namespace
}  // namespace kv::cad::test
