// The one table of the snap buttons: the view panel's buttons with their hints, in the order of
// a segment's snap bits.
#include <gtest/gtest.h>

#include "cad/snap/snap_buttons.h"
#include "cad/views/tests/panel/view_panel_fixture.h"
#include "graphicsdb/xml/xb_segment_data.h"

namespace kv::cad::test {
namespace {

using SnapButtons = ViewPanelRun;

TEST_F(SnapButtons, TheTableNamesThePanelsButtonsByTheirHintsInTheSegmentsBitOrder) {
  for (const TKcadSnapButton& b : kKcadSnapButtons) {
    SCOPED_TRACE(b.Name);
    const TKtToolButton* button = p->Button(b.Name);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->Hint, platform::FromUtf8(b.Hint));
  }
  const std::pair<const char*, int> bits[] = {{"SB_Catch3", kSnapGeomPoint},   {"SB_Catch1", kSnapEndLine},
                                              {"SB_Catch2", kSnapObjectLine},  {"SB_Catch5", kSnapMiddleObject},
                                              {"SB_Catch6", kSnapIntersection}, {"SB_Catch4", kSnapGrid},
                                              {"smartSnapToolButton", kSnapSmart}};
  for (size_t i = 0; i < kKcadSnapButtons.size(); ++i) {
    EXPECT_STREQ(kKcadSnapButtons[i].Name, bits[i].first);
    EXPECT_EQ(1 << i, bits[i].second) << i;
  }
}

}  // namespace
}  // namespace kv::cad::test
