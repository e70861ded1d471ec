/*
 * Places child controls in rows and paints a gradient behind them through an off-screen bitmap.
 * AlignControls runs one of two layouts, which share the flag measure_: while it is set, the
 * controls' present widths are taken as preferred widths, and later layouts start from those
 * stored values. Both layouts shrink a row towards the minimum widths but differ in who gives way
 * first. Resize rebuilds the bitmap and the layout; Paint rebuilds the bitmap again before drawing
 * it.
 */
#include "cad/base/kt_flex_bar.h"

#include <algorithm>

namespace kv::cad {

using platform::TCanvasControl;

TKtFlexBar::TKtFlexBar() { SetOpaque(true); }

// Emptying widths_ makes LayoutCutRightMost rebuild its index list with the new child in it.
// Nothing moves until AlignControls next runs.
void TKtFlexBar::InsertControl(TCanvasControl& child) {
  children_.push_back(&child);
  child.SetLayoutParent(this);
  widths_.clear();
  measure_ = true;
  resort_ = true;
}

void TKtFlexBar::SetStartColor(platform::TColor c) {
  startColor_ = c;
  PaintBackground();
  Invalidate();
}

void TKtFlexBar::SetEndColor(platform::TColor c) {
  endColor_ = c;
  PaintBackground();
  Invalidate();
}

void TKtFlexBar::SetGradStyle(TKtGradientDirection s) {
  gradStyle_ = s;
  PaintBackground();
  Invalidate();
}

// Paint rebuilds the bitmap, so Background() shows a new blend after the next paint.
void TKtFlexBar::SetBlendFactor(uint8_t f) {
  if (f == blendFactor_) return;
  blendFactor_ = f;
  Invalidate();
}

void TKtFlexBar::SetBlendColor(platform::TColor c) {
  if (c == blendColor_) return;
  blendColor_ = c;
  Invalidate();
}

void TKtFlexBar::SetLeftInnerMargin(int m) {
  if (m == margin_) return;
  margin_ = m;
  resort_ = true;
  AlignControls();
  Invalidate();
}

void TKtFlexBar::SetCutKind(TCutKind k) {
  if (k == cutKind_) return;
  cutKind_ = k;
  // The mode switched to takes the present widths as preferred, including those the other mode has
  // shrunk.
  measure_ = true;
  AlignControls();
}

void TKtFlexBar::AlignControls() {
  if (cutKind_ == ckCutRightMost)
    LayoutCutRightMost();
  else
    LayoutCutAll();
}

// Takes the overflow out of control i and, while some is left, out of its left neighbours back to
// rowStart. Bounds are set on the way back from the recursion, so a failure moves nothing and the
// caller can wrap. With w = 140, A 100 wide (minimum 60) and B 80 (minimum 50), the overflow is
// 40: B gives 30, A's slack of 40 turns the remaining 10 into -30, so A becomes 60 + 30 = 90 and B
// stands at 90 with width 50.
bool TKtFlexBar::CutBack(size_t i, int& overflow, int width, size_t rowStart) {
  TCanvasControl& c = ControlOf(widths_[i]);
  overflow -= width - c.Constraints().minWidth;
  bool ok;
  if (overflow > 0 && i > rowStart)
    ok = CutBack(i - 1, overflow, ControlOf(widths_[i - 1]).Width(), rowStart);
  else
    ok = overflow <= 0;
  if (!ok) return false;
  // Where the overflow ran out the control keeps the rest of its slack; those after it shrink
  // to their minimum.
  int left = c.Left();
  if (i > rowStart) {
    const TCanvasControl& prev = ControlOf(widths_[i - 1]);
    left = prev.Left() + prev.Width();
  }
  c.SetBounds(left, c.Top(), c.Constraints().minWidth - overflow, c.Height());
  overflow = 0;
  return true;
}

void TKtFlexBar::LayoutCutRightMost() {
  if (widths_.empty())
    for (size_t i = 0; i < children_.size(); ++i) widths_.push_back({static_cast<int>(i), children_[i]->Width()});
  if (measure_) {
    // Measured on request, not at each layout; otherwise a shrunk width would become the preferred
    // one and the control could not grow back when the bar widens.
    for (Entry& e : widths_) e.width = ControlOf(e).Width();
    measure_ = false;
  }
  if (resort_) {
    for (size_t i = 0; i < widths_.size(); ++i) {
      // Selection sort by top, then left. Hidden controls end up behind the visible ones, so
      // CutBack finds a visible left neighbour at i - 1.
      size_t best = i;
      int top = 10000, left = 10000;
      for (size_t k = i; k < widths_.size(); ++k) {
        const TCanvasControl& c = ControlOf(widths_[k]);
        if (!c.Visible()) continue;
        if (c.Top() < top || (c.Top() == top && c.Left() < left)) {
          best = k;
          top = c.Top();
          left = c.Left();
        }
      }
      std::swap(widths_[i], widths_[best]);
    }
    if (!widths_.empty()) {
      TCanvasControl& first = ControlOf(widths_[0]);
      first.SetBounds(margin_, first.Top(), first.Width(), first.Height());
    }
    resort_ = false;
  }
  const int w = ClientWidth();
  int x = margin_, y = 0, rowHeight = 0;
  size_t rowStart = 0;
  for (size_t i = 0; i < widths_.size(); ++i) {
    TCanvasControl& c = ControlOf(widths_[i]);
    if (!c.Visible()) continue;
    const int preferred = widths_[i].width;
    int overflow = x + preferred - w;
    if (overflow < 1) {
      c.SetBounds(x, c.Top(), preferred, c.Height());
    } else if (CutBack(i, overflow, preferred, rowStart)) {
      x = i > 0 ? ControlOf(widths_[i - 1]).Left() + ControlOf(widths_[i - 1]).Width() : margin_;
    } else {
      // A first control that lands here leaves y at 0, because rowHeight is still 0. One wider
      // than the client area is cut to it, but not below its minimum: w = 90, preferred 120 and
      // minimum 100 give 100.
      x = margin_;
      y += rowHeight;
      rowHeight = 0;
      rowStart = i;
      c.SetBounds(x, c.Top(), w >= preferred ? preferred : std::max(w, c.Constraints().minWidth), c.Height());
    }
    if (c.Top() != y) c.SetBounds(c.Left(), y, c.Width(), c.Height());
    rowHeight = std::max(rowHeight, c.Height());
    x += c.Width();
  }
}

void TKtFlexBar::LayoutCutAll() {
  if (measure_) {
    items_.clear();
    for (TCanvasControl* c : children_)
      if (c->Visible())
        items_.push_back({c, c->Width(), c->Constraints().minWidth, c->Width(), c->Left(), c->Top()});
    // The stable sort keeps insertion order for controls at the same position.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
      return a.top != b.top ? a.top < b.top : a.control->Left() < b.control->Left();
    });
    measure_ = false;
  }
  const int w = ClientWidth();
  // Rows, by the minimum widths.
  int x = margin_, used = margin_, rowTop = 0, h = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    Item& it = items_[i];
    it.width = it.preferred;
    h = std::max(h, it.control->Height());
    // Rows are filled by minimum widths, and a sum equal to w already wraps. With margin 0, w =
    // 120 and three minimums of 50, used runs 50, 100, 150, so the third control opens a new row.
    used += it.minimum;
    if (used < w) {
      it.left = x;
      it.top = rowTop;
    } else {
      it.left = x = margin_;
      if (i > 0) {
        rowTop += h;
        h = 0;
      }
      it.top = rowTop;
      used = margin_ + it.minimum;
    }
    x += it.minimum;
  }
  // Widths, row by row.
  for (size_t first = 0; first < items_.size();) {
    size_t end = first;
    while (end < items_.size() && items_[end].top == items_[first].top) ++end;
    const int count = static_cast<int>(end - first);
    int sum = margin_;
    for (size_t k = first; k < end; ++k) sum += items_[k].preferred;
    int excess = sum - w;
    if (excess > 0 && count > 1) {
      bool gave = true;
      // Passes repeat while someone can still give. For w = 240, three preferred widths of 100 and
      // minimums of 40, 90 and 40, the excess is 60: the first gives 20, the second its whole
      // slack of 10, the last the remaining 30, which leaves 80, 90 and 70.
      while (excess > 0 && gave) {
        gave = false;
        int px = items_[first].left;
        int share = excess / count;
        for (size_t k = first; k < end; ++k) {
          Item& it = items_[k];
          // An excess smaller than the count divides to 0; asking for one pixel keeps the pass
          // moving.
          if (share == 0) share = 1;
          if (k + 1 == end) share = excess;
          const int t = std::max(0, std::min(share, it.width - it.minimum));
          if (t > 0) gave = true;
          it.width -= t;
          it.left = px;
          excess -= t;
          const int rest = static_cast<int>(end - k - 1);
          if (rest > 0) share = excess / rest;
          px += it.width;
        }
      }
    } else {
      int px = items_[first].left;
      for (size_t k = first; k < end; ++k) {
        Item& it = items_[k];
        it.left = px;
        // A single control wider than the bar is cut to the room right of the margin, even below
        // its minimum.
        it.width = it.preferred + margin_ > w ? w - margin_ : it.preferred;
        px += it.width;
      }
    }
    for (size_t k = first; k < end; ++k)
      items_[k].control->SetBounds(items_[k].left, items_[k].top, items_[k].width, items_[k].control->Height());
    first = end;
  }
}

