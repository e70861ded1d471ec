/*
 * Paints a panel into a cached off-screen picture and composes its children over it. Property
 * changes mark the cache dirty; RefreshOffscreen then has PaintTo redraw it, and Paint copies the
 * result to composed_, adds the windowed children, shows it and paints the other children on top.
 * A panel lying on another panel takes its background from that parent's cached picture, so one
 * refresh can climb the parent chain. SetParent keeps parent_ and the parent's child list in step,
 * and changes to that list lay the children out again.
 */
#include "graphics/kt_panel.h"

#include <algorithm>
#include <cstdlib>

namespace kv {

using platform::TCanvas;
using platform::TColor;
using platform::TRect;

void TSides::Assign(const TSides& other) {
  SetTop(other.top_);
  SetLeft(other.left_);
  SetBottom(other.bottom_);
  SetRight(other.right_);
}

// Writes the fields directly and notifies once at the end, even if no side differs. OnChange
// itself is not copied, so the target keeps its own handler.
void TSides::AssignTo(TSides& other) const {
  other.top_ = top_;
  other.bottom_ = bottom_;
  other.left_ = left_;
  other.right_ = right_;
  if (other.OnChange) other.OnChange();
}

// The handler captures this, so it is valid only for this object. dirty_ is cleared last because
// the setters before it may set it; a size mismatch in RefreshOffscreen still forces a paint.
TCustomKtPanel::TCustomKtPanel() {
  sides_.OnChange = [this] { MarkDirty(); };
  SetOpaque(true);
  SetFramesShown(false);
  dirty_ = false;
}

platform::TBitmap TCustomKtPanel::Picture() {
  Repaint();
  return Surface();
}

// Children are not owned: they are detached, not deleted. A child panel's parent_ is cleared
// directly, because its SetParent would call RemoveControl and erase from children_ during this
// loop.
TCustomKtPanel::~TCustomKtPanel() {
  SetParent(nullptr);
  for (platform::TCanvasControl* child : children_) {
    if (auto* panel = dynamic_cast<TCustomKtPanel*>(child)) panel->parent_ = nullptr;
    child->SetLayoutParent(nullptr);
  }
}

// The old panel lets go before the new one takes the child, so the child is never in two lists. A
// parent that is not a panel is only remembered in parent_. Panels should be moved through here,
// since InsertControl alone leaves their parent_ as it was.
void TCustomKtPanel::SetParent(platform::TCanvasControl* parent) {
  if (parent == parent_) return;
  if (auto* old = dynamic_cast<TCustomKtPanel*>(parent_)) old->RemoveControl(*this);
  parent_ = parent;
  if (auto* now = dynamic_cast<TCustomKtPanel*>(parent_)) now->InsertControl(*this);
  MarkDirty();
}

// A child already in the list is ignored. The list order is also the painting order, so a later
// child covers an earlier one of the same kind, windowed or not.
void TCustomKtPanel::InsertControl(platform::TCanvasControl& child) {
  if (std::find(children_.begin(), children_.end(), &child) != children_.end()) return;
  children_.push_back(&child);
  child.SetLayoutParent(this);
  Realign();
}

void TCustomKtPanel::RemoveControl(platform::TCanvasControl& child) {
  children_.erase(std::remove(children_.begin(), children_.end(), &child), children_.end());
  // A child that already has another layout parent keeps it.
  if (child.LayoutParent() == this) child.SetLayoutParent(nullptr);
  Realign();
}

void TCustomKtPanel::Realign() { AlignControls(children_, AdjustClientRect(), Width(), Height()); }

TColor TCustomKtPanel::XPCaptionColor() {
  TColor themed;
  if (platform::GetThemeColor(platform::TThemeColor::GroupBoxText, themed)) return themed;
  return ColorBlend(platform::clHotLight, 0xFF0000, 0.6, 0.4);
}

// A panel with a plain fill stops after the realignment. Without themes the call recurses through
// nested panels, and each of those again stops there if it is neither gradient nor transparent.
void TCustomKtPanel::Resize() {
  TPanelControl::Resize();
  Realign();
  if (!gradient_ && !transparent_) return;
  Invalidate();
  // Their pictures depend on this panel's: with themes the panels among them are repainted,
  // without they hear of the size; every other child is repainted.
  const bool themes = platform::ThemesEnabled();
  for (platform::TCanvasControl* child : children_) {
    auto* panel = dynamic_cast<TCustomKtPanel*>(child);
    if (panel && !themes)
      panel->Resize();
    else if (child->Visible() || panel)
      child->Invalidate();
  }
}

// RefreshOffscreen on the parent may itself call this for the grandparent, so the chain is brought
// up to date from the top down. offscreen_ holds no children, so siblings do not show through. A
// panel at (10, 20) sized 100 x 50 copies the area (10, 20)-(110, 70) of the parent's picture.
void TCustomKtPanel::PaintParentBackground(TCanvas& canvas) {
  if (!parent_) return;  // nothing lies under it
  if (auto* panel = dynamic_cast<TCustomKtPanel*>(parent_)) {
    // A panel's erase is its off-screen picture; the part under this panel shows through.
    panel->RefreshOffscreen();
    canvas.CopyRect(ClientRect(), panel->offscreen_,
                    {Left(), Top(), Left() + Width(), Top() + Height()});
    return;
  }
  // A parent that is not a panel contributes just its colour.
  canvas.Brush() = {platform::ColorToRGB(parent_->Color()), platform::TBrushStyle::bsSolid};
  canvas.FillRect(ClientRect());
}

void TCustomKtPanel::SetViewStyle(TKtViewStyle v) {
  Change(viewStyle_, v);
  Realign();
}

void TCustomKtPanel::SetPanelColor(TColor v) {
  if (v == Color()) return;
  SetColor(v);
  MarkDirty();
}

void TCustomKtPanel::SetBlendFactor(std::uint8_t v) {
  if (v != blendFactor_) Change(blendFactor_, v);
}

void TCustomKtPanel::SetBlendColor(TColor v) {
  if (v != blendColor_) Change(blendColor_, v);
}

void TCustomKtPanel::SetBkgBitmap(const platform::TBitmap& v) {
  bkgBitmap_ = v;
  MarkDirty();
}

// Leaves room for the caption above the aligned children. The font height may be negative, hence
// abs: -13 gives 13 / 2 + 1 = 7 pixels. The room is kept even while the caption text is empty. The
// cast is there because Font() is not const.
TRect TCustomKtPanel::AdjustClientRect() const {
  TRect r = ClientRect();
  if (showCaption_) r.top += std::abs(const_cast<TCustomKtPanel*>(this)->Font().height) / 2 + 1;
  return r;
}

// Many fields are written directly, without a notification each, and the single MarkDirty at the
// end covers them. The parent, the children and OnPaint remain the target's own.
void TCustomKtPanel::AssignTo(TCustomKtPanel& o) const {
  auto& self = const_cast<TCustomKtPanel&>(*this);
  o.SetAlign(Align());
  o.SetAlignWithMargins(AlignWithMargins());
  o.SetAnchors(Anchors());
  o.SetAutoSize(AutoSize());
  o.SetBevelInner(BevelInner());
  o.SetBevelOuter(BevelOuter());
  o.SetBevelWidth(BevelWidth());
  o.blendColor_ = blendColor_;
  o.SetBorderWidth(BorderWidth());
  o.SetCaption(Caption());
  o.SetColor(Color());
  o.SetConstraints(Constraints());
  o.ctl3D = ctl3D;
  o.SetEnabled(Enabled());
  o.endColor_ = endColor_;
  o.Font() = self.Font();
  o.gradient_ = gradient_;
  o.gradStyle_ = gradStyle_;
  o.SetHint(Hint());
  o.Locked = Locked;
  o.Margins() = Margins();
  o.penColor_ = penColor_;
  o.showCaption_ = showCaption_;
  o.SetShowHint(ShowHint());
  sides_.AssignTo(o.sides_);
  o.startColor_ = startColor_;
  o.SetTag(Tag());
  o.transparent_ = transparent_;
  o.viewStyle_ = viewStyle_;
  o.SetVisible(Visible());
  o.parentColor = parentColor;
  o.parentCtl3D = parentCtl3D;
  o.parentFont = parentFont;
  o.parentShowHint = parentShowHint;
  // Last, so that the new size lays the other's children out with everything above.
  o.SetBounds(Left(), Top(), Width(), Height());
  // Asked for explicitly, so that the copied caption setting and font reach the layout even when
  // the size did not change.
  o.Realign();
  o.MarkDirty();
}

// Draws BevelWidth() nested one-pixel rings and shrinks r as it goes, so a second call with the
// same r continues inside the first. The top edge is left open between gapFrom and gapTo, which
// are canvas x positions; equal values mean no gap.
void TCustomKtPanel::Bevel(TCanvas& canvas, TRect& r, TBevelCut cut, int gapFrom, int gapTo) {
  if (cut == bvNone) return;
  TColor tl = platform::clBtnHighlight, br = platform::clBtnShadow;
  if (cut == bvLowered) std::swap(tl, br);
  if (cut == bvSpace) tl = br = penColor_;
  canvas.Pen() = {platform::ColorToRGB(tl), 1, platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
  for (int i = 0; i < BevelWidth(); ++i) {
    // r is the frame less one pixel right and bottom: its edges are drawn inclusive.
    canvas.Pen().color = platform::ColorToRGB(tl);
    if (sides_.Top()) {
      if (gapTo > gapFrom) {
        canvas.MoveTo(r.left, r.top);
        // LineTo stops before its end point, hence the + 1 here and below. The minimum keeps the
        // stroke within the frame when the gap starts beyond it.
        canvas.LineTo(std::min(gapFrom, r.right + 1), r.top);
        if (gapTo < r.right) {
          canvas.MoveTo(gapTo, r.top);
          canvas.LineTo(r.right + 1, r.top);
        }
      } else {
        canvas.MoveTo(r.left, r.top);
        canvas.LineTo(r.right + 1, r.top);
      }
    }
    if (sides_.Left()) {
      canvas.MoveTo(r.left, r.top);
      canvas.LineTo(r.left, r.bottom + 1);
    }
    canvas.Pen().color = platform::ColorToRGB(br);
    if (sides_.Bottom()) {
      canvas.MoveTo(r.left, r.bottom);
      canvas.LineTo(r.right + 1, r.bottom);
    }
    if (sides_.Right()) {
      canvas.MoveTo(r.right, r.top);
      canvas.LineTo(r.right, r.bottom + 1);
    }
    // Only the sides that are drawn move inwards; a hidden side stays at the edge.
    if (sides_.Top()) ++r.top;
    if (sides_.Left()) ++r.left;
    if (sides_.Bottom()) --r.bottom;
    if (sides_.Right()) --r.right;
  }
}

// Works from back to front: parent background, fill, frame, caption, OnPaint, background picture.
// The caption is measured first, because its size moves the fill and opens the frame.
void TCustomKtPanel::PaintTo(TCanvas& canvas) {
  TColor start = startColor_, end = endColor_, color = Color();
  // blendFactor_ is the share of blendColor_ out of 255: 51 gives f = 0.2, so 0.8 of the own
  // colour remains.
  if (blendFactor_ != 0) {
    const double f = blendFactor_ / 255.0;
    start = ColorBlend(start, blendColor_, 1 - f, f);
    end = ColorBlend(end, blendColor_, 1 - f, f);
    color = ColorBlend(color, blendColor_, 1 - f, f);
  }
  // These looks leave parts of the panel to whatever lies under it.
  if (showCaption_ || transparent_ || viewStyle_ == vsXP || viewStyle_ == vsKT2006) PaintParentBackground(canvas);
  TRect outer = ClientRect();
  // Keeps the fill inside the frame lines, one for XP and two for KT2006, so the cut corners keep
  // the parent's background.
  const int shrink = viewStyle_ == vsXP ? 1 : viewStyle_ == vsKT2006 ? 2 : 0;
  TRect inner{outer.left + shrink, outer.top + shrink, outer.right - shrink, outer.bottom - shrink};
  int w = 0, h = 0, band = 0;
  const std::string& text = Caption();
  const bool caption = showCaption_ && !text.empty();
  const int bevelWidth = BevelWidth();
  if (caption) {
    canvas.Font() = Font();
    canvas.Font().color = Enabled() ? Font().color : platform::ColorToRGB(platform::clGrayText);
    w = canvas.TextWidth(text);
    h = canvas.TextHeight(text);
    // The frame's top runs through the middle of the caption. With h = 13 it moves from 0 to 7,
    // and band becomes 6 + 1 + 1 = 8, which puts the lowered KT2006 top at 15, below the text.
    outer.top += h / 2 + 1;
    inner.top += h / 2 + 1;
    if (viewStyle_ == vsKT2006) band = h / 2 + 1 + (h % 2);
  }
  // The KT2006 caption sits in a tab cut out of the panel's top-left corner.
  const bool ktCaption = viewStyle_ == vsKT2006 && caption;
  // With w = 60 the tab needs a panel wider than 95 pixels and ends at 2 + 60 + 13 = 75. A
  // narrower panel gets no tab, and its whole top is lowered by band instead.
  const bool tabFits = ktCaption && w + 35 < outer.right;
  const int tabRight = inner.left + w + 13;
  if (!transparent_) {
    // The caller's clip is saved and put back after the fill, as the caption's corner is cut out
    // of it meanwhile. The cut ends at inner.top + band - 2, where the 2 undoes the shrink: for h
    // = 13 that is 9 + 8 - 2 = 15, the lowered frame line.
    platform::TRegion savedClip;
    const bool hadClip = canvas.GetClipRgn(savedClip) == 1;
    if (ktCaption)
      canvas.ExcludeClipRect(inner.left, inner.top, tabFits ? tabRight : inner.right, inner.top + band - 2);
    if (gradient_) {
      switch (gradStyle_) {
        case gdHorizontal: DrawGradientHorizontal(canvas, start, end, inner, inner, Width()); break;
        case gdVertical: DrawGradientVertical(canvas, start, end, inner, inner, Height()); break;
        case gdVertical_1:
        case gdVertical_2: {
          const TColor m = ColorBlend(start, end, 0.5, 0.5);
          auto titleBand = [&](TColor a, TColor b, int from, int to) {
            // The last seven pixels get a gradient of their own: a band from 0 to 24 splits at 17.
            // One shorter than seven pixels has an empty first part.
            const int split = std::max(from, to - 7);
            DrawGradientVertical(canvas, a, ColorBlend(a, b, 0.18, 0.82), {inner.left, from, inner.right, split},
                                 {inner.left, from, inner.right, split}, Height());
            DrawGradientVertical(canvas, ColorBlend(a, b, 0.17, 0.85), ColorScale(b, 0.97),
                                 {inner.left, split, inner.right, to}, {inner.left, split, inner.right, to}, Height());
          };
          // The 24 counts from the panel's top, not from inner.top, so a caption shortens the
          // upper band.
          if (gradStyle_ == gdVertical_1) {
            titleBand(startColor_, endColor_, inner.top, 24);
            canvas.Brush() = {platform::ColorToRGB(end), platform::TBrushStyle::bsSolid};
            canvas.FillRect({inner.left, 24, inner.right, inner.bottom});
          } else {
            titleBand(startColor_, m, inner.top, 24);
            canvas.Brush() = {platform::ColorToRGB(m), platform::TBrushStyle::bsSolid};
            canvas.FillRect({inner.left, 24, inner.right, inner.bottom - 24});
            titleBand(m, endColor_, inner.bottom - 24, inner.bottom);
          }
          break;
        }
        case gdMACStyle: DrawGradientMac(canvas, start, end, inner, inner); break;
        case gdKT2006: {
          TRect g = inner;
          if (ktCaption && !tabFits) g.top += band;
          DrawGradientKt2006(canvas, start, end, g, g);
          // Drawn after the main gradient and still under the clip that spares the caption's
          // corner.
          if (tabFits) DrawCaptionTab(canvas, start, end, inner, tabRight, outer.top + band);
          break;
        }
        default: DrawGradientStyle(canvas, start, end, gradStyle_, inner, inner); break;
      }
    } else {
      canvas.Brush() = {platform::ColorToRGB(color), platform::TBrushStyle::bsSolid};
      canvas.FillRect(inner);
    }
    canvas.SelectClipRgn(hadClip ? &savedClip : nullptr);
  }
  TRect frame{outer.left, outer.top, outer.right - 1, outer.bottom - 1};
  if (viewStyle_ == vsClassical) {
    // The gap leaves one pixel on each side of the text: with a bevel of 1 and w = 60 it runs from
    // 5 to 67, and the text from 6 to 66. The second call nests inside the first, because frame
    // has shrunk by then.
    Bevel(canvas, frame, static_cast<TBevelCut>(BevelOuter()), caption ? bevelWidth + 4 : 0, caption ? w + bevelWidth + 6 : 0);
    Bevel(canvas, frame, static_cast<TBevelCut>(BevelInner()), caption ? bevelWidth + 3 : 0, caption ? w + bevelWidth + 6 : 0);
  } else if (viewStyle_ == vsXP) {
    canvas.Pen() = {platform::ColorToRGB(ColorBlend(platform::clBackground, platform::clActiveBorder, 0.1, 0.7)), 1,
                    platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
    const int gapFrom = caption ? 5 : 0, gapTo = caption ? w + 7 : 0;
    // Corners cut by two pixels; the top stays open under the caption.
    canvas.Polyline({{frame.left + 2, frame.bottom}, {frame.left, frame.bottom - 2}, {frame.left, frame.top + 2},
                     {frame.left + 2, frame.top}});
    if (gapTo > gapFrom) {
      canvas.MoveTo(frame.left + 2, frame.top);
      canvas.LineTo(gapFrom, frame.top);
    }
    // Without a caption gapTo is 0, so the maximum starts the top line at the cut corner.
    canvas.Polyline({{std::max(frame.left + 2, gapTo), frame.top}, {frame.right - 2, frame.top},
                     {frame.right, frame.top + 2}, {frame.right, frame.bottom - 2}, {frame.right - 2, frame.bottom},
                     {frame.left + 2, frame.bottom}});
  } else {
    if (ktCaption && !tabFits) frame.top += band;
    const int l = frame.left, t = frame.top, r = frame.right, b = frame.bottom;
    const TColor pen = platform::ColorToRGB(penColor_), line = platform::ColorToRGB(endColor_);
    canvas.Pen() = {pen, 1, platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
    if (tabFits) {
      // Under the caption the top runs a band lower and steps up after it.
      const int low = t + band, x = tabRight;
      canvas.Polyline({{l + 2, b}, {l, b - 2}, {l, low + 2}, {l + 2, low}, {x, low}, {x, t}});
      canvas.Polyline({{x + 1, t}, {r - 2, t}, {r, t + 2}, {r, b - 2}, {r - 2, b}, {l + 2, b}});
      const TColor soft = platform::ColorToRGB(ColorBlend(endColor_, penColor_, 0.8, 0.2));
      // Two mixed pixels soften the step's outer and inner corners. They come after the outline,
      // which would otherwise cover them.
      canvas.SetPixel(x, t, soft);
      canvas.SetPixel(x - 1, low - 1, soft);
      canvas.Pen().color = line;
      canvas.Polyline({{l + 1, b - 1}, {l + 1, low + 1}, {x + 1, low + 1}, {x + 1, t + 1}, {r - 1, t + 1},
                       {r - 1, b - 1}, {l + 1, b - 1}});
    } else {
      canvas.Polyline({{l + 2, b}, {l, b - 2}, {l, t + 2}, {l + 2, t}, {r - 2, t}, {r, t + 2}, {r, b - 2},
                       {r - 2, b}, {l + 2, b}});
      canvas.Pen().color = line;
      canvas.Polyline({{l + 1, b - 1}, {l + 1, t + 1}, {r - 1, t + 1}, {r - 1, b - 1}, {l + 1, b - 1}});
    }
  }
  // Drawn after the frame, with a clear brush so that the text does not paint a box over what is
  // there. The disabled grey takes precedence over the XP colour.
  if (caption) {
    canvas.Font() = Font();
    if (!Enabled())
      canvas.Font().color = platform::ColorToRGB(platform::clGrayText);
    else if (viewStyle_ == vsXP)
      canvas.Font().color = XPCaptionColor();
    canvas.Brush().style = platform::TBrushStyle::bsClear;
    canvas.TextOut(bevelWidth + 5, bevelWidth - 1, text);
  }
  // Runs only when the off-screen picture is redrawn, and what it draws is cached with it. The
  // background picture still goes on top.
  if (OnPaint) OnPaint(*this, canvas);
  DrawBkgPicture(canvas);
}

// Any alignment not listed means the top-left corner. x or y becomes negative when the picture is
// larger than the panel: 120 pixels on a width of 100 starts at -20.
void TCustomKtPanel::DrawBkgPicture(TCanvas& canvas) {
  if (bkgBitmap_.Empty()) return;
  const int w = bkgBitmap_.Width(), h = bkgBitmap_.Height();
  int x = 0, y = 0;
  switch (bkgPictAlign_) {
    case al_TopRight: x = Width() - w; break;
    case al_BottomRight:
      x = Width() - w;
      y = Height() - h;
      break;
    case al_BottomLeft: y = Height() - h; break;
    default: break;
  }
  // The area under the picture, the picture drawn into it without its key colour, blended back.
  platform::TBitmap work(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) work.SetPixel(i, j, canvas.GetPixel(x + i, y + j) & 0xFFFFFF);
  // Key-coloured pixels are skipped and keep the copied background, so the blend below mixes them
  // with themselves and leaves them unchanged.
  work.Canvas().TransparentBlt({0, 0, w, h}, bkgBitmap_, {0, 0, w, h}, bkgPictTransColor_);
  canvas.AlphaBlend({x, y, x + w, y + h}, work, {0, 0, w, h}, bkgPictTransValue_);
}

// A transparent panel is repainted each time, as what lies under it may have changed without
// marking it. dirty_ is cleared after PaintTo, so a mark set during painting, for example from
// OnPaint, is dropped.
void TCustomKtPanel::RefreshOffscreen() {
  // Repainted only when the size changed, a property changed or it is transparent.
  if (offscreen_.Width() != Width() || offscreen_.Height() != Height()) {
    offscreen_.SetSize(Width(), Height());
    dirty_ = true;
  }
  if (dirty_ || transparent_) PaintTo(offscreen_.Canvas());
  dirty_ = false;
}

void TCustomKtPanel::PaintChildren(TCanvas& canvas, const platform::TBitmap& picture, bool windowed) {
  for (platform::TCanvasControl* child : children_) {
    if (!child->Visible() || child->Windowed() != windowed) continue;
    child->PaintOn(canvas, picture);
  }
}

// The children go into a copy, because offscreen_ must stay free of them: child panels take their
// background from it.
void TCustomKtPanel::Paint() {
  RefreshOffscreen();
  // The windowed children go into the off-screen picture before it is shown, so the panel
  // never shows without them; the others paint on the panel afterwards.
  composed_ = offscreen_;
  PaintChildren(composed_.Canvas(), composed_, true);
  Canvas().Draw(0, 0, composed_);
  PaintChildren(Canvas(), Surface(), false);
}

// Shows the last composed picture again while the size still matches; a property changed since
// then appears with the next Paint. Returning true reports the background as handled.
bool TCustomKtPanel::EraseBackground() {
  if (composed_.Width() != Width() || composed_.Height() != Height()) {
    RefreshOffscreen();
    composed_ = offscreen_;
    PaintChildren(composed_.Canvas(), composed_, true);
  }
  Canvas().Draw(0, 0, composed_);
  return true;
}

}  // namespace kv
