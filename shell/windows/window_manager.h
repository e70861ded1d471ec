#pragma once
// TKhiWindowManager: the one window manager of the SHELL subsystem. It keeps the windows in
// stacking order (entry 1 the first window, entry Count the topmost), knows the active window,
// owns the event queue, the current event, the last mouse state and the SHELL timer, sets the
// pointer shape, shows the hint line and paints overlapping windows.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shell/toolkit/khi_rect.h"
#include "shell/toolkit/shell_message.h"
#include "shell/windows/shell_rect.h"

namespace kv {

class TKhiWindow;
class TKhiObject;
class WinResource;
class BMP_Server;
class FontManager;

inline constexpr int kMaxWindows = 255;
inline constexpr std::int16_t kNoWindow = 301, kNoObject = 302;

// Pointer shapes.
enum : std::uint8_t {
  kPointerDefault = 0, kPointerNWSE = 1, kPointerNESW = 2, kPointerNS = 3, kPointerWE = 4, kPointerMove = 5,
  kPointerCloseBox = 6, kPointerClient = 7, kPointerText = 8, kPointerHidden = 9
};

// The clock of the SHELL timer, in milliseconds of the platform's monotonic clock; tests set
// their own.
using TShellClock = std::function<double()>;
TShellClock SetShellClock(TShellClock clock);
double ShellNow();

class TKhiWindowManager : public TKhiRect, public TShellDirectory {
 public:
  struct TEntry {
    std::int32_t Number = 0;
    TKhiWindow* Window = nullptr;
  };

  // The toolkit's resource library is indexed when a file is named.
  explicit TKhiWindowManager(std::string_view resourceFile = {}, bool hintLine = false);
  ~TKhiWindowManager() override;
  TKhiWindowManager(const TKhiWindowManager&) = delete;
  TKhiWindowManager& operator=(const TKhiWindowManager&) = delete;

  TEntry Table[kMaxWindows + 1];  // 1-based
  std::uint8_t Count = 0;
  std::int16_t LookupError = 0;
  std::int32_t ActiveNumber = 0;
  TKhiWindow* Active = nullptr;
  bool HintLine = false;
  std::uint8_t PointerShape = 0, ControlShape = 0;
  TShellEventQueue Queue;
  TShellEvent* Current = nullptr;
  double TimerPeriod = -1;
  double TimerStart = 0;
  TKhiWindow* TimerWindow = nullptr;
  TKhiObject* TimerObject = nullptr;
  TKhiWindow* HandlerWindow = nullptr;
  TKhiObject* HandlerObject = nullptr;
  std::int32_t XMouse = 0, YMouse = 0;
  std::uint8_t ButtonMouseState = 0;
  std::int32_t OriginX = 0, OriginY = 0;
  std::unique_ptr<WinResource> Resources;
  std::unique_ptr<BMP_Server> Pictures;
  std::unique_ptr<FontManager> Fonts;
  std::int32_t DefaultFont = 0;

  void Done() override;
  virtual void SetPointerShape(std::uint8_t code);

  // --- the window table ---
  void AddWindow(std::int32_t number, TKhiWindow* window, bool shown);
  void RemoveWindow(std::int32_t number, TKhiWindow* sender, TKhiObject* senderObject);
  std::int32_t RemoveWindowObject(std::int32_t window, std::int32_t object, bool redraw);
  void ShowAllWindows();
  std::int32_t FreeWindowNumber() const;
  bool WindowNumberFree(std::int32_t number) const;
  TKhiWindow* ShellFindWindow(std::int32_t number);
  TKhiObject* ShellFindObject(std::int32_t window, std::int32_t object);
  std::int32_t WindowNumberOf(const TKhiWindow* window);
  std::uint8_t WindowIndexOf(const TKhiWindow* window);
  std::uint8_t WindowIndexOfNumber(std::int32_t number);
  TKhiWindow* FirstWindow() const { return Count ? Table[1].Window : nullptr; }
  TKhiWindow* Topmost() const { return Count ? Table[Count].Window : nullptr; }
  bool IsTopmost(const TKhiWindow* window) const { return Count && Table[Count].Window == window; }
  bool InTable(const TKhiRect* window) const;
  std::int32_t CurrentEventCode() const;
  bool AnyWindowVisible() const;

  // --- activation ---
  bool BringToFront(std::uint8_t index, bool ask);
  void ActivateWindow(TKhiWindow* window);
  // Makes the window the active one with its frame lit and drawn again.
  void MakeActive(TKhiWindow* window);

  // --- pointer and hint line ---
  void UpdatePointerShape(const TShRect& area);
  void ShowHint(const TShRect& area);

  // --- clip routines (they set the current view's clip rectangle) ---
  void ClipToWindow(TKhiWindow* window);
  void ClipToObject(TKhiObject* object);
  void ClipForInput(TKhiWindow* window);

  // --- painting with overlap ---
  void DrawWindowArea(TKhiWindow* window, TShRect r);
  void DrawWindowFrameAt(std::uint8_t index);
  void DrawWindowClientAt(std::uint8_t index);
  void RepaintScreenArea(TShRect r);
  void DrawObjectWithOverlap(TKhiWindow* window, TKhiObject* object);
  void RepaintDifference(const TShRect& old, const TShRect& now);
  void RepaintUncovered(const TShRect& r, int from, int raisedFrom);
  void DrawDragOutline(const TShRect& r);
  void MoveWindowWithMouse();
  void ResizeWindowWithMouse();

  // --- TShellDirectory ---
  bool WindowNumberUsed(std::int32_t number) override;
  TKhiRect* WindowByNumber(std::int32_t number) override;
  TKhiRect* ObjectOf(TKhiRect* window, std::int32_t number) override;
  std::int32_t NumberOfWindow(const TKhiRect* window) override;
  std::int32_t NumberOfObject(const TKhiRect* window, const TKhiRect* object) override;
  std::uint16_t CurrentShiftWord() override;
  std::int32_t MouseX() override { return XMouse; }
  std::int32_t MouseY() override { return YMouse; }
  std::uint8_t MouseButtons() override { return ButtonMouseState; }
  void SetHandlerTarget(TKhiRect* window, TKhiRect* object) override;
  TShellEvent* CurrentEvent() override { return Current; }
  void SetCurrentEvent(TShellEvent* event) override { Current = event; }

  TShRect Screen() const;
  // Paints one window within the view's current clip regions: the first window's children,
  // or another window's client area and frame inside the first window's client area.
  void PaintWindowInClip(TKhiWindow* window);

 private:
  TShellEvent ownEvent_;
};

// The default toolkit font, selected for drawing.
void SelectDefaultFont();

}  // namespace kv
