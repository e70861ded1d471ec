/*
 * Lets program subroutines paint keys, and guards the view's state around them. Both kinds of key
 * set the drawing origin inside their border and then go through RunPaint, which announces the
 * paint message, calls the handler, and resets the origin and the message. TKhiFreeKey replaces
 * the whole drawing and handles its own events, while TKhiPaintKey replaces just the face and
 * leaves the rest to the base key.
 */
#include "shell/controls/paint_keys.h"

#include "graphics/kgr_view.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"
#include "shell/toolkit/named_operands.h"
#include "shell/windows/event_loop.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {
namespace {

// Fails when the text parameter cannot be read; the entry then keeps its former value.
bool ReadPaintHandler(const TStatementArgs& params, std::int32_t& entry) {
  std::string name;
  if (!ReadTextParam(params, "ONPAINT", 80, "", name)) return false;
  entry = HandlerEntry(name);
  return true;
}

// The paint subroutine for the key, with the SHELL message saying so; the end-of-work check
// after it and the origin and the outer message put back.
void RunPaint(TKhiWindowManager& manager, TKhiObject& key, std::int32_t handler, std::int32_t fromNumber) {
  TShellMessage& message = ShellMessage();
  const std::int32_t window = key.Window ? manager.WindowNumberOf(key.Window) : -1;
  message.SetByNumbers(fromNumber, fromNumber, window, key.ObjectNumberOfSelf(), SH_PAINT);
  // A negative entry means there is no subroutine. The steps below still run, because the caller
  // has already moved the origin and the message has been set.
  if (handler >= 0) ShellCallHandler(ShellHandlers(), &manager, key.Window, &key, handler);
  if (EndOfWork) ShellPostExit(manager);
  manager.OriginX = manager.OriginY = 0;
  message.Pop();
}

}  // namespace

// --- FREEKEY ---

std::int32_t TKhiFreeKey::Init(TKhiWindow* window, const TStatementArgs& params) {
  if (TKhiKey::Init(window, params, "FreeKey") != 0) return -1;
  std::uint8_t type = 1;
  if (!ReadByteParam(params, "BORDERTYPE", 1, type) || !ReadPaintHandler(params, PaintHandler)) return -1;
  SetBorderType(type);
  return 0;
}

// The number and the drawing routine must change together, so both Init and SetProperty go through
// here.
void TKhiFreeKey::SetBorderType(std::uint8_t type) {
  BorderType = type;
  Border = BorderRoutineOf(type);
}

std::int32_t TKhiFreeKey::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const std::int32_t s = TKhiKey::SetProperty(name, value, redraw);
  if (s != kPropUnknown) return s;
  if (name == "ONPAINT") {
    if (!value.IsString()) return kPropWrongType;
    PaintHandler = HandlerEntry(value.Text);
    redraw = true;
    return kPropDone;
  }
  if (name == "BORDERTYPE") {
    if (!value.IsNumber()) return kPropWrongType;
    SetBorderType(static_cast<std::uint8_t>(BusNumberToInt16(value.Number)));
    redraw = true;
    return kPropDone;
  }
  return kPropUnknown;
}

std::int32_t TKhiFreeKey::GetProperty(std::string_view name, TPropValue& value) {
  const std::int32_t b = BorderWidth;
  if (name == "ONPAINT") return Answer(value, ShellHandlerName(ShellHandlers(), PaintHandler));
  // Only the last decimal digit is answered: a stored type of 13 reads back as 3, while the
  // routine was chosen from the full 13.
  if (name == "BORDERTYPE") return Answer(value, BorderType % 10);
  if (name == "XCLIENT") return Answer(value, ScreenRect.x1 + b);
  if (name == "YCLIENT") return Answer(value, ScreenRect.y1 + b);
  // The border is taken off both sides: width 100 with a border of 3 gives 94, and XCLIENT is then
  // the left edge plus 3.
  if (name == "XSIZECL") return Answer(value, width - 2 * b);
  if (name == "YSIZECL") return Answer(value, height - 2 * b);
  return TKhiKey::GetProperty(name, value);
}

