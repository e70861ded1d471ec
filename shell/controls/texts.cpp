/*
 * Sets up, aligns and draws the text labels of a window. The text offsets are worked out by
 * PlaceText and stored; Draw only adds them to the screen rectangle, so code that changes the
 * text, font, size or alignment decides whether PlaceText runs again. The static label leaves the
 * drawing to its caller through the redraw flag, while the dynamic one draws itself as soon as its
 * caption is written. Both go through the same font selection, which must come before any
 * measuring or drawing.
 */
#include "shell/controls/texts.h"

#include "graphics/kgr_view.h"
#include "shell/console/console_fonts.h"
#include "shell/console/console_state.h"
#include "shell/toolkit/named_operands.h"
#include "shell/toolkit/resource_servers.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {

// --- STEXT ---

std::int32_t TKhiStaticText::Init(TKhiWindow* window, const TStatementArgs& params) {
  // The font is read before the base Init because the default size handed to it is measured in
  // that font.
  std::string font;
  if (!ReadTextParam(params, "FONT", 90, "", font)) return -1;
  SetFont(font);
  ApISelectFont(FontIndex);
  const std::int32_t w = ApITextWidth("SText"), h = ApIFontHeight();
  if (TKhiDecoration::Init(window, params, w, h, 5, "SText") != 0) return -1;
  // Text is what gets measured and drawn; Caption is the property filled by the base class. They
  // must be brought together before PlaceText runs.
  Text = Caption;
  if (!ReadByteParam(params, "ALIGNX", 0, AlignX) || !ReadByteParam(params, "ALIGNY", 0, AlignY) ||
      !ReadByteParam(params, "TEXTCOLOR", 0, TextColour))
    return -1;
  // SetFont already placed the text once, but before the size, caption and alignment were known.
  // This call gives the offsets that count.
  PlaceText();
  Transparent = true;
  return 0;
}

// Names longer than 90 characters are cut. A new font changes the text's width and height, so the
// offsets are worked out again here.
void TKhiStaticText::SetFont(std::string_view name) {
  FontName = std::string(name.substr(0, 90));
  FontIndex = ToolkitFontIndex(FontName);
  PlaceText();
}

// With a width of 200 and a text 60 wide, centred gives 70 and right gives 140; codes other than 0
// and 2 give 0. A text wider than its rectangle gets a negative offset: 140 in a width of 100
// gives -20 when centred, so both ends are clipped when drawn.
void TKhiStaticText::PlaceText() {
  ApISelectFont(FontIndex);
  const std::int32_t tw = ApITextWidth(Text), fh = ApIFontHeight();
  OffsetX = AlignX == 0 ? (width - tw) / 2 : AlignX == 2 ? width - tw : 0;
  OffsetY = AlignY == 0 ? (height - fh) / 2 : AlignY == 2 ? height - fh : 0;
}

void TKhiStaticText::Done() {
  if (TKhiWindowManager* m = ShellManager(); m && m->Fonts) m->Fonts->ReleaseFont(FontName);
}

std::int32_t TKhiStaticText::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  if (name == "CAPTION") {
    if (!value.IsString()) return kPropWrongType;
    // The offsets are left as they are: the new text starts where the old one did until the
    // alignment or font is written.
    Caption = Text = value.Text;
    redraw = true;
    return kPropDone;
  }
  if (name == "ALIGNX" || name == "ALIGNY") {
    const std::int32_t s = WriteByteProperty(value, name == "ALIGNX" ? AlignX : AlignY, redraw);
    // A refused write leaves the alignment and the offsets untouched.
    if (s == kPropDone) PlaceText();
    return s;
  }
  if (name == "TEXTCOLOR") return WriteByteProperty(value, TextColour, redraw);
  if (name == "FONT") {
    if (!value.IsString()) return kPropWrongType;
    SetFont(value.Text);
    redraw = true;
    return kPropDone;
  }
  return TKhiDecoration::SetProperty(name, value, redraw);
}

std::int32_t TKhiStaticText::GetProperty(std::string_view name, TPropValue& value) {
  if (name == "ALIGNX") return Answer(value, AlignX);
  if (name == "ALIGNY") return Answer(value, AlignY);
  if (name == "TEXTCOLOR") return Answer(value, TextColour);
  if (name == "FONT") return Answer(value, FontName);
  return TKhiDecoration::GetProperty(name, value);
}

// Nothing fills the rectangle, so whatever lies behind shows between the letters. The clip is
// narrowed to the rectangle first, which keeps a text with a negative offset or too great a length
// from running over its neighbours.
void TKhiStaticText::Draw() {
  TKGRView* v = ApICurrentView();
  if (!v || !v->clipped) return;
  ApISelectFont(FontIndex);
  TClipScope scope;
  if (scope.Narrow(ScreenRect)) ApIFontTextOut(Text, ScreenRect.x1 + OffsetX, ScreenRect.y1 + OffsetY, TextColour);
}

// --- DTEXT ---

std::int32_t TKhiDynamicText::Init(TKhiWindow* window, const TStatementArgs& params) {
  if (TKhiStaticText::Init(window, params) != 0) return -1;
  return ReadByteParam(params, "BKGCOLOR", 7, Background) ? 0 : -1;
}

void TKhiDynamicText::InitDirect(TKhiWindow* window, std::int32_t x, std::int32_t y, std::int32_t w,
                                 std::int32_t h, std::int32_t code, TKhiWindow* targetWindow,
                                 TKhiObject* targetObject, std::string_view text, std::uint8_t alignX,
                                 std::uint8_t alignY, std::uint8_t textColour, std::uint8_t background) {
  // The size goes in first, since PlaceText at the end reads it. This way of setting up takes its
  // values as arguments, so nothing is read from statement parameters and Caption is not set.
  TKhiObject::InitDirect(x, y, w, h, "", 5, code, targetWindow, targetObject, -1);
  Window = window;
  MouseHandler = -1;
  Text = std::string(text.substr(0, 255));
  AlignX = alignX;
  AlignY = alignY;
  TextColour = textColour;
  Background = background;
  FontName.clear();
  FontIndex = ToolkitFontIndex("");
  PlaceText();
  Transparent = true;
}

// Unlike a caption write on a static label, this aligns the new text afresh. Without a window or
// manager the text is only stored. Drawing goes through the manager so that what lies behind the
// label is drawn too and the old letters disappear.
void TKhiDynamicText::SetText(std::string_view text) {
  Text = std::string(text.substr(0, 255));
  PlaceText();
  if (TKhiWindowManager* m = ShellManager(); m && Window) m->DrawObjectWithOverlap(Window, this);
}

std::int32_t TKhiDynamicText::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  if (name == "CAPTION") {
    if (!value.IsString()) return kPropWrongType;
    // Caption keeps the whole string, while SetText limits the drawn text to 255 characters.
    Caption = value.Text;
    SetText(Caption);
    // The label has just been drawn, so the caller is told not to do it again.
    redraw = false;
    return kPropDone;
  }
  const std::int32_t s = TKhiStaticText::SetProperty(name, value, redraw);
  // The background is tried only when the static label does not know the name; its other answers,
  // errors included, go back unchanged.
  if (s != kPropUnknown || name != "BKGCOLOR") return s;
  return WriteByteProperty(value, Background, redraw);
}

std::int32_t TKhiDynamicText::GetProperty(std::string_view name, TPropValue& value) {
  if (name == "BKGCOLOR") return Answer(value, Background);
  return TKhiStaticText::GetProperty(name, value);
}

}  // namespace kv
