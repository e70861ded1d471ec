/*
 * Runs a flat tool button: mouse events change its state and hover level, and painting turns these
 * into a background, a face in one of three looks, and a glyph with caption. In the two skinned
 * looks a timer raises the hover level step by step, and one global pointer keeps that animation
 * to a single button at a time. Painting also prepares the timer, so a skinned button has no
 * animation before a button of its look has been painted. Drawing goes through an off-screen
 * bitmap, and PaintTo settles the state before it picks colours.
 */
#include "graphics/kt_speed_button.h"

#include <algorithm>
#include <vector>

#include "graphics/gradient_painters.h"
#include "platform/timer.h"

namespace kv {

using platform::TCanvas;
using platform::TColor;
using platform::TRect;

namespace {

// The hidden timer window of each look, made when its first button is painted.
bool gTimerWindow[3] = {false, false, false};
// Does not own the button. It stays set after the last hover step and is cleared by StopHover,
// which the destructor calls, so it cannot outlive its button.
TKtSpeedButton* gHovered = nullptr;

// The address of the look's flag serves as the timer owner, which keeps the timers of the looks
// apart although they share the button's address as id.
const void* TimerOwner(TViewStyle look) { return &gTimerWindow[look]; }

void SpeedPen(TCanvas& c, TColor color) {
  c.Pen() = {platform::ColorToRGB(color), 1, platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
}
void SpeedLine(TCanvas& c, int x0, int y0, int x1, int y1, TColor color) {
  SpeedPen(c, color);
  c.MoveTo(x0, y0);
  c.LineTo(x1, y1);
}

}  // namespace

void TKtSpeedButtonActionLink::SetCaption(const std::string& v) { client_.SetCaption(v); }
void TKtSpeedButtonActionLink::SetHint(const std::string& v) { client_.SetHint(v); }
void TKtSpeedButtonActionLink::SetEnabled(bool v) { client_.SetEnabled(v); }

TKtSpeedButton::TKtSpeedButton() {
  SetOpaque(true);
  SetButtonShown(false);
  SetTransparent(true);
}

// The timer callback captures this, so the timer must be gone before the object is.
TKtSpeedButton::~TKtSpeedButton() { StopHover(); }

// Repaints first, so that the surface shows the present state.
platform::TBitmap TKtSpeedButton::Picture() {
  Repaint();
  return Surface();
}

// Keeps state_ in step with Down(). Only bsExclusive is taken back to bsUp; a bsDown set by a
// mouse press in progress stays.
void TKtSpeedButton::StateChanged() {
  if (Down()) {
    state_ = bsExclusive;
  } else if (state_ == bsExclusive) {
    state_ = bsUp;
  }
  Invalidate();
}

TKtSpeedButton* TKtSpeedButton::HoveredButton() { return gHovered; }

// The colour fills the background and the corner pixels. The parent pointer is only tested for
// null here, and without a parent the hover steps do not repaint.
void TKtSpeedButton::SetParent(const void* parent, TColor parentColor) {
  parent_ = parent;
  parentColor_ = parentColor;
}

// Ends the timer of both skinned looks, so the caller need not know which one started it.
void TKtSpeedButton::StopHover() {
  platform::KillTimer(TimerOwner(vsKC2006), reinterpret_cast<std::uintptr_t>(this));
  platform::KillTimer(TimerOwner(vsKC7), reinterpret_cast<std::uintptr_t>(this));
  if (gHovered == this) gHovered = nullptr;
}

// Keeps the pointer, not a copy, so the action must live until another one or null is set. Null
// leaves the last caption, hint and image in place.
void TKtSpeedButton::SetAction(const TKtAction* action) {
  action_ = action;
  ActionChange();
}

void TKtSpeedButton::ActionChange() {
  if (!action_) return;
  link_.SetCaption(action_->caption);
  link_.SetHint(action_->hint);
  link_.SetEnabled(action_->enabled);
  link_.SetImageIndex(action_->imageIndex);
}

void TKtSpeedButton::MouseEnter() {
  // During a press the hover state is frozen, and a second entry without a leave must not restart
  // the animation.
  if (inside_ || !Enabled() || dragging_ || MouseCaptured()) return;
  inside_ = true;
  if (viewStyle_ == vsClassic) {
    Repaint();
    return;
  }
  // inside_ is already set here, so the next repaint shows the hover look even without a timer.
  // After a mouse release the animation waits until the mouse has left once.
  if (!gTimerWindow[viewStyle_] || releasedByMouse_) return;
  if (gHovered && gHovered != this) gHovered->StopHover();
  gHovered = this;
  // The first step is painted after 100 ms at level 4, then level 7 and level 10 follow 60 ms
  // apart, so the full glow is there after 220 ms.
  hoverLevel_ = 4;
  platform::SetTimer(TimerOwner(viewStyle_), reinterpret_cast<std::uintptr_t>(this), 100, [this] { TimerFired(); });
}

// Paints the present level, then raises it and sets the next timer. Killing the timer first makes
// each one fire once; after level 10 has been painted none is set.
void TKtSpeedButton::TimerFired() {
  const auto id = reinterpret_cast<std::uintptr_t>(this);
  platform::KillTimer(TimerOwner(vsKC2006), id);
  platform::KillTimer(TimerOwner(vsKC7), id);
  if (parent_ && Visible()) Repaint();
  if (viewStyle_ != vsClassic && hoverLevel_ < 10) {
    hoverLevel_ += 3;
    platform::SetTimer(TimerOwner(viewStyle_), id, 60, [this] { TimerFired(); });
  }
}

void TKtSpeedButton::MouseLeave() {
  if (inside_ && Enabled() && Visible() && !dragging_) {
    inside_ = false;
    StopHover();
    Repaint();
  } else {
    Invalidate();
  }
  // Cleared on both paths, so that the next entry can animate again.
  releasedByMouse_ = false;
}

// dragging_ is set even for a button that is already down, because MouseUp ignores a release
// without it and the button could then not be toggled up.
void TKtSpeedButton::MouseDown(platform::TMouseButton button, unsigned, int, int) {
  if (button != platform::mbLeft || !Enabled()) return;
  if (!Down()) {
    state_ = bsDown;
    Repaint();
  }
  dragging_ = true;
}

// A button without a group springs back up. One in a group toggles if released inside its own
// bounds, and otherwise returns to the state it had before the press.
void TKtSpeedButton::MouseUp(platform::TMouseButton button, unsigned, int x, int y) {
  if (button != platform::mbLeft) return;
  releasedByMouse_ = true;
  if (!dragging_) return;
  dragging_ = false;
  const bool over = x >= 0 && y >= 0 && x < Width() && y < Height();
  if (GroupIndex() == 0) {
    state_ = bsUp;
  } else if (over) {
    SetDown(!Down());
  } else {
    state_ = Down() ? bsExclusive : bsUp;
  }
  // Down() is asked again, so state_ follows what SetDown really settled on.
  if (Down()) state_ = bsExclusive;
  Repaint();
}

void TKtSpeedButton::Click() {
  if (Enabled() && OnClick) OnClick();
}

void TKtSpeedButton::Paint() {
  platform::TBitmap work(Width(), Height());
  PaintTo(work.Canvas());
  Canvas().Draw(0, 0, work);
}

// backdrop holds the parent's picture in the parent's coordinates. The pointer is set only while
// Repaint runs, since the bitmap belongs to the caller.
void TKtSpeedButton::PaintOn(TCanvas& canvas, const platform::TBitmap& parent) {
  backdrop_ = &parent;
  Repaint();
  backdrop_ = nullptr;
  canvas.Draw(Left(), Top(), Surface());
}

void TKtSpeedButton::PaintTo(TCanvas& c) {
  const int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  const bool enabled = Enabled(), flat = Flat(), transparent = Transparent();
  // Disabling a button in the middle of a press also ends the press. When enabled again, a grouped
  // button that is down returns to bsExclusive and others to bsUp.
  if (!enabled) {
    state_ = bsDisabled;
    dragging_ = false;
  } else if (state_ == bsDisabled) {
    state_ = (Down() && GroupIndex() != 0) ? bsExclusive : bsUp;
  }
  // MouseEnter starts no animation for a look until this flag is set.
  if (viewStyle_ != vsClassic) gTimerWindow[viewStyle_] = true;
  const bool pressed = state_ == bsDown || state_ == bsExclusive;
  const bool hover = inside_ && enabled;
  // An idle flat button on a tool bar stands on the bar's own background, unless it is a
  // transparent classic one.
  if (toolBar_ && flat && !pressed && !hover && (viewStyle_ != vsClassic || !transparent)) {
    // The bar gets the button's position, so that it can paint the matching piece of its
    // background.
    toolBar_(c, {Left(), Top()});
  } else if (backdrop_ && transparent && viewStyle_ == vsClassic && flat && !pressed && !hover) {
    c.CopyRect({0, 0, w, h}, *backdrop_, {Left(), Top(), Left() + w, Top() + h});
  } else {
    c.Brush().style = platform::TBrushStyle::bsSolid;
    c.Brush().color = platform::ColorToRGB(parentColor_);
    c.FillRect({0, 0, w, h});
  }
  switch (viewStyle_) {
    case vsKC2006: {
      // Hover levels 4, 7 and 10 map to the picture sets of the same number. The clamp lifts a
      // level that was never raised to 4, so a hovered button does not fall back to the idle set
      // 1.
      const int set = pressed ? 13 : hover ? std::clamp(hoverLevel_, 4, 10) / 3 * 3 + 1 : 1;
      // Inset by one pixel, so the frame finds the background colour in the corners it blends
      // with.
      DrawSkinBitmaps(c, {1, 1, w - 1, h - 1}, set, blendColor_, blendFactor_);
      DrawSkinButtonFrame(c, {0, 0, w, h}, SkinFrameReference(), 0, pressed);
      break;
    }
    case vsKC7:
      DrawSkinButtonFace(c, {0, 0, w, h}, blendColor_, drawHighlight_, 0, pressed ? 13 : hover ? hoverLevel_ : 1,
                         hover, pressed ? skPressed : !enabled ? skDisabled : hover ? skHot : skNormal,
                         blendFactor_);
      break;
    case vsClassic: PaintClassic(c, pressed); break;
  }
  PaintCaptionAndGlyph(c, pressed);
}

void TKtSpeedButton::PaintClassic(TCanvas& c, bool pressed) {
  const int w = Width(), h = Height();
  const double f = blendFactor_ / 255.0;
  const TColor s = blendFactor_ > 0 ? ColorBlend(startColor_, blendColor_, 1 - f, f) : platform::ColorToRGB(startColor_);
  const TColor e = blendFactor_ > 0 ? ColorBlend(endColor_, blendColor_, 1 - f, f) : platform::ColorToRGB(endColor_);
  // The weights add up to 0.94, so the pressed face is a little darker than the mean: two ends of
  // 200 give 188.
  TColor k = ColorBlend(s, e, 0.47, 0.47);
  if (inside_) k = ColorScale(k, 1.05);
  if (pressed) {
    // Lines leave out their end point, so this one stops at row 1 and the next one paints the
    // corner.
    SpeedLine(c, 0, h - 1, 0, 0, platform::clBtnShadow);
    SpeedLine(c, 0, 0, w, 0, platform::clBtnShadow);
    const TColor hi = ColorScale(platform::clBtnHighlight, 0.8);
    SpeedLine(c, w - 1, 0, w - 1, h, hi);
    SpeedLine(c, 0, h - 1, w - 1, h - 1, hi);
    SpeedLine(c, 1, 1, w - 1, 1, ColorScale(k, 0.92));
    SpeedLine(c, 1, 2, 1, h - 1, ColorScale(k, 0.95));
    SpeedLine(c, 2, h - 2, w - 1, h - 2, ColorScale(k, 1.07));
    SpeedLine(c, w - 2, 2, w - 2, h - 2, ColorScale(k, 1.05));
    SpeedLine(c, 2, h - 3, w - 2, h - 3, ColorScale(k, 1.03));
    // Only the colour is set: the solid style comes from PaintTo, which fills the background with
    // parentColor_ whenever the button is pressed.
    c.Brush().color = k;
    c.FillRect({2, 2, w - 2, h - 3});
  } else if (!Flat() || inside_) {
    const TColor e2 = inside_ ? ColorScale(e, 1.07) : e;
    // The face is three gradients side by side: the wide middle, a darker column at the right and
    // a column at the left with a lighter end. They stop at row h - 4, and two darker lines close
    // the face below.
    DrawGradientVertical(c, s, e2, {2, 1, w - 2, h - 3}, {2, 1, w - 2, h - 4}, -1);
    DrawGradientVertical(c, ColorScale(s, 0.9), ColorScale(e2, 0.8), {w - 2, 1, w - 1, h - 3}, {w - 2, 1, w - 1, h - 4}, -1);
    DrawGradientVertical(c, s, ColorScale(e2, 1.1), {1, 1, 2, h - 3}, {1, 1, 2, h - 4}, -1);
    SpeedLine(c, 1, h - 3, w - 1, h - 3, ColorScale(e2, 0.97));
    SpeedLine(c, 1, h - 2, w - 1, h - 2, ColorScale(e2, 0.92));
    const TColor hi = ColorScale(platform::clBtnHighlight, 0.86);
    SpeedLine(c, 0, h - 1, 0, 0, hi);
    SpeedLine(c, 0, 0, w, 0, hi);
    SpeedLine(c, w - 1, 0, w - 1, h, platform::clBtnShadow);
    SpeedLine(c, 0, h - 1, w - 1, h - 1, platform::clBtnShadow);
  } else {
    return;  // flat and idle: the parent shows through
  }
  const TColor parent = platform::ColorToRGB(parentColor_);
  // Corner pixels in the parent's colour make the button look rounded.
  c.SetPixel(0, 0, parent);
  c.SetPixel(w - 1, 0, parent);
  c.SetPixel(0, h - 1, parent);
  c.SetPixel(w - 1, h - 1, parent);
}

void TKtSpeedButton::PaintCaptionAndGlyph(TCanvas& c, bool pressed) {
  const platform::TBitmap& glyph = Glyph();
  const std::string& caption = Caption();
  const int count = NumGlyphs();
  // The strip holds count glyphs of equal width, so count must be at least 1 once there is a
  // glyph.
  const int gw = glyph.Empty() ? 0 : glyph.Width() / count, gh = glyph.Empty() ? 0 : glyph.Height();
  c.Font() = Font();
  const int tw = caption.empty() ? 0 : c.TextWidth(caption), th = caption.empty() ? 0 : c.TextHeight(caption);
  TRect client{0, 0, Width(), Height()};
  // Moves glyph and caption together by one pixel right and down, as if pushed in.
  if (pressed) client = {1, 1, Width() + 1, Height() + 1};
  const auto lay = CalcButtonLayout(client, gw, gh, tw, th, static_cast<TButtonLayout>(Layout()), Margin(), Spacing(),
                                    rightToLeft_);
  if (gw > 0 && gh > 0) {
    // Strip order is normal, disabled, hover, pressed; a state the strip is too short for uses the
    // first. With four glyphs in a 64 by 16 strip, pressed copies columns 48 to 63.
    int index = 0;
    if (state_ == bsDisabled && count >= 2) index = 1;
    else if (pressed && count >= 4) index = 3;
    else if (inside_ && Enabled() && !pressed && count >= 3) index = 2;
    const TRect src{index * gw, 0, index * gw + gw, gh};
    const TColor key = glyph.Pixel(0, gh - 1);  // the strip's bottom-left pixel
    const TRect dst{lay.glyphPos.x, lay.glyphPos.y, lay.glyphPos.x + gw, lay.glyphPos.y + gh};
    if (state_ == bsDisabled && count == 1) {
      // Embossed: the glyph's shape in highlight, one pixel down-right, then in shadow.
      for (int pass = 0; pass < 2; ++pass) {
        // The highlight goes first, so that the shadow covers it where the two overlap.
        const int d = pass == 0 ? 1 : 0;
        const TColor col = platform::ColorToRGB(pass == 0 ? platform::clBtnHighlight : platform::clBtnShadow);
        for (int y = 0; y < gh; ++y)
          for (int x = 0; x < gw; ++x)
            if (glyph.Pixel(x, y) != key) c.SetPixel(dst.left + x + d, dst.top + y + d, col);
      }
    } else {
      c.TransparentBlt(dst, glyph, src, key);
    }
  }
  if (!caption.empty()) DrawButtonCaption(c, lay.textBounds, caption, state_ != bsDisabled, Font());
}

// Places glyph and caption as one group along the layout's direction and centres each across it. A
// margin or spacing of -1 means it is worked out from the free room.
TButtonLayoutResult CalcButtonLayout(const TRect& client, int gw, int gh, int tw, int th, TButtonLayout layout,
                                     int margin, int spacing, bool rightToLeft) {
  if (rightToLeft) {
    if (layout == blGlyphLeft) layout = blGlyphRight;
    else if (layout == blGlyphRight) layout = blGlyphLeft;
  }
  const int cw = client.Width(), ch = client.Height();
  platform::TPoint g{0, 0}, t{0, 0};
  const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
  if (horizontal) {
    g.y = (ch - gh + 1) / 2;
    t.y = (ch - th + 1) / 2;
  } else {
    g.x = (cw - gw + 1) / 2;
    t.x = (cw - tw + 1) / 2;
  }
  // A gap makes sense only between two things. This also replaces a spacing of -1, so a lone glyph
  // or caption is centred below.
  if (tw == 0 || gw == 0) spacing = 0;
  const int size = horizontal ? cw : ch;
  const int along = horizontal ? gw + tw : gh + th;
  if (margin == -1) {
    if (spacing == -1) {
      // Free room is shared in three. With width 100, glyph 16 and caption 40 this gives 14: the
      // glyph starts at 14, the caption at 44.
      margin = (size - along) / 3;
      spacing = margin;
    } else {
      // With the same sizes and a spacing of 4 the margin is 20, so the group runs from 20 to 80.
      margin = (size - (along + spacing) + 1) / 2;
    }
  } else if (spacing == -1) {
    // With a margin of 5 the caption is centred in the room left after the glyph: the spacing is
    // 19 and the caption starts at 40.
    spacing = (size - (margin + (horizontal ? gw : gh)) - (horizontal ? tw : th)) / 2;
  }
  switch (layout) {
    case blGlyphLeft: g.x = margin; t.x = g.x + gw + spacing; break;
    case blGlyphRight: g.x = cw - margin - gw; t.x = g.x - spacing - tw; break;
    case blGlyphTop: g.y = margin; t.y = g.y + gh + spacing; break;
    case blGlyphBottom: g.y = ch - margin - gh; t.y = g.y - spacing - th; break;
  }
  TButtonLayoutResult r;
  // Adding the client's origin carries the pressed offset into both results.
  r.glyphPos = {client.left + g.x, client.top + g.y};
  r.textBounds = {client.left + t.x, client.top + t.y, client.left + t.x + tw, client.top + t.y + th};
  return r;
}

void DrawButtonCaption(TCanvas& c, const TRect& bounds, const std::string& caption, bool enabled,
                       const platform::TFont& font) {
  c.Font() = font;
  // A clear brush keeps the text from filling its background over the face.
  c.Brush().style = platform::TBrushStyle::bsClear;
  const int x = bounds.left + (bounds.Width() - c.TextWidth(caption)) / 2;
  const int y = bounds.top + (bounds.Height() - c.TextHeight(caption)) / 2;
  if (enabled) {
    // A font colour of 0 is replaced by the system's button text colour, so plain black follows
    // the system too.
    c.Font().color = platform::ColorToRGB(font.color == 0 ? platform::clBtnText : font.color);
    c.TextOut(x, y, caption);
    return;
  }
  // Disabled text looks engraved: a highlight copy one pixel down and right, then a grey one over
  // it.
  c.Font().color = platform::ColorToRGB(platform::clBtnHighlight);
  c.TextOut(x + 1, y + 1, caption);
  c.Font().color = ColorScale(platform::clBtnHighlight, 0.6);
  c.TextOut(x, y, caption);
}

}  // namespace kv