void TKhiFreeKey::Draw() {
  TKhiWindowManager* manager = ShellManager();
  TKGRView* v = ApICurrentView();
  if (!manager || !v) return;
  const TShRect& s = ScreenRect;
  const std::uint8_t b = BorderWidth;
  if (Border && b > 0) Border(s.x1, s.y1, s.x2, s.y2, BorderColour, FaceColour, b, false);
  manager->OriginX = s.x1 + b;
  manager->OriginY = s.y1 + b;
  // The subroutine's own viewports stay within what the key may paint, its drawing reaches the
  // screen and keeps to the key's clip.
  const TPixelRect limit = v->viewportLimit;
  TShRect now = CurrentClipRect();
  v->viewportLimit = {now.x1, now.y1, now.x2, now.y2};
  const bool locked = v->screenLocked, visible = v->screenVisible;
  // Noted before SaveClip below. If a clip was already saved, it belongs to an outer drawing that
  // still needs it, so this method frees the saved clip only when there was none.
  const bool ownSaved = v->savedClip == nullptr;
  {
    TClipScope scope;
    v->screenLocked = false;
    v->SaveClip();
    RunPaint(*manager, *this, PaintHandler, -1);
    if (ownSaved) v->FreeSavedClip();
  }
  v->screenLocked = locked;
  v->screenVisible = visible;
  v->viewportLimit = limit;
}

// A press posts the key's code at once, without waiting for the release. The wait event holds on
// until the button is up, the pointer leaves the key or the work ends, and it is reported as not
// handled.
std::int32_t TKhiFreeKey::HandleEvent() {
  TKhiWindowManager* manager = ShellManager();
  if (!manager || !manager->Current) return 0;
  const TShellEvent& e = *manager->Current;
  if (e.Kind == 1) {
    PostCode();
    return 1;
  }
  if (e.Kind == 3 && e.Code == SH_WAITMOUSE) {
    while (!EndOfWork && ApIMouseButtons != 0 && PointerInside()) ApIMouseMoved();
  }
  return 0;
}

// --- VECTKEY ---

std::int32_t TKhiPaintKey::Init(TKhiWindow* window, const TStatementArgs& params) {
  if (TKhiKey::Init(window, params) != 0) return -1;
  return ReadPaintHandler(params, PaintHandler) ? 0 : -1;
}

std::int32_t TKhiPaintKey::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const std::int32_t s = TKhiKey::SetProperty(name, value, redraw);
  if (s != kPropUnknown || name != "ONPAINT") return s;
  if (!value.IsString()) return kPropWrongType;
  PaintHandler = HandlerEntry(value.Text);
  redraw = true;
  return kPropDone;
}

std::int32_t TKhiPaintKey::GetProperty(std::string_view name, TPropValue& value) {
  const std::int32_t s = TKhiKey::GetProperty(name, value);
  if (s != kPropUnknown || name != "ONPAINT") return s;
  return Answer(value, ShellHandlerName(ShellHandlers(), PaintHandler));
}

// The origin is set after the clip has been narrowed: when nothing of the inner area can be
// painted, the method returns with the origin untouched and the subroutine is not called.
void TKhiPaintKey::DrawFace() {
  TKhiWindowManager* manager = ShellManager();
  TKGRView* v = ApICurrentView();
  if (!manager || !v) return;
  const TShRect& s = ScreenRect;
  const std::int32_t b = BorderWidth;
  const double w = v->Width(), h = v->Height();
  std::int32_t l, t, r, bt;
  v->GetViewportRect(l, t, r, bt);
  // The world viewport of the inner area for the subroutine's own drawing, the pixel rectangle
  // kept.
  v->SetViewport((s.x1 + b) / w, (h - (s.y2 - b)) / h, (s.x2 - b) / w, (h - (s.y1 + b)) / h);
  v->SetViewportRect(l, t, r, bt);
  TClipScope scope;
  if (!scope.Narrow({s.x1 + b, s.y1 + b, s.x2 - b, s.y2 - b})) return;
  manager->OriginX = s.x1 + b;
  manager->OriginY = s.y1 + b;
  RunPaint(*manager, *this, PaintHandler, 0);
}

}  // namespace kv
