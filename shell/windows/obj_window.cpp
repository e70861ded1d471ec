/*
 * Runs the titled window and the edged panel derived from it: layout, frame painting, hints and
 * input. An event enters at HandleInput(), which reads it from the manager's Current. Keys go to
 * KeyInput(), messages to the children, and mouse presses to the zone they hit, or in the panel
 * straight to the children. What none of these takes goes to the program's handler through
 * RunObjWindowHandler(). Layout() sets Client, which painting and hit testing read.
 */
#include "shell/windows/obj_window.h"

#include "graphics/kgr_view.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_fonts.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"
#include "shell/toolkit/drawing_primitives.h"
#include "shell/windows/event_loop.h"
#include "shell/windows/khi_object.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {
namespace {

constexpr std::int32_t b = kFrame;

// " Закрытие окна", " Передвижение окна", " Расширение окна ..."
constexpr char kClose[] = " \xc7\xe0\xea\xf0\xfb\xf2\xe8\xe5 \xee\xea\xed\xe0";
constexpr char kMove[] = " \xcf\xe5\xf0\xe5\xe4\xe2\xe8\xe6\xe5\xed\xe8\xe5 \xee\xea\xed\xe0";
constexpr char kWiden[] = " \xd0\xe0\xf1\xf8\xe8\xf0\xe5\xed\xe8\xe5 \xee\xea\xed\xe0";
constexpr char kLeft[] = " \xe2\xeb\xe5\xe2\xee";     // " влево"
constexpr char kRight[] = " \xe2\xef\xf0\xe0\xe2\xee";  // " вправо"
constexpr char kUp[] = " \xe2\xe2\xe5\xf0\xf5";        // " вверх"
constexpr char kDown[] = " \xe2\xed\xe8\xe7";          // " вниз"

// The list is circular and has no null end, so ChildCount stops the walk. Children without text
// are passed over, so they never hide the hint of another child at the same point.
std::string ChildMessage(TKhiWindow& w, std::int32_t x, std::int32_t y) {
  TKhiWindow::TNode* node = w.First;
  for (std::int32_t i = 0; node && i < w.ChildCount; ++i, node = node->Next) {
    std::string text = node->Object->GetOnlineMessage();
    if (!text.empty() && node->Object->ScreenRect.Contains(x, y)) return text;
  }
  return {};
}

// The topmost child containing the point, searching from the last node backwards.
TKhiObject* ChildAt(TKhiWindow& w, std::int32_t x, std::int32_t y) {
  if (!w.First) return nullptr;
  TKhiWindow::TNode* node = w.First->Prev;
  for (std::int32_t i = 0; i < w.ChildCount; ++i, node = node->Prev)
    if (node->Object->ScreenRect.Contains(x, y)) return node->Object;
  return nullptr;
}

bool MessageWithoutObject(const TShellEvent& e) { return e.Kind == 3 && !e.ToObject; }

}  // namespace

std::int32_t RunObjWindowHandler(TKhiWindow* window) {
  TKhiWindowManager* m = window ? window->Manager : nullptr;
  if (!m || !m->Current) return 0;
  std::int32_t handler = window->Handler;
  if (handler < 0 && m->FirstWindow()) handler = m->FirstWindow()->Handler;
  if (handler < 0) return 0;
  const TShellEvent& e = *m->Current;
  // Mouse and keyboard events get fixed codes, a message keeps its own. Code 0, as for a consumed
  // event (Kind 0), leaves nothing to tell the handler.
  const std::int32_t code = e.Kind == 1 ? SH_MOUSEINP : e.Kind == 2 ? SH_KEYBINP : e.Kind == 3 ? e.Code : 0;
  if (!code) return 0;
  auto* object = dynamic_cast<TKhiObject*>(e.ToObject);
  // Parts of the window's own frame carry number 0 and are not the program's objects, so the
  // handler sees a null object for them.
  if (object && window->ObjectNumber(object) <= 0) object = nullptr;
  TShellMessage& message = ShellMessage();
  message.SetByObjects(e.Kind == 3 ? e.FromWindow : nullptr, e.Kind == 3 ? e.FromObject : nullptr, window, object,
                       code);
  const bool ran = ShellCallHandler(ShellHandlers(), m, window, nullptr, handler);
  // Ret is copied before Pop() ends this call's use of the shared message. The early returns all
  // come before SetByObjects(), so each set has its one Pop().
  const std::int32_t answer = ran ? message.Ret : 0;
  if (EndOfWork) ShellPostExit(*m);
  message.Pop();
  return answer;
}

