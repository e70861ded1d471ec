/*
 * Holds the process's one current view, which SetGR swaps and GR() hands out to drawing code.
 */
#include "graphics/current_view.h"

#include "graphics/kgr_view.h"

namespace kv {

namespace {
TKGRView* currentView = nullptr;
void (*viewMaker)() = nullptr;
}

TKGRView* GR() {
  // The maker returns nothing, so it must call SetGR for currentView to change.
  if (!currentView && viewMaker) viewMaker();
  return currentView;
}

void SetViewMaker(void (*maker)()) { viewMaker = maker; }

TKGRView* SetGR(TKGRView* view) {
  TKGRView* previous = currentView;
  currentView = view;
  return previous;
}

void DrawSegmentOnGR(double x1, double y1, double x2, double y2) {
  if (TKGRView* view = GR()) view->DrawSegment(x1, y1, x2, y2);
}

}  // namespace kv
