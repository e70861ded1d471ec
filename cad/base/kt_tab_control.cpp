/*
 * Draws a tab strip with its page frame and turns mouse input into selection, tab dragging and a
 * hover light. Tab positions are not stored: TabRect works them out from the captions, font or
 * images, and painting and hit testing both rely on it. A selection by the user asks CanChange,
 * stores the index and then calls Changed. The mouse methods keep the drag state and the hot tab,
 * timers step the light's levels, and PaintTabs lays the layers over one another in a fixed order.
 */
#include "cad/base/kt_tab_control.h"

#include <algorithm>
#include <cstdlib>

#include "cad/base/kt_paint.h"
#include "graphics/gradient_painters.h"
#include "graphics/text_rotated.h"
#include "platform/bitmap.h"
#include "platform/timer.h"

namespace kv::cad {

using platform::TCanvas;
using platform::TColor;
using platform::TPoint;
using platform::TRect;
using namespace platform;  // the system colours

namespace {

constexpr int kDragThreshold = 4;  // pixels the mouse moves before a press becomes a drag

void Pixel(TCanvas& c, int x, int y, TColor color) { c.SetPixel(x, y, ColorToRGB(color)); }

// The strip's tabs are measured with the control's font on a canvas of their own.
TCanvas& MeasureCanvas() {
  static TBitmap b(1, 1);
  return b.Canvas();
}

}  // namespace

TKtTabControl::TKtTabControl() { SetOpaque(true); }

// The timer callbacks capture this, so they must not outlive the control.
TKtTabControl::~TKtTabControl() { KillTimers(this); }

// -1 stands for no active tab; other values outside the list are ignored. Neither OnChanging nor
// OnChange is called.
void TKtTabControl::SetTabIndex(int index) {
  if (index < -1 || index >= static_cast<int>(Tabs.size())) return;
  tabIndex_ = index;
  Invalidate();
}

void TKtTabControl::SetHotImages(const platform::TImageList* images) {
  hotImages_ = images;
  Invalidate();
}

// tpBottom is refused and the present position kept: silently while Designing, with
// EInvalidOperation otherwise.
void TKtTabControl::SetTabPosition(TTabPosition value) {
  if (value == tpBottom) {
    if (Designing) return;
    throw EInvalidOperation("\xCD\xE5 \xEF\xEE\xE4\xE4\xE5\xF0\xE6\xE8\xE2\xE0\xE5\xEC\xFB\xE9 \xF1\xF2\xE8\xEB\xFC "
                            "\xF2\xE0\xE1\xEA\xEE\xED\xF2\xF0\xEE\xEB\xE0!");
  }
  tabPosition_ = value;
  Invalidate();
}

void TKtTabControl::SetColorProp(TColor& field, TColor value) {
  if (field == value) return;
  field = value;
  Invalidate();
}

// This setter and SetHighlightTabs leave at most one of the two looks on. SetHighlightTabs(false)
// turns both off, and inactive tabs then get the flat tabBkgColor_.
void TKtTabControl::SetGradientTabs(bool value) {
  gradientTabs_ = value;
  highlightTabs_ = !value;
  Invalidate();
}

void TKtTabControl::SetGradientBkg(bool value) {
  if (gradientBkg_ == value) return;
  gradientBkg_ = value;
  Invalidate();
}

void TKtTabControl::SetHighlightTabs(bool value) {
  highlightTabs_ = value;
  gradientTabs_ = false;
  Invalidate();
}

void TKtTabControl::SetStaticHighlight(bool value) {
  if (staticHighlight_ == value) return;
  staticHighlight_ = value;
  Invalidate();
}

// ---------------------------------------------------------------- geometry

int TKtTabControl::StripDepth() const {
  if (Images) return Images->Height() + 6;
  TCanvas& m = MeasureCanvas();
  // The measuring canvas is shared between tab controls, so the font is set again before a
  // measurement.
  m.Font() = const_cast<TKtTabControl*>(this)->Font();
  return m.TextHeight("Wg") + 6;
}

// The tab's size along the strip, which is its height when the strip stands at the side. An empty
// caption still gets 16 pixels; a text 40 wide gets 52.
int TKtTabControl::TabExtent(int index) const {
  if (Images) return Images->Width() + 12;
  TCanvas& m = MeasureCanvas();
  m.Font() = const_cast<TKtTabControl*>(this)->Font();
  return std::max(16, m.TextWidth(Tabs[static_cast<size_t>(index)]) + 12);
}

// Adds up the extents of the tabs before this one, starting two pixels in. With extents 52 and 40
// and depth 19, tab 1 is {54, 2, 94, 21} at the top and, in a control 200 wide, {179, 54, 198, 94}
// at the right. An index outside the list gives an empty rectangle, which PaintTabs relies on when
// no tab is active.
TRect TKtTabControl::TabRect(int index) const {
  if (index < 0 || index >= static_cast<int>(Tabs.size())) return {};
  int at = 2;
  for (int i = 0; i < index; ++i) at += TabExtent(i);
  const int e = TabExtent(index), d = StripDepth();
  switch (tabPosition_) {
    case tpLeft:
      return {2, at, 2 + d, at + e};
    case tpRight:
      return {Width() - 2 - d, at, Width() - 2, at + e};
    default:
      return {at, 2, at + e, 2 + d};
  }
}

int TKtTabControl::TabAt(TPoint p) const {
  for (int i = 0; i < static_cast<int>(Tabs.size()); ++i) {
    const TRect r = TabRect(i);
    // The right and bottom edges are left out, so a pixel between two neighbours belongs to one
    // tab.
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return i;
  }
  return -1;
}

// The room left for the page's content. With depth 19 in a control of 200 x 100, the top strip
// gives {4, 25, 196, 96}, and the flat look {0, 22, 200, 100}.
TRect TKtTabControl::AdjustedClientRect() const {
  const int d = StripDepth(), w = Width(), h = Height();
  switch (tabPosition_) {
    case tpLeft:
      return {d + 6, 4 - 2, w - 4, h - 4};
    case tpRight:
      return {4, 4, w - d - 6, h - 4};
    default:
      if (IsFlat) return {4 - 4, d + 6 - 3, w - 4 + 4, h - 4 + 4};
      return {4, d + 6, w - 4, h - 4};
  }
}

// ---------------------------------------------------------------- selection and dragging

bool TKtTabControl::CanChange() {
  // Without a handler the change is allowed.
  bool allow = true;
  if (OnChanging) OnChanging(*this, allow);
  return allow;
}

// Callers store tabIndex_ first, so OnChange already sees the new tab.
void TKtTabControl::Changed() {
  Invalidate();
  if (OnChange) OnChange(*this);
}

bool TKtTabControl::ScrollArrowsDelta(int delta) {
  // At the sides the direction is reversed: a delta of 1 goes to the previous tab there. The ends
  // do not wrap round, and CanChange is tested last, so OnChanging is not asked about a move that
  // is impossible anyway.
  const int next = tabPosition_ == tpTop ? tabIndex_ + delta : tabIndex_ - delta;
  if (next < 0 || next >= static_cast<int>(Tabs.size()) || next == tabIndex_ || !CanChange()) return false;
  tabIndex_ = next;
  Changed();
  return true;
}

bool TKtTabControl::HintShow(std::string& hint) {
  if (!OnGetTabHint) return !hint.empty();
  bool canShow = true;
  // The tab is the one under the last recorded mouse position, or -1 beside the tabs; the handler
  // may change the text or forbid the hint.
  OnGetTabHint(*this, TabAt(mouse_), hint, canShow);
  if (!canShow) hint.clear();
  return canShow && !hint.empty();
}

// The test for an unchanged value makes the start and end events come once per drag, even when
// several paths end it.
void TKtTabControl::SetDragging(bool value) {
  if (dragging_ == value) return;
  dragging_ = value;
  const TNotifyEvent& e = value ? OnStartDragTab : OnEndDragTab;
  if (e) e(*this);
}

// Losing the capture ends a drag without calling Changed. The order of Tabs reached so far stays.
void TKtTabControl::DispatchCaptureChanged() {
  SetCursor(crDefault);
  SetDragging(false);
}

void TKtTabControl::MouseDown(TMouseButton button, unsigned, int x, int y) {
  mouse_ = {x, y};
  if (button != mbLeft) return;
  if (DraggableTabs) {
    // The press merely arms the drag; MouseMove starts it once the mouse has gone far enough.
    dragPending_ = true;
    dragFrom_ = {x, y};
  }
  // The strip selects the tab under a left press.
  const int t = TabAt({x, y});
  if (t != -1 && t != tabIndex_ && CanChange()) {
    tabIndex_ = t;
    Changed();
  }
}

void TKtTabControl::MouseMove(unsigned shift, int x, int y) {
  mouse_ = {x, y};
  // Four pixels along either axis are enough. Testing ssLeft keeps an armed drag from starting
  // after the button was let go elsewhere.
  if (dragPending_ && (shift & ssLeft) &&
      (std::abs(x - dragFrom_.x) >= kDragThreshold || std::abs(y - dragFrom_.y) >= kDragThreshold)) {
    dragPending_ = false;
    SetDragging(true);
    SetCapture();
    // Taken from the point of the press, since the mouse may already be over another tab. A press
    // beside the tabs gives -1, and such a drag moves nothing.
    draggedTab_ = TabAt(dragFrom_);
    SetCursor(crSizeAll);
  }
  if (dragging_) {
    const int t = TabAt({x, y});
    // Dragging A from place 0 to place 2 in A B C D gives B A C D and then B C A D; draggedTab_
    // ends at 2, ready for the next move.
    if (t != -1 && t != draggedTab_ && draggedTab_ != -1) {
      // Neighbour by neighbour, also when the mouse jumped over tabs: the tab moves and those
      // between keep their order, as the owner's page table moves its entries.
      for (const int step = t > draggedTab_ ? 1 : -1; draggedTab_ != t; draggedTab_ += step)
        std::swap(Tabs[static_cast<size_t>(draggedTab_)], Tabs[static_cast<size_t>(draggedTab_ + step)]);
      // The moved tab becomes the active one at once, but OnChange waits for MouseUp.
      tabIndex_ = t;
      Invalidate();
    }
  }
  UpdateHotTab(x, y);
  if (hotTab_ != -1) {
    // The light follows the mouse along the strip, so movement across it needs no repaint; a
    // static light needs none at all here.
    const bool alongY = tabPosition_ != tpTop;
    const bool moved = alongY ? y != lastY_ : x != lastX_;
    lastX_ = x, lastY_ = y;
    if (!staticHighlight_ && moved) Invalidate();
  }
}

void TKtTabControl::MouseUp(TMouseButton button, unsigned, int x, int y) {
  mouse_ = {x, y};
  if (button == mbLeft) dragPending_ = false;
  if (dragging_) {
    // The drag is ended before the capture is released, so a DispatchCaptureChanged that follows
    // finds dragging_ false and sends no second OnEndDragTab.
    SetDragging(false);
    ReleaseCapture();
    SetCursor(crDefault);
    Changed();
  }
  draggedTab_ = -1;
  if (button == mbRight) {
    const int t = TabAt({x, y});
    // Unlike a left press, a right release on the tab that is already active also asks CanChange
    // and calls Changed.
    if (t != -1 && CanChange()) {
      tabIndex_ = t;
      Changed();
    }
  }
}

void TKtTabControl::MouseLeave() {
  // A point outside the strip: TabAt finds no tab there, so the light leaves the hot tab.
  mouse_ = {-10, -10};
  UpdateHotTab(-10, -10);
  Invalidate();
}

// ---------------------------------------------------------------- the hover light

void TKtTabControl::UpdateHotTab(int x, int y) {
  int t = TabAt({x, y});
  if (t == tabIndex_) t = -1;  // the active tab is never lit
  if (t == hotTab_) return;
  SetHotTab(t);
  hotLevel_ = 0;
  // The light starts after a delay; hotLevel_ stays 0 until the first tick.
  if (t != -1) SetTimer(this, kHighlightTimer, kHighlightDelay, [this] { Tick(kHighlightTimer); });
}

void TKtTabControl::SetHotTab(int t) {
  // Must come before the reset, as the fade starts from the present hotLevel_.
  StartFadeOut(hotTab_);
  hotLevel_ = 0;
  hotTab_ = t;
}

// One tab fades at a time: a new fade replaces the old one, and -1, passed when no tab was hot
// before, stops it at once.
void TKtTabControl::StartFadeOut(int i) {
  if (i == fadingTab_) return;
  fadingTab_ = i;
  if (i == -1) {
    fadeLevel_ = 0;
    return;
  }
  fadeLevel_ = hotLevel_;
  SetTimer(this, kFadeTimer, 40, [this] { Tick(kFadeTimer); });
}

void TKtTabControl::Tick(std::uintptr_t id) {
  // The timer is used as a single shot and armed again while there is a level left to go.
  // hotLevel_ climbs 0, 1, 2, 3 and fadeLevel_ falls to 0; the tick that finds the end value sets
  // no new timer.
  KillTimer(this, id);
  const int step = static_cast<int>(HighlightTimer);
  if (id == kHighlightTimer && hotLevel_ < 3) {
    ++hotLevel_;
    SetTimer(this, kHighlightTimer, step, [this] { Tick(kHighlightTimer); });
  } else if (id == kFadeTimer && fadeLevel_ > 0) {
    --fadeLevel_;
    SetTimer(this, kFadeTimer, step, [this] { Tick(kFadeTimer); });
  }
  Invalidate();
}

// ---------------------------------------------------------------- painting

void TKtTabControl::Paint() {
  // The layers paint over one another, so they are put together off screen and shown in one step.
  TBitmap b(Width(), Height());
  PaintTabs(b.Canvas());
  Canvas().Draw(0, 0, b);
}

void TKtTabControl::PaintBackground(TCanvas& c) {
  // The strip shows the parent's background: the control's colour.
  KtFill(c, ClientRect(), Color());
  TRect page = AdjustedClientRect();
  // The page starts two pixels outside the content area, and with the top strip it spans the full
  // width.
  page.left -= 2, page.top -= 2;
  if (tabPosition_ == tpRight) page.bottom += 2;
  if (tabPosition_ == tpTop) page.left = 0, page.top = std::max(0, page.top), page.right = Width();
  if (gradientBkg_)
    DrawGradientVertical(c, ColorScale(clInfoBk, 1.1), ColorBlend(clInfoBk, clWhite, 0.5, 0.45), page,
                         TRect{0, 0, Width(), Height()}, Height());
  else
    KtFill(c, page, bkgColor_);
}

void TKtTabControl::PaintTopFrame(TCanvas& c, const TRect& active) {
  const int W = Width(), H = Height();
  const bool hasActive = tabIndex_ >= 0;
  const int TW = active.Width(), TH = StripDepth();
  // X0 is the left side of the active tab's outline. W stands for no active tab, so the tests X0 <
  // W below choose between an outline with a gap and a closed frame. An active tab of {54, 2, 94,
  // 21} gives X0 = 52 and its right side at X0 + TW + 3 = 95.
  const int X0 = hasActive ? active.left - 2 : W;
  const TColor dark = IsFlat ? borderColor_ : ColorBlend(clBackground, clActiveBorder, 0.1, 0.7);
  const TColor third = ColorBlend(clBackground, clActiveBorder, 0.3, 1.0);
  const TColor inner = IsFlat ? borderColor_ : clBtnHighlight;
  c.Pen().width = 1;
  if (X0 < W) {
    // The dark line goes round the tab and the page. The page's top edge stops at X0 and starts
    // again at the tab's right side, which leaves the tab open towards the page.
    KtLine(c, dark, X0, TH + 2, X0, 3);
    KtLine(c, dark, X0 + 3, 1, X0 + TW + 1, 1);
    KtLine(c, dark, X0 + TW + 3, 4, X0 + TW + 3, TH + 2);
    KtLine(c, dark, X0 + TW + 3, TH + 2, W - 3, TH + 2);
  } else {
    KtLine(c, dark, 0, TH + 2, W - 3, TH + 2);
  }
  KtLine(c, dark, W - 3, TH + 2, W - 3, H - 3);
  KtLine(c, dark, W - 3, H - 3, 0, H - 3);
  KtLine(c, dark, 0, H - 3, 0, TH + 2);
  if (X0 < W) KtLine(c, dark, 0, TH + 2, X0, TH + 2);
  c.Pen().color = ColorToRGB(inner);
  if (X0 < W) {
    KtLine(c, inner, X0 + 3, 2, X0 + TW + 1, 2);
    c.Polyline({{X0 + TW + 2, 4}, {X0 + TW + 2, TH + 3}, {W - 4, TH + 3}, {W - 4, H - 4}, {1, H - 4},
                {1, TH + 3}, {X0 + 1, TH + 3}, {X0 + 1, 3}});
    Pixel(c, X0 + TW + 2, TH + 3, inner);
    if (tabIndex_ != 0) Pixel(c, X0 + 1, TH + 3, inner);
    // Three shades soften the two upper corners pixel by pixel; the flat look uses the border
    // colour for them too.
    const TColor s1 = IsFlat ? borderColor_ : ColorScale(dark, 1.2);
    const TColor s2 = IsFlat ? borderColor_ : ColorBlend(s1, clActiveBorder, 0.4, 0.65);
    const TColor s3 = IsFlat ? borderColor_ : third;
    for (const TPoint p : {TPoint{X0 + TW + 1, 1}, {X0 + TW + 2, 2}, {X0 + TW + 3, 3}, {X0, 3}, {X0 + 1, 2}, {X0 + 2, 1}})
      Pixel(c, p.x, p.y, s1);
    for (const TPoint p : {TPoint{X0 + TW + 2, 1}, {X0 + TW + 3, 2}, {X0, 2}, {X0 + 1, 1}}) Pixel(c, p.x, p.y, s2);
    for (const TPoint p : {TPoint{X0 + TW + 1, 2}, {X0 + TW + 2, 3}, {X0 + 1, 3}, {X0 + 2, 2}}) Pixel(c, p.x, p.y, s3);
  } else {
    c.Polyline({{W - 4, TH + 3}, {W - 4, H - 4}, {1, H - 4}, {1, TH + 3}, {W - 4, TH + 3}});
  }
}

// The top drawing turned to the side: three nested lines around the page, joined to the
// active tab, and the outer shadow.
void TKtTabControl::PaintSideFrame(TCanvas& c, const TRect& active) {
  const int W = Width(), H = Height();
  const bool left = tabPosition_ == tpLeft;
  const TColor dark = IsFlat ? borderColor_ : ColorBlend(clBackground, clActiveBorder, 0.1, 0.7);
  const TColor third = ColorBlend(clBackground, clActiveBorder, 0.3, 1.0);
  const TColor second = left ? ColorBlend(clBackground, clActiveBorder, 0.4, 1.1) : third;
  const int D = StripDepth();
  // With D = 19 and W = 200 this is 21 at the left, the tab's right edge, and 178 at the right,
  // one pixel before the tabs begin.
  const int edge = left ? D + 2 : W - D - 3;  // the page's side towards the tabs
  const TRect page = left ? TRect{edge, 0, W - 3, H - 3} : TRect{0, 0, edge + 1, H - 3};
  const TColor lines[3] = {dark, second, third};
  for (int i = 0; i < 3; ++i) {
    c.Pen().color = ColorToRGB(lines[i]);
    c.Polyline({{page.left + i, page.top + i}, {page.right - i, page.top + i}, {page.right - i, page.bottom - i},
                {page.left + i, page.bottom - i}, {page.left + i, page.top + i}});
  }
  KtLine(c, clActiveBorder, 1, H - 2, W - 1, H - 2);
  if (left) {
    KtLine(c, clActiveBorder, W - 2, 1, W - 2, H - 1);
    KtLine(c, ColorScale(clActiveBorder, 1.1), W - 1, 2, W - 1, H);
  }
  // The frame above is closed, which is all that is needed when no tab is active.
  if (tabIndex_ < 0) return;
  // The active tab opens into the page.
  const int outer = left ? active.left - 2 : active.right + 1;
  c.Pen().color = ColorToRGB(dark);
  if (left)
    c.Polyline({{edge, active.top - 2}, {outer + 2, active.top - 2}, {outer, active.top}, {outer, active.bottom},
                {outer + 2, active.bottom + 2}, {edge, active.bottom + 2}});
  else
    c.Polyline({{edge, active.top - 2}, {outer - 2, active.top - 2}, {outer, active.top}, {outer, active.bottom},
                {outer - 2, active.bottom + 2}, {edge, active.bottom + 2}});
  const TColor s1 = ColorScale(dark, 1.1);
  Pixel(c, outer, active.top - 1, s1);
  Pixel(c, outer, active.bottom + 1, s1);
  if (!left) Pixel(c, outer, active.top, ColorScale(dark, 1.11));
}

void TKtTabControl::PaintActiveTab(TCanvas& c, const TRect& active) {
  // The fill is widened over the frame lines, so it has to follow the frame. With tpLeft the three
  // extra pixels at the right cover the three nested lines and open the tab into the page.
  TRect r = active;
  switch (tabPosition_) {
    case tpTop:
      r.top += 1, r.bottom += 2;
      if (IsFlat) r.left -= 1, r.right += 1;
      break;
    case tpLeft:
      r.left -= 1, r.right += 3, r.top -= 1, r.bottom += 2;
      break;
    default:
      r.left -= 3, r.right += 1, r.top -= 1, r.bottom += 2;
      break;
  }
  if (gradientTabs_)
    DrawGradientVertical(c, clWhite, ColorScale(clInfoBk, 1.1), r, r, active.Height() + 3);
  else
    KtFill(c, r, activeTabBkgColor_);
  // The hot list, when set, takes the place of Images for the active tab.
  const platform::TImageList* list = hotImages_ ? hotImages_ : Images;
  if (list)
    list->Draw(c, active.left + (active.Width() - list->Width()) / 2, active.top + (active.Height() - list->Height()) / 2,
               tabIndex_);
}

// Draws the light as two gradients that meet at split, rising from the tab colour to the peak and
// falling back.
void TKtTabControl::PaintHighlight(TCanvas& c, const TRect& fill, int split, int level) {
  // Level 3 scales the tab colour by 1.2, level 0 by 1, which makes the light invisible.
  const TColor peak = ColorScale(tabBkgColor_, 1 + level / 3.0 * 0.2);
  const bool vertical = tabPosition_ != tpTop;
  const int from = vertical ? fill.top : fill.left, to = vertical ? fill.bottom : fill.right;
  // The mouse position may lie outside the fill, for instance on the tab's border.
  split = std::clamp(split, from, to);
  auto part = [&](int a, int b, TColor c1, TColor c2) {
    // A split at one end leaves one part empty; a part of a single pixel gets the peak colour.
    if (b <= a) return;
    const TRect r = vertical ? TRect{fill.left, a, fill.right, b} : TRect{a, fill.top, b, fill.bottom};
    if (b - a <= 1)
      KtFill(c, r, peak);
    else if (vertical)
      DrawGradientVertical(c, c1, c2, r, r, b - a);
    else
      DrawGradientHorizontal(c, c1, c2, r, r, b - a);
  };
  part(from, split, tabBkgColor_, peak);
  part(split, to, peak, tabBkgColor_);
}

void TKtTabControl::PaintInactiveTab(TCanvas& c, int i, const TRect& active) {
  const TRect r = TabRect(i);
  const int n = static_cast<int>(Tabs.size());
  const bool last = i == n - 1;
  // The active tab's outline reaches over its neighbours. The side of the tab before it would fall
  // on that outline's own column, and the left side of the tab after it would lie right beside the
  // outline, so both are left out.
  const bool followsActive = tabIndex_ >= 0 && i == tabIndex_ + 1;
  const bool beforeActive = tabIndex_ >= 0 && i + 1 == tabIndex_;
  const TColor T1 = ColorBlend(clBackground, clActiveBorder, 0.35, 0.67), T2 = ColorScale(T1, 1.1),
               T3 = ColorBlend(T2, clActiveBorder, 0.4, 0.7), T4 = ColorScale(T3, 1.1);
  // The last tab is drawn one pixel shorter than the others.
  const int k = last ? 3 : 2, k1 = last ? 1 : 0;
  TRect fill;
  if (tabPosition_ == tpTop) {
    const int l = r.left, w = r.Width(), TH = StripDepth();
    if (!followsActive) {
      KtLine(c, T1, l, TH + 1, l, 4);
      Pixel(c, l, 4, T2), Pixel(c, l + 1, 3, T2), Pixel(c, l + 2, 2, T2);
      Pixel(c, l, 3, T3), Pixel(c, l + 1, 2, T3);
      Pixel(c, l + 1, 4, T4), Pixel(c, l + 2, 3, T4);
    } else {
      Pixel(c, l + 2, 2, T2), Pixel(c, l + 2, 3, T4);
    }
    const int e = l + w - k;
    Pixel(c, e - 2, 2, T2), Pixel(c, e - 1, 3, T2), Pixel(c, e, 4, T2);
    Pixel(c, e - 1, 2, T3), Pixel(c, e, 3, T3);
    Pixel(c, e - 2, 3, T4), Pixel(c, e - 1, 4, T4);
    KtLine(c, T1, l + 3, 2, e - 2, 2);
    if (!beforeActive) KtLine(c, T1, e, 5, e, TH + 2);
    fill = {l + 2, r.top + 2, r.right - k1 - 2, r.bottom};
  } else {
    // Turned: the outer edge is the left (tpLeft) or right side of the tab.
    const bool left = tabPosition_ == tpLeft;
    const int outer = left ? r.left : r.right - 1;
    KtLine(c, T1, outer, r.top + 3, outer, r.bottom - k);
    KtLine(c, T1, outer + (left ? 3 : -3), r.top, left ? r.right : r.left, r.top);
    if (!beforeActive) KtLine(c, T1, outer + (left ? 3 : -3), r.bottom - k + 2, left ? r.right : r.left, r.bottom - k + 2);
    Pixel(c, outer + (left ? 1 : -1), r.top + 1, T2), Pixel(c, outer + (left ? 2 : -2), r.top, T3);
    Pixel(c, outer, r.top + 2, T4);
    fill = left ? TRect{r.left + 2, r.top + 2, r.right, r.bottom - k1 - 2}
                : TRect{r.left, r.top + 2, r.right - 2, r.bottom - k1 - 2};
  }
  if (gradientTabs_) {
    const TColor rest = ColorBlend(clInfoBk, clWhite, 0.2, 0.75);
    KtFill(c, fill, rest);
    // A light band of up to four pixels lies along the tab's outer edge: top, left or right. At
    // the right the two colours swap places, so the light end stays outside.
    TRect band = fill;
    if (tabPosition_ == tpTop) band.bottom = std::min(fill.bottom, fill.top + 4);
    else if (tabPosition_ == tpLeft) band.right = std::min(fill.right, fill.left + 4);
    else band.left = std::max(fill.left, fill.right - 4);
    if (tabPosition_ == tpTop)
      DrawGradientVertical(c, ColorScale(clWhite, 0.98), rest, band, band, 5);
    else
      DrawGradientHorizontal(c, tabPosition_ == tpLeft ? ColorScale(clWhite, 0.98) : rest,
                             tabPosition_ == tpLeft ? rest : ColorScale(clWhite, 0.98), band, band, 5);
  } else if (highlightTabs_ && i == hotTab_) {
    const int along = tabPosition_ == tpTop ? lastX_ : lastY_;
    const int middle = tabPosition_ == tpTop ? (fill.left + fill.right) / 2 : (fill.top + fill.bottom) / 2;
    PaintHighlight(c, fill, staticHighlight_ ? middle : along, hotLevel_);
  } else if (highlightTabs_ && staticHighlight_ && i == fadingTab_) {
    // The tab just left is lit here while its level falls. This needs the static light, whose
    // place is the tab's middle; a light that follows the mouse has moved away with it.
    PaintHighlight(c, fill, tabPosition_ == tpTop ? (fill.left + fill.right) / 2 : (fill.top + fill.bottom) / 2,
                   fadeLevel_);
  } else {
    KtFill(c, fill, tabBkgColor_);
  }
  // With images the tabs have equal extents, so the active tab's size serves for centring. The
  // image sits two pixels lower than on the active tab.
  if (Images)
    Images->Draw(c, r.left + (active.Width() - Images->Width()) / 2,
                 r.top + (active.Height() - Images->Height()) / 2 + 2, i);
  if (tabPosition_ == tpTop) {
    const int l = r.left, w = r.Width(), TH = StripDepth();
    KtLine(c, clWhite, l + 3, 3, l + w - k1 - 4, 3);
    const TColor side = ColorScale(T1, 1.7);
    if (!followsActive) KtLine(c, side, l + 1, 5, l + 1, TH + 2);
    // This line lies on the last column of the fill, so it has to be drawn after it.
    KtLine(c, side, l + w - k1 - 3, 5, l + w - k1 - 3, TH + 2);
  }
}

void TKtTabControl::PaintCaptions(TCanvas& c) {
  if (Images) return;  // with an image list the tabs show images only
  // The text must not paint a background over the tab's fill.
  c.Brush().style = TBrushStyle::bsClear;
  c.Font() = Font();
  for (int i = 0; i < static_cast<int>(Tabs.size()); ++i) {
    const std::string& caption = Tabs[static_cast<size_t>(i)];
    if (caption.empty()) continue;
    TRect r = TabRect(i);
    const bool active = i == tabIndex_;
    // Cutting four pixels off the side towards the page moves the centred caption of the active
    // tab two pixels outwards.
    if (active) {
      if (tabPosition_ == tpTop) r.bottom -= 4;
      else if (tabPosition_ == tpLeft) r.left += 4;
      else r.right -= 4;
    }
    // The handler replaces the caption alone; the tab's body is already painted, and r is the
    // shortened rectangle for the active tab.
    if (OwnerDraw && OnDrawTab) {
      OnDrawTab(*this, i, r, active);
      continue;
    }
    // Set anew for each caption, since the active tab's colour would otherwise carry over to the
    // next one.
    c.Font().color = active ? activeTabTextColor_ : Font().color;
    c.Font().color = ColorToRGB(c.Font().color);
    if (tabPosition_ == tpTop) {
      const int tw = c.TextWidth(caption), th = c.TextHeight(caption);
      c.TextRect(r, r.left + (r.Width() - tw) / 2, r.top + (r.Height() - th) / 2, caption);
    } else {
      DrawTextRotated(c, caption, r, 900);
    }
  }
  c.Font() = Font();
}

// Later layers cover earlier ones: the active tab's fill must follow the frame it opens, and the
// captions come last.
void TKtTabControl::PaintTabs(TCanvas& c) {
  PaintBackground(c);
  const TRect active = TabRect(tabIndex_);
  if (tabPosition_ == tpTop)
    PaintTopFrame(c, active);
  else
    PaintSideFrame(c, active);
  if (tabIndex_ >= 0) PaintActiveTab(c, active);
  // In the flat look with the strip at the top, inactive tabs get no body, just their caption.
  if (tabPosition_ != tpTop || !IsFlat)
    for (int i = 0; i < static_cast<int>(Tabs.size()); ++i) {
      if (i == tabIndex_) continue;
      const TRect r = TabRect(i);
      // Tabs that begin beyond the right or bottom edge are skipped.
      if (r.left < Width() && r.top < Height()) PaintInactiveTab(c, i, active);
    }
  PaintCaptions(c);
}

}  // namespace kv::cad
