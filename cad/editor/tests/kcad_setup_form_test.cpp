// The settings dialog: its look, what OK and Cancel do with the record and the file, the
// fallbacks of its number fields and the colour and folder dialogs it asks.
#include <gtest/gtest.h>

#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_ini.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/tformsetup.h"
#include "platform/choice_dialogs.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/modal_form.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

struct SetUpDialog : ::testing::Test {
  test::TempDir tmp;
  tKcadIni ini{tmp / "kcad33.ini"};
  tSetUpRec rec;
  std::vector<platform::MessageBoxRequest> boxes;
  void SetUp() override {
    KcadFolders().ProjectsDir = tmp.path().string() + "/";
    KcadFolders().LibraryDir = tmp.path().string() + "/";
    KcadReadSetUp(ini, KcadFolders(), rec);
    platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      boxes.push_back(r);
      return platform::IDCANCEL;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxResponder({});
    platform::SetChoiceDialogResponder({});
    platform::SetModalFormResponder({});
  }
};

TEST_F(SetUpDialog, ItShowsTheStoredSettings) {
  rec.DogDir = "/home/user/Documents/";  // the same text on every machine
  TFormSetUp dialog(rec, ini);
  dialog.Form.Show();
  EXPECT_FALSE(dialog.Check("curCrossRadioButton").Checked());
  EXPECT_TRUE(dialog.Check("curArrowRadioButton").Checked());
  EXPECT_EQ(dialog.Edit("SpinCath").Text(), "10");
  EXPECT_EQ(dialog.Edit("GridStepEdit").Text(), "2");
  EXPECT_EQ(dialog.Swatch(TFormSetUp::swField).Color(), 14139428u);
  EXPECT_TRUE(test::MatchesGolden(dialog.Form.Picture(), "kcad_settings.png"));
}

TEST_F(SetUpDialog, OkTakesTheFieldsInWithTheirFallbacksAndWritesTheFile) {
  TFormSetUp dialog(rec, ini);
  dialog.Edit("EditWMF_X").SetText("5");
  dialog.Edit("EditWMF_Y").SetText("x");
  dialog.Edit("CurveImportToleranceEdit").SetText("0,1");  // a comma is no decimal mark
  dialog.Edit("dxfExportEdit").SetText("");
  dialog.Edit("GridStepEdit").SetText("2.5");
  dialog.Check("CB_Notch").SetChecked(true);
  dialog.Check("curCrossRadioButton").SetChecked(true);
  dialog.Check("curArrowRadioButton").SetChecked(false);
  dialog.ModalResult = platform::IDOK;
  EXPECT_TRUE(dialog.FormCloseQuery());
  EXPECT_EQ(rec.WMF_X, 10);
  EXPECT_EQ(dialog.Edit("EditWMF_X").Text(), "10");
  EXPECT_EQ(rec.WMF_Y, 600);
  EXPECT_DOUBLE_EQ(rec.CurveImportTolerance, 0.05);
  EXPECT_EQ(rec.dxfExpTol, 2);
  EXPECT_DOUBLE_EQ(rec.GridStep, 2.5);
  EXPECT_TRUE(rec.notch);
  EXPECT_EQ(rec.CursType, 0);
  const tKcadIni again(tmp / "kcad33.ini");
  EXPECT_EQ(again.Int("Export", "WMF_X", 0), 10);
  EXPECT_EQ(again.Int("General", "notch", 0), 1);
  EXPECT_EQ(again.Int("General", "CursType", 1), 0);
}

