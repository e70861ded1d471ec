// The DXF import dialog's window: the file name with its "..." button, the option panel with
// the two check boxes and the encoding list, and what "Открыть" and "Отмена" hand back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cad/exchange/tfrmdxf_imp.h"
#include "platform/codepage.h"
#include "platform/file_dialog.h"
#include "platform/modal_form.h"
#include "tests/support/golden_image.h"

namespace kv::cad {
namespace {

// Drives the DXF import dialog without a user: the tests click the form's controls directly, and
// responders answer in place of the file dialog and the modal window. The dialog object holds the
// settings, and the form is built over it and writes the choices back into it. Setting a responder
// returns the previous one, which each test puts back so that later tests are not answered by its
// lambda.
std::string OptionsU(const char* utf8) { return platform::FromUtf8(utf8); }

TExtraOpenDialog ImportDialog() {
  TExtraOpenDialog d;
  d.GraphicsCaption = OptionsU("Импортировать в графические элементы");
  d.DimsCaption = OptionsU("Импортировать размеры как набор элементов");
  d.FileName = "/data/plan.dxf";
  return d;
}

TEST(DxfImportOptions, TheDialogShowsItsOptionPanelAsItsPicture) {
  TExtraOpenDialog d = ImportDialog();
  // Set to 1 before the form is built, so the checks below show that the form starts the list at
  // item 0 instead of keeping an earlier choice.
  d.Encoding = 1;
  TExtraOpenDialogForm form(d);
  EXPECT_EQ(form.Form.Caption(), OptionsU("Импорт DXF"));
  EXPECT_EQ(form.EncodingBox.Items(), (std::vector<std::string>{"Windows", "DOS"}));
  EXPECT_EQ(form.EncodingBox.ItemIndex(), 0);
  EXPECT_FALSE(d.DosText());  // "Windows" selected on show
  EXPECT_TRUE(form.GraphicsBox.Checked());
  EXPECT_TRUE(form.DimsBox.Checked());
  EXPECT_EQ(form.EncodingLabel.Caption(), OptionsU("Кодировка:"));
  EXPECT_EQ(form.OptionPanel.BorderWidth(), 6);
  EXPECT_EQ(form.OptionPanel.BevelOuter(), platform::pbNone);
  EXPECT_TRUE(kv::test::MatchesGolden(form.Form.Picture(), "kcad_dxf_import_dialog.png"));
}

TEST(DxfImportOptions, TheChoicesGoIntoTheDialogOnOpen) {
  TExtraOpenDialog d = ImportDialog();
  TExtraOpenDialogForm form(d);
  platform::TFileDialogRequest asked;
  const auto saved = platform::SetFileDialogResponder(
      [&](const platform::TFileDialogRequest& r) -> std::optional<std::string> {
        // The request is copied out because the checks on it run after the click has returned.
        asked = r;
        return "/data/other.dxf";
      });
  form.NameBtn.DispatchClick();
  platform::SetFileDialogResponder(saved);
  EXPECT_EQ(asked.Title, OptionsU("Импорт DXF"));
  EXPECT_EQ(asked.Filter, "Drawing Interchange Format (*.dxf)|*.dxf");
  EXPECT_EQ(asked.DefaultExt, "DXF");
  EXPECT_EQ(asked.FileName, "/data/plan.dxf");
  EXPECT_EQ(form.NameEdit.Text(), "/data/other.dxf");

  form.EncodingBox.Choose(1);
  EXPECT_TRUE(d.DosText());
  form.EncodingBox.Choose(0);
  EXPECT_FALSE(d.DosText());
  // DOS and an unticked graphics box both differ from the starting state, while the other box is
  // left alone to show that it keeps its tick.
  form.EncodingBox.Choose(1);
  form.GraphicsBox.ClickBox();
  form.OpenBtn.DispatchClick();
  EXPECT_EQ(form.Result, 1);
  EXPECT_EQ(d.FileName, "/data/other.dxf");
  EXPECT_FALSE(d.Graphics);
  EXPECT_TRUE(d.DimsAsSets);
  EXPECT_TRUE(d.DosText());

  // Without a name the window stays.
  form.Result = 0;
  // The earlier click left 1 in Result, so it had to be cleared first: a 0 after this click then
  // means that the empty name was refused.
  form.NameEdit.SetText("");
  form.OpenBtn.DispatchClick();
  EXPECT_EQ(form.Result, 0);
  form.CancelBtn.DispatchClick();
  EXPECT_EQ(form.Result, 2);
}

TEST(DxfImportOptions, ExecuteShowsTheWindowAndAnswersByItsButton) {
  // The third case answers 1 with an empty name. The responder sets the result without clicking
  // the form's button, so Execute itself has to return false there.
  struct Case {
    int button;
    std::string name;
    bool chosen;
  } cases[] = {{1, "/data/plan.dxf", true}, {2, "/data/plan.dxf", false}, {1, "", false}};
  for (const Case& c : cases) {
    TExtraOpenDialog d = ImportDialog();
    d.FileName = c.name;
    // A fresh dialog shows this box ticked, so false after Execute proves that the box took its
    // state from the dialog.
    d.Graphics = false;
    d.Encoding = 1;
    std::string caption;
    const auto saved = platform::SetModalFormResponder([&](platform::TForm& form, int& result) {
      caption = form.Caption();
      result = c.button;
    });
    EXPECT_EQ(d.Execute(), c.chosen) << c.button << " " << c.name;
    platform::SetModalFormResponder(saved);
    EXPECT_EQ(caption, OptionsU("Импорт DXF"));
    EXPECT_FALSE(d.DosText());  // the list starts at "Windows"
    if (c.chosen) {
      EXPECT_FALSE(d.Graphics);  // the box showed the dialog's own setting
    }
  }
}

}  // namespace
}  // namespace kv::cad