// --- OBJWIND ---

std::int32_t TKhiObjWindow::Construct(const TStatementArgs& params) { return ConstructCommon(params, 400, 300) == -1 ? -1 : 0; }

// The client leaves out the frame and one more pixel on each side, plus the title bar on top:
// corners 100,100 and 399,299 give 105,126 to 394,294. Children are placed from the client corner,
// so this must follow a change of the rectangle.
void TKhiObjWindow::Layout() {
  Client = {x1 + b + 1, y1 + b + 22, x2 - b - 1, y2 - b - 1};
  PlaceChildren(Client.x1, Client.y1);
}

void TKhiObjWindow::DrawBackground() {
  if (Visible) FillRectClipped(Client.x1, Client.y1, Client.x2, Client.y2, BkgColor);
}

void TKhiObjWindow::DrawFrame() {
  if (!Visible) return;
  TKGRView* v = ApICurrentView();
  if (!v) return;
  SelectDefaultFont();
  const std::uint8_t border = ActiveFrame ? BorderColor : LBorderColor;
  const std::uint8_t text = ActiveFrame ? TextColor : LTextColor;
  if (ActiveFrame) {
    DrawRaisedBand(x1, y1, x2, y2, border, border, b, false);
  } else {
    std::uint8_t light, dark;
    SplitColour(border, light, dark);
    DrawFlatBand(x1, y1, x2, y2, dark, border, b, false);
  }
  DrawRaisedBevel(x1 + b + 22, y1 + b + 1, x2 - b - 1, y1 + b + 21, border, border, 1, true);
  DrawRaisedBevel(x1 + b + 1, y1 + b + 1, x1 + b + 21, y1 + b + 21, border, border, 1, true);
  DrawSunkenBevel(x1 + b + 7, y1 + b + 9, x1 + b + 15, y1 + b + 13, border, border, 1, false);
  // Short lines across the frame, 10 pixels from each corner, the distance at which
  // GetOnlineMessage() names two directions. The pass with in = 1 lies one pixel right and down of
  // the first.
  auto notches = [&](std::uint8_t colour, std::int32_t in) {
    v->SetLineStyle(1);
    v->SetPenColorIndex(colour);
    v->PixelLine(x1 + in, y1 + 10 + in, x1 + b - 1, y1 + 10 + in);
    v->PixelLine(x2 - b + 1, y1 + 10 + in, x2 - in, y1 + 10 + in);
    v->PixelLine(x1 + in, y2 - 10 + in, x1 + b - 1, y2 - 10 + in);
    v->PixelLine(x2 - b + 1, y2 - 10 + in, x2 - in, y2 - 10 + in);
    v->PixelLine(x1 + 10 + in, y1 + in, x1 + 10 + in, y1 + b - 1);
    v->PixelLine(x2 - 10 + in, y1 + in, x2 - 10 + in, y1 + b - 1);
    v->PixelLine(x1 + 10 + in, y2 - b + 1, x1 + 10 + in, y2 - in);
    v->PixelLine(x2 - 10 + in, y2 - b + 1, x2 - 10 + in, y2 - in);
  };
  if (Resizable) notches(0, 0);
  const std::int32_t a = ApITextWidth("AA");
  const std::int32_t titleWidth = ApITextWidth(Title);
  // The title is centred only if more than the width of "AA" stays free. With width 300 and a
  // title of 40 pixels the text starts at x1 + 22 + 119.
  if (width - 22 - a > titleWidth) {
    ApIFontTextOut(Title, x1 + 22 + (width - 22 - titleWidth) / 2, y1 + b + 4, text);
  } else {
    // A letter width of 0 counts as 1 to avoid dividing by zero. With an A of 8 pixels and width
    // 100, (100 - 22 - 16) / 8 keeps 7 characters; a negative count becomes 0, since the cast to
    // size_t would make it huge.
    const std::int32_t one = std::max<std::int32_t>(1, ApITextWidth("A"));
    const std::int32_t keep = std::max<std::int32_t>(0, (width - 22 - a) / one);
    ApIFontTextOut(Title.substr(0, static_cast<std::size_t>(keep)), x1 + 22 + ApITextWidth("A"), y1 + b + 4, text);
  }
  if (Resizable && ActiveFrame) notches(15, 1);
}

