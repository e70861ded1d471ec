/*
 * Keeps the shell's windows in a 1-based table that serves both as the list of owned windows and
 * as their stacking order, and derives activation, pointer shape, hint text and clip rectangles
 * from it. AddWindow and BringToFront put an entry on top and set Active, ActiveNumber and the
 * ActiveFrame flags before they call the painting methods, because those read the table order and
 * the flags. The lookups turn numbers, pointers and table positions into one another and note a
 * miss in LookupError. The directory methods at the end offer the same lookups to callers that
 * hold plain TKhiRect pointers.
 */
#include "shell/windows/window_manager.h"

#include <chrono>
#include <thread>

#include "graphics/kgr_view.h"
#include "platform/canvas_control.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_fonts.h"
#include "shell/console/console_state.h"
#include "shell/toolkit/resource_servers.h"
#include "shell/toolkit/win_resource.h"
#include "shell/windows/event_loop.h"
#include "shell/windows/khi_object.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"

namespace kv {
namespace {

double SteadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A static inside the function is built on the first call, so the clock can be read even while
// other statics are still being initialised.
TShellClock& Clock() {
  static TShellClock clock = SteadyMs;
  return clock;
}

// "Выбор окна"
constexpr char kChooseWindow[] = "\xc2\xfb\xe1\xee\xf0 \xee\xea\xed\xe0";

}  // namespace

// An empty clock brings SteadyMs back, so ShellNow has something to call. The returned clock lets
// the caller put the previous one back later.
TShellClock SetShellClock(TShellClock clock) {
  TShellClock old = Clock();
  Clock() = clock ? std::move(clock) : TShellClock(SteadyMs);
  return old;
}

double ShellNow() { return Clock()(); }

// Without a manager, or when its DefaultFont is not positive, the font is looked up by name
// instead.
void SelectDefaultFont() {
  TKhiWindowManager* m = ShellManager();
  ApISelectFont(m && m->DefaultFont > 0 ? m->DefaultFont : ApIFontIndexByName("SYSTEM16"));
}

TKhiWindowManager::TKhiWindowManager(std::string_view resourceFile, bool hintLine) : HintLine(hintLine) {
  TKGRView* view = ApICurrentView();
  SetBounds(0, 0, view ? view->Width() : 640, view ? view->Height() : 480);
  Queue.Owner = this;
  if (!resourceFile.empty()) Resources = std::make_unique<WinResource>(std::string(resourceFile.substr(0, 80)));
  Pictures = std::make_unique<BMP_Server>();
  Fonts = std::make_unique<FontManager>();
  Fonts->LoadFont("ZOROZO.DLL:SYSTEM16");
  DefaultFont = Fonts->FontIndex("SYSTEM16");
  TimerPeriod = -1;
  TimerStart = ShellNow();
  // Current points to the manager's own event from the start, so it is not null until
  // SetCurrentEvent replaces it.
  Current = &ownEvent_;
}

TKhiWindowManager::~TKhiWindowManager() { Done(); }

// Windows go from the topmost down, and before the pictures and fonts are released. A second call,
// such as the destructor's after an explicit Done, finds Count at 0 and the pointers empty and
// deletes nothing twice.
void TKhiWindowManager::Done() {
  for (int i = Count; i >= 1; --i) {
    Table[i].Window->Done();
    delete Table[i].Window;
    Table[i] = {};
  }
  Count = 0;
  Active = nullptr;
  ActiveNumber = 0;
  Queue.Count = 0;
  Resources.reset();
  Pictures.reset();
  Fonts.reset();
  if (ShellManager() == this) SetShellManager(nullptr);
}

// Rectangles here include their last column and row, hence the -1: a 640 by 480 view gives {0, 0,
// 639, 479}.
TShRect TKhiWindowManager::Screen() const {
  TKGRView* view = ApICurrentView();
  return {0, 0, (view ? view->Width() : width) - 1, (view ? view->Height() : height) - 1};
}

// --- the window table ---

bool TKhiWindowManager::InTable(const TKhiRect* window) const {
  if (!window) return false;
  for (int i = 1; i <= Count; ++i)
    if (Table[i].Window == window) return true;
  return false;
}

// The manager takes ownership only when the window is entered. A null window, a number already in
// the table or a full table leaves everything unchanged, with no report to the caller.
void TKhiWindowManager::AddWindow(std::int32_t number, TKhiWindow* window, bool shown) {
  if (!window) return;
  for (int i = 1; i <= Count; ++i)
    if (Table[i].Number == number) return;
  if (Count >= kMaxWindows) return;
  if (Count > 1 && Active) {
    Active->ActiveFrame = false;
    DrawWindowFrameAt(Count);
  }
  Table[++Count] = {number, window};
  // A window added with shown false still becomes the active one, but the two drawing calls below
  // return at once for it.
  window->Visible = shown;
  window->Manager = this;
  Active = window;
  ActiveNumber = number;
  window->ActiveFrame = true;
  window->Layout();
  DrawWindowFrameAt(Count);
  DrawWindowClientAt(Count);
}

// With a sender the window is asked first and can refuse by setting Answer to 0; with neither
// sender nor object it closes unasked. The window is deleted here, so pointers to it are dead
// after a successful call.
void TKhiWindowManager::RemoveWindow(std::int32_t number, TKhiWindow* sender, TKhiObject* senderObject) {
  int index = 0;
  for (int i = 1; i <= Count; ++i)
    if (Table[i].Number == number) index = i;
  if (!index) return;
  TKhiWindow* window = Table[index].Window;
  // Answer is preset to 1, so a window that does not react to the message is closed.
  window->Answer = 1;
  if (sender || senderObject) {
    TShellEvent e = TShellEvent::Message(sender, window, senderObject, nullptr, SH_ISCLOSEWIND);
    ShellSendEvent(*this, e);
  }
  if (window->Answer == 0) return;
  // Hidden before the drawing call, so the window being closed is not painted once more.
  window->Visible = false;
  DrawWindowArea(window, window->Rect());
  if (index == Count && Count > 1) {
    TKhiWindow* below = Table[Count - 1].Window;
    Active = below;
    ActiveNumber = Table[Count - 1].Number;
    below->ActiveFrame = true;
    DrawWindowFrameAt(Count - 1);
  }
  // Still true when the closed window was the only one, or was active without being topmost; no
  // successor is chosen then.
  if (Active == window) {
    Active = nullptr;
    ActiveNumber = 0;
  }
  // The timer must not keep pointing to a window that is about to be deleted.
  if (TimerWindow == window) TimerWindow = nullptr, TimerObject = nullptr;
  window->Done();
  delete window;
  // Closes the gap and keeps the order: removing entry 2 of 4 moves 3 to 2 and 4 to 3, then clears
  // 4.
  for (int i = index; i < Count; ++i) Table[i] = Table[i + 1];
  Table[Count--] = {};
}

std::int32_t TKhiWindowManager::RemoveWindowObject(std::int32_t window, std::int32_t object, bool redraw) {
  for (int i = 1; i <= Count; ++i)
    if (Table[i].Number == window) return Table[i].Window->RemoveObject(object, redraw);
  return -1;
}

// Sets the flags only; nothing is drawn here.
void TKhiWindowManager::ShowAllWindows() {
  for (int i = 1; i <= Count; ++i) Table[i].Window->Visible = true;
}

// Returns the lowest unused number from 1 up: with 1, 2 and 4 taken it gives 3. The search ends
// because the table holds at most 255 entries. Number 0 is not handed out.
std::int32_t TKhiWindowManager::FreeWindowNumber() const {
  for (std::int32_t n = 1;; ++n) {
    bool used = false;
    for (int i = 1; i <= Count && !used; ++i) used = Table[i].Number == n;
    if (!used) return n;
  }
}

// A full table makes each number count as not free, so WindowNumberUsed then reports true even for
// a number no window has.
bool TKhiWindowManager::WindowNumberFree(std::int32_t number) const {
  if (Count >= kMaxWindows) return false;
  for (int i = 1; i <= Count; ++i)
    if (Table[i].Number == number) return false;
  return true;
}

// A negative number gives null without touching LookupError; any other miss sets it to kNoWindow.
// A successful lookup leaves an earlier error standing.
TKhiWindow* TKhiWindowManager::ShellFindWindow(std::int32_t number) {
  if (number < 0) return nullptr;
  for (int i = 1; i <= Count; ++i)
    if (Table[i].Number == number) return Table[i].Window;
  LookupError = kNoWindow;
  return nullptr;
}

TKhiObject* TKhiWindowManager::ShellFindObject(std::int32_t window, std::int32_t object) {
  TKhiWindow* w = ShellFindWindow(window);
  return w ? w->ObjectByNumber(object) : nullptr;
}

std::int32_t TKhiWindowManager::WindowNumberOf(const TKhiWindow* window) {
  for (int i = 1; i <= Count; ++i)
    if (Table[i].Window == window) return Table[i].Number;
  LookupError = kNoWindow;
  return -1;
}

// Position 0 means not found, which works because the table starts at 1; the limit of 255 windows
// lets a position fit in the byte.
std::uint8_t TKhiWindowManager::WindowIndexOf(const TKhiWindow* window) {
  for (int i = 1; i <= Count; ++i)
    if (Table[i].Window == window) return static_cast<std::uint8_t>(i);
  LookupError = kNoWindow;
  return 0;
}

std::uint8_t TKhiWindowManager::WindowIndexOfNumber(std::int32_t number) {
  for (int i = 1; i <= Count; ++i)
    if (Table[i].Number == number) return static_cast<std::uint8_t>(i);
  LookupError = kNoWindow;
  return 0;
}

std::int32_t TKhiWindowManager::CurrentEventCode() const { return Current && Current->Kind == 3 ? Current->Code : 0; }

// An empty table counts as visible.
bool TKhiWindowManager::AnyWindowVisible() const {
  if (Count == 0) return true;
  for (int i = 1; i <= Count; ++i)
    if (Table[i].Window->Visible) return true;
  return false;
}

// --- activation ---

void TKhiWindowManager::MakeActive(TKhiWindow* window) {
  // Only the active state moves here; the stacking order stays as it is, so the active window need
  // not be the topmost.
  const std::uint8_t index = WindowIndexOf(window);
  if (!index) return;
  if (Active && Active != window) {
    Active->ActiveFrame = false;
    if (const std::uint8_t old = WindowIndexOf(Active)) DrawWindowFrameAt(old);
  }
  Active = window;
  ActiveNumber = Table[index].Number;
  window->ActiveFrame = true;
  DrawWindowFrameAt(index);
}

// Returns false, with nothing changed, for a position outside the table or when a window refuses.
// The active window is asked first, and the other only if it agrees.
bool TKhiWindowManager::BringToFront(std::uint8_t index, bool ask) {
  if (index < 1 || index > Count) return false;
  TKhiWindow* window = Table[index].Window;
  if (ask && Active) {
    if (!Active->QueryDeactivate(window)) return false;
    if (!window->QueryActivate(Active)) return false;
  }
  std::this_thread::yield();
  if (Active) Active->ActiveFrame = false;
  window->ActiveFrame = true;
  Active = window;
  ActiveNumber = Table[index].Number;
  // The first window is the background the others lie in, so entry 1 becomes active without
  // leaving its place at the bottom.
  if (index > 1) {
    const TEntry entry = Table[index];
    // Raising entry 2 of A, B, C, D gives A, C, D, B: the windows that lay above it each drop one
    // place.
    for (int i = index; i < Count; ++i) Table[i] = Table[i + 1];
    Table[Count] = entry;
    if (Count >= 2) DrawWindowFrameAt(Count - 1);
    DrawWindowFrameAt(Count);
    TKhiWindow* first = FirstWindow();
    const TShRect area = Intersection(window->Client, first->Client);
    // Entries index to Count - 1 are now the windows that used to lie above the raised one, so
    // only where they overlap its client area does it need painting.
    RepaintUncovered(area, Count - 1, index);
  } else {
    DrawWindowFrameAt(1);
    DrawWindowFrameAt(Count);
  }
  return true;
}

void TKhiWindowManager::ActivateWindow(TKhiWindow* window) {
  if (const std::uint8_t index = WindowIndexOf(window)) BringToFront(index, false);
}

// --- pointer and hint line ---

void TKhiWindowManager::SetPointerShape(std::uint8_t code) {
  using namespace platform;
  // Indexed by the kPointer values, so the order must match them. A code above 9 changes no cursor
  // but is still recorded in PointerShape.
  static const TCursor shapes[] = {crDefault, crSizeNWSE, crSizeNESW, crSizeNS, crSizeWE,
                                   crSizeAll, crDefault,  crDefault,  crIBeam,  crNone};
  if (code <= 9)
    if (TKGRView* view = ApICurrentView()) view->SetCursor(shapes[code]);
  PointerShape = code;
}

// Inside the area, borders not counted, ControlShape decides; elsewhere the topmost window does.
// The shape is set only when it differs from the current one.
void TKhiWindowManager::UpdatePointerShape(const TShRect& area) {
  auto set = [this](std::uint8_t code) {
    if (code != PointerShape) SetPointerShape(code);
  };
  const std::int32_t x = XMouse, y = YMouse;
  if (x > area.x1 && x < area.x2 && y > area.y1 && y < area.y2) {
    set(ControlShape);
    return;
  }
  TKhiWindow* top = Topmost();
  TKhiWindow* first = FirstWindow();
  auto onFirstBands = [&] {
    if (!first->Contains(x, y)) return false;
    return !first->Client.Contains(x, y);
  };
  // The test of top comes first because onFirstBands uses first, which is null whenever top is.
  if (!top || !top->Visible || onFirstBands() || !top->Contains(x, y)) {
    set(kPointerDefault);
    return;
  }
  const std::int32_t b = kFrame;
  // The title band is 22 pixels high inside the frame, and its leftmost 22 pixels are the close
  // box. Over the rest, a window that is not Movable leaves the pointer as it was.
  if (y >= top->y1 + b + 1 && y <= top->y1 + b + 22 && x >= top->x1 + b + 1 && x <= top->x2 - b - 1) {
    if (x > top->x1 + b + 22) {
      if (top->Movable) set(kPointerMove);
    } else {
      set(kPointerCloseBox);
    }
    return;
  }
  if (top->Client.Contains(x, y)) {
    set(kPointerClient);
    return;
  }
  if (!Active || !Active->Resizable) return;
  // Corners reach 10 pixels along each side: for a window starting at (100, 100), a pointer at
  // (105, 104) gets the NWSE shape, and one at (105, 150) the WE shape.
  const bool nearTop = y <= top->y1 + 10, nearBottom = y >= top->y2 - 10;
  if (x <= top->x1 + 10)
    set(nearTop ? kPointerNWSE : nearBottom ? kPointerNESW : kPointerWE);
  else if (x >= top->x2 - 10)
    set(nearTop ? kPointerNESW : nearBottom ? kPointerNWSE : kPointerWE);
  else if (nearTop || nearBottom)
    set(kPointerNS);
}

// With several windows, the topmost one under the pointer supplies the text, the first window does
// so outside its client area, and elsewhere the user is told to choose a window.
void TKhiWindowManager::ShowHint(const TShRect& area) {
  if (!HintLine || Count == 0) return;
  const std::int32_t x = XMouse, y = YMouse;
  if (x > area.x1 && x < area.x2 && y > area.y1 && y < area.y2) return;
  TKhiWindow* first = FirstWindow();
  std::string text;
  if (Count == 1) {
    if (first->Client.Contains(x, y)) return;
    text = first->GetOnlineMessage();
  } else if (first->Client.Contains(x, y) && Topmost()->Contains(x, y)) {
    text = Topmost()->GetOnlineMessage();
  } else if (!first->Client.Contains(x, y)) {
    text = first->GetOnlineMessage();
  } else {
    text = kChooseWindow;
  }
  auto* sys = dynamic_cast<TKhiSysWindow*>(first);
  if (!sys || !sys->OnlineHelp || !sys->StatusBox || !first->Visible) return;
  // An unchanged text is not set again, which spares a redraw on each call.
  if (sys->StatusBox->Caption == text) return;
  // Setting the caption may draw, so the caller's clip rectangle is kept and put back.
  const TShRect saved = CurrentClipRect();
  bool redraw = false;
  sys->StatusBox->SetProperty("CAPTION", TPropValue::Str(text), redraw);
  SetClipRect(saved);
}

// --- clip routines ---

void TKhiWindowManager::ClipToWindow(TKhiWindow* window) {
  const std::int32_t number = WindowNumberOf(window);
  if (number < 0) return;
  // The test is on the window's number, not its position: number 0 gets its whole rectangle, any
  // other only its client area inside that of the first window.
  if (number == 0) {
    SetClipRect(window->Rect());
    return;
  }
  SetClipRect(Intersection(FirstWindow()->Client, window->Client));
}

void TKhiWindowManager::ClipToObject(TKhiObject* object) {
  if (!object || !object->Window) return;
  ClipToWindow(object->Window);
  SetClipRect(Intersection(CurrentClipRect(), object->ScreenRect));
}

// Unlike ClipToWindow, this picks out the first window by its position and does not look at its
// number.
void TKhiWindowManager::ClipForInput(TKhiWindow* window) {
  TKhiWindow* first = FirstWindow();
  if (!first) return;
  if (window == first) {
    SetClipRect(first->Rect());
    return;
  }
  SetClipRect(Intersection(Intersection(first->Rect(), first->Client), window->Client));
}

// --- the directory of the SHELL message ---

bool TKhiWindowManager::WindowNumberUsed(std::int32_t number) { return !WindowNumberFree(number); }

TKhiRect* TKhiWindowManager::WindowByNumber(std::int32_t number) { return ShellFindWindow(number); }

// The pointer must be a window that is in the table, otherwise the answer is null.
TKhiRect* TKhiWindowManager::ObjectOf(TKhiRect* window, std::int32_t number) {
  auto* w = dynamic_cast<TKhiWindow*>(window);
  return w && InTable(w) ? w->ObjectByNumber(number) : nullptr;
}

std::int32_t TKhiWindowManager::NumberOfWindow(const TKhiRect* window) {
  auto* w = dynamic_cast<const TKhiWindow*>(window);
  return w ? WindowNumberOf(w) : -1;
}

std::int32_t TKhiWindowManager::NumberOfObject(const TKhiRect* window, const TKhiRect* object) {
  auto* w = dynamic_cast<const TKhiWindow*>(window);
  auto* o = dynamic_cast<const TKhiObject*>(object);
  return w && o && InTable(w) ? w->ObjectNumber(o) : -1;
}

std::uint16_t TKhiWindowManager::CurrentShiftWord() { return Current && Current->Kind == 2 ? Current->ShiftWord : 0; }

// A null pointer or one of another type clears that half of the target.
void TKhiWindowManager::SetHandlerTarget(TKhiRect* window, TKhiRect* object) {
  HandlerWindow = dynamic_cast<TKhiWindow*>(window);
  HandlerObject = dynamic_cast<TKhiObject*>(object);
}

}  // namespace kv
