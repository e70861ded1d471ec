#include "shell/controls/decorations.h"

#include "graphics/kgr_view.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_state.h"
#include "shell/toolkit/drawing_primitives.h"
#include "shell/toolkit/named_operands.h"
#include "shell/toolkit/resource_servers.h"
#include "shell/windows/event_loop.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {

// --- the decoration base ---

std::int32_t TKhiDecoration::Init(TKhiWindow* window, const TStatementArgs& params, std::int32_t defaultWidth,
                                  std::int32_t defaultHeight, std::int32_t typeCode,
                                  std::string_view defaultCaption) {
  if (TKhiObject::Init(window, params, defaultWidth, defaultHeight, typeCode, false, defaultCaption) != 0)
    return -1;
  std::string name;
  if (!ReadTextParam(params, "MOUSEHANDLER", 80, "", name)) return -1;
  MouseHandler = HandlerEntry(name);
  return 0;
}

std::int32_t TKhiDecoration::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const std::int32_t s = TKhiObject::SetProperty(name, value, redraw);
  if (s != kPropUnknown || name != "MOUSEHANDLER") return s;
  if (!value.IsString()) return kPropWrongType;
  MouseHandler = HandlerEntry(value.Text);
  redraw = false;
  return kPropDone;
}

std::int32_t TKhiDecoration::GetProperty(std::string_view name, TPropValue& value) {
  const std::int32_t s = TKhiObject::GetProperty(name, value);
  if (s != kPropUnknown || name != "MOUSEHANDLER") return s;
  return Answer(value, ShellHandlerName(ShellHandlers(), MouseHandler));
}

std::int32_t TKhiDecoration::HandleEvent() {
  TKhiWindowManager* manager = ShellManager();
  if (!manager || !manager->Current || manager->Current->Kind != 1 || MouseHandler < 0) return 0;
  TShellMessage& message = ShellMessage();
  message.SetByObjects(Window, this, Window, this, SH_MOUSEINP);
  const bool ran = ShellCallHandler(ShellHandlers(), manager, Window, this, MouseHandler);
  const std::int32_t answer = ran ? message.Ret : 0;
  if (EndOfWork) ShellPostExit(*manager);
  message.Pop();
  return answer;
}

// --- BORDERLI ---

std::int32_t TKhiBorderLine::Init(TKhiWindow* window, const TStatementArgs& params) {
  if (TKhiDecoration::Init(window, params, 30, 10, 2, "BordLine") != 0) return -1;
  Transparent = true;
  if (!ReadByteParam(params, "BORDERTYPE", 0, BorderType) ||
      !ReadByteParam(params, "BORDERCOLOR", 7, BorderColour) ||
      !ReadByteParam(params, "BKGCOLOR", 7, FaceColour) ||
      !ReadByteParam(params, "BORDERSIZE", 1, BorderWidth))
    return -1;
  DrawFace();
  return 0;
}

void TKhiBorderLine::FitLine() {
  if (BorderType != 1) BorderType = 0;
  if (width <= 0 || (height > 0 && width < height)) {
    BorderType += 10;
    width = BorderWidth + 1;
  } else {
    height = BorderWidth > 1 ? BorderWidth + 2 : BorderWidth + 1;
  }
  SetBounds(x1, y1, width, height);
}

std::int32_t TKhiBorderLine::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const std::int32_t s = TKhiDecoration::SetProperty(name, value, redraw);
  if (s != kPropUnknown) return s;
  if (name == "BORDERTYPE") {
    if (!value.IsNumber()) return kPropWrongType;
    const std::int32_t units = BusNumberToInt16(value.Number);
    BorderType = static_cast<std::uint8_t>(BorderType / 10 * 10 + units % 10);
    redraw = true;
    return kPropDone;
  }
  if (name == "BORDERCOLOR") return WriteByteProperty(value, BorderColour, redraw);
  if (name == "BKGCOLOR") return WriteByteProperty(value, FaceColour, redraw);
  if (name == "BORDERSIZE") return WriteByteProperty(value, BorderWidth, redraw);
  return kPropUnknown;
}

std::int32_t TKhiBorderLine::GetProperty(std::string_view name, TPropValue& value) {
  const std::int32_t s = TKhiDecoration::GetProperty(name, value);
  if (s != kPropUnknown) return s;
  if (name == "BORDERTYPE") return Answer(value, BorderType % 10);
  if (name == "BORDERCOLOR") return Answer(value, BorderColour);
  if (name == "BKGCOLOR") return Answer(value, FaceColour);
  if (name == "BORDERSIZE") {
    DrawFace();
    return Answer(value, BorderWidth);
  }
  return kPropUnknown;
}

void TKhiBorderLine::Draw() {
  const bool vertical = BorderType / 10 == 1;
  DrawEtchedLine(BorderType % 10, ScreenRect.x1, ScreenRect.y1, vertical ? 0 : width, vertical ? height : 0,
                 BorderColour, BorderWidth);
}

// --- BORDER ---

std::int32_t TKhiBorder::Init(TKhiWindow* window, const TStatementArgs& params) {
  if (TKhiBorderLine::Init(window, params) != 0) return -1;
  TypeCode = 3;
  Transparent = true;
  Border = BorderRoutineOf(BorderType);
  return 0;
}