void TKtFlexBar::PaintBackground() {
  if (Width() <= 0 || Height() <= 0) return;
  if (bitmap_.Width() != Width() || bitmap_.Height() != Height()) bitmap_.SetSize(Width(), Height());
  platform::TColor c1 = platform::ColorToRGB(startColor_), c2 = platform::ColorToRGB(endColor_);
  if (blendFactor_ > 0) {
    // A factor of 51 gives f = 0.2 and a = 0.8; 255 leaves the blend colour alone.
    const double f = blendFactor_ / 255.0, a = 1 - f;
    const platform::TColor b = platform::ColorToRGB(blendColor_);
    c1 = ColorBlend(c1, b, a, f);
    c2 = ColorBlend(c2, b, a, f);
  }
  // Wider bars get coarser steps: width 100 gives 100 steps, 150 gives 75, 300 gives 100. The
  // vertical styles take the same count from the width.
  const int steps = Width() <= 100 ? Width() : (Width() <= 200 ? Width() / 2 : Width() / 3);
  const platform::TRect r = ClientRect();
  platform::TCanvas& canvas = bitmap_.Canvas();
  switch (gradStyle_) {
    case gdHorizontal: DrawGradientHorizontal(canvas, c1, c2, r, r, steps); break;
    case gdVertical:
    case gdVertical_1:
    case gdVertical_2: DrawGradientVertical(canvas, c1, c2, r, r, steps); break;
    case gdMACStyle: DrawGradientMac(canvas, c1, c2, r, r); break;
    case gdKT2006: DrawGradientKt2006(canvas, c1, c2, r, r); break;
    case gdQIPStyle: DrawGradientQip(canvas, c1, c2, r, r); break;
    case gdVistaStyle: DrawGradientVista(canvas, c1, c2, r, r); break;
    case gdVeltaStyle: DrawGradientVelta(canvas, c1, c2, r, r); break;
    case gdBarStyle:
    case gdFlatStyle: DrawGradientStyle(canvas, c1, c2, gradStyle_, r, r); break;
  }
}

void TKtFlexBar::Paint() {
  PaintBackground();
  Canvas().Draw(0, 0, bitmap_);
}

void TKtFlexBar::Resize() {
  PaintBackground();
  AlignControls();
  Invalidate();
}

}  // namespace kv::cad
