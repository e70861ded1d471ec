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

int CountColour(TKGRView& view, uint32_t colour) {
  // The whole drawing surface, whatever its size.
  platform::TBitmap b;
  view.SaveRectToBitmap(&b, 0, 0, 2000, 2000);
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += (static_cast<uint32_t>(b.Pixel(x, y)) & 0xFFFFFF) == colour;
  return n;
}

TEST_F(ScreenCopy, TheLitLineComesBackOnAClearedPicture) {
  if (!KigiDeb()) KigiCreateDebugger();
  ASSERT_TRUE(KigiHighlighter() && e->Dog->View && e->Dog->Hooks.HighlightFound);
  if (!p->Down("SBShowGeom")) p->Click("SBShowGeom");
  KcadSetUp().CatchCol = 0x00FF00;
  ASSERT_EQ(KigiInterpretDefinition("L11=X0,Y0,A30"), 0);
  KigiCatchTolerance() = 1;
  KigiHighlighter()->State.IntersectionSearch = false;
  e->Dog->SetCursor(5, 5 * 0.57735 + 0.1);
  ASSERT_TRUE(e->Dog->Hooks.HighlightFound(e->Dog->CursorX(), e->Dog->CursorY()));
  TKGRView& view = *e->Dog->View;
  const int lit = CountColour(view, 0x00FF00);
  ASSERT_GT(lit, 20);
  // The run-time drew over the panel and left it for the editor to finish.
  view.ClearView();
  ASSERT_EQ(CountColour(view, 0x00FF00), 0);
  e->Dog->PendingScreenRestores = kRestoreHighlightedElement;
  CallDoKcadScreenCopy();
  EXPECT_EQ(CountColour(view, 0x00FF00), lit);
}

}  // namespace
}  // namespace kv::cad::test
