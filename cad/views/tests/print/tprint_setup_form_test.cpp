// The "Установки вывода " dialog: spin buttons, pixel widths, the sheet labels, OK's checks
// before storing, Cancel and "Изменить" reloading the stored settings, and its picture.
#include <gtest/gtest.h>

#include <cctype>

#include "cad/editor/kcad_ini.h"
#include "platform/printers.h"
#include "cad/views/tests/print/print_setup_scene.h"
#include "cad/views/tprint_setup_form.h"
#include "platform/message_box.h"
#include "platform/modal_form.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

// Runs Execute with the form answered by `act` (which sets the modal result).
int ExecuteWith(TPrintSetUp& dialog, std::function<void(TPrintSetUp&)> act) {
  int rounds = 0;
  // A refused OK keeps the dialog: the second round cancels.
  const auto old = platform::SetModalFormResponder([&](platform::TForm&, int& result) {
    if (rounds++ == 0) act(dialog);
    else dialog.ModalResult = platform::IDCANCEL;
    result = dialog.ModalResult;
  });
  const int answer = dialog.Execute();
  platform::SetModalFormResponder(old);
  return answer;
}

TEST(PrintSetUpDialog, SpinButtonsStepWithinTheirRangeAndShowOneDecimal) {
  kv::test::TempDir dir;
  tKcadIni ini(dir / "kcad33.ini");
  TPrintSetUp dialog(ini);
  dialog.GetSetUp();
  EXPECT_EQ(dialog.ValueLabel(0).Caption(), "0.2");
  EXPECT_EQ(dialog.ValueLabel(4).Caption(), "5.0");
  dialog.SpinButtonDownClick(1);  // 0.1 stays
  EXPECT_EQ(dialog.ValueLabel(1).Caption(), "0.1");
  dialog.Rec.widthMm[2] = 4.9;
  dialog.SpinButtonUpClick(2);
  dialog.SpinButtonUpClick(2);
  EXPECT_EQ(dialog.ValueLabel(2).Caption(), "5.0");
  EXPECT_EQ(dialog.Rec.widthMm[2], 5.0);
  dialog.Rec.dashDot[2] = 49.9;
  for (int i = 0; i < 3; ++i) dialog.SpinButtonUpClick(8);
  EXPECT_EQ(dialog.ValueLabel(8).Caption(), "50.0");
  // The spin button itself: its upper half steps up, its lower half down.
  TPrintSpinButton& spin = dialog.spinButtons[3];
  spin.DispatchMouseDown(platform::mbLeft, 0, 5, 2);
  EXPECT_EQ(dialog.ValueLabel(3).Caption(), "0.2");
  spin.DispatchMouseDown(platform::mbLeft, 0, 5, spin.Height() - 2);
  spin.DispatchMouseDown(platform::mbLeft, 0, 5, spin.Height() - 2);
  EXPECT_EQ(dialog.ValueLabel(3).Caption(), "0.1");
}

TEST(PrintSetUpDialog, MakeStructByFormGivesPenWidthsInPrinterPixels) {
  kv::test::TempDir dir;
  tKcadIni ini(dir / "kcad33.ini");
  TPrintSetUp dialog(ini);
  dialog.GetSetUp();  // A4 at 600 dpi
  dialog.SpinButtonUpClick(3);
  dialog.PrintScaleX_Edit.SetText("1.01");
  dialog.kIterpolateEdit.SetText("abc");  // no number: the stored value stays
  dialog.MakeStructByForm();
  EXPECT_EQ(dialog.Rec.widthPixels, (std::array<std::int32_t, 4>{5, 2, 2, 5}));
  EXPECT_EQ(dialog.Rec.printScaleX, 1.01);
  EXPECT_EQ(dialog.Rec.kIterpolate, 1.0);
}

TEST(PrintSetUpDialog, SheetLabelsOfTheDefaultPrinter) {
  kv::test::TempDir dir;
  tKcadIni ini(dir / "kcad33.ini");
  TPrintSetUp dialog(ini);
  dialog.GetSetUp();
  EXPECT_EQ(dialog.LabelList.Caption(), "210 x 297");
  EXPECT_EQ(dialog.LabelWorkArea.Caption(), "200 x 287");
  const platform::TPrinterPage was = platform::DefaultPrinterPage();
  platform::SetDefaultPrinterPage({210, 297, 0, 300, true});
  dialog.FormActivate();
  EXPECT_EQ(dialog.LabelList.Caption(), "297 x 210");
  platform::SetDefaultPrinterPage(was);
}

