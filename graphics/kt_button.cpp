#include "graphics/kt_button.h"

#include <array>

#include "graphics/gradient_painters.h"
#include "graphics/kt_speed_button.h"
#include "platform/qt_dialog.h"

namespace kv {

using platform::TCanvas;
using platform::TColor;
using platform::TRect;

namespace {

// The work bitmap of each look, made at its first paint.
std::array<platform::TBitmap, 3>& WorkBitmaps() {
  static std::array<platform::TBitmap, 3> work;
  return work;
}

void ButtonLine(TCanvas& c, int x0, int y0, int x1, int y1, TColor color) {
  c.Pen() = {platform::ColorToRGB(color), 1, platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
  c.MoveTo(x0, y0);
  c.LineTo(x1, y1);
}

}  // namespace

TKtButton::TKtButton() { SetOpaque(true); }

void TKtButton::SetParent(const void*, TColor parentColor) { parentColor_ = parentColor; }

void TKtButton::MouseEnter() {
  over_ = true;
  if (viewStyle_ != vsClassic) Invalidate();
}

void TKtButton::MouseLeave() {
  over_ = false;
  if (viewStyle_ != vsClassic) Invalidate();
}

void TKtButton::MouseMove(unsigned, int x, int y) {
  // While the mouse is held the button follows whether the cursor is over it.
  if (!mouseDown_) return;
  const bool over = x >= 0 && y >= 0 && x < Width() && y < Height();
  if (over != over_) {
    over_ = over;
    Invalidate();
  }
}

void TKtButton::MouseDown(platform::TMouseButton button, unsigned, int, int) {
  if (button != platform::mbLeft || !enabled_) return;
  mouseDown_ = true;
  SetCapture();
  if (viewStyle_ == vsKC7) Invalidate();
}

void TKtButton::MouseUp(platform::TMouseButton button, unsigned, int, int) {
  if (button != platform::mbLeft) return;
  mouseDown_ = false;
  ReleaseCapture();
  if (viewStyle_ == vsKC7) Invalidate();
}

void TKtButton::Click() {
  if (enabled_ && OnClick) OnClick();
}

void TKtButton::KeyDown(int vk) {
  if (vk == platform::VK_SPACE && enabled_) {
    spacePressed_ = true;
    Invalidate();
  }
}

void TKtButton::KeyUp(int vk) {
  const bool click = spacePressed_ && vk == platform::VK_SPACE;
  spacePressed_ = false;
  Invalidate();
  if (click) Click();
}

void TKtButton::Paint() {
  if (!Visible()) return;
  platform::TBitmap& work = WorkBitmaps()[viewStyle_];
  work.SetSize(Width(), Height());
  PaintTo(work.Canvas());
  Canvas().Draw(0, 0, work);
}

void TKtButton::PaintStandard(TCanvas& c, bool pressed) {
  const int w = Width(), h = Height();
  c.Brush().style = platform::TBrushStyle::bsSolid;
  c.Brush().color = platform::ColorToRGB(platform::clBtnFace);
  c.FillRect({0, 0, w, h});
  TRect e{0, 0, w, h};
  if (focused_) {
    c.Brush().color = 0;
    c.FrameRect(e);
    e = {1, 1, w - 1, h - 1};
  }
  if (pressed) {
    c.Brush().color = platform::ColorToRGB(platform::clBtnShadow);
    c.FrameRect(e);
    return;
  }
  ButtonLine(c, e.left, e.bottom - 1, e.left, e.top, platform::clBtnHighlight);
  ButtonLine(c, e.left, e.top, e.right - 1, e.top, platform::clBtnHighlight);
  ButtonLine(c, e.right - 1, e.top, e.right - 1, e.bottom - 1, platform::cl3DDkShadow);
  ButtonLine(c, e.left, e.bottom - 1, e.right, e.bottom - 1, platform::cl3DDkShadow);
  ButtonLine(c, e.right - 2, e.top + 1, e.right - 2, e.bottom - 2, platform::clBtnShadow);
  ButtonLine(c, e.left + 1, e.bottom - 2, e.right - 1, e.bottom - 2, platform::clBtnShadow);
}

void TKtButton::PaintTo(TCanvas& c) {
  const int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  const bool pressed = over_ && (spacePressed_ || mouseDown_);
  const bool pressedKey = spacePressed_ || (over_ && mouseDown_);
  const TRect all{0, 0, w, h};
  const bool themes = platform::ThemesEnabled();
  switch (viewStyle_) {
    case vsClassic: PaintStandard(c, pressedKey); break;
    case vsKC2006: {
      const int set = pressedKey ? 13 : (over_ && enabled_) ? 4 : 1;
      DrawSkinBitmaps(c, all, set, 0xFFFFFF, 0);
      if (themes) break;  // the standard themed frame goes round it below
      if (focused_) {
        c.Brush().style = platform::TBrushStyle::bsSolid;
        c.Brush().color = ColorScale(platform::clBtnFace, 0.75);
        c.FrameRect({4, 4, w - 4, h - 4});
      }
      // The corners take the parent's colour and the frame blends into it.
      const TColor parent = platform::ColorToRGB(parentColor_);
      c.SetPixel(0, 0, parent);
      c.SetPixel(w - 1, 0, parent);
      c.SetPixel(0, h - 1, parent);
      c.SetPixel(w - 1, h - 1, parent);
      DrawSkinButtonFrame(c, all, SkinFrameReference(), 0, pressedKey);
      break;
    }
    case vsKC7: {
      c.Brush().style = platform::TBrushStyle::bsSolid;
      c.Brush().color = platform::ColorToRGB(parentColor_);
      c.FillRect(all);
      const TSkinState state = pressed ? skPressed : over_ ? skHot : enabled_ ? skNormal : skDisabled;
      DrawSkinButtonFace(c, all, 0xFF, true, themes ? 2 : 0, over_ ? 11 : 0, over_, state, 0);
      break;
    }
  }
  DrawButtonCaption(c, all, caption_, enabled_, Font());
  if (themes && viewStyle_ != vsClassic) {
    // The standard painting keeps the outer three pixels: the themed frame.
    platform::TBitmap standard(w, h);
    PaintStandard(standard.Canvas(), pressedKey);
    for (const TRect& band : {TRect{0, 0, w, 3}, TRect{0, h - 3, w, h}, TRect{0, 3, 3, h - 3}, TRect{w - 3, 3, w, h - 3}})
      if (!band.IsEmpty()) c.CopyRect(band, standard, band);
  }
}

}  // namespace kv