// The client test has to precede the 10 pixel edge tests, which reach past the frame into the
// client. In a window at 100,100 the point 102,102 gets the hint for left and up.
std::string TKhiObjWindow::GetOnlineMessage() {
  const std::int32_t x = Manager ? Manager->XMouse : 0, y = Manager ? Manager->YMouse : 0;
  if (y >= y1 + b + 1 && y <= y1 + b + 22 && x >= x1 + b + 1 && x <= x2 - b - 1) {
    if (x < x1 + b + 22) return kClose;
    return Movable ? kMove : std::string();
  }
  if (Client.Contains(x, y)) return ChildMessage(*this, x, y);
  if (!Resizable) return {};
  const bool up = y <= y1 + 10, down = y >= y2 - 10;
  if (x <= x1 + 10) return std::string(kWiden) + kLeft + (up ? kUp : down ? kDown : "");
  if (x >= x2 - 10) return std::string(kWiden) + kRight + (up ? kUp : down ? kDown : "");
  if (up) return std::string(kWiden) + kUp;
  if (down) return std::string(kWiden) + kDown;
  return {};
}

// A message without an object goes to the handler first and to the window only if the handler
// answers 0; the return before the last line keeps the handler from running twice. Other events
// take the opposite order.
std::int32_t TKhiObjWindow::HandleInput() {
  if (!Manager || !Manager->Current) return 0;
  const bool bare = MessageWithoutObject(*Manager->Current);
  if (bare) {
    if (const std::int32_t answer = RunObjWindowHandler(this)) return answer;
  }
  if (const std::int32_t answer = FrameInput()) return answer;
  if (bare) return 0;
  return RunObjWindowHandler(this);
}

// Needs Manager->Current, the event, which HandleInput() has checked; the plain Current is the
// window's current child. Tab with nowhere to go returns 0, which passes the key on to the
// handler.
std::int32_t TKhiObjWindow::KeyInput() {
  const TShellEvent& e = *Manager->Current;
  const bool tab = e.KeyKind == 0 && e.KeyCode == 9, backTab = e.KeyKind == 3 && e.KeyCode == 15;
  if (tab || backTab) {
    if (!First) return 0;
    TKhiObject* next = tab ? NextFocusableForward(Current) : NextFocusableBackward(Current);
    if (!next) return 0;
    SetFocus(next, true);
    return 1;
  }
  return Current ? Current->HandleEvent() : 0;
}

// Keeps control until the button is up or the work ends. The box is repainted only when the
// pointer enters or leaves it, and SH_CLOSEWIND is posted only if the pointer is over it at the
// end; the window is not removed here.
void TKhiObjWindow::PressCloseBox() {
  auto drawBox = [this](bool pressed) {
    TClipScope scope;
    SetClipRect(Intersection(Rect(), Manager->FirstWindow()->Client));
    if (pressed)
      DrawPlainFrame(x1 + b + 1, y1 + b + 1, x1 + b + 21, y1 + b + 21, BorderColor, BorderColor, 1, true);
    else
      DrawRaisedBevel(x1 + b + 1, y1 + b + 1, x1 + b + 21, y1 + b + 21, BorderColor, BorderColor, 1, true);
    DrawSunkenBevel(x1 + b + 7, y1 + b + 9, x1 + b + 15, y1 + b + 13, BorderColor, BorderColor, 1, false);
  };
  auto inside = [this] {
    return ApIMouseX >= x1 + 5 && ApIMouseX <= x1 + 23 && ApIMouseY >= y1 + 5 && ApIMouseY <= y1 + 24;
  };
  bool shown = true;
  drawBox(true);
  while (ApIMouseDown() && !EndOfWork) {
    if (!ApIMouseMoved()) continue;
    if (inside() != shown) {
      shown = !shown;
      drawBox(shown);
    }
  }
  if (shown) drawBox(false);
  if (inside()) PostEvent(TShellEvent::Message(this, this, nullptr, nullptr, SH_CLOSEWIND));
}