TEST(PrintSetUpDialog, OkStoresOnlyCheckedValues) {
  kv::test::TempDir dir;
  tKcadIni ini(dir / "kcad33.ini");
  {
    TPrintSetUp dialog(ini);
    // A zero scale is refused: nothing reaches the settings or the file, the edit has the focus.
    const int result = ExecuteWith(dialog, [](TPrintSetUp& d) {
      d.SpinButtonUpClick(4);
      d.PrintScaleX_Edit.SetText("0");
      d.ModalResult = platform::IDOK;
    });
    EXPECT_EQ(result, platform::IDCANCEL);
    EXPECT_FALSE(std::filesystem::exists(dir / "kcad33.ini"));
    EXPECT_FALSE(ini.Changed());
    EXPECT_EQ(ini.Double("Print", "PrintScaleX", -1), 1);
    EXPECT_EQ(dialog.Rec.printScaleX, 1);  // Cancel reloaded the stored value
  }
  {
    TPrintSetUp dialog(ini);
    const int result = ExecuteWith(dialog, [](TPrintSetUp& d) {
      d.SpinButtonUpClick(4);  // dash 5.1
      d.PrintScaleX_Edit.SetText("1.01");
      d.kIterpolateEdit.SetText("0.5");
      d.CheckBox_OutInColor.ClickBox();
      d.ModalResult = platform::IDOK;
    });
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_EQ(PrintPatterns().Dash_0, 5.1);
  }
  // The file holds them: a new settings object reads them back.
  tKcadIni again(dir / "kcad33.ini");
  const TPrintSetupRecord r = KcadReadPrintSetup(again);
  EXPECT_EQ(r.dash[0], 5.1);
  EXPECT_EQ(r.printScaleX, 1.01);
  EXPECT_EQ(r.kIterpolate, 0.5);
  EXPECT_TRUE(r.outInColor);
  PrintPatterns() = {};
}

TEST(PrintSetUpDialog, CancelAndChangeDropWhatWasTyped) {
  kv::test::TempDir dir;
  tKcadIni ini(dir / "kcad33.ini");
  TPrintSetUp dialog(ini);
  ExecuteWith(dialog, [](TPrintSetUp& d) {
    for (int i = 0; i < 20; ++i) d.SpinButtonUpClick(4);
    EXPECT_EQ(d.ValueLabel(4).Caption(), "7.0");
    d.ModalResult = platform::IDCANCEL;
  });
  EXPECT_EQ(dialog.ValueLabel(4).Caption(), "5.0");
  EXPECT_EQ(dialog.Rec.dash[0], 5.0);
  // "Изменить": the printer's set-up, then the stored settings again.
  int asked = 0;
  auto was = platform::SetPrinterSetupResponder([&](platform::TPrinterSetup&) { return ++asked, true; });
  dialog.SpinButtonUpClick(0);
  dialog.kIterpolateEdit.SetText("3");
  EXPECT_EQ(dialog.Rec.kIterpolate, 3);  // the edit's live value
  dialog.ChangeList.DispatchClick();
  platform::SetPrinterSetupResponder(was);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(dialog.ValueLabel(0).Caption(), "0.2");
  EXPECT_EQ(dialog.kIterpolateEdit.Text(), "1.000");
  EXPECT_EQ(dialog.Rec.kIterpolate, 1.0);
}

TEST(PrintSetUpDialog, NumberEditsTakeOnlyNumberKeys) {
  kv::test::TempDir dir;
  tKcadIni ini(dir / "kcad33.ini");
  TPrintSetUp dialog(ini);
  dialog.GetSetUp();
  dialog.PrintScaleY_Edit.SetText("");
  EXPECT_EQ(dialog.Rec.printScaleY, 0);  // an empty text is 0 while editing
  for (const char c : std::string("1x.,5"))
    dialog.PrintScaleY_Edit.SendKey(c == '.' ? 0xBE : c == ',' ? 0xBC : std::toupper(c), 0, c);
  EXPECT_EQ(dialog.PrintScaleY_Edit.Text(), "1.5");
  EXPECT_EQ(dialog.Rec.printScaleY, 1.5);
}

TEST(PrintSetUpDialog, SettingsFileValuesOutOfRangeAreRaised) {
  kv::test::TempDir dir;
  tKcadIni ini(dir / "kcad33.ini");
  ini.SetDouble("Print", "Dash_0", 0);
  ini.SetDouble("Print", "DashDot_1", -3);
  ini.SetDouble("Print", "kIterpolate", 0);
  ini.SetDouble("Print", "PrintScaleY", 0);
  ini.SetDouble("Print", "PLR_1", 0.3);
  const TPrintSetupRecord r = KcadReadPrintSetup(ini);
  EXPECT_EQ(r.dash[0], 0.1);
  EXPECT_EQ(r.dashDot[1], 0.1);
  EXPECT_GT(r.kIterpolate, 0);
  EXPECT_EQ(r.printScaleY, 1);
  EXPECT_EQ(r.widthMm[1], 0.3);
}

TEST(PrintSetUpDialog, ItsPicture) {
  kv::test::TempDir dir;
  tKcadIni ini(dir / "kcad33.ini");
  TPrintSetUp dialog(ini);
  test::ShowPrintSetupScene(dialog);
  EXPECT_TRUE(kv::test::MatchesGolden(dialog.Form.Picture(), "kcad_print_setup.png"));
}

}  // namespace
}  // namespace kv::cad
