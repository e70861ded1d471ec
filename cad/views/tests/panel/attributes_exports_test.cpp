// The drawing attributes and the exports the run-time calls on the view panel and the drawing
// panel: the mode switch after "Копировать", setKcadDefault's checks, cursor names, the font
// list, model events and areas, the catch point, caught circles on the timer's clock.
#include <gtest/gtest.h>

#include <cstring>

#include "cad/editor/kcad_exports.h"
#include "cad/views/kcad_view_panel_exports.h"
#include "cad/views/tests/panel/view_panel_fixture.h"

namespace kv::cad::test {
namespace {

// Stands in for the run-time's copy: it only writes 1 through the fifth parameter and leaves the
// other outputs as the caller set them.
void CopyDone(uint8_t, int32_t, int32_t, uint8_t, int32_t* done, int32_t*, int32_t*, int32_t*) { *done = 1; }
// Logs the slot number as text, so a test can check both which slot was dimmed and how many times.
void DimDown(int32_t slot) { RunTimeCalls().push_back("dim " + std::to_string(slot)); }

TEST_F(ViewPanelRun, GetKcadModeAnswersTenOnceAfterACopy) {
  KcadRuntimeTable().copyRecordFromAddr = CopyDone;
  EXPECT_EQ(GetKcadMode(), 1);
  p->PopupPage = 1, p->PopupOffset = 40;
  p->copyCurrentMIClick();
  // The first read after the copy gives 10 and uses it up, so the second read is back at 1;
  // calling this getter changes what the next call returns.
  EXPECT_EQ(GetKcadMode(), 10);
  EXPECT_EQ(GetKcadMode(), 1);
  p->Modelling = true;
  EXPECT_EQ(GetKcadMode(), 0);
}

TEST_F(ViewPanelRun, SetKcadDefaultAppliesOnlyValidParts) {
  // Builds the long string for one call and releases it afterwards, so no case leaves a string
  // behind.
  const auto call = [](uint32_t style, uint32_t colour, const char* font, double size, uint32_t layer) {
    PLongStr f = LongStrNew(font);
    setKcadDefault(style, colour, f, size, layer);
    LongStrRelease(f);
  };
  const int32_t style = p->LineStyle, colour = p->Colour, font = p->FontIndex, layer = p->Layer;
  const double size = p->FontSize;
  // Every part is refused here: style 0, colour 16, an empty font text, size 0 and layer 0. Zero
  // is not a general "leave alone" value, since colour 0 is accepted as black below.
  call(0, 16, "", 0, 0);
  EXPECT_EQ(p->LineStyle, style);
  EXPECT_EQ(p->Colour, colour);
  EXPECT_EQ(p->FontIndex, font);
  EXPECT_EQ(p->FontSize, size);
  EXPECT_EQ(p->Layer, layer);
  call(4, 0, "", 7.25, 12);
  EXPECT_EQ(p->LineStyle, 4);
  EXPECT_EQ(p->CB_LineStyle.Text(), U("штрих-пунктир"));
  EXPECT_EQ(p->Colour, 0);
  EXPECT_EQ(p->CB_Color.Text(), U("черный"));
  EXPECT_EQ(p->CB_FontSize.Text(), "7.25");
  EXPECT_EQ(p->FontSize, 7.25);
  EXPECT_EQ(p->Layer, 12);
  // The layer form counts from zero, so layer 12 on the panel is 11 here.
  EXPECT_EQ(KcadLayerForm().CurrentLayer, 11);
  // A font text without a comma changes nothing.
  const int fontItem = p->CB_FontName.ItemIndex();
  call(0, 99, "GOST", 0, 0);
  EXPECT_EQ(p->CB_FontName.ItemIndex(), fontItem);
}

TEST_F(ViewPanelRun, CursorNamesGiveTheirNumbersWithTheCrossHairOffset) {
  // Names take effect only while this is on; the last mode() call below turns it off and the
  // cursor stays as it was.
  KcadSetUp().HintCursor = true;
  KcadSetUp().CursType = 1;
  const auto mode = [](const char* name) {
    PLongStr n = LongStrNew(name);
    setKcadModeStr(n);
    LongStrRelease(n);
  };
  // Spaces around the name and its letter case do not matter. With CursType 1 the plain number,
  // 16, is used.
  mode("  CRSIZEL ");
  EXPECT_EQ(e->Dog->PanelCursor(), 16);
  KcadSetUp().CursType = 0;
  // With CursType 0 the same name gives 16 + 50 = 66, while crselect below still gives -2 with no
  // offset added.
  mode("crsizel");
  EXPECT_EQ(e->Dog->PanelCursor(), 66);
  mode("crselect");
  EXPECT_EQ(e->Dog->PanelCursor(), -2);
  mode("nonsense");
  EXPECT_EQ(e->Dog->PanelCursor(), -2);
  KcadSetUp().HintCursor = false;
  mode("crsizel");
  EXPECT_EQ(e->Dog->PanelCursor(), -2);
  EXPECT_EQ(KcadCursorOfName("crrestoreblock"), 48);
}

TEST_F(ViewPanelRun, TheFontsGoOutAsTwentyShortStrings) {
  uint8_t buffer[20 * 21];
  // Filling with a non-zero byte proves that the export itself writes each length byte, even when
  // the list has no items.
  std::memset(buffer, 0xAA, sizeof buffer);
  p->CB_FontName.ClearItems();
  GetKcadFonts(buffer);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(buffer[i * 21], 0) << i;
  p->CB_FontName.SetItems({"GOST", "ROMAN"});
  GetKcadFonts(buffer);
  // Each slot is 21 bytes, a length byte and then up to 20 characters: slot 0 has its text at byte
  // 1, slot 1 its length at 21 and its text at 22.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 1), buffer[0]), "GOST");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 22), buffer[21]), "ROMAN");
  EXPECT_EQ(buffer[2 * 21], 0);
  // The table's entries, without a run-time table: empty names with their angle.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 10 * 21 + 1), buffer[10 * 21]), ",0");
}

TEST_F(ViewPanelRun, EnvInfoReportsTheAttributesAndTheFirstSnapDown) {
  int32_t style = 0, colour = 0, snap = 0, layer = 0, one = 0, movement = 0, font = 0, angle = 0, pick = 0;
  double size = 0, capture = 0;
  ShortString name;
  p->FontIndex = 42;  // out of range: the first font
  EnvInfo(&style, &colour, &snap, &layer, &one, &movement, &font, &size, &capture, &angle, &name, &pick);
  EXPECT_EQ(style, p->LineStyle);
  EXPECT_EQ(colour, 15);
  EXPECT_EQ(snap, 1);
  EXPECT_EQ(one, 1);
  EXPECT_EQ(movement, 1);
  EXPECT_EQ(font, 1);
  EXPECT_EQ(size, 3.5);
  p->SetDown("SB_Catch1", false);
  p->SetDown("SB_Catch2", false);
  EnvInfo(&style, &colour, &snap, &layer, &one, &movement, &font, &size, &capture, &angle, &name, &pick);
  // One number is reported, not a set: with the first two catch buttons up, the answer moves from
  // 1 to 5.
  EXPECT_EQ(snap, 5);
}

TEST_F(ViewPanelRun, ModelEventsAreasAndTheClickCounter) {
  TDogPanel& dog = *e->Dog;
  PLongStr name = LongStrNew("KNOB");
  // The larger corner is given first; the stored area must come out ordered, with 1, 2 as X1, Y1
  // and 10, 20 as X2, Y2.
  const TKcadActiveArea area{name, 10, 20, 1, 2};
  SetKcadEvent(0, 7, &area);
  LongStrRelease(name);
  ASSERT_EQ(dog.Areas.size(), 1u);
  EXPECT_EQ(dog.Areas[0].Name, "KNOB");
  EXPECT_EQ(dog.Areas[0].X1, 1);
  EXPECT_EQ(dog.Areas[0].Y1, 2);
  EXPECT_EQ(dog.Areas[0].X2, 10);
  EXPECT_EQ(dog.Areas[0].Y2, 20);
  SetKcadEvent(0, 1, nullptr);
  SetKcadEvent(0, 42, nullptr);  // no such kind
  // During an insertion only subscribed events reach the model.
  std::vector<std::string> delivered;
  KcadModelLibrary().Inserting = true;
  // Records the event name found in the inspector at the moment the model is run, so the name must
  // be set before RunModel is called.
  KcadModelLibrary().RunModel = [&](bool, bool) { delivered.push_back(KcadInspector().ChangedVar); };
  EXPECT_TRUE(dog.DeliverEvent(1));
  dog.ResetModelEvents();
  EXPECT_TRUE(dog.Areas.empty());
  for (int kind = 1; kind <= 6; ++kind) dog.DeliverEvent(kind);
  // MOUSEMOVE comes from the delivery before the reset. Of the six kinds sent after it only
  // CHANGEPAR arrives, so that one needs no subscription.
  EXPECT_EQ(delivered, (std::vector<std::string>{"MOUSEMOVE", "CHANGEPAR"}));
  EXPECT_EQ(GetKcadClick(), -1);
  dog.ViewMouseDown(platform::mbLeft, platform::ssLeft, 30, 30);
  dog.ViewMouseUp(platform::mbLeft, 0, 30, 30);
  EXPECT_EQ(GetKcadClick(), 0);
  EXPECT_EQ(dog.ModelHLMode, 1);  // the mouse-up sets it back
  // RunModel holds a reference to the local vector, so the library must be cleared before this
  // test ends.
  KcadModelLibrary() = {};
}

TEST_F(ViewPanelRun, StatusMessagesOnlyWhileAModelOrAToolRuns) {
  e->Main->SetStatusText("kept");
  PLongStr text = LongStrNew("tool says");
  ShowKavroMess(text);
  EXPECT_EQ(e->Main->Window.StatusText(4), "kept");
  e->Dog->ToolRunning = true;
  ShowKavroMess(text);
  EXPECT_EQ(e->Main->Window.StatusText(4), "tool says");
  e->Dog->ToolRunning = false;
  LongStrRelease(text);
}

TEST_F(ViewPanelRun, ACaughtCircleDimsDownFiveSecondsLater) {
  // Time now moves only when the test advances it, which makes the 4999 + 1 ms boundary below
  // exact.
  platform::UseManualClock();
  KcadRuntimeTable().qelDimDownCatchedCircle = DimDown;
  TKcadCaughtCircle c;
  c.InUse = 1;
  c.X = 5, c.Y = 5;
  kcadShineCatchedCircle(c, 3);
  EXPECT_TRUE(e->Dog->BlinkTimerRunning(3));
  platform::AdvanceManualClock(4999);
  EXPECT_TRUE(RunTimeCalls().empty());
  platform::AdvanceManualClock(1);
  EXPECT_EQ(RunTimeCalls(), std::vector<std::string>{"dim 3"});
  EXPECT_FALSE(e->Dog->BlinkTimerRunning(3));
  // Four more periods of 5000 ms pass and the count stays 1: the timer fires once and does not
  // repeat.
  platform::AdvanceManualClock(20000);
  EXPECT_EQ(RunTimeCalls().size(), 1u);
  // Dimmed by the run-time before its time: the timer is stopped.
  kcadShineCatchedCircle(c, 2);
  kcadDimDownCatchedCircle(c, 2);
  EXPECT_FALSE(e->Dog->BlinkTimerRunning(2));
}

TEST_F(ViewPanelRun, CatchModeZeroDropsTheCaughtPoint) {
  TDogPanel& dog = *e->Dog;
  setCatchHLMode(1);
  // Moves the point off its empty value, so that the 1e308 expected below can only come from the
  // switch to mode 0.
  dog.CatchX = dog.CatchY = 0;
  dog.PointCaught = true;
  setCatchHLMode(0);
  EXPECT_FALSE(dog.PointCaught);
  EXPECT_EQ(dog.CatchX, 1e308);
  dog.RecordFound = true;
  setElemsHLMode(0);
  EXPECT_FALSE(dog.RecordFound);
  setModelHLMode(2);
  EXPECT_EQ(dog.ModelHLMode, 2);
}

}  // namespace
}  // namespace kv::cad::test