std::int32_t TKhiBorder::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  if (name == "BORDERTYPE") {
    if (!value.IsNumber()) return kPropWrongType;
    BorderType = static_cast<std::uint8_t>(BusNumberToInt16(value.Number));
    Border = BorderRoutineOf(BorderType);
    redraw = true;
    return kPropDone;
  }
  return TKhiBorderLine::SetProperty(name, value, redraw);
}

std::int32_t TKhiBorder::GetProperty(std::string_view name, TPropValue& value) {
  const std::int32_t b = BorderWidth;
  if (name == "XCLIENT") return Answer(value, x1 + b);
  if (name == "YCLIENT") return Answer(value, y1 + b);
  if (name == "XSIZECL") return Answer(value, width - 2 * b);
  if (name == "YSIZECL") return Answer(value, height - 2 * b);
  return TKhiBorderLine::GetProperty(name, value);
}

void TKhiBorder::Draw() {
  const TShRect& s = ScreenRect;
  if (Border && BorderWidth > 0) Border(s.x1, s.y1, s.x2, s.y2, BorderColour, FaceColour, BorderWidth, false);
}

// --- FRAME ---

std::int32_t TKhiFrame::Init(TKhiWindow* window, const TStatementArgs& params) {
  if (TKhiBorder::Init(window, params) != 0) return -1;
  TypeCode = 4;
  Transparent = false;
  return 0;
}

void TKhiFrame::Draw() {
  const TShRect& s = ScreenRect;
  if (Border)
    Border(s.x1, s.y1, s.x2, s.y2, BorderColour, FaceColour, BorderWidth, true);
  else
    FillRectClipped(s.x1, s.y1, s.x2, s.y2, FaceColour);
}

// --- FRAME3C ---

std::int32_t TKhiFrame3C::Init(TKhiWindow* window, const TStatementArgs& params) {
  if (TKhiBorder::Init(window, params) != 0) return -1;
  Transparent = false;
  if (!ReadByteParam(params, "FCOLOR1", 0, Colour1) || !ReadByteParam(params, "FCOLOR2", 15, Colour2) ||
      !ReadByteParam(params, "FCOLOR3", 5, Colour3))
    return -1;
  TypeCode = 11;
  return 0;
}

std::int32_t TKhiFrame3C::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const std::int32_t s = TKhiBorder::SetProperty(name, value, redraw);
  if (s != kPropUnknown) return s;
  if (name == "FCOLOR1") return WriteByteProperty(value, Colour1, redraw);
  if (name == "FCOLOR2") return WriteByteProperty(value, Colour2, redraw);
  if (name == "FCOLOR3") return WriteByteProperty(value, Colour3, redraw);
  return kPropUnknown;
}

std::int32_t TKhiFrame3C::GetProperty(std::string_view name, TPropValue& value) {
  const std::int32_t s = TKhiBorder::GetProperty(name, value);
  if (s != kPropUnknown) return s;
  if (name == "FCOLOR1") return Answer(value, Colour1);
  if (name == "FCOLOR2") return Answer(value, Colour2);
  if (name == "FCOLOR3") return Answer(value, Colour3);
  return kPropUnknown;
}

void TKhiFrame3C::Draw() {
  const TShRect& s = ScreenRect;
  FillRectBlend(s.x1, s.y1, s.x2, s.y2, Colour1, Colour2, Colour3);
  if (Border) Border(s.x1, s.y1, s.x2, s.y2, BorderColour, 0, BorderWidth, false);
}

// --- BMPFRAME ---

std::int32_t TKhiPictureFrame::Init(TKhiWindow* window, const TStatementArgs& params) {
  if (TKhiBorder::Init(window, params) != 0) return -1;
  Transparent = false;
  return ReadTextParam(params, "BMPNAME", 90, "", PictureName) ? 0 : -1;
}

std::int32_t TKhiPictureFrame::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const std::int32_t s = TKhiBorder::SetProperty(name, value, redraw);
  if (s != kPropUnknown || name != "BMPNAME") return s;
  return WriteTextProperty(value, PictureName, 90, redraw);
}

std::int32_t TKhiPictureFrame::GetProperty(std::string_view name, TPropValue& value) {
  const std::int32_t s = TKhiBorder::GetProperty(name, value);
  if (s != kPropUnknown || name != "BMPNAME") return s;
  return Answer(value, PictureName);
}

void TKhiPictureFrame::Draw() {
  TKhiBorder::Draw();
  TKGRView* v = ApICurrentView();
  TKhiWindowManager* manager = ShellManager();
  // Only under the window painting's clip; banded borders keep a ring more free.
  if (!v || !v->clipped || !manager || !manager->Pictures || PictureName.empty()) return;
  const TShRect& s = ScreenRect;
  const std::int32_t b = BorderWidth, inset = BorderType == 3 || BorderType == 4 ? b + 1 : b;
  const TShRect inside = {s.x1 + inset, s.y1 + inset, s.x2 - inset - (inset > b ? 1 : 0),
                          s.y2 - inset - (inset > b ? 1 : 0)};
  TClipScope scope;
  if (scope.Narrow(inside)) manager->Pictures->Tile(PictureName, inside.x1, inside.y1, inside.x2, inside.y2);
}

}  // namespace kv
