#include "shell/controls/check_buttons.h"

#include <algorithm>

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
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {

std::int32_t TKhiCheckButton::Init(TKhiWindow* window, const TStatementArgs& params) {
  if (TKhiObject::Init(window, params, 30, 10, 9, true, "Ibutton") != 0) return -1;
  double state = 0;
  const std::int32_t s = ReadNumberParam(params, "STATE", state);
  if (s == kParamWrongForm) return -1;
  Checked = s == kParamFound ? static_cast<std::uint8_t>(BusNumberTrunc(state)) : 0;
  std::string font;
  if (!ReadByteParam(params, "TEXTCOLOR", 0, TextColour) ||
      !ReadByteParam(params, "TEXTDISCOLOR", 7, DisabledTextColour) ||
      !ReadByteParam(params, "BKGCOLOR", 7, BkgColour) || !ReadTextParam(params, "FONT", 255, "", font))
    return -1;
  SetFont(font);
  return 0;
}

void TKhiCheckButton::SetFont(std::string_view name) {
  FontName = std::string(name.substr(0, 8));
  FontIndex = ToolkitFontIndex(FontName);
}

std::int32_t TKhiCheckButton::GetProperty(std::string_view name, TPropValue& value) {
  if (name == "STATE") return Answer(value, Checked != 0 ? 1 : 0);
  if (name == "TEXTCOLOR") return Answer(value, TextColour);
  if (name == "TEXTDISCOLOR") return Answer(value, DisabledTextColour);
  if (name == "BKGCOLOR") return Answer(value, BkgColour);
  if (name == "FONT") return Answer(value, FontName);
  return TKhiObject::GetProperty(name, value);
}

std::int32_t TKhiCheckButton::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const std::int32_t s = TKhiObject::SetProperty(name, value, redraw);
  if (s != kPropUnknown) return s;
  if (name == "STATE") {
    if (!value.IsNumber()) return kPropWrongType;
    Checked = value.Number != 0 ? 1 : 0;
    redraw = true;
    return kPropDone;
  }
  if (name == "TEXTCOLOR") return WriteByteProperty(value, TextColour, redraw);
  if (name == "TEXTDISCOLOR") return WriteByteProperty(value, DisabledTextColour, redraw);
  if (name == "BKGCOLOR") return WriteByteProperty(value, BkgColour, redraw);
  if (name == "FONT") {
    if (!value.IsString()) return kPropWrongType;
    SetFont(value.Text);
    redraw = true;
    return kPropDone;
  }
  return kPropUnknown;
}

std::int32_t TKhiCheckButton::IndicatorTop() const {
  ApISelectFont(FontIndex);
  return ScreenRect.y1 + (ScreenRect.y2 - ScreenRect.y1 - ApIFontHeight()) / 2;
}

std::int32_t TKhiCheckButton::IndicatorSide() const {
  ApISelectFont(FontIndex);
  return ApIFontHeight();
}

void TKhiCheckButton::Draw() {
  const TShRect& s = ScreenRect;
  const std::uint8_t colour = State == kStateDisabled ? DisabledTextColour : TextColour;
  ApISelectFont(FontIndex);
  const std::int32_t fh = ApIFontHeight();
  if (State == kStateDisabled) {
    std::uint8_t light, dark;
    SplitColour(DisabledTextColour, light, dark);
    FillRectBlend(s.x1, s.y1, s.x2, s.y2, light, BkgColour, BkgColour);
  } else {
    FillRectClipped(s.x1, s.y1, s.x2, s.y2, BkgColour);
  }
  const std::int32_t x = s.x1 + fh + ApICharWidth('\xc0') / 2;
  const std::int32_t top = s.y1 + (height - fh) / 2;
  const std::int32_t visible = std::min(ApITextWidth(Caption), s.x2 - 2 - x);
  {
    TClipScope scope;
    if (scope.Narrow({x, s.y1, s.x2 - 2, s.y2})) ApIFontTextOut(Caption, x, top, colour);
  }
  if (State == kStateDefault) {
    if (TKGRView* v = ApICurrentView()) {
      v->SetLineStyle(2);
      DrawRectOutline(x - 2, top - 2, x + visible + 2, top + fh, TextColour);
      v->SetLineStyle(1);
    }
  }
  DrawIndicator();
}

void TKhiCheckButton::DrawIndicator() {
  const std::int32_t t = IndicatorTop(), fh = IndicatorSide(), x = ScreenRect.x1;
  if (State == kStatePressed)
    DrawPlainFrame(x, t, x + fh - 2, t + fh - 2, TextColour, BkgColour, 1, true);
  else
    DrawSunkenBevel(x, t, x + fh - 2, t + fh - 2, BkgColour, BkgColour, 1, true);
  if (IsSet()) DrawCheckMark(x, t, x + fh - 2, t + fh - 2, TextColour);
}

void TKhiOptionButton::DrawIndicator() {
  const std::int32_t t = IndicatorTop(), fh = IndicatorSide(), x = ScreenRect.x1;
  DrawDiamondBevel(x, t, x + fh, t + fh, BkgColour, BkgColour, 2, true);
  if (IsSet()) DrawDiamondMark(x, t, x + fh, t + fh, 0);
}

void TKhiCheckButton::PostCode() {
  TShellEvent e = TShellEvent::Message(nullptr, TargetWindow, nullptr, TargetObject, CodeId);
  PostEvent(e);
}

std::int32_t TKhiCheckButton::HandleEvent() {
  TKhiWindowManager* m = ShellManager();
  if (!m || !m->Current) return 0;
  Focus();
  ApISelectFont(FontIndex);
  const std::int32_t t = IndicatorTop(), fh = IndicatorSide();
  // A button whose indicator is partly hidden takes no input.
  if (!CurrentClipRect().Covers({ScreenRect.x1, t, ScreenRect.x1 + fh, t + fh})) return 0;
  const TShellEvent& e = *m->Current;
  if (e.Kind == 1) {
    if (State == kStateDisabled || !ScreenRect.Contains(e.X, e.Y) || e.Y < t) return 0;
    auto inside = [this] { return ScreenRect.Contains(ApIMouseX, ApIMouseY); };
    bool changed = false;
    for (;;) {
      State = kStatePressed;
      Redraw();
      while (!EndOfWork && ApIMouseButtons != 0 && inside()) ApIMouseMoved();
      if (ApIMouseButtons == 0 || EndOfWork) {
        if (inside() && !EndOfWork) {
          Toggle();
          PostCode();
          changed = true;
        }
        break;
      }
      State = kStateDefault;
      Redraw();
      while (!EndOfWork && ApIMouseButtons != 0 && !inside()) ApIMouseMoved();
      if (ApIMouseButtons == 0 || EndOfWork) break;
    }
    State = kStateDefault;
    Redraw();
    return changed ? 1 : 0;
  }
  if (e.Kind == 2 && e.KeyKind == 2 && e.KeyCode == 13) {
    State = kStatePressed;
    DrawIndicator();
    SleepMs(100);
    Toggle();
    State = kStateDefault;
    Redraw();
    PostCode();
    return 1;
  }
  return 0;
}

}  // namespace kv
