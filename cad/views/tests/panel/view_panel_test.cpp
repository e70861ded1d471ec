// The view panel in a standalone editor of this process: its bars, menus, the
// view commands, visibility, the snap set, base-point mode and its marks, Esc and Enter.
#include <gtest/gtest.h>

#include <cstring>

#include "cad/base/geo2d_tables.h"
#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_snap_set.h"
#include "cad/editor/kigi_interpreter.h"
#include "cad/editor/kigi_tables.h"
#include "cad/views/kcad_view_panel_exports.h"
#include "cad/views/tests/panel/view_panel_fixture.h"
#include "dialogs/evaluators/expression_evaluator.h"
#include "graphics/kgr_view.h"

namespace kv::cad::test {
namespace {

// An inverted shell: xmin > xmax.
void InvertedShell(double* x1, double* y1, double* x2, double* y2) {
  *x1 = 50, *y1 = 0, *x2 = 10, *y2 = 40;
}
// The walk measures (both flags set) or draws the segment.
void Measure(uint8_t shell, uint8_t measureOnly, int32_t, TKcadRuntime::TWindow) {
  // "measure" is logged only when both flags are set; any other pair counts as drawing. The log
  // therefore shows both how often the panel walks the graphics and in what order.
  RunTimeCalls().push_back(shell && measureOnly ? "measure" : "draw");
}
// A shell in proper order, 200 wide and 100 high. A twentieth of each side is 10 and 5, the
// margins the show-all test expects around it.
void BoxShell(double* x1, double* y1, double* x2, double* y2) { *x1 = 100, *y1 = 100, *x2 = 300, *y2 = 200; }
// The four values are ignored. The log proves that the call was made and where it falls between
// measuring and drawing, not what was passed.
void CorrectShell(Real48, Real48, Real48, Real48) { RunTimeCalls().push_back("CorrectShell"); }

TEST_F(ViewPanelRun, TheBarsHoldTheirButtonsWithHintsTagsAndStates) {
  for (const char* name : {"NewBtn", "AbortButton", "MoveButton", "SB_Catch1", "smartSnapToolButton", "SB_RunKAVRO",
                           "SBShowGeom", "autoLockToolButton", "SB_FillBlock"})
    EXPECT_NE(p->Button(name), nullptr) << name;
  EXPECT_EQ(p->Button("CB_Color"), nullptr);  // a combo, not a button
  // The tag of a snap button is its snap kind, so the smart snap button carries 7, the last of the
  // seven kinds.
  EXPECT_EQ(p->Button("SB_Catch5")->Tag, 5);
  EXPECT_EQ(p->Button("smartSnapToolButton")->Tag, 7);
  EXPECT_EQ(p->Button("SB_FillBlock")->Tag, 2700);
  EXPECT_EQ(p->Button("SB_RunKAVRO")->Tag, 300);
  EXPECT_EQ(p->BlockInsertButton.Tag, 11009);
  EXPECT_FALSE(p->BlockInsertButton.Visible);
  // The snap buttons that start pressed are 1, 2, 5 and 6, and the snap set has to agree with them
  // at start. Button 4 must start released, or the press by hint below would release it instead.
  EXPECT_TRUE(p->Down("SB_Catch1") && p->Down("SB_Catch2") && p->Down("SB_Catch5") && p->Down("SB_Catch6"));
  EXPECT_FALSE(p->Down("SB_Catch3") || p->Down("SB_Catch4") || p->Down("smartSnapToolButton"));
  EXPECT_TRUE(p->Down("SBShowGeom") && p->Down("SBShowGraph"));
  EXPECT_FALSE(p->Button("SB_BackStep")->Enabled);
  EXPECT_FALSE(p->Button("saveAllToolButton")->Enabled);
  EXPECT_EQ(p->Button("SB_Catch3")->Hint, U("Привязка к геометрической точке"));
  EXPECT_EQ(p->BarOf("SB_Catch3")->Caption, U("Привязка"));
  // "{Press <hint>}" finds them.
  EXPECT_TRUE(e->Main->PressButtonByHint(U("Привязка к сетке")));
  EXPECT_TRUE(p->Down("SB_Catch4"));
  // The menus come from the one table, submenus and all.
  ASSERT_NE(p->MenuItem("G17"), nullptr);
  EXPECT_EQ(p->MenuItem("G17")->Tag, 17);
  EXPECT_EQ(p->MenuItem("newBitmapMI")->Tag, 12019);
  EXPECT_EQ(p->MenuItem("miSaveAll")->ShortCut, "Shift+Ctrl+S");
  EXPECT_FALSE(p->MenuItem("miSaveWith")->Visible);
  EXPECT_EQ(p->MenuItem("closeAllPagesMI")->Caption, U("Закрыть все"));
}

TEST_F(ViewPanelRun, ShowAllWithNothingVisibleGivesTheDefaultWindowWidened) {
  p->ShowAllBtnClick();
  // With nothing to show, the window is 0..420 by 0..300 widened by a twentieth of each side: 420
  // / 20 = 21 and 300 / 20 = 15, giving -21..441 and -15..315.
  EXPECT_DOUBLE_EQ(p->ShownWindow[0], -21);
  EXPECT_DOUBLE_EQ(p->ShownWindow[1], -15);
  EXPECT_DOUBLE_EQ(p->ShownWindow[2], 441);
  EXPECT_DOUBLE_EQ(p->ShownWindow[3], 315);
  // The button is released again once the view is set; it does not stay down as a mode.
  EXPECT_FALSE(p->Down("ShowAllBtn"));
  EXPECT_FALSE(e->Dog->ShowAllMark);
}

TEST_F(ViewPanelRun, ShowAllTakesAnInvertedShellAsNoGraphicsAndTheGeometryAlone) {
  TKcadRuntime& rt = KcadRuntimeTable();
  rt.OutSegmToKCAD = Measure;
  rt.GetShell = InvertedShell;
  rt.CorrectShell = CorrectShell;
  p->ShowAllBtnClick();
  // xmin 50 lies above xmax 10, so the shell is dropped and the default window of the empty
  // drawing comes back. CorrectShell is missing from the log below for the same reason.
  EXPECT_DOUBLE_EQ(p->ShownWindow[0], -21);  // the graphics counted as empty
  // Measured, then drawn by the redraw.
  EXPECT_EQ(RunTimeCalls(), (std::vector<std::string>{"measure", "draw"}));
  // A point of the geometry and graphics off: the geometry alone (its box of no size
  // widened by 100 each way, then by a twentieth).
  KigiCalculator() = [](std::string& text, int capacity) { return CalcExpression(text, capacity); };
  // The coordinates are expressions, so the calculator hook is set for this one definition and
  // emptied straight after it. The point at (10, 20) is then the whole geometry.
  KigiInterpretDefinition("P11=X(10),Y(20)");
  KigiCalculator() = {};
  ASSERT_TRUE(KigiHasGeometry());
  rt.GetShell = BoxShell;
  p->SetDown("SBShowGraph", false);
  RunTimeCalls().clear();
  p->ShowAllBtnClick();
  // With graphics off the run-time is asked neither to measure nor to draw, so BoxShell, though
  // installed, has no effect on the window.
  EXPECT_TRUE(RunTimeCalls().empty());
  // The point's box becomes -90..110 after the 100 each way. That is 200 wide, so the twentieth
  // adds 10 more on both sides: -100..120.
  EXPECT_DOUBLE_EQ(p->ShownWindow[0], 10 - 100 - 10);
  EXPECT_DOUBLE_EQ(p->ShownWindow[2], 10 + 100 + 10);
  // Graphics on, geometry off: the shell alone.
  p->SetDown("SBShowGraph", true);
  p->SetDown("SBShowGeom", false);
  p->ShowAllBtnClick();
  // The point at (10, 20) would pull the left edge far below 90 if hidden geometry still counted.
  // The shell 100..300 by 100..200 gives 90..310 by 95..205.
  EXPECT_DOUBLE_EQ(p->ShownWindow[0], 100 - 10);
  EXPECT_DOUBLE_EQ(p->ShownWindow[1], 100 - 5);
  EXPECT_DOUBLE_EQ(p->ShownWindow[2], 300 + 10);
  EXPECT_DOUBLE_EQ(p->ShownWindow[3], 200 + 5);
  // The log was last cleared before the previous show-all, which added nothing, so these three
  // calls belong to this one and SetDown itself neither measures nor draws. The shell is handed to
  // CorrectShell after measuring and before the redraw.
  EXPECT_EQ(RunTimeCalls(), (std::vector<std::string>{"measure", "CorrectShell", "draw"}));
}

TEST_F(ViewPanelRun, GeometryOrGraphicsStaysVisible) {
  p->Click("SBShowGraph");
  EXPECT_FALSE(p->Down("SBShowGraph"));
  p->Click("SBShowGeom");  // both would be up: graphics comes back
  EXPECT_FALSE(p->Down("SBShowGeom"));
  EXPECT_TRUE(p->Down("SBShowGraph"));
  // Geometry is pressed again here while graphics is still down, so the next click can release
  // graphics without the rule stepping in. The last click then repeats the forced return of
  // graphics.
  p->Click("SBShowGeom");
  p->Click("SBShowGraph");
  EXPECT_FALSE(p->Down("SBShowGraph"));
  p->Click("SBShowGeom");
  EXPECT_TRUE(p->Down("SBShowGraph"));
}

TEST_F(ViewPanelRun, TheSnapSetAndItsFlagByte) {
  // At start: kinds 1, 2, 5 and 6.
  EXPECT_EQ(p->SnapFlags, 0x02 | 0x04 | 0x08 | 0x10);
  for (int k : {1, 2, 5, 6}) EXPECT_TRUE(SnapSetHas(Catches, k)) << k;
  for (const char* b : {"SB_Catch1", "SB_Catch2", "SB_Catch5", "SB_Catch6"}) p->Click(b);
  EXPECT_EQ(p->SnapFlags, 0);
  EXPECT_EQ(Catches, TSnapSet{});
  uint8_t copy[32];
  // The buffer is filled with ones first, so a byte that kcadGetCatches left unwritten would show
  // up in the comparison with the empty set. The caller has to provide all 32 bytes.
  std::memset(copy, 0xFF, sizeof copy);
  kcadGetCatches(copy);
  EXPECT_EQ(std::memcmp(copy, TSnapSet{}.data(), 32), 0);
  for (const char* b : {"SB_Catch1", "SB_Catch2", "SB_Catch3", "SB_Catch4", "SB_Catch5", "SB_Catch6", "smartSnapToolButton"})
    p->Click(b);
  EXPECT_EQ(p->SnapFlags, 0x7F);
  for (int k = 1; k <= 7; ++k) EXPECT_TRUE(SnapSetHas(Catches, k)) << k;
  // The neighbours of the range 1..7 stay out of the set even with all seven buttons down.
  EXPECT_FALSE(SnapSetHas(Catches, 0));
  EXPECT_FALSE(SnapSetHas(Catches, 8));
  EXPECT_TRUE(p->GridSnap);
}

TEST_F(ViewPanelRun, APointSnapFromTheContextMenuLeavesTheSetWhileTheGridIsOff) {
  const TSnapSet before = Catches;
  ASSERT_FALSE(p->GridSnap);
  ASSERT_TRUE(p->ChooseMenuItem("G13"));
  EXPECT_TRUE(p->Down("SB_Catch3"));
  // The menu item presses the button but does not rebuild the set, so button and set disagree
  // until a snap button is clicked.
  EXPECT_EQ(Catches, before);
  // The rebuild reads all the buttons, not just the one clicked: kind 3 enters because its button
  // was already down, and kind 1 leaves because this click released it.
  p->Click("SB_Catch1");  // the next snap button click rebuilds it
  EXPECT_TRUE(SnapSetHas(Catches, 3));
  EXPECT_FALSE(SnapSetHas(Catches, 1));
  // The grid item always rebuilds; "Без привязки" releases the six.
  ASSERT_TRUE(p->ChooseMenuItem("G14"));
  EXPECT_TRUE(SnapSetHas(Catches, 4));
  ASSERT_TRUE(p->ChooseMenuItem("G16"));
  for (const char* b : {"SB_Catch1", "SB_Catch2", "SB_Catch3", "SB_Catch4", "SB_Catch5", "SB_Catch6"})
    EXPECT_FALSE(p->Down(b)) << b;
  // The menu ticks follow the buttons when it opens.
  p->GraphPopupMenuPopup();
  EXPECT_TRUE(p->MenuItem("G16")->Checked);
  EXPECT_FALSE(p->MenuItem("G11")->Checked);
}

TEST_F(ViewPanelRun, BasePointEscRestoresAndEnterStoresTheOrigin) {
  TDogPanel& dog = *e->Dog;
  // An origin unlike any typed below, so that a restore after Esc cannot be mistaken for a value
  // left over from the boxes.
  dog.BaseX = 3, dog.BaseY = 4;
  p->Click("SB_BasePoint");
  EXPECT_TRUE(p->Down("SB_BasePoint"));
  EXPECT_TRUE(p->BasePointFields);
  EXPECT_EQ(dog.Available(), (std::array<bool, 4>{true, false, false, false}));
  // An origin typed into X and Y; "-" counts as 0.
  e->Main->InspectG->Boxes[kBoxX].SetText("-");
  e->Main->InspectG->Boxes[kBoxY].SetText("12.5");
  p->SetBasePointFromInput(false);
  EXPECT_EQ(dog.BaseX, 0);
  EXPECT_EQ(dog.BaseY, 12.5);
  // Esc puts back the origin held when the mode was entered, (3, 4), although the typed (0, 12.5)
  // had already reached the dog panel.
  p->AbortButtonClick();
  EXPECT_FALSE(p->Down("SB_BasePoint"));
  EXPECT_EQ(dog.BaseX, 3);
  EXPECT_EQ(dog.BaseY, 4);
  // Enter keeps the origin shown.
  p->Click("SB_BasePoint");
  e->Main->InspectG->Boxes[kBoxX].SetText("7");
  e->Main->InspectG->Boxes[kBoxY].SetText("");
  p->SetBasePointFromInput(false);
  p->confirmationButtonClick();
  EXPECT_FALSE(p->Down("SB_BasePoint"));
  EXPECT_FALSE(p->BasePointFields);
  EXPECT_EQ(dog.BaseX, 7);
  EXPECT_EQ(dog.BaseY, 0);
  // Enter ended the mode, so this Esc has no older origin to bring back and 7 stays.
  p->AbortButtonClick();
  EXPECT_EQ(dog.BaseX, 7);
}

TEST_F(ViewPanelRun, EscWhileTheRunTimeIsBusyChangesNothing) {
  p->Click("SB_BasePoint");
  KcadModelLibrary().Inserting = true;
  int cancelled = 0;
  KcadModelLibrary().CancelInsert = [&] { ++cancelled; };
  // Blanks around the word and mixed case must not matter: this text sets the lock, and the
  // lower-case one further down lifts it.
  PLongStr busy = LongStrNew(" CrHourGlass ");
  setKcadModeStr(busy);
  LongStrRelease(busy);
  EXPECT_TRUE(p->BusyLock);
  EXPECT_TRUE(KcadDebuggerState().Busy);
  // Both ways of breaking off are tried under the lock. Neither may end base-point mode or reach
  // CancelInsert, hence the count of 0.
  callKCADBreak();
  p->AbortButtonClick();
  EXPECT_TRUE(p->Down("SB_BasePoint"));
  EXPECT_TRUE(KcadModelLibrary().Inserting);
  EXPECT_EQ(cancelled, 0);
  PLongStr done = LongStrNew("crdefault");
  setKcadModeStr(done);
  LongStrRelease(done);
  EXPECT_FALSE(p->BusyLock);
  // The same call that did nothing under the lock now does both jobs: it ends base-point mode and
  // cancels the insertion, calling the hook once.
  p->AbortButtonClick();
  EXPECT_FALSE(p->Down("SB_BasePoint"));
  EXPECT_FALSE(KcadModelLibrary().Inserting);
  EXPECT_EQ(cancelled, 1);
}

TEST_F(ViewPanelRun, TheMarksShowOnlyInBasePointModeOrWhenAskedFor) {
  TDogPanel& dog = *e->Dog;
  ASSERT_TRUE(dog.View);
  // The window is centred on the origin so that both sampled places, (0, 0) and (50, 50), lie
  // inside the picture.
  dog.View->SetWindow(-100, -100, 100, 100);
  dog.BaseX = dog.BaseY = 0;
  const tSetUpRec& s = KcadSetUp();
  const auto pointPixel = [&] {
    // The picture is redrawn before it is read, since a changed setting or mode shows up in the
    // saved picture only after RedrawBase. The sample lies 4 pixels off the point in both
    // directions, where the mark has ink.
    int32_t x = 0, y = 0;
    dog.View->WorldToPixel(x, y, 0, 0);
    dog.RedrawBase(true);
    return dog.SavedPicture().Pixel(x + 4, y + 4) == static_cast<platform::TColor>(s.PointCol);
  };
  KcadSetUp().BasePointVisible = false;
  EXPECT_FALSE(pointPixel());
  p->Click("SB_BasePoint");
  EXPECT_TRUE(pointPixel());
  p->AbortButtonClick();
  EXPECT_FALSE(pointPixel());
  KcadSetUp().BasePointVisible = true;
  EXPECT_TRUE(pointPixel());
  KcadSetUp().BasePointVisible = false;
  // The rotation mark between a SetRotBasePointInfo that shows it and one that hides it.
  const auto rotationPixel = [&] {
    int32_t x = 0, y = 0;
    dog.View->WorldToPixel(x, y, 50, 50);
    dog.RedrawBase(true);
    return dog.SavedPicture().Pixel(x + 3, y + 3) == static_cast<platform::TColor>(s.PointCol);
  };
  EXPECT_FALSE(rotationPixel());
  SetRotBasePointInfo(0, 50, 50);
  EXPECT_TRUE(rotationPixel());
  // A first argument of 1 hides the mark and 0 shows it. Hiding also clears the stored point:
  // RotBaseX is 0 afterwards although 50 was passed.
  SetRotBasePointInfo(1, 50, 50);
  EXPECT_FALSE(rotationPixel());
  EXPECT_EQ(p->RotBaseX, 0);
}

TEST_F(ViewPanelRun, ViewModesSetTheirCursorsAndGiveTheSavedOneBack) {
  TDogPanel& dog = *e->Dog;
  dog.SetPanelCursor(-2);
  p->Click("MoveButton");
  EXPECT_EQ(dog.PanelCursor(), 4);
  EXPECT_FALSE(dog.DragEnabled);
  // Going straight from one mode to the other must not save the first mode's cursor 4 as the one
  // to return to: releasing ZoomButton below gives -2.
  p->Click("ZoomButton");  // one of the group at a time
  EXPECT_FALSE(p->Down("MoveButton"));
  EXPECT_EQ(dog.PanelCursor(), 1);
  p->Click("ZoomButton");
  EXPECT_EQ(dog.PanelCursor(), -2);
  p->Click("IncDecButton");
  EXPECT_EQ(dog.PanelCursor(), 2);
  p->AbortButtonClick();  // Esc ends the view modes
  EXPECT_FALSE(p->Down("IncDecButton"));
  EXPECT_EQ(dog.PanelCursor(), -2);
}

TEST_F(ViewPanelRun, TheSavedViewComesBack) {
  TDogPanel& dog = *e->Dog;
  dog.View->SetWindow(0, 0, 200, 100);
  double x1, x2, y1, y2;
  // The window is read back, not assumed to be the one set, and later only the centres are
  // compared. Mind the order: SetWindow takes x1, y1, x2, y2 while GetWorldWindow fills x1, x2,
  // y1, y2.
  dog.View->GetWorldWindow(x1, x2, y1, y2);
  p->SaveParBtnClick();
  EXPECT_TRUE(p->ViewSaved);
  dog.View->SetWindow(-500, -500, 500, 500);
  p->RestoreParBtnClick();
  double a1, a2, b1, b2;
  dog.View->GetWorldWindow(a1, a2, b1, b2);
  EXPECT_NEAR((a1 + a2) / 2, (x1 + x2) / 2, 1e-6);
  EXPECT_NEAR((b1 + b2) / 2, (y1 + y2) / 2, 1e-6);
}

TEST_F(ViewPanelRun, TheCaptionFollowsThePageKind) {
  ASSERT_FALSE(KcadTabs().empty());
  p->ShownCaption = "before";
  // Kinds 1 and 4 leave the caption alone, which the marker text "before" shows. Kind 3 builds it
  // from DocumentName and Modelling, and kind 2 shows the page's FileName as it is.
  KcadTabs()[0].Kind = 1;
  p->UpdateCaption();
  EXPECT_EQ(p->ShownCaption, "before");
  KcadTabs()[0].Kind = 4;
  p->UpdateCaption();
  EXPECT_EQ(p->ShownCaption, "before");
  KcadTabs()[0].Kind = 3;
  p->DocumentName = "plan.kvb";
  p->UpdateCaption();
  EXPECT_EQ(p->ShownCaption, U("KavroCAD [редактирование] — ") + "plan.kvb");
  p->Modelling = true;
  p->UpdateCaption();
  EXPECT_EQ(p->ShownCaption, U("KavroCAD [моделирование] — ") + "plan.kvb");
  KcadTabs()[0].Kind = 2;
  KcadTabs()[0].FileName = "/m/part.s";
  p->UpdateCaption();
  EXPECT_EQ(p->ShownCaption, "/m/part.s");
}

TEST_F(ViewPanelRun, DockTogglesShowAndHideTheirToolForms) {
  const int dock = e->Main->ToolForms[dwLayers]->Dock;
  EXPECT_FALSE(e->Main->Window.DockVisible(dock));
  p->Click("SB_Layer");
  EXPECT_TRUE(e->Main->Window.DockVisible(dock));
  // The tick is refreshed when the View menu opens. Choosing the item then works the same toggle
  // as the button, so it releases SB_Layer and hides the dock.
  p->MViewClick();
  EXPECT_TRUE(p->MenuItem("N_Layers")->Checked);
  ASSERT_TRUE(p->ChooseMenuItem("N_Layers"));
  EXPECT_FALSE(p->Down("SB_Layer"));
  EXPECT_FALSE(e->Main->Window.DockVisible(dock));
}

TEST_F(ViewPanelRun, TheHelpMenuOpensOnlyWebAndMailAddresses) {
  std::vector<std::string> opened;
  p->OpenUrl = [&](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  std::string answer = "https://example.org/";
  // The answer is captured by reference, so each assignment below changes what the next menu item
  // receives.
  p->HelpAddress = [&](const std::string&) { return answer; };
  ASSERT_TRUE(p->ChooseMenuItem("N_Forum"));
  answer = "file:///etc/passwd";
  // True means the item was found and enabled, not that an address was opened; a refused one is
  // noticed only by its absence from the opened list.
  ASSERT_TRUE(p->ChooseMenuItem("N_Site"));
  answer = "mailto:a@b.c";
  ASSERT_TRUE(p->ChooseMenuItem("N17"));
  answer = "xdg-open; rm -rf /";
  ASSERT_TRUE(p->ChooseMenuItem("N_Update"));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/", "mailto:a@b.c"}));
  EXPECT_FALSE(p->ChooseMenuItem("N_Gallery"));  // hidden and disabled
}

TEST(KcadJoinPath, OneSeparatorBetween) {
  EXPECT_EQ(KcadJoinPath("C:\\A", "B.KVL"), "C:\\A\\B.KVL");
  EXPECT_EQ(KcadJoinPath("C:\\A\\", "B.KVL"), "C:\\A\\B.KVL");
  // A slash at the end counts as a separator just as a backslash does, and an empty folder adds
  // none, so the name stays relative.
  EXPECT_EQ(KcadJoinPath("/a/", "b"), "/a/b");
  EXPECT_EQ(KcadJoinPath("", "b"), "b");
}

}  // namespace
}  // namespace kv::cad::test
