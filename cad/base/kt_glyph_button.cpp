#include "cad/base/kt_glyph_button.h"

#include "cad/base/kt_bitmaps.h"
#include "cad/base/parent_background.h"
#include "platform/colors.h"

namespace kv::cad {

using platform::TBitmap;
using platform::TCanvas;
using platform::TColor;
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

// Made on first use: loading the library that holds them draws nothing (and so maps no Qt).
TBitmap& RadioStrip() {
  static TBitmap strip;
  return strip;
}

TBitmap& CheckStrip() {
  static TBitmap strip;
  return strip;
}

}  // namespace

TKtGlyphButton::TKtGlyphButton(platform::TCheckKind kind) : platform::TCheckControl(kind) {
  SetOpaque(true);
  SetButtonShown(platform::ThemesEnabled());
}

void TKtGlyphButton::StateChanged() {
  if (!platform::ThemesEnabled()) Repaint();  // at once, as after the native check message
}

void TKtGlyphButton::Click() {
  if (!platform::ThemesEnabled()) ClickBox();
}

TBitmap TKtGlyphButton::Picture() {
  if (platform::ThemesEnabled()) return TCheckControl::Picture();
  Repaint();
  return Surface();
}

void TKtGlyphButton::Paint() {
  const bool themed = platform::ThemesEnabled();
  SetButtonShown(themed);
  if (themed) return TCheckControl::Paint();
  // The native button without its box; its face colour drops out over the parent's picture.
  TBitmap native = TCheckControl::Picture();
  const TColor face = platform::ColorToRGB(Color());
  TCanvas& n = native.Canvas();
  n.Brush().style = platform::TBrushStyle::bsSolid;
  n.Brush().color = face;
  n.FillRect(BoxRect());
  native.SetTransparent(true);
  native.SetTransparentColor(face);
  TBitmap b = ParentBackground(*this);
  TCanvas& c = b.Canvas();
  c.Draw(0, 0, native);
  const int size = GlyphSize();
  const TBitmap& strip = Strip();
  TBitmap tile(size, size);
  tile.Canvas().BitBlt(0, 0, size, size, strip, GlyphIndex() * size, 0, platform::SRCCOPY);
  const int top = (Height() - size) / 2;
  if (TransparentGlyph()) {
    tile.SetTransparent(true);
    tile.SetTransparentColor(kRadioGlyphBackground);
    c.Draw(GlyphLeft(), top, tile);
  } else {
    c.BitBlt(GlyphLeft(), top, size, size, tile, 0, 0, platform::SRCCOPY);
  }
  Canvas().Draw(0, 0, b);
}

const TBitmap& TKtRadioButton::Strip() const { return SharedStrip(RadioStrip(), "RB4"); }

const TBitmap& TKtCheckBox::Strip() const { return SharedStrip(CheckStrip(), "CB4"); }

}  // namespace kv::cad
