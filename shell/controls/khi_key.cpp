#include "shell/controls/khi_key.h"

#include "core/string_helpers.h"
#include "graphics/kgr_view.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_fonts.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"
#include "shell/controls/control_params.h"
#include "shell/toolkit/drawing_primitives.h"
#include "shell/toolkit/named_operands.h"
#include "shell/toolkit/resource_servers.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {

// --- TKhiKey ---

std::int32_t TKhiKey::Init(TKhiWindow* window, const TStatementArgs& params, std::string_view defaultCaption) {
  if (TKhiObject::Init(window, params, 30, 10, 1, true, defaultCaption) != 0) return -1;
  if (!ReadByteParam(params, "BORDERCOLOR", kDefaultFaceColour, BorderColour) ||
      !ReadByteParam(params, "BKGCOLOR", kDefaultFaceColour, FaceColour) ||
      !ReadByteParam(params, "BORDERSIZE", 2, BorderWidth))
    return -1;
  return 0;
}

void TKhiKey::InitDirect(TKhiWindow* window, std::int32_t x, std::int32_t y, std::int32_t code,
                         std::uint8_t faceColour, std::uint8_t borderColour, std::uint8_t borderWidth) {
  TKhiObject::InitDirect(x, y, 20, 18, "", 1, code, nullptr, nullptr, -1);
  Window = window;
  SetColours(borderColour, faceColour, borderWidth);
}

void TKhiKey::SetColours(std::uint8_t borderColour, std::uint8_t faceColour, std::uint8_t borderWidth) {
  BorderColour = borderColour;
  FaceColour = faceColour;
  BorderWidth = borderWidth;
}

std::int32_t TKhiKey::SetKeyProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  if (name == "BKGCOLOR") return WriteByteProperty(value, FaceColour, redraw);
  if (name == "BORDERCOLOR") return WriteByteProperty(value, BorderColour, redraw);
  if (name == "BORDERSIZE") return WriteByteProperty(value, BorderWidth, redraw);
  return kPropUnknown;
}

std::int32_t TKhiKey::GetKeyProperty(std::string_view name, TPropValue& value) {
  const std::int32_t b = BorderWidth;
  if (name == "BKGCOLOR") return Answer(value, FaceColour);
  if (name == "BORDERCOLOR") return Answer(value, BorderColour);
  if (name == "BORDERSIZE") return Answer(value, BorderWidth);
  if (name == "XCLIENT") return Answer(value, ScreenRect.x1 + b + 1);
  if (name == "YCLIENT") return Answer(value, ScreenRect.y1 + b + 1);
  if (name == "XSIZECL") return Answer(value, ScreenRect.x2 - ScreenRect.x1 - 2 * b - 1);
  if (name == "YSIZECL") return Answer(value, ScreenRect.y2 - ScreenRect.y1 - 2 * b - 1);
  return kPropUnknown;
}

std::int32_t TKhiKey::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const std::int32_t s = TKhiObject::SetProperty(name, value, redraw);
  return s != kPropUnknown ? s : SetKeyProperty(name, value, redraw);
}

std::int32_t TKhiKey::GetProperty(std::string_view name, TPropValue& value) {
  const std::int32_t s = GetKeyProperty(name, value);
  return s != kPropUnknown ? s : TKhiObject::GetProperty(name, value);
}

void TKhiKey::DrawFocusMark(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  TKGRView* v = ApICurrentView();
  if (!v) return;
  v->SetLineStyle(2);
  std::int32_t l, t, r, b;
  bool changed;
  NarrowClip(x1, y1, x2, y2, l, t, r, b, changed);
  DrawPlainFrame(x1, y1, x2, y2, 0, 0, 1, false);
  if (changed) v->SetViewportRect(l, t, r, b);
  v->SetLineStyle(1);
}

void TKhiKey::Draw() {
  const TShRect& s = ScreenRect;
  const std::uint8_t b = BorderWidth;
  auto body = [&](auto routine) {
    if (b > 0)
      routine(s.x1, s.y1, s.x2, s.y2, BorderColour, FaceColour, b, true);
    else
      FillRectClipped(s.x1, s.y1, s.x2, s.y2, FaceColour);
    DrawFace();
  };
  switch (State) {
    case kStateDisabled: body(DrawRaisedBevel); break;
    case kStateUsual: body(DrawButtonUp); break;
    case kStateDefault:
      body(DrawButtonUp);
      DrawFocusMark(s.x1 + 5, s.y1 + 5, s.x2 - 5, s.y2 - 5);
      break;
    case kStatePressed:
      body(DrawButtonDown);
      DrawFocusMark(s.x1 + 6, s.y1 + 6, s.x2 - 4, s.y2 - 4);
      break;
    default: break;
  }
}

void TKhiKey::DrawFace() { DrawBarGlyph(ScreenRect.x1, ScreenRect.y1, ScreenRect.x2, ScreenRect.y2, FaceColour); }

