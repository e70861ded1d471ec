// Painting of overlapping windows: nothing keeps what a window hides, so every change repaints
// exactly the parts concerned, each window under a clip that leaves out the windows above it.
#include "graphics/kgr_view.h"
#include "shell/console/console_fonts.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/windows/khi_object.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/window_manager.h"

namespace kv {
namespace {

TShRect Widened(const TShRect& r) { return {r.x1, r.y1, r.x2 + 1, r.y2 + 1}; }

// Rectangles here include their last pixel while the view's clip calls take an exclusive right and
// bottom edge, hence the +1: {10, 10, 19, 19} goes out as 10, 10, 20, 20. Callers take false to
// mean that nothing is left to paint.
bool Exclude(TKGRView* v, const TShRect& r) { return v->ExcludeClipRect(r.x1, r.y1, r.x2 + 1, r.y2 + 1); }

// The view clipped to a rectangle for one painting, and everything put back afterwards; inside
// another painting the rectangle narrows the regions already there.
class TPaintClip {
 public:
  explicit TPaintClip(const TShRect& r) : view_(ApICurrentView()) {
    if (!view_) return;
    view_->GetViewportRect(saved_.x1, saved_.y1, saved_.x2, saved_.y2);
    // A view that is already clipped belongs to an outer painting. Its regions are saved and only
    // narrowed, so windows excluded out there stay excluded in here.
    if (view_->clipped) {
      view_->GetClipRegions(outer_);
      nested_ = true;
      const TShRect n = Intersection(saved_, r);
      view_->SetViewportRect(n.x1, n.y1, n.x2, n.y2);
      view_->IntersectClipRect(r.x1, r.y1, r.x2 + 1, r.y2 + 1);
      return;
    }
    view_->SetViewportRect(r.x1, r.y1, r.x2, r.y2);
    view_->ClipToViewport();
  }
  ~TPaintClip() {
    if (!view_) return;
    // Nested painting gets the outer regions back, while the outermost one drops its clip
    // altogether; the old viewport returns in both cases.
    if (nested_)
      view_->SelectClipRegions(outer_, true);
    else
      view_->RestoreClip();
    view_->SetViewportRect(saved_.x1, saved_.y1, saved_.x2, saved_.y2);
  }
  TKGRView* View() const { return view_; }

 private:
  TKGRView* view_;
  TShRect saved_;
  // Filled only when nested_ is true.
  TClipRegions outer_;
  bool nested_ = false;
};

// The current regions, put back when the scope ends.
class TSavedRegions {
 public:
  // The view must not be null, since it is used without a test here and in the destructor.
  explicit TSavedRegions(TKGRView* v) : view_(v) { view_->GetClipRegions(pair_); }
  ~TSavedRegions() { view_->SelectClipRegions(pair_, true); }
  // Judges the regions as they were saved, not as later narrowing left them.
  bool Empty() const { return pair_.buffer && pair_.buffer->IsEmpty(); }

