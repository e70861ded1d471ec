#pragma once
// The picture of smart snapping at work: a sloped segment taken, its tracking lines, the
// cursor on a special point of the horizontal through the taken point (where it crosses the
// line of a segment taken before) and the cursor's distance label.
#include "cad/editor/kcad_setup_record.h"
#include "cad/snap/smart_snap.h"
#include "cad/snap/snap_set.h"
#include "cad/snap/tests/snap_fixture.h"
#include "graphics/kgr_view.h"

namespace kv::cad::test {

inline void DrawTrackingScene(TKGRView& view, tSmartSnap& smart) {
  UseFakeBase();
  KcadSetUp() = {};
  KcadSetUp().CatchCol = 0x2020C0;
  KcadSetUp().FieldCol = 0xFFFFFF;
  Catches = {};
  SnapSetInclude(Catches, kCatchDynamic, true);
  view.SetBackColorRGB(0xFFFFFF);
  view.SetWindow(0, 0, 320, 240);
  // The drawing: the two segments; the panel puts this picture back before each move.
  auto picture = [&view] {
    view.ClearViewportBack();
    view.ClearView();
    view.SetCopyMode();
    view.SetLineStyle(1);
    view.SetPenColorRGB(0x000000);
    view.DrawSegment(20, 20, 180, 100);
    view.DrawSegment(200, 30, 240, 190);
  };
  picture();
  PutCut(1, 10, 20, 20, 180, 100);
  PutCut(1, 20, 200, 30, 240, 190);
  smart.SetView(&view);
  smart.RestorePicture = picture;
  smart.SetAperture(3);
  smart.TakeElement(0, kElemCut, 100, 60, 1, 10);
  smart.Reset();
  // Taken, then the segment taken before becomes history.
  smart.TakeElement(0, kElemCut, 220, 110, 1, 20);
  // The tracking lines as taking drew them, without the label of the taken point; then the
  // cursor moved onto the special point.
  picture();
  smart.Current->DrawDirections();
  double px, py;
  // The horizontal through (220, 110) crosses the first segment's line at (200, 110).
  smart.Track(0, 202, 112, px, py);
}

}  // namespace kv::cad::test