// The export page: which graphics and geometric objects go out, the geometry's colours, the
// WMF line widths kept within 1..20; OK stores them all in the file.
TEST_F(SetUpDialog, TheExportPageTakesItsObjectsColoursAndLineWidths) {
  rec.F_Dog[2] = false;  // arcs
  rec.C_KigiCrk = 3;
  TFormSetUp dialog(rec, ini);
  EXPECT_TRUE(dialog.Check("CB_DogCut").Checked());
  EXPECT_FALSE(dialog.Check("CB_DogArc").Checked());
  EXPECT_EQ(dialog.Combo("Col_KigiCrk").ItemIndex(), 2);
  EXPECT_EQ(dialog.Combo("Col_KigiCrk").Text(), FromUtf8("зеленый"));
  EXPECT_EQ(dialog.Edit("SE_WMF_Line1").Text(), "4");
  EXPECT_FALSE(dialog.Check("CheckBox_WMFInColor").Visible());

  dialog.Check("CB_DogArc").SetChecked(true);
  dialog.Check("CB_DogHatch").SetChecked(false);
  dialog.Check("CB_KigiPoint").SetChecked(false);
  dialog.Combo("Col_KigiPF").SetItemIndex(6);  // "белый"
  dialog.Edit("SE_WMF_Line2").SetText("30");
  dialog.Edit("SE_WMF_Line3").SetText("0");
  dialog.Edit("SE_WMF_Line4").SetText("x");
  dialog.ModalResult = platform::IDOK;
  EXPECT_TRUE(dialog.FormCloseQuery());
  EXPECT_TRUE(rec.F_Dog[2]);
  EXPECT_FALSE(rec.F_Dog[16]);
  EXPECT_FALSE(rec.F_Dog[14]) << "the slot without a box stays off";
  EXPECT_FALSE(rec.F_KigiPoint);
  EXPECT_EQ(rec.C_KigiPF, 7);
  EXPECT_EQ(rec.WMF_Lines, (std::array<int32_t, 4>{4, 20, 1, 2}));
  EXPECT_EQ(dialog.Edit("SE_WMF_Line2").Text(), "20");
  const tKcadIni again(tmp / "kcad33.ini");
  EXPECT_EQ(again.Int("Export", "F_DogArc", 0), 1);
  EXPECT_EQ(again.Int("Export", "F_DogHatch", 1), 0);
  EXPECT_EQ(again.Int("Export", "F_KigiPoint", 1), 0);
  EXPECT_EQ(again.Int("Export", "C_KigiPF", 0), 7);
  EXPECT_EQ(again.Int("Export", "WMF_Lines_2", 0), 20);
  EXPECT_EQ(again.Int("Export", "WMF_Lines_3", 0), 1);
}

TEST_F(SetUpDialog, CancelGivesEveryFieldItsStoredValueBack) {
  TFormSetUp dialog(rec, ini);
  dialog.Check("CB_Notch").SetChecked(true);
  dialog.Edit("SpinCath").SetText("33");
  dialog.ModalResult = platform::IDCANCEL;
  EXPECT_TRUE(dialog.FormCloseQuery());
  EXPECT_FALSE(dialog.Check("CB_Notch").Checked());
  EXPECT_EQ(dialog.Edit("SpinCath").Text(), "10");
  EXPECT_FALSE(rec.notch);
  EXPECT_EQ(rec.R1, 10);
}

TEST_F(SetUpDialog, TheBackgroundColourChangesTheCrossHairsXorColourOnly) {
  TFormSetUp dialog(rec, ini);
  std::vector<platform::TChoiceRequest> asked;
  platform::SetChoiceDialogResponder([&](const platform::TChoiceRequest& r) -> std::optional<std::string> {
    asked.push_back(r);
    return std::string("255");
  });
  dialog.PickColor(TFormSetUp::swField);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Color, 14139428u);  // preset with the present colour
  dialog.ModalResult = platform::IDOK;
  ASSERT_TRUE(dialog.FormCloseQuery());
  EXPECT_EQ(rec.FieldCol, 255);
  EXPECT_EQ(rec.defCursorColor, 14211288);
  EXPECT_EQ(rec.XorCursorColor, 255 ^ 14211288);
  EXPECT_EQ(dialog.Swatch(TFormSetUp::swCursor).Color(), 14211288u);
  // A cancelled choice changes nothing.
  platform::SetChoiceDialogResponder([](const platform::TChoiceRequest&) { return std::optional<std::string>(); });
  dialog.PickColor(TFormSetUp::swField);
  EXPECT_EQ(dialog.Swatch(TFormSetUp::swField).Color(), 255u);
}

TEST_F(SetUpDialog, AProjectsFolderThatIsNotThereKeepsTheDialogOpen) {
  TFormSetUp dialog(rec, ini);
  platform::SetChoiceDialogResponder([&](const platform::TChoiceRequest& r) -> std::optional<std::string> {
    EXPECT_EQ(r.Kind, platform::TChoiceRequest::ckFolder);
    return (tmp / "none").string();
  });
  dialog.PickProjectsFolder();
  EXPECT_EQ(dialog.Edit("DogBox").Text(), (tmp / "none").string());
  dialog.ModalResult = platform::IDOK;
  EXPECT_FALSE(dialog.FormCloseQuery());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, platform::FromUtf8(" Указанный каталог не существует "));
  EXPECT_EQ(tKcadIni(tmp / "kcad33.ini").Str("General", "DogDir", ""), (tmp / "none").string());  // applied already
  // Through the modal loop: the second OK with a folder that exists closes it.
  int shown = 0;
  platform::SetModalFormResponder([&](platform::TForm&, int& result) {
    if (++shown == 2) dialog.Edit("DogBox").SetText(tmp.path().string());
    result = platform::IDOK;
  });
  EXPECT_EQ(dialog.Execute(), platform::IDOK);
  EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace kv::cad