 private:
  TKGRView* view_;
  TClipRegions pair_;
};

}  // namespace

// Relies on the caller to have excluded the windows above; this method only narrows the clip to
// the window's own parts.
void TKhiWindowManager::PaintWindowInClip(TKhiWindow* window) {
  TKGRView* v = ApICurrentView();
  TKhiWindow* first = FirstWindow();
  if (!v || !first) return;
  TSavedRegions outer(v);
  if (outer.Empty()) return;
  // The first window is painted through its children alone; DrawFrame is called just for the
  // others.
  if (window == first) {
    TClipScope scope;
    if (scope.Narrow(window->Rect())) window->DrawChildren();
    return;
  }
  TClipScope inFirst;
  if (!inFirst.Narrow(first->Client)) return;
  {
    // This scope ends before the frame is drawn, because a clip still narrowed to the client area
    // would cut the frame away.
    TClipScope client;
    if (client.Narrow(window->Client)) window->DrawChildren();
  }
  TClipScope frame;
  if (frame.Narrow(window->Rect())) window->DrawFrame();
}

// Reduces the area to what can show: the screen, the first window and, for other windows, the
// first one's client area.
void TKhiWindowManager::DrawWindowArea(TKhiWindow* window, TShRect r) {
  TKhiWindow* first = FirstWindow();
  if (r.Empty() || !window || !first) return;
  r = Intersection(Intersection(r, Screen()), first->Rect());
  if (window != first) r = Intersection(r, first->Client);
  if (r.Empty()) return;
  TPaintClip clip(r);
  TKGRView* v = clip.View();
  if (!v) return;
  const int h = window->Visible ? WindowIndexOf(window) : 1;
  if (h == 0) return;
  // Goes from the top down, taking each visible higher window out of the clip before the window
  // itself is painted. For entry 2 of 4, entries 4 and 3 are excluded and then 2 is drawn. If an
  // exclusion leaves nothing, the window is fully covered there and the work ends.
  for (int i = Count; i >= h; --i) {
    TKhiWindow* w = Table[i].Window;
    if (!w->Visible) continue;
    if (i > h) {
      if (!Exclude(v, w->Rect())) return;
      continue;
    }
    PaintWindowInClip(w);
  }
}

void TKhiWindowManager::DrawWindowFrameAt(std::uint8_t index) {
  if (index < 1 || index > Count) return;
  TKhiWindow* w = Table[index].Window;
  if (!w->Visible) return;
  // The whole window painted with its client area (one pixel wider to the right and below)
  // left out.
  TPaintClip clip(w->Rect());
  TKGRView* v = clip.View();
  if (!v || !v->ExcludeClipRect(w->Client.x1, w->Client.y1, w->Client.x2 + 2, w->Client.y2 + 2)) return;
  // DrawWindowArea opens a TPaintClip of its own, which finds the view clipped and narrows it, so
  // the client area left out above stays out.
  DrawWindowArea(w, w->Rect());
}

void TKhiWindowManager::DrawWindowClientAt(std::uint8_t index) {
  if (index < 1 || index > Count) return;
  TKhiWindow* w = Table[index].Window;
  if (w->Visible) DrawWindowArea(w, w->Client);
}

// Paints all visible windows that show in the area, not just one, and then blackens what lies
// beside the first window.
void TKhiWindowManager::RepaintScreenArea(TShRect r) {
  TKhiWindow* first = FirstWindow();
  const TShRect screen = Screen();
  if (r.Empty() || !first || !Meets(r, screen) || !Meets(r, first->Rect())) return;
  const TShRect outer = Intersection(r, screen);
  {
    TPaintClip clip(outer);
    TKGRView* v = clip.View();
    if (!v) return;
    for (int i = Count; i >= 1; --i) {
      TKhiWindow* w = Table[i].Window;
      if (!w->Visible) continue;
      PaintWindowInClip(w);
      // Each window is painted first and then taken out of the clip, so lower ones cannot paint
      // over it. Only the part inside the first window's client area is taken out, because the
      // window shows nowhere else. Both rectangles are already widened, so no further +1 is added.
      const TShRect covered = Intersection(Widened(w->Rect()), Widened(first->Client));
      if (!covered.Empty() && !v->ExcludeClipRect(covered.x1, covered.y1, covered.x2, covered.y2)) break;
    }
  }
  // Outside the first window there is only the view's black.
  TKGRView* v = ApICurrentView();
  const TShRect f = first->Rect();
  // Above, left, right and below; the side strips keep to the first window's rows so no corner is
  // filled twice. With the area 0..639 by 0..479 and a first window over 0..639 by 20..459, rows
  // 0..19 and 460..479 are filled and both side strips are empty.
  const TShRect strips[4] = {{outer.x1, outer.y1, outer.x2, f.y1 - 1},
                             {outer.x1, std::max(outer.y1, f.y1), f.x1 - 1, std::min(outer.y2, f.y2)},
                             {f.x2 + 1, std::max(outer.y1, f.y1), outer.x2, std::min(outer.y2, f.y2)},
                             {outer.x1, f.y2 + 1, outer.x2, outer.y2}};
  for (const TShRect& s : strips) {
    const TShRect t = Intersection(s, outer);
    if (!t.Empty()) v->PixelFillRectIndexRaw(t.x1, t.y1, t.x2, t.y2, 0);
  }
}

void TKhiWindowManager::DrawObjectWithOverlap(TKhiWindow* window, TKhiObject* object) {
  TKhiWindow* first = FirstWindow();
  if (!window || !object || !window->Visible || !first) return;
  TShRect r = Intersection(window->Rect(), Screen());
  if (window != first) r = Intersection(r, first->Client);
  r = Intersection(r, object->ScreenRect);
  if (r.Empty()) return;
  TPaintClip clip(r);
  TKGRView* v = clip.View();
  if (!v) return;
  // An object of the first window is drawn only outside that window's client area. The other
  // windows lie inside it, so excluding it takes care of them too.
  if (window == first) {
    if (!Exclude(v, first->Client)) return;
  } else {
    // Takes out the visible windows above this one, stopping at the window itself.
    for (int i = Count; i >= 1 && Table[i].Window != window; --i)
      if (Table[i].Window->Visible && !Exclude(v, Table[i].Window->Rect())) return;
  }
  TClipScope scope;
  if (scope.Narrow(window == first ? window->Rect() : window->Client)) window->DrawChildrenFrom(object);
}

// Repaints the part of old that now does not cover, as four strips that do not overlap. For old
// {10, 10, 109, 109} and now {30, 20, 129, 119}, the top strip is {10, 10, 109, 19}, the left one
// {10, 20, 29, 109}, and the other two are empty.
void TKhiWindowManager::RepaintDifference(const TShRect& old, const TShRect& now) {
  if (old == now) return;
  // Read before any painting: it limits each strip and is set again at the end.
  const TShRect clip = CurrentClipRect();
  const TShRect strips[4] = {{old.x1, old.y1, old.x2, std::min(old.y2, now.y1 - 1)},
                             {old.x1, std::max(old.y1, now.y1), std::min(old.x2, now.x1 - 1), std::min(old.y2, now.y2)},
                             {std::max(old.x1, now.x2 + 1), std::max(old.y1, now.y1), old.x2, std::min(old.y2, now.y2)},
                             {old.x1, std::max(old.y1, now.y2 + 1), old.x2, old.y2}};
  for (const TShRect& s : strips) {
    const TShRect t = Intersection(s, clip);
    if (!t.Empty()) RepaintScreenArea(t);
  }
  SetClipRect(clip);
}

// Draws the raised window inside r only where entries raisedFrom to from, which used to lie above
// it, had covered it. Where none of them did, its pixels are still on the screen and are left
// alone.
void TKhiWindowManager::RepaintUncovered(const TShRect& r, int from, int raisedFrom) {
  if (r.Empty() || from < raisedFrom) return;
  TKhiWindow* raised = Topmost();
  for (int p = from; p >= raisedFrom; --p) {
    TKhiWindow* w = Table[p].Window;
    if (!w->Visible || !Meets(w->Rect(), r)) continue;
    // A window covering all of r settles the matter: r is drawn in one piece.
    if (w->Rect().Covers(r)) {
      TClipScope scope;
      SetClipRect(r);
      DrawWindowArea(raised, r);
      return;
    }
    const TShRect i = Intersection(r, w->Rect());
    bool hidden = false;
    // If a lower window in the range covers this overlap completely, the overlap is left to that
    // one, which avoids cutting r into needless pieces.
    for (int q = p - 1; q >= raisedFrom && !hidden; --q)
      hidden = Table[q].Window->Visible && Table[q].Window->Rect().Covers(i);
    if (hidden) continue;
    DrawWindowArea(raised, i);
    // The rest of r is split around the overlap without gaps or double cover. For r {0, 0, 99, 99}
    // and i {40, 40, 59, 59} the pieces are {0, 0, 59, 39}, {0, 40, 39, 99}, {40, 60, 99, 99} and
    // {60, 0, 99, 59}. Each is checked against the entries below p only, so the recursion ends.
    RepaintUncovered({r.x1, r.y1, i.x2, i.y1 - 1}, p - 1, raisedFrom);
    RepaintUncovered({r.x1, i.y1, i.x1 - 1, r.y2}, p - 1, raisedFrom);
    RepaintUncovered({i.x1, i.y2 + 1, r.x2, r.y2}, p - 1, raisedFrom);
    RepaintUncovered({i.x2 + 1, r.y1, r.x2, i.y2}, p - 1, raisedFrom);
    return;
  }
}

// Draws up to four one-pixel frames, each inside the last. The callers draw in XOR mode, where a
// second call with the same rectangle erases the first.
void TKhiWindowManager::DrawDragOutline(const TShRect& r) {
  TKGRView* v = ApICurrentView();
  if (!v) return;
  static const std::uint8_t colours[4] = {15, 8, 7, 15};
  v->SetLineStyle(1);
  for (int i = 0; i < 4; ++i) {
    const TShRect q{r.x1 + i, r.y1 + i, r.x2 - i, r.y2 - i};
    if (q.Empty()) break;
    v->SetPenColorIndex(colours[i]);
    v->PixelLine(q.x1, q.y1, q.x2, q.y1);
    // A frame one row high gets a single line, since drawing the same row twice in XOR mode would
    // wipe it out.
    if (q.y2 > q.y1) v->PixelLine(q.x1, q.y2, q.x2, q.y2);
    if (q.y2 - q.y1 > 1) {
      // The vertical lines leave out the corner pixels that the horizontal ones have already
      // drawn, for the same reason.
      v->PixelLine(q.x1, q.y1 + 1, q.x1, q.y2 - 1);
      if (q.x2 > q.x1) v->PixelLine(q.x2, q.y1 + 1, q.x2, q.y2 - 1);
    }
  }
}

namespace {

// Repaints the old place of a window that now stands at `now`.
void RepaintOldPlace(TKhiWindowManager& m, const TShRect& old, const TShRect& now) {
  // Where the places overlap, only the uncovered strips are repainted; otherwise the whole old
  // rectangle is.
  if (Meets(old, now))
    m.RepaintDifference(old, now);
  else
    m.RepaintScreenArea(old);
}

}  // namespace

// Keeps control until the mouse button is released or EndOfWork is set. Only an outline follows
// the pointer; the window itself is moved once, at the end.
void TKhiWindowManager::MoveWindowWithMouse() {
  TKhiWindow* w = Topmost();
  TKhiWindow* first = FirstWindow();
  TKGRView* v = ApICurrentView();
  if (!w || !first || !v) return;
  const TShRect old = w->Rect();
  TShRect at = old;
  {
    TClipScope scope;
    SetClipRect(first->Client);
    v->SetXorMode();
    DrawDragOutline(at);
    // The distance from pointer to window corner stays fixed so the window does not jump: grabbed
    // at x 130 with its left edge at 100, dx is -30, and a pointer at 150 puts the edge at 120.
    const std::int32_t dx = w->x1 - ApIMouseX, dy = w->y1 - ApIMouseY;
    while (ApIMouseDown() && !EndOfWork) {
      if (!ApIMouseMoved()) continue;
      // Erases the outline at its old place, so it must come before at changes.
      DrawDragOutline(at);
      const std::int32_t mx = ApIMouseX, my = ApIMouseY;
      // The top and left edges stop at the client area's edge, while the window may run out to the
      // right and below. Once the pointer reaches the bottom or right edge, that coordinate keeps
      // its last value.
      if (my < first->Client.y2) at.y1 = std::max(my + dy, first->Client.y1);
      if (mx < first->Client.x2) at.x1 = std::max(mx + dx, first->Client.x1);
      at.x2 = at.x1 + w->width - 1;
      at.y2 = at.y1 + w->height - 1;
      DrawDragOutline(at);
    }
    DrawDragOutline(at);
    // Copy mode must be back before any window is painted, or the painting would be mixed with the
    // pixels already there.
    v->SetCopyMode();
  }
  if (at == old) return;
  w->SetBounds(at.x1, at.y1, w->width, w->height);
  w->Layout();
  DrawWindowArea(w, w->Rect());
  // Comes after SetBounds, because the repainting reads the windows' current rectangles and would
  // otherwise draw this one at its old place.
  RepaintOldPlace(*this, old, w->Rect());
}

void TKhiWindowManager::ResizeWindowWithMouse() {
  TKhiWindow* w = Topmost();
  TKhiWindow* first = FirstWindow();
  TKGRView* v = ApICurrentView();
  if (!w || !first || !v) return;
  const std::int32_t x = ApIMouseX, y = ApIMouseY;
  bool left = false, right = false, top = false, bottom = false;
  std::uint8_t shape = 0;
  // The edges to be moved are fixed by where the pointer stands at the start. In a window too low
  // to keep top and bottom apart, the top wins.
  if (x <= w->x1 + 10) {
    left = true;
    top = y <= w->y1 + 10;
    bottom = !top && y >= w->y2 - 10;
    shape = top ? kPointerNWSE : bottom ? kPointerNESW : kPointerWE;
  } else if (x >= w->x2 - 10) {
    right = true;
    top = y <= w->y1 + 10;
    bottom = !top && y >= w->y2 - 10;
    shape = top ? kPointerNESW : bottom ? kPointerNWSE : kPointerWE;
  } else if (y <= w->y1 + 10) {
    top = true;
    shape = kPointerNS;
  } else if (y >= w->y2 - 10) {
    bottom = true;
    shape = kPointerNS;
  } else {
    return;
  }
  if (shape != PointerShape) SetPointerShape(shape);
  // The title width is measured in the selected font, so the font has to be chosen first.
  SelectDefaultFont();
  const std::int32_t t = ApITextWidth(w->Title);
  const TShRect old = w->Rect();
  TShRect at = old;
  {
    TClipScope scope;
    SetClipRect(first->Client);
    const TShRect clip = first->Client;
    v->SetXorMode();
    DrawDragOutline(at);
    while (ApIMouseDown() && !EndOfWork) {
      if (!ApIMouseMoved()) continue;
      DrawDragOutline(at);
      // The pointer is held inside the client area, and with it the edge being dragged.
      const std::int32_t mx = std::clamp<std::int32_t>(ApIMouseX, clip.x1, clip.x2);
      const std::int32_t my = std::clamp<std::int32_t>(ApIMouseY, clip.y1, clip.y2);
      // The opposite edge stays put and room for the title plus 32 pixels is kept: with the right
      // edge at 300 and a title 80 wide, the left edge goes no further than 188. The height is
      // held in the same way by 30 pixels.
      if (left) at.x1 = std::min(mx, old.x2 - t - 32);
      if (right) at.x2 = std::max(mx, old.x1 + t + 32);
      if (top) at.y1 = std::min(my, old.y2 - 30);
      if (bottom) at.y2 = std::max(my, old.y1 + 30);
      DrawDragOutline(at);
    }
    DrawDragOutline(at);
    v->SetCopyMode();
  }
  if (at == old) return;
  // Both edges belong to the window, hence the +1: from 188 to 300 it is 113 pixels wide.
  w->SetBounds(at.x1, at.y1, at.x2 - at.x1 + 1, at.y2 - at.y1 + 1);
  w->Layout();
  // A window that only grew uncovers nothing, so this paints nothing and the call below draws the
  // window at its new size.
  RepaintOldPlace(*this, old, w->Rect());
  DrawWindowArea(Topmost(), Topmost()->Rect());
}

}  // namespace kv
