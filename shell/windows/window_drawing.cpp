// A window's drawing of its frame, background and overlapping children under the view's clip.
#include <vector>

#include "graphics/kgr_view.h"
#include "shell/console/console_fonts.h"
#include "shell/console/console_state.h"
#include "shell/toolkit/drawing_primitives.h"
#include "shell/windows/khi_object.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/window_manager.h"

namespace kv {
namespace {

// The four strips of `outer` around `inner`: above, left, right, below.
void Strips(const TShRect& outer, const TShRect& inner, TShRect (&strips)[4]) {
  // Coordinates are inclusive and inner must lie within outer. The top and bottom strips take the
  // full width, the side ones only inner's rows, so no pixel falls in two strips. Where the edges
  // touch, the strip comes out empty: equal y1 gives y2 = y1 - 1.
  strips[0] = {outer.x1, outer.y1, outer.x2, inner.y1 - 1};
  strips[1] = {outer.x1, inner.y1, inner.x1 - 1, inner.y2};
  strips[2] = {inner.x2 + 1, inner.y1, outer.x2, inner.y2};
  strips[3] = {outer.x1, inner.y2 + 1, outer.x2, outer.y2};
}

// While a drawing needs the view's clip regions, the view is clipped for it.
class TClippedView {
 public:
  // Only a clip set here is undone in the destructor; a view already clipped by a caller keeps its
  // clip.
  TClippedView() : view_(ApICurrentView()) { own_ = view_ && !view_->clipped && view_->ClipToViewport(); }
  ~TClippedView() {
    if (own_) view_->RestoreClip();
  }

 private:
  TKGRView* view_;
  bool own_ = false;
};

}  // namespace

void TKhiWindow::DrawArea(const TShRect& r) {
  TShRect inner = Intersection(r, Rect());
  // For the first window the whole rectangle counts as content; for others only the client does,
  // and the rest of r is frame.
  if (!IsFirstWindow()) inner = Intersection(inner, Client);
  if (inner.Empty()) {
    TClipScope scope;
    if (scope.Narrow(r)) DrawFrame();
    return;
  }
  // First->Prev is the last child, which lies on top.
  DrawAreaContent(inner, First ? First->Prev : nullptr);
  TShRect strips[4];
  Strips(r, inner, strips);
  for (const TShRect& s : strips) {
    if (s.Empty()) continue;
    TClipScope scope;
    if (scope.Narrow(s)) DrawFrame();
  }
}

void TKhiWindow::DrawAreaContent(const TShRect& r, TNode* node) {
  if (r.Empty()) return;
  auto below = [&](const TShRect& area) {
    // The first child is the lowest. Stopping there keeps the recursion from running round the
    // circle again.
    if (!node || node == First) {
      TClipScope scope;
      if (scope.Narrow(area)) DrawBackground();
    } else {
      DrawAreaContent(area, node->Prev);
    }
  };
  if (!node) {
    TClipScope scope;
    if (scope.Narrow(r)) DrawBackground();
    return;
  }
  TKhiObject* o = node->Object;
  TShRect common;
  if (!RectIntersect(o->ScreenRect, r, common)) {
    below(r);
    return;
  }
  if (o->Transparent) {
    // What lies below must be painted first, over all of r, because this object leaves parts of it
    // visible.
    below(r);
    TClipScope scope;
    if (scope.Narrow(common)) o->Draw();
    return;
  }
  {
    TClipScope scope;
    if (scope.Narrow(common)) o->Draw();
  }
  // Only the parts this opaque object leaves uncovered go down to the next child, so nothing is
  // painted beneath it.
  TShRect strips[4];
  Strips(r, common, strips);
  for (const TShRect& s : strips)
    if (!s.Empty()) below(s);
}

// Paints from the top down, cutting each opaque child out of the clip so that lower ones cannot
// overwrite it. Children above `from` are not drawn but are still cut out; null draws all.
void TKhiWindow::DrawChildrenFrom(TKhiObject* from) {
  TKGRView* view = ApICurrentView();
  if (!view) return;
  if (!First) {
    DrawBackground();
    return;
  }
  TClippedView clipped;
  struct TSaved {
    TKhiObject* object;
    TClipRegions regions;
  };
  std::vector<TSaved> transparent;
  const TShRect clip = CurrentClipRect();
  bool drawing = from == nullptr;
  bool left = true;
  TNode* node = First->Prev;
  for (std::int32_t i = 0; i < ChildCount; ++i, node = node->Prev) {
    TKhiObject* o = node->Object;
    // Tested before the clip check, so a `from` outside the clip still switches drawing on for
    // those below it.
    if (o == from) drawing = true;
    if (!Meets(o->ScreenRect, clip)) continue;
    if (o->Transparent) {
      if (!drawing) continue;
      TSaved saved{o, {}};
      // These regions already lack the opaque children above, which the delayed drawing must not
      // cover.
      view->GetClipRegions(saved.regions);
      transparent.push_back(saved);
      continue;
    }
    if (drawing) o->Draw();
    const TShRect& s = o->ScreenRect;
    // The right and bottom bounds are exclusive here, hence the + 1: columns 10 to 39 are passed
    // as 10 and 40. False means nothing is left to paint, not even background.
    if (!view->ExcludeClipRect(s.x1, s.y1, s.x2 + 1, s.y2 + 1)) {
      left = false;
      break;
    }
  }
  if (left) DrawBackground();
  // Bottom-most first, each under the regions it had when it was met.
  for (auto it = transparent.rbegin(); it != transparent.rend(); ++it) {
    if (Meets(it->object->ScreenRect, clip)) {
      view->SelectClipRegions(it->regions, true);
      it->object->Draw();
    } else {
      platform::DeleteObject(it->regions.screen);
      // Both fields may hold the same region, which must be deleted only once.
      if (it->regions.buffer != it->regions.screen) platform::DeleteObject(it->regions.buffer);
    }
  }
}

// Walks upwards from node and draws up to n transparent children that meet r; opaque ones are
// passed over without counting.
void TKhiWindow::DrawObjectsInRect(const TShRect& r, std::int32_t n, TNode* node) {
  if (n <= 0 || r.Empty() || !node || !First) return;
  const TNode* stop = First->Next;
  do {
    TShRect common;
    if (node->Object->Transparent && RectIntersect(node->Object->ScreenRect, r, common)) {
      TClipScope scope;
      if (scope.Narrow(common)) node->Object->Draw();
      --n;
    }
    node = node->Next;
  } while (n > 0 && node != stop);
}

void TKhiSysWindow::DrawFrame() {
  if (!Visible) return;
  SelectDefaultFont();
  DrawSideFrame(x1, y1, x2, y2, 7, 0, XClient, YClient, x2 - x1 - XClient - XSizeCl, y2 - y1 - YClient - YSizeCl,
                false);
  // Half the spare width goes to the left: a 100 pixel title in an 800 pixel window starts at x1 +
  // 350.
  ApIFontTextOut(Title, x1 + (width - ApITextWidth(Title)) / 2, y1 + kFrame + 4, 1);
}

void TKhiSysWindow::Draw() {
  if (!Visible) return;
  DrawFrame();
  FillRectBlend(Client.x1, Client.y1, Client.x2, Client.y2, 2, 0, 1);
}

}  // namespace kv
