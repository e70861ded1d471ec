/*
 * Saves and restores one view's clip state around painting. The scope keeps the view it found at
 * construction, so its destructor restores that one even if the current view has changed since.
 */
#include "shell/windows/shell_rect.h"

#include "graphics/kgr_view.h"
#include "shell/console/console_state.h"

namespace kv {

TClipScope::TClipScope() : view_(ApICurrentView()) {
  if (!view_) return;
  view_->GetViewportRect(l_, t_, r_, b_);
  if (view_->clipped) {
    TClipRegions pair;
    view_->GetClipRegions(pair);
    screen_ = pair.screen;
    buffer_ = pair.buffer;
    regions_ = true;
  }
}

TClipScope::~TClipScope() {
  if (!view_) return;
  view_->SetViewportRect(l_, t_, r_, b_);
  if (regions_) view_->SelectClipRegions({static_cast<platform::HRGN>(screen_), static_cast<platform::HRGN>(buffer_)}, true);
}

bool TClipScope::Narrow(const TShRect& r) {
  if (!view_) return false;
  const TShRect n = Intersection(CurrentClipRect(), r);
  if (n.Empty()) return false;
  view_->SetViewportRect(n.x1, n.y1, n.x2, n.y2);
  // TShRect includes its last pixel while the region call excludes its right and bottom edge,
  // hence the + 1: columns 10 to 19 pass as 10 and 20.
  if (view_->clipped) return view_->IntersectClipRect(n.x1, n.y1, n.x2 + 1, n.y2 + 1);
  return true;
}

TShRect CurrentClipRect() {
  TShRect r;
  if (TKGRView* v = ApICurrentView()) v->GetViewportRect(r.x1, r.y1, r.x2, r.y2);
  return r;
}

void SetClipRect(const TShRect& r) {
  if (TKGRView* v = ApICurrentView()) v->SetViewportRect(r.x1, r.y1, r.x2, r.y2);
}

}  // namespace kv