void TKhiKey::PostCode() {
  TShellEvent e = TShellEvent::Message(nullptr, TargetWindow, nullptr, TargetObject, CodeId);
  PostEvent(e);
}

bool TKhiKey::PointerInside() const { return ScreenRect.Contains(ApIMouseX, ApIMouseY); }

std::int32_t TKhiKey::HandleEvent() {
  TKhiWindowManager* manager = ShellManager();
  if (!manager || !manager->Current) return 0;
  const TShellEvent& e = *manager->Current;
  if (e.Kind == 1) {
    Focus();
    bool sent = false;
    for (;;) {
      SetState(kStatePressed);
      Redraw();
      // The state is tested before each round, so that a release already in is not followed
      // by a round that takes further input.
      while (!EndOfWork && ApIMouseButtons != 0 && PointerInside()) ApIMouseMoved();
      State = kStateDefault;
      if (ApIMouseButtons == 0 || EndOfWork) {
        // Released over the key: its message; released where the pointer had gone, nothing.
        if (PointerInside() && !EndOfWork) {
          PostCode();
          sent = true;
        }
        break;
      }
      Redraw();
      while (!EndOfWork && ApIMouseButtons != 0 && !PointerInside()) ApIMouseMoved();
      if (ApIMouseButtons == 0 || EndOfWork) break;
    }
    SetState(kStateDefault);
    Redraw();
    return sent ? 1 : 0;
  }
  if (e.Kind == 2 && State == kStateDefault && e.KeyKind == 2 && e.KeyCode == 13) {
    PostCode();
    SetState(kStatePressed);
    Redraw();
    SleepMs(200);
    SetState(kStateDefault);
    Redraw();
    return 1;
  }
  return 0;
}

// --- TBUTTON ---

std::int32_t TKhiTextButton::Init(TKhiWindow* window, const TStatementArgs& params) {
  std::string caption;
  if (!ReadTextParam(params, "CAPTION", 255, "Text", caption)) return -1;
  if (TKhiKey::Init(window, params, caption) != 0) return -1;
  std::uint8_t colour = kDefaultTextColour;
  std::string font;
  if (!ReadByteParam(params, "TEXTCOLOR", kDefaultTextColour, colour) ||
      !ReadTextParam(params, "FONT", 90, "", font))
    return -1;
  SetText(caption, font, colour);
  return 0;
}

void TKhiTextButton::SetText(std::string_view caption, std::string_view fontName, std::uint8_t textColour) {
  Caption = std::string(caption.substr(0, 255));
  FontName = std::string(fontName.substr(0, 90));
  FontIndex = ToolkitFontIndex(FontName);
  TextColour = textColour;
}

void TKhiTextButton::Done() {
  if (TKhiWindowManager* m = ShellManager(); m && m->Fonts) m->Fonts->ReleaseFont(FontName);
}

std::int32_t TKhiTextButton::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const std::int32_t s = TKhiKey::SetProperty(name, value, redraw);
  if (s != kPropUnknown) return s;
  if (name == "TEXTCOLOR") return WriteByteProperty(value, TextColour, redraw);
  if (name == "FONT") {
    if (!value.IsString()) return kPropWrongType;
    SetText(Caption, value.Text, TextColour);
    redraw = true;
    return kPropDone;
  }
  return kPropUnknown;
}

std::int32_t TKhiTextButton::GetProperty(std::string_view name, TPropValue& value) {
  if (name == "CAPTION") return Answer(value, Caption);
  const std::int32_t s = TKhiKey::GetProperty(name, value);
  if (s != kPropUnknown) return s;
  if (name == "TEXTCOLOR") return Answer(value, TextColour);
  if (name == "FONT") return Answer(value, FontName);
  return kPropUnknown;
}

void TKhiTextButton::DrawFace() {
  TKGRView* v = ApICurrentView();
  if (!v) return;
  ApISelectFont(FontIndex);
  const TShRect& s = ScreenRect;
  const std::int32_t b = BorderWidth;
  TClipScope scope;
  if (!scope.Narrow({s.x1 + b + 1, s.y1 + b + 1, s.x2 - b - 1, s.y2 - b - 1})) return;
  std::int32_t x = s.x1 + b + 1 + (width - ApITextWidth(Caption) - 2 * (b + 1)) / 2;
  std::int32_t y = s.y1 + b + 1 + (height - ApIFontHeight() - 2 * (b + 1)) / 2;
  if (State == kStatePressed) ++x, ++y;
  ApIFontTextOut(Caption, x, y, TextColour);
}

// --- GRKEY ---

std::int32_t TKhiPictureKey::Init(TKhiWindow* window, const TStatementArgs& params) {
  std::string dropped, picture;
  if (!ReadTextParam(params, "CAPTION", 255, "", dropped) ||
      !ReadTextParam(params, "BMPNAME", 255, "", picture))
    return -1;
  if (TKhiKey::Init(window, params) != 0) return -1;
  std::uint8_t ax = 0, ay = 0;
  if (!ReadByteParam(params, "ALIGNX", 0, ax) || !ReadByteParam(params, "ALIGNY", 0, ay)) return -1;
  SetPicture(picture, ax, ay);
  return 0;
}

