// The parameter choice: where it opens, what it lists and takes, its picture, and the name it
// puts into the program at the editor's caret.
#include <gtest/gtest.h>

#include "cad/views/kigi_debugger.h"
#include "cad/views/tests/selparam_scene.h"
#include "cad/views/tfkigideb_form.h"
#include "platform/modal_form.h"
#include "tests/support/golden_image.h"

namespace kv::cad {
namespace {

TEST(SelParam, ItOpensBelowItsControlInsideTheScreen) {
  struct Case {
    // The usual place is 4 right of the control's left edge and 2 below its bottom: 100, 200 gives
    // 104, 202. In the second case 902 + 214 passes 1024, so y becomes 780; in the third 1204 +
    // 260 passes 1280, so x becomes 1010. Each axis is held back by itself.
    int left, bottom, x, y;
  } cases[] = {{100, 200, 104, 202}, {100, 900, 104, 1024 - 30 - 214}, {1200, 200, 1280 - 10 - 260, 202}};
  for (const Case& c : cases) {
    const platform::TPoint p = KigiSelParamPlace(c.left, c.bottom, 260, 214, 1280, 1024);
    EXPECT_EQ(p.x, c.x) << c.left;
    EXPECT_EQ(p.y, c.y) << c.bottom;
  }
}

TEST(SelParam, TheNamedRowsAreListedAndTheChosenOneIsTaken) {
  TFSelParam form;
  form.Fill(test::SelParamTable());
  ASSERT_EQ(form.VarsList.Items.size(), 3u);  // the unnamed row is no parameter
  EXPECT_EQ(form.VarsList.Items[1].Name, "HH");
  form.Choose();  // nothing selected: nothing taken
  EXPECT_TRUE(form.ChosenName.empty());
  form.VarsList.Select(2);
  form.Choose();
  EXPECT_EQ(form.ChosenName, "NN$");
  // List index 2 is table row 3, because the unnamed row 1 was skipped in filling the list.
  EXPECT_EQ(form.ChosenValue, test::SelParamTable().Row(3)[pcValue]);
}

TEST(SelParam, ItsPictureShowsTheParametersWithTheSelectedOne) {
  TFSelParam form;
  test::ShowSelParamScene(form);
  EXPECT_TRUE(kv::test::MatchesGolden(form.Form.Picture(), "kcad_selparam.png"));
}

TEST(SelParam, TheChosenNameGoesInAtTheCaretAfterABlank) {
  TFKigiDeb d;
  d.Parameters = test::SelParamTable();
  d.SetLines({"p11=x(WW),y(1)", "qq="});
  TFKigiDebForm window(d, nullptr);
  // An edit of the program reaches the memo through this callback; the checks of the memo's line
  // and caret at the end rest on it.
  d.OnChanged = [&window] { window.Refresh(); };
  window.Refresh();
  // Cancel goes first, while the line is still "qq=", so the same text serves the second round.
  for (bool choose : {false, true}) {
    window.Memo->SetCaret(1, 3);
    // The responder plays the user inside the modal choice, so it has to be in place before
    // SelectParameter runs.
    const auto previous = platform::SetModalFormResponder([&](platform::TForm&, int&) {
      window.SelParam.VarsList.Select(1);
      (choose ? window.SelParam.SelectButton : window.SelParam.CancelButton).OnClick();
    });
    window.SelectParameter();
    platform::SetModalFormResponder(previous);
    EXPECT_EQ(d.Lines()[1], choose ? "qq= HH" : "qq=");
  }
  EXPECT_TRUE(d.ProgramChanged);
  // The caret stood at column 3; the blank and the two letters of HH bring it to 6.
  EXPECT_EQ(window.Memo->CaretColumn(), 6);
  EXPECT_EQ(window.Memo->Line(1), "qq= HH");
  // The callback holds a reference to window, which is destroyed before d.
  d.OnChanged = nullptr;
}

}  // namespace
}  // namespace kv::cad
