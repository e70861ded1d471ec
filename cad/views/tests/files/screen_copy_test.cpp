// The run-time's CallDoKcadScreenCopy in a standalone editor of this process: the pending
// restores draw again what the highlighter lit last, each mark cleared once done, and the
// panel repaints without putting an older picture back.
#include <gtest/gtest.h>

#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kigi_interpreter.h"
#include "cad/editor/kigi_tables.h"
#include "cad/views/kcad_layer_exports.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/kigi_highlight.h"
#include "cad/views/tests/panel/view_panel_fixture.h"
#include "graphics/kgr_view.h"
#include "platform/bitmap.h"

namespace kv::cad::test {
namespace {

using ScreenCopy = ViewPanelRun;

TEST_F(ScreenCopy, ThePendingMarksDrawTheLitElementAndRangeAgainOnce) {
  if (!KigiDeb()) KigiCreateDebugger();
  TKigiHighlighter* h = KigiHighlighter();
  ASSERT_TRUE(h);
  std::vector<std::string> drawn;
  h->Hooks.CatchColour = [] { return 0x00FF00; };
  h->Hooks.DrawElement = [&](int32_t kind, int32_t number, int32_t colour) {
    drawn.push_back("element " + std::to_string(kind) + " " + std::to_string(number) + " " + std::to_string(colour));
  };
  h->Hooks.ShowRange = [&](int32_t p1, int32_t o1, int32_t p2, int32_t o2, int32_t colour) {
    drawn.push_back("range " + std::to_string(p1) + ":" + std::to_string(o1) + " " + std::to_string(p2) + ":" +
                    std::to_string(o2) + " " + std::to_string(colour));
    return 1;
  };
  TKigiHighlightState& s = h->State;
  s.GeometryDrawn = true, s.DrawnKind = 8, s.DrawnNumber = 11;
  s.GraphicsDrawn = true, s.DrawnFirstPage = 3, s.DrawnFirstOffset = 40, s.DrawnLastPage = -1, s.DrawnLastOffset = -1;
  e->Dog->PendingScreenRestores = kRestoreHighlightedElement | kRestoreFoundRange;
  CallDoKcadScreenCopy();
  EXPECT_EQ(drawn, (std::vector<std::string>{"element 8 11 65280", "range 3:40 3:40 65280"}));
  EXPECT_EQ(e->Dog->PendingScreenRestores, 0);
  drawn.clear();
  CallDoKcadScreenCopy();  // the marks are cleared: nothing again
  EXPECT_TRUE(drawn.empty());
  // One mark alone, and a range with its last record.
  s.DrawnLastPage = 4, s.DrawnLastOffset = 8;
  e->Dog->PendingScreenRestores = kRestoreFoundRange;
  CallDoKcadScreenCopy();
  EXPECT_EQ(drawn, (std::vector<std::string>{"range 3:40 4:8 65280"}));
  // Nothing lit: the mark goes without drawing.
  drawn.clear();
  s.GeometryDrawn = false;
  e->Dog->PendingScreenRestores = kRestoreHighlightedElement;
  CallDoKcadScreenCopy();
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(e->Dog->PendingScreenRestores, 0);
}

int CountViewColour(TKGRView& view, uint32_t colour) {
  // The whole drawing surface, whatever its size.
  platform::TBitmap b;
  view.SaveRectToBitmap(&b, 0, 0, 2000, 2000);
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += (static_cast<uint32_t>(b.Pixel(x, y)) & 0xFFFFFF) == colour;
  return n;
}

TEST_F(ScreenCopy, AHighlightOfThePanelsCursorComesBackOnAClearedPicture) {
  if (!KigiDeb()) KigiCreateDebugger();
  ASSERT_TRUE(KigiHighlighter() && e->Dog->View && e->Dog->Hooks.HighlightFound);
  if (!p->Down("SBShowGeom")) p->Click("SBShowGeom");
  KcadSetUp().CatchCol = 0x00FF00;
  ASSERT_EQ(KigiInterpretDefinition("L11=X0,Y0,A30"), 0);
  KigiCatchTolerance() = 1;
  KigiHighlighter()->State.IntersectionSearch = false;
  TKGRView& view = *e->Dog->View;
  // The cursor comes over the line: it lights up, and the screen copy owes it a redraw.
  e->Dog->SetCursor(5, 5 * 0.57735 + 0.1);
  ASSERT_TRUE(e->Dog->Hooks.HighlightFound(e->Dog->CursorX(), e->Dog->CursorY()));
  EXPECT_EQ(e->Dog->PendingScreenRestores, kRestoreHighlightedElement);
  const int lit = CountViewColour(view, 0x00FF00);
  ASSERT_GT(lit, 20);
  // The run-time drew over the panel and left it for the editor to finish.
  view.ClearView();
  ASSERT_EQ(CountViewColour(view, 0x00FF00), 0);
  CallDoKcadScreenCopy();
  EXPECT_EQ(CountViewColour(view, 0x00FF00), lit);
  EXPECT_EQ(e->Dog->PendingScreenRestores, 0);
  // Once: a second copy over a cleared picture draws nothing.
  view.ClearView();
  CallDoKcadScreenCopy();
  EXPECT_EQ(CountViewColour(view, 0x00FF00), 0);
  // The cursor leaves it: nothing is lit, nothing owed.
  e->Dog->SetCursor(60, -50);
  EXPECT_FALSE(e->Dog->Hooks.HighlightFound(e->Dog->CursorX(), e->Dog->CursorY()));
  EXPECT_EQ(e->Dog->PendingScreenRestores, 0);
}

// The run-time's graphics search and range drawing, which this process has not: one record at
// 3:40 half a unit from every point, and the ranges drawn.
struct TFoundRecord {
  std::vector<std::string> Drawn;
  explicit TFoundRecord(TKigiHighlighter& h) {
    h.Hooks.FindGraphObj = [](double, double) {
      TKigiGraphFound g;
      g.Found = true, g.Distance = 0.5, g.Page = 3, g.Offset = 40;
      return g;
    };
    h.Hooks.ShowRange = [this](int32_t p1, int32_t o1, int32_t p2, int32_t o2, int32_t) {
      Drawn.push_back(std::to_string(p1) + ":" + std::to_string(o1) + " " + std::to_string(p2) + ":" +
                      std::to_string(o2));
      return 4;
    };
  }
};

TEST_F(ScreenCopy, AFoundRecordRangeComesBackAfterTheCursorOrTheCaretLitIt) {
  if (!KigiDeb()) KigiCreateDebugger();
  TKigiHighlighter* h = KigiHighlighter();
  ASSERT_TRUE(h && e->Dog->Hooks.HighlightFound);
  if (p->Down("SBShowGeom")) p->Click("SBShowGeom");
  if (!p->Down("SBShowGraph")) p->Click("SBShowGraph");
  ASSERT_TRUE(p->Down("SBShowGraph"));
  TFoundRecord run(*h);
  // The record under the panel's cursor.
  ASSERT_TRUE(e->Dog->Hooks.HighlightFound(1, 1));
  EXPECT_EQ(run.Drawn, std::vector<std::string>{"3:40 3:40"});
  EXPECT_EQ(e->Dog->PendingScreenRestores, kRestoreFoundRange);
  CallDoKcadScreenCopy();
  EXPECT_EQ(run.Drawn, (std::vector<std::string>{"3:40 3:40", "3:40 3:40"}));
  EXPECT_EQ(e->Dog->PendingScreenRestores, 0);
  // The caret on a program line that drew two records lights their range.
  KigiDeb()->SetLines({"p11=x(1),y(2)", "line p11, x(5), y(5)"});
  tDebLineData& d = KigiDeb()->LineData[1];
  d.DrawCode = 4, d.FirstPage = 5, d.FirstOffset = 8, d.LastPage = 5, d.LastOffset = 60;
  h = KigiHighlighter();
  run.Drawn.clear();
  h->HighlightLine(1);
  EXPECT_EQ(run.Drawn, std::vector<std::string>{"5:8 5:60"});
  EXPECT_EQ(e->Dog->PendingScreenRestores, kRestoreFoundRange);
  // Esc drops what a screen copy owed.
  p->ResetConstruction();
  EXPECT_EQ(e->Dog->PendingScreenRestores, 0);
  run.Drawn.clear();
  CallDoKcadScreenCopy();
  EXPECT_TRUE(run.Drawn.empty());
}

}  // namespace
}  // namespace kv::cad::test
