/*
 * Paints a tool bar as a picture built off screen. Paint starts from the parent's background, lets
 * PaintButtons walk the Buttons list, adds the optional side edges and copies the bitmap to the
 * window in one step. PaintButtons turns each button's flags and the mouse position into state
 * bits; DrawButton refines those bits, draws frame, face and caption, and leaves the picture to
 * DrawButtonImage. The image list setters just store a pointer and ask for a repaint, so a list
 * must stay alive while the bar can still paint with it.
 */
#include "cad/base/kt_tool_bar.h"

#include <algorithm>

#include "cad/base/kt_paint.h"
#include "cad/base/parent_background.h"
#include "graphics/gradient_painters.h"
#include "platform/bitmap.h"
#include "platform/colors.h"

namespace kv::cad {

using platform::TCanvas;
using platform::TColor;
using platform::TPoint;
using platform::TRect;
using namespace platform;  // the system colours

namespace {

// Two joined segments. The second goes on from the pen position and colour KtLine leaves behind,
// so nothing may be drawn between the two calls.
void Line3(TCanvas& c, TColor color, int x0, int y0, int x1, int y1, int x2, int y2) {
  KtLine(c, color, x0, y0, x1, y1);
  c.LineTo(x2, y2);
}

// All four edges count as inside, right and bottom included.
bool Inside(const TRect& r, TPoint p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

}  // namespace

void TKtToolBar::SetImages(const platform::TImageList* list) {
  // Setting the same list again causes no repaint, even if its pictures have changed since.
  if (images_ == list) return;
  images_ = list;
  Invalidate();
}

void TKtToolBar::SetHotImages(const platform::TImageList* list) {
  hotImages_ = list;
  Invalidate();
}

void TKtToolBar::SetDisabledImages(const platform::TImageList* list) {
  disabledImages_ = list;
  Invalidate();
}

void TKtToolBar::Paint() {
  // The bar shows what lies under it; only the buttons are drawn.
  platform::TBitmap b = ParentBackground(*this);
  // A negative cursor x is replaced by the origin. The MouseInside() test in PaintButtons then
  // keeps a button lying there from turning hot.
  PaintButtons(b.Canvas(), Cursor().x < 0 ? TPoint{0, 0} : Cursor());
  if (EdgeLeftRight) {
    TCanvas& c = b.Canvas();
    // Each edge is two columns wide, shadow then highlight: with a width of 200 they are columns 0
    // and 1, then 198 and 199.
    for (const int x : {0, Width() - 2}) {
      c.Pen() = {platform::ColorToRGB(platform::clBtnShadow), 1};
      c.MoveTo(x, 0);
      c.LineTo(x, Height());
      c.Pen() = {platform::ColorToRGB(platform::clBtnHighlight), 1};
      c.MoveTo(x + 1, 0);
      c.LineTo(x + 1, Height());
    }
  }
  Canvas().Draw(0, 0, b);
}

void TKtToolBar::PaintButtons(TCanvas& c, TPoint p) {
  // The reference is not const because painting may widen a drop-down button in the list itself.
  for (TKtToolButton& b : Buttons) {
    if (!b.Visible) continue;
    const TRect r = b.Bounds;
    if (b.Style == tbsSeparator) {
      const TColor pen = ColorScale(clBtnShadow, 1.3);
      // An enabled separator that does not wrap is an upright line with a short foot to the left;
      // otherwise it is a horizontal line across the bar with a small upturn at its right end.
      if (b.Enabled && !b.Wrap) {
        Line3(c, pen, r.left + 4, r.top + 1, r.left + 4, r.top + Height() - 2, r.left + 2, r.top + Height() - 2);
      } else {
        Line3(c, pen, r.left + 1, r.top + r.Height() - 4, r.left + Width() - 2, r.top + r.Height() - 4,
              r.left + Width() - 2, r.top + r.Height() - 6);
      }
      continue;
    }
    if (b.Style == tbsDivider) continue;
    unsigned state = b.Pressed && b.Enabled ? bdsSelected : bdsDefault;
    // Makes room for the arrow and keeps the new width in Bounds. With ButtonWidth 23 the button
    // becomes 37 wide, so the test fails on the next paint and it grows no further. This comes
    // before the hot test so that the arrow part reacts to the mouse too.
    if (b.Style == tbsDropDown && b.Bounds.Width() == ButtonWidth) b.Bounds.right = b.Bounds.left + ButtonWidth + 14;
    if (Flat && Inside(b.Bounds, p) && MouseInside()) state |= bdsHot;
    DrawButton(c, b, state);
    if (b.Style == tbsDropDown) {
      // The arrow lies in the added 14 pixels: for left 0 and ButtonWidth 23, x0 is 22, the top
      // side runs from 31 to 25 and the tip is at 28, three pixels lower. Both slanted sides
      // continue from the end of the line before.
      const int x0 = b.Bounds.left + ButtonWidth - 1, y = ButtonHeight / 2 + b.Bounds.top - 1;
      KtLine(c, clBtnShadow, x0 + 9, y, x0 + 3, y);
      c.Pen().color = ColorScale(clBtnShadow, 1.1);
      c.LineTo(x0 + 6, y + 3);
      c.LineTo(x0 + 9, y);
    }
  }
}

void TKtToolBar::DrawButton(TCanvas& c, const TKtToolButton& b, unsigned state) {
  if (!b.Visible || b.Style == tbsDivider) return;
  // Disabled replaces the bits passed in, and Down is looked at only for enabled buttons, where it
  // gives the pressed look without a mouse press.
  if (!b.Enabled) {
    state = bdsDisabled;
  } else if (b.Down) {
    state |= bdsSelected;
  }
  // Text buttons can turn hot on a bar that is not Flat, where PaintButtons sets no hot bit.
  if (b.Style == tbsTextButton && Inside(b.Bounds, Cursor())) state |= bdsHot;
  const bool hot = state & bdsHot, pressed = state & bdsSelected;
  const int L = b.Bounds.left, T = b.Bounds.top, W = b.Bounds.Width(), H = b.Bounds.Height();
  TColor face = ColorBlend(clWhite, clBtnFace, 0.47, 0.47);
  if (hot) face = ColorScale(face, 1.03);
  // Sunken look: shadow along the top and left, highlight along the right and bottom. The raised
  // branch below swaps them.
  if (pressed) {
    KtLine(c, clBtnShadow, L, T + H - 3, L, T);
    KtLine(c, clBtnShadow, L + 1, T, L + W - 2, T);
    KtLine(c, ColorScale(clBtnHighlight, 0.8), L + W - 1, T + 1, L + W - 1, T + H - 1);
    KtLine(c, ColorScale(clBtnHighlight, 0.8), L + W - 2, T + H - 1, L, T + H - 1);
    Line3(c, ColorScale(face, 1.03), L + 1, T + H - 4, L + W - 3, T + H - 4, L + W - 3, T + 2);
    Line3(c, ColorScale(face, 1.05), L + 1, T + H - 3, L + W - 2, T + H - 3, L + W - 2, T + 1);
    KtLine(c, ColorScale(face, 1.07), L + 2, T + H - 2, L + W - 2, T + H - 2);
    KtLine(c, ColorScale(face, 0.92), L + 2, T + 1, L + W - 1, T + 1);
    KtLine(c, ColorScale(face, 0.95), L + 1, T + 2, L + W - 2, T + 2);
    c.SetPixel(L + 1, T + 1, ColorScale(face, 0.8));
    c.SetPixel(L + W - 2, T, ColorBlend(face, clBtnShadow, 0.4, 0.6));
    c.SetPixel(L, T + H - 2, ColorBlend(face, clBtnShadow, 0.4, 0.6));
    c.SetPixel(L + W - 2, T + H - 2, ColorScale(face, 0.94));
    c.SetPixel(L + 1, T + H - 2, ColorScale(face, 0.95));
    c.Brush().style = TBrushStyle::bsSolid;
    c.Brush().color = face;
    c.FillRect({L + 1, T + 3, L + W - 3, T + H - 4});
  } else if (!Flat || hot) {
    KtLine(c, ColorScale(clBtnHighlight, 0.85), L, T + H - 3, L, T);
    KtLine(c, ColorScale(clBtnHighlight, 0.85), L + 1, T, L + W - 1, T);
    KtLine(c, clBtnShadow, L + W - 1, T + 1, L + W - 1, T + H - 1);
    KtLine(c, clBtnShadow, L + W - 2, T + H - 1, L, T + H - 1);
    const bool text = b.Style == tbsTextButton;
    TColor base = (hot && !Flat) || text ? ColorScale(clBtnFace, 1.05) : ColorToRGB(clBtnFace);
    TColor light = clWhite;
    KtLine(c, ColorScale(base, 0.97), L + 2, T + H - 3, L + W - 2, T + H - 3);
    KtLine(c, ColorScale(base, 0.92), L + 1, T + H - 2, L + W - 2, T + H - 2);
    c.SetPixel(L + 1, T + 1, ColorScale(clBtnHighlight, 0.9));
    c.SetPixel(L + W - 1, T + 1, ColorBlend(clBtnHighlight, clBtnShadow, 0.4, 0.4));
    c.SetPixel(L, T + H - 2, ColorBlend(clBtnHighlight, clBtnHighlight, 0.5, 0.5));
    // Changed only after the two bottom lines were drawn with the earlier base; for text buttons
    // the gradients below therefore use a stronger scale (1.1) than those lines (1.05).
    if (text) base = ColorScale(clBtnFace, 1.1), light = ColorScale(clWhite, 1.1);
    const TRect faceRect{L + 2, T + 1, L + W - 2, T + H - 3};
    DrawGradientVertical(c, ColorScale(light, 0.95), base, faceRect, faceRect, H);
    const TRect right{L + W - 2, T + 1, L + W - 1, T + H - 2};
    DrawGradientVertical(c, ColorScale(light, 0.9), ColorScale(base, 0.8), right, right, H);
    const TRect left{L + 1, T + 2, L + 2, T + H - 3};
    DrawGradientVertical(c, light, ColorScale(base, 1.1), left, left, H);
  }
  if (b.Style == tbsDropDown && (hot || pressed)) {
    KtLine(c, clBtnShadow, L + ButtonWidth - 1, T + 3, L + ButtonWidth - 1, T + H - 3);
    KtLine(c, ColorScale(clBtnHighlight, 0.8), L + ButtonWidth, T + 3, L + ButtonWidth, T + H - 3);
  }
  // A button of another style that has an image shows no caption.
  if ((b.Style == tbsTextButton || b.ImageIndex == -1) && !b.Caption.empty()) {
    TRect r{L + 1, T + 1, L + W - 1, T + H - 1};
    if (images_) r.left += images_->Height() + 4;
    // The font is set before measuring, since the centring below depends on the text size.
    c.Font() = Font();
    c.Brush().style = TBrushStyle::bsClear;
    const int tw = c.TextWidth(b.Caption), th = c.TextHeight(b.Caption);
    const int ty = r.top + (r.Height() - th) / 2;
    if (!(state & bdsDisabled)) {
      // Without an image the caption is centred in the space left; with one it starts right after
      // the reserved strip. For L 0, W 80 and images 16 high, r runs from 21 to 79, so a text 30
      // wide starts at 35 or at 21.
      const int tx = b.ImageIndex == -1 ? r.left + (r.Width() - tw) / 2 : r.left;
      c.Font().color = ColorToRGB(Font().color);
      c.TextRect(r, tx, ty, b.Caption);
    } else {
      c.Font().color = ColorToRGB(clBtnHighlight);
      // The light copy, one pixel down and right, goes first so that the darker text covers it and
      // looks engraved.
      c.TextRect({r.left + 1, r.top + 1, r.right + 1, r.bottom + 1}, r.left + 1, ty + 1, b.Caption);
      c.Font().color = ColorScale(clBtnHighlight, 0.6);
      c.TextRect(r, r.left, ty, b.Caption);
    }
  }
  if (b.ImageIndex != -1) DrawButtonImage(c, b, state);
}

void TKtToolBar::DrawButtonImage(TCanvas& c, const TKtToolButton& b, unsigned state) {
  // Disabled outranks the other bits; pressed and hot share one list.
  const platform::TImageList* list = state & bdsDisabled                 ? disabledImages_
                             : state & (bdsSelected | bdsHot) ? hotImages_
                                                               : images_;
  if (!list) list = images_ ? images_ : hotImages_ ? hotImages_ : disabledImages_;
  // The index is checked against the list actually chosen, so a hot list shorter than the normal
  // one leaves the button without a picture while hot.
  if (!list || b.ImageIndex < 0 || b.ImageIndex >= list->Count()) return;
  const TRect& r = b.Bounds;
  // Drop-down and text buttons keep the picture at the left, clear of the arrow or caption.
  const int x = b.Style == tbsDropDown || b.Style == tbsTextButton ? r.left + 2 : r.left + (r.Width() - list->Width()) / 2;
  const int y = r.top + (r.Height() - list->Height()) / 2;
  // Greying is requested only when no disabled list is set; pictures from such a list are drawn as
  // they are.
  const bool greyed = (state & bdsDisabled) && !disabledImages_;
  list->Draw(c, x, y, b.ImageIndex, !greyed);
}

}  // namespace kv::cad
