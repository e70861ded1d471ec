/*
 * Turns a drag in a control's client coordinates into exclusive-or rectangles on the screen
 * overlay. BeginDrag creates the screen canvas, whose existence marks the drag as active, and
 * fixes its origin and clip form. DragTo and EndDrag erase by drawing the stored corners again, so
 * corners, thickness and origin must be the same in both draws or traces stay behind.
 */
#include "cad/base/rubber_band.h"

#include <algorithm>
#include <stdexcept>

#include "platform/screen_overlay.h"

namespace kv::cad {

using platform::TCanvasControl;
using platform::TPoint;
using platform::TRect;

platform::TPoint ClientToScreen(const TCanvasControl& control) {
  TPoint p{0, 0};
  // A control at (5, 5) on a panel at (10, 20) on a form at (100, 100) gives (115, 125).
  for (const TCanvasControl* c = &control; c; c = c->LayoutParent()) {
    p.x += c->Left();
    p.y += c->Top();
  }
  return p;
}

const TCanvasControl& FormOf(const TCanvasControl& control) {
  const TCanvasControl* c = &control;
  while (c->LayoutParent()) c = c->LayoutParent();
  return *c;
}

void TScreenCanvas::SetOrigin(int x, int y) {
  previous_ = origin_;
  origin_ = {x, y};
}

void TScreenCanvas::SetOriginToControl(const TCanvasControl& control) {
  const TPoint p = ClientToScreen(control);
  SetOrigin(p.x, p.y);
}

void TScreenCanvas::DrawBand(int x1, int y1, int x2, int y2, int thickness) {
  // BeginDrag leaves both corners equal, so the erasing draw in the first DragTo ends here and
  // marks nothing.
  if (x1 == x2 && y1 == y2) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  pen_.color = 0x666666;
  pen_.width = thickness;
  TRect clip;
  const TRect* clipPtr = nullptr;
  if (clipForm_) {
    const TPoint f = ClientToScreen(*clipForm_);
    clip = {f.x, f.y, f.x + clipForm_->Width() - 1, f.y + clipForm_->Height() - 1};
    clipPtr = &clip;
  }
  auto& overlay = platform::TScreenOverlay::Instance();
  const int n = thickness < 2 ? 1 : thickness;
  // Thickness 3 from (0, 0) to (10, 10) draws 0 to 10, 1 to 9 and 2 to 8.
  for (int i = 0; i < n; ++i)
    overlay.XorFocusRect({origin_.x + x1 + i, origin_.y + y1 + i, origin_.x + x2 - i, origin_.y + y2 - i},
                         clipPtr);
}

TRubberBand::~TRubberBand() = default;

TCanvasControl& TRubberBand::Resolve() {
  if (!control_) {
    if (!owner_) throw std::runtime_error("Unable to match rubberband to a control.");
    control_ = owner_;
  }
  return *control_;
}

void TRubberBand::Draw() { canvas_->DrawBand(start_.x, start_.y, cur_.x, cur_.y, Thickness); }

void TRubberBand::BeginDrag(int x, int y) {
  TCanvasControl& c = Resolve();
  canvas_ = std::make_unique<TScreenCanvas>();
  canvas_->SetOriginToControl(c);
  if (FormOnly) canvas_->SetClipForm(&FormOf(c));
  start_ = cur_ = {x, y};
}

void TRubberBand::DragTo(int x, int y) {
  if (!active()) return;
  Resolve();
  Draw();
  cur_ = {x, y};
  Draw();
}

void TRubberBand::EndDrag(int x, int y) {
  if (!active()) return;
  Resolve();
  Draw();
  // Dropped before the event, so the handler already sees active() false.
  canvas_.reset();
  if (OnRubberband) OnRubberband(*this, TRect{start_.x, start_.y, x, y});
}

void TRubberBand::SetControl(TCanvasControl* value) {
  if (value == control_) return;
  if (active()) {
    Draw();
    canvas_.reset();
  }
  control_ = value;
}

}  // namespace kv::cad
