#include "cad/base/kt_glyph_button.h"

#include "cad/base/kt_bitmaps.h"
#include "cad/base/parent_background.h"
#include "platform/colors.h"

namespace kv::cad {

using platform::TBitmap;
using platform::TCanvas;
using platform::TRect;

namespace {

// One strip per kind, shared by every control of it; released while themes are on.
const TBitmap& SharedStrip(TBitmap& strip, const char* name) {
  if (platform::ThemesEnabled()) {
    strip = TBitmap();
  } else if (strip.Empty()) {
    strip = LoadKcadBitmap(name);
  }
  return strip;
}

TBitmap gRadioStrip, gCheckStrip;

}  // namespace

TKtGlyphButton::TKtGlyphButton() { SetOpaque(true); }

void TKtGlyphButton::SetChecked(bool value) {
  if (checked_ == value) return;
  checked_ = value;
  Repaint();  // at once, as after the native check message
}

void TKtGlyphButton::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  Repaint();
}

void TKtGlyphButton::Click() {
  if (!enabled_) return;
  Toggle();
  if (OnClick) OnClick();
}

void TKtGlyphButton::Paint() {
  TBitmap b = ParentBackground(*this);
  TCanvas& c = b.Canvas();
  const int size = GlyphSize();
  const int top = (Height() - size) / 2;
  const TRect box{GlyphLeft(), top, GlyphLeft() + size, top + size};
  // The native part: caption and, with themes on, the box itself.
  c.Font() = Font();
  c.Font().color = platform::ColorToRGB(enabled_ ? platform::clBtnText : platform::clGrayText);
  c.Brush().style = platform::TBrushStyle::bsClear;
  const int th = c.TextHeight(Caption);
  const int tx = Alignment == taRightJustify ? size + 4 : 0;
  if (!Caption.empty()) c.TextOut(tx, (Height() - th) / 2, Caption);
  if (platform::ThemesEnabled()) {
    PaintNativeBox(c, box);
  } else {
    const TBitmap& strip = Strip();
    TBitmap tile(size, size);
    tile.Canvas().BitBlt(0, 0, size, size, strip, GlyphIndex() * size, 0, platform::SRCCOPY);
    if (TransparentGlyph()) {
      tile.SetTransparent(true);
      tile.SetTransparentColor(kRadioGlyphBackground);
      c.Draw(box.left, box.top, tile);
    } else {
      c.BitBlt(box.left, box.top, size, size, tile, 0, 0, platform::SRCCOPY);
    }
  }
  Canvas().Draw(0, 0, b);
}

const TBitmap& TKtRadioButton::Strip() const { return SharedStrip(gRadioStrip, "RB4"); }

const TBitmap& TKtCheckBox::Strip() const { return SharedStrip(gCheckStrip, "CB4"); }

void TKtRadioButton::PaintNativeBox(TCanvas& c, const TRect& box) {
  c.Pen().color = platform::ColorToRGB(platform::clBtnShadow);
  c.Brush().style = platform::TBrushStyle::bsSolid;
  c.Brush().color = platform::ColorToRGB(Enabled() ? platform::clWindow : platform::clBtnFace);
  c.Ellipse(box.left, box.top, box.right, box.bottom);
  if (Checked()) {
    c.Brush().color = platform::ColorToRGB(platform::clWindowText);
    c.Ellipse(box.left + 5, box.top + 5, box.right - 5, box.bottom - 5);
  }
}

void TKtCheckBox::PaintNativeBox(TCanvas& c, const TRect& box) {
  c.Pen().color = platform::ColorToRGB(platform::clBtnShadow);
  c.Brush().style = platform::TBrushStyle::bsSolid;
  c.Brush().color = platform::ColorToRGB(Enabled() ? platform::clWindow : platform::clBtnFace);
  c.Rectangle(box.left, box.top, box.right, box.bottom);
  if (Checked()) {
    c.Pen().color = platform::ColorToRGB(platform::clWindowText);
    c.Pen().width = 2;
    c.MoveTo(box.left + 3, box.top + 6);
    c.LineTo(box.left + 5, box.top + 9);
    c.LineTo(box.right - 3, box.top + 3);
    c.Pen().width = 1;
  }
}

}  // namespace kv::cad