std::int32_t TKhiObjWindow::FrameInput() {
  TShellEvent& e = *Manager->Current;
  if (e.Kind == 2) return KeyInput();
  if (e.Kind == 3) return MessageInput();
  if (e.Kind != 1) return 0;
  const std::int32_t x = e.X, y = e.Y;
  if (y < y1 + 5 || y > y2 - 5 || x < x1 + 5 || x > x2 - 5) {
    if (Resizable) {
      Manager->ResizeWindowWithMouse();
      // The message names the window as sender and has no addressee, so a dispatch pass can hand
      // it back to the program.
      PostEvent(TShellEvent::Message(this, nullptr, nullptr, nullptr, SH_WINDRESIZE));
      return 1;
    }
    while (ApIMouseDown() && !EndOfWork) {
    }
    return 0;
  }
  if (y <= y1 + 24) {
    if (x < x1 + 24) {
      PressCloseBox();
      return 1;
    }
    if (x <= x2 - 6) {
      if (Movable) {
        Manager->MoveWindowWithMouse();
        PostEvent(TShellEvent::Message(this, nullptr, nullptr, nullptr, SH_WINDMOVE));
        return 1;
      }
      Manager->SetPointerShape(kPointerHidden);
      while (ApIMouseDown() && !EndOfWork) {
      }
      Manager->SetPointerShape(kPointerDefault);
    }
    return 0;
  }
  TKhiObject* hit = ChildAt(*this, x, y);
  if (!hit) return 0;
  // A child with a non-zero State gets a press with Buttons equal to 1 directly. Other presses are
  // posted to the child as SH_MOUSEINP and count as handled at once.
  if (hit->State != 0 && e.Buttons == 1) return hit->HandleEvent() > 0 ? 1 : 0;
  PostEvent(TShellEvent::Message(nullptr, this, nullptr, hit, SH_MOUSEINP));
  return 1;
}

// --- OBJPANEL ---

std::int32_t TKhiObjPanel::Construct(const TStatementArgs& params) {
  if (TKhiObjWindow::Construct(params) != 0) return -1;
  // Set after the common construction, so that flags among CREATE's operands cannot switch them on
  // again.
  Movable = false;
  Resizable = false;
  return 0;
}

void TKhiObjPanel::Layout() {
  Edge = 1;
  Client = {x1 + 1, y1 + 1, x2 - 1, y2 - 1};
  PlaceChildren(Client.x1, Client.y1);
}

std::int32_t TKhiObjPanel::GetProperty(std::string_view name, TPropValue& value) {
  auto num = [&](double v) {
    value = TPropValue::Num(v);
    return kPropDone;
  };
  // Computed from Edge, in step with Layout(): a panel 100 pixels wide has a client of 98.
  if (name == "XCLIENT") return num(x1 + Edge);
  if (name == "YCLIENT") return num(y1 + Edge);
  if (name == "XSIZECL") return num(width - 2 * Edge);
  if (name == "YSIZECL") return num(height - 2 * Edge);
  return CommonGetProperty(name, value);
}

void TKhiObjPanel::DrawFrame() {
  if (Visible) DrawRaisedBevel(x1, y1, x2, y2, BorderColor, BkgColor, Edge, false);
}

void TKhiObjPanel::Draw() {
  if (Manager)
    if (const std::uint8_t index = Manager->WindowIndexOf(this)) Manager->DrawWindowClientAt(index);
}

std::string TKhiObjPanel::GetOnlineMessage() {
  return Manager ? ChildMessage(*this, Manager->XMouse, Manager->YMouse) : std::string();
}

std::int32_t TKhiObjPanel::HandleInput() {
  if (!Manager || !Manager->Current) return 0;
  TShellEvent& e = *Manager->Current;
  const bool bare = MessageWithoutObject(e);
  if (bare) {
    if (const std::int32_t answer = RunObjWindowHandler(this)) return answer;
  }
  std::int32_t result = 0;
  if (e.Kind == 1) {
    TClipScope scope;
    SetClipRect(Manager->FirstWindow()->Rect());
    if (First) {
      TNode* node = First->Prev;
      // Walks from the topmost child down and goes on past a child that does not take the press,
      // where FrameInput() stops at the topmost hit.
      for (std::int32_t i = 0; i < ChildCount && !result; ++i, node = node->Prev)
        if (node->Object->ScreenRect.Contains(e.X, e.Y) && node->Object->State != 0 && node->Object->HandleEvent() > 0)
          result = 1;
    }
  } else if (e.Kind == 2) {
    result = KeyInput();
  } else if (e.Kind == 3) {
    result = MessageInput();
  }
  // The handler's answer is not passed on: for these events the result tells only whether the
  // panel or a child took them.
  if (result == 0 && !bare) RunObjWindowHandler(this);
  return result;
}

}  // namespace kv
