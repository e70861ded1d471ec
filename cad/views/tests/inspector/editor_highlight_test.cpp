// In a standalone editor of this process: the element under the drawing panel's cursor lights
// up through the panel's own hook, the geometry inspector shows it, and the search dialogs
// keep their choices and history in the desk record.
#include <gtest/gtest.h>

#include "cad/editor/fmod2d.h"
#include "cad/editor/kigi_interpreter.h"
#include "cad/editor/kigi_tables.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/kigi_highlight.h"
#include "cad/views/tests/panel/view_panel_fixture.h"
#include "cad/views/tfkigideb_form.h"
#include "platform/message_box.h"
#include "platform/modal_form.h"

namespace kv::cad {
namespace {

using EditorHighlight = test::ViewPanelRun;

TEST_F(EditorHighlight, TheLineUnderThePanelsCursorLightsUpAndShowsItsAngle) {
  ASSERT_TRUE(KigiDeb());
  ASSERT_TRUE(e->Dog->Hooks.HighlightFound);
  if (!p->Down("SBShowGeom")) p->Click("SBShowGeom");
  ASSERT_TRUE(p->Down("SBShowGeom"));
  ASSERT_EQ(KigiInterpretDefinition("L11=X0,Y0,A30"), 0);
  KigiCatchTolerance() = 1;
  KigiHighlighter()->State.IntersectionSearch = false;
  e->Dog->SetCursor(5, 5 * 0.57735 + 0.1);
  EXPECT_TRUE(e->Dog->Hooks.HighlightFound(e->Dog->CursorX(), e->Dog->CursorY()));
  const TKigiHighlightState& s = KigiHighlighter()->State;
  EXPECT_TRUE(s.Geometry);
  EXPECT_EQ(s.GeomKind, 8);
  EXPECT_EQ(s.GeomNumber, 11);
  EXPECT_TRUE(s.GeometryDrawn);
  EXPECT_EQ(e->Main->InspectG->Boxes[kBoxA].Text(), "30");
  // Far from it: nothing, and the inspector's boxes off.
  e->Dog->SetCursor(50, -40);
  EXPECT_FALSE(e->Dog->Hooks.HighlightFound(50, -40));
  EXPECT_FALSE(e->Main->InspectG->Boxes[kBoxA].Enabled());
}

TEST_F(EditorHighlight, AVariationButtonEndsThePanelsConstructionAndBasePointMode) {
  ASSERT_TRUE(p->Click("SB_BasePoint"));
  ASSERT_TRUE(p->Down("SB_BasePoint"));
  e->Dog->BPoint_DClick(kKindPoint, true);
  ASSERT_EQ(e->Dog->Kind(), kKindPoint);
  KigiHighlighter()->SB_XClick(kVaryX, true);
  EXPECT_FALSE(p->Down("SB_BasePoint"));
  EXPECT_EQ(e->Dog->Kind(), kKindNone);
}

TEST_F(EditorHighlight, TheSearchChoicesAndHistoryGoIntoTheDeskRecord) {
  TFKigiDeb& d = *KigiDeb();
  d.SetLines({"p11=x(1),y(2)", "l12=p11,a(30)"});
  TFKigiDebForm window(d, nullptr);
  window.Refresh();
  const auto box = platform::SetMessageBoxResponder([](const platform::MessageBoxRequest&) { return platform::IDOK; });
  auto modal = platform::SetModalFormResponder([&](platform::TForm&, int& result) {
    window.findFrm->ComboBox1.SetText("l12");
    window.findFrm->CheckBox1.SetChecked(true);
    window.findFrm->Button1.OnClick();
    result = window.findFrm->ModalResult;
  });
  ASSERT_TRUE(window.Find());
  platform::SetModalFormResponder(modal);
  platform::SetMessageBoxResponder(box);
  const TDeskFile& desk = e->Main->DeskRest;
  EXPECT_EQ(desk.FindHistory[0], "l12");
  EXPECT_EQ(desk.SearchOptions[0], 1);  // match case
  EXPECT_EQ(desk.SearchOptions[3], 1);  // down
  // A window made later takes them.
  TFKigiDebForm later(d, nullptr);
  later.Refresh();
  modal = platform::SetModalFormResponder([&](platform::TForm&, int& result) { result = 2; });
  EXPECT_FALSE(later.Replace());
  platform::SetModalFormResponder(modal);
  EXPECT_TRUE(later.replaceFrm->CheckBox1.Checked());
  EXPECT_EQ(later.replaceFrm->History(), std::vector<std::string>{"l12"});
}

}  // namespace
}  // namespace kv::cad