void TKhiPictureKey::SetPicture(std::string_view name, std::uint8_t alignX, std::uint8_t alignY) {
  AlignX = alignX;
  AlignY = alignY;
  std::int32_t w = 0, h = 0;
  if (TKhiWindowManager* m = ShellManager(); m && m->Pictures) m->Pictures->GetSize(name, w, h);
  const TShRect& s = ScreenRect;
  const std::int32_t b = BorderWidth;
  // The offset along one side; alignment 3 fits the side to the picture. Values above 3 are
  // placed as the left or top edge.
  auto offset = [b](std::uint8_t align, std::int32_t lo, std::int32_t hi, std::int32_t size, std::int32_t& far) {
    switch (align) {
      case 0: return (hi - lo - 2 * b - size - 1) / 2 + b + 1;
      case 2: return hi - lo - size - b;
      case 3: far = lo + size + 2 * b + 1; return b + 1;
      default: return b + 1;
    }
  };
  std::int32_t right = x2, bottom = y2;
  PictureX = offset(alignX, s.x1, s.x2, w, right);
  PictureY = offset(alignY, s.y1, s.y2, h, bottom);
  SetBounds(x1, y1, right - x1 + 1, bottom - y1 + 1);
  PictureName = std::string(name.substr(0, 20));
}

std::int32_t TKhiPictureKey::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const std::int32_t s = TKhiKey::SetProperty(name, value, redraw);
  if (s != kPropUnknown) return s;
  if (name == "BMPNAME") return WriteTextProperty(value, PictureName, 20, redraw);
  return kPropUnknown;
}

std::int32_t TKhiPictureKey::GetProperty(std::string_view name, TPropValue& value) {
  const std::int32_t s = TKhiKey::GetProperty(name, value);
  if (s != kPropUnknown) return s;
  if (name == "BMPNAME") return Answer(value, PictureName);
  return kPropUnknown;
}

void TKhiPictureKey::DrawFace() {
  if (TKhiWindowManager* m = ShellManager(); m && m->Pictures && !PictureName.empty())
    m->Pictures->Draw(PictureName, ScreenRect.x1 + PictureX, ScreenRect.y1 + PictureY);
}

// --- BMPKEY ---

std::int32_t TKhiBitmapKey::Init(TKhiWindow* window, const TStatementArgs& params) {
  if (TKhiKey::Init(window, params) != 0) return -1;
  if (!ReadTextParam(params, "KEYUP", 90, "", KeyUp) || !ReadTextParam(params, "KEYDN", 90, "", KeyDown) ||
      !ReadTextParam(params, "KEYDEF", 90, "", KeyDefault))
    return -1;
  std::int32_t w = 0, h = 0;
  if (TKhiWindowManager* m = ShellManager(); m && m->Pictures && !KeyUp.empty()) m->Pictures->GetSize(KeyUp, w, h);
  SetBounds(x1, y1, w, h);
  return 0;
}

std::int32_t TKhiBitmapKey::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const std::int32_t s = TKhiKey::SetProperty(name, value, redraw);
  if (s != kPropUnknown) return s;
  if (name == "KEYUP") return WriteTextProperty(value, KeyUp, 90, redraw);
  if (name == "KEYDN") return WriteTextProperty(value, KeyDown, 90, redraw);
  if (name == "KEYDEF") return WriteTextProperty(value, KeyDefault, 90, redraw);
  return kPropUnknown;
}

std::int32_t TKhiBitmapKey::GetProperty(std::string_view name, TPropValue& value) {
  const std::int32_t s = TKhiKey::GetProperty(name, value);
  if (s != kPropUnknown) return s;
  if (name == "KEYUP") return Answer(value, KeyUp);
  if (name == "KEYDN") return Answer(value, KeyDown);
  if (name == "KEYDEF") return Answer(value, KeyDefault);
  return kPropUnknown;
}

void TKhiBitmapKey::Draw() {
  const TShRect& s = ScreenRect;
  TKhiWindowManager* m = ShellManager();
  auto picture = [&](const std::string& name, std::uint8_t frameColour) {
    if (m && m->Pictures && !name.empty()) m->Pictures->Draw(name, s.x1, s.y1);
    DrawPlainFrame(s.x1 - 1, s.y1 - 1, s.x2 + 1, s.y2 + 1, frameColour, frameColour, 1, false);
  };
  switch (State) {
    case kStateDisabled: DrawRaisedBevel(s.x1, s.y1, s.x2, s.y2, 7, 7, 2, true); break;
    case kStateUsual: picture(KeyUp, kWindowBackground); break;
    case kStateDefault: picture(KeyDefault, 0); break;
    case kStatePressed: picture(KeyDown, 0); break;
    default: break;
  }
}

}  // namespace kv
