#pragma once
// The SHELL message: one record that handler subroutines and SHELL statements read and write
// by name, with a stack of outer messages; the events of the toolkit and their queue.
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/dma.h"
#include "shell/toolkit/khi_rect.h"

namespace kv {

// Event codes.
inline constexpr std::int32_t SH_MOUSEINP = 19001;
inline constexpr std::int32_t SH_KEYBINP = 19002;
inline constexpr std::int32_t SH_TIMER = 19003;
inline constexpr std::int32_t SH_WAITMOUSE = 19005;
inline constexpr std::int32_t SH_PAINT = 20021;
inline constexpr std::int32_t SH_CLOSEWIND = 30001;
inline constexpr std::int32_t SH_WINDMOVE = 30002;
inline constexpr std::int32_t SH_WINDRESIZE = 30003;
inline constexpr std::int32_t SH_ACTIVATE = 30005;
inline constexpr std::int32_t SH_DEACTIVATE = 31005;
inline constexpr std::int32_t SH_ISCLOSEWIND = 30006;
inline constexpr std::int32_t SH_EXIT = 31000;
inline constexpr std::int32_t SH_EXTERNAL_FIRST = 18000, SH_EXTERNAL_LAST = 18999;

// An event of the toolkit. Kind 0: consumed; 1 mouse (X, Y, Buttons 1 left, 2 right, 4 middle);
// 2 key (the console's key code and kind, the shift word of ApIShiftFlags; kind 255 is Alt
// pressed and released alone); 3 message (sender and addressee, windows and objects, and the
// event code).
struct TShellEvent {
  std::uint8_t Kind = 0;
  std::int32_t X = 0, Y = 0;
  std::uint8_t Buttons = 0;
  std::uint8_t KeyCode = 0, KeyKind = 0;
  std::uint16_t ShiftWord = 0;
  TKhiRect* FromWindow = nullptr;
  TKhiRect* ToWindow = nullptr;
  TKhiRect* FromObject = nullptr;
  TKhiRect* ToObject = nullptr;
  std::int32_t Code = 0;

  static TShellEvent Message(TKhiRect* fromWindow, TKhiRect* toWindow, TKhiRect* fromObject, TKhiRect* toObject,
                             std::int32_t code) {
    TShellEvent e;
    e.Kind = 3;
    e.FromWindow = fromWindow;
    e.ToWindow = toWindow;
    e.FromObject = fromObject;
    e.ToObject = toObject;
    e.Code = code;
    return e;
  }
};

// 16 events; the one taken next is always in slot Count. Posted events are taken oldest
// first, a put event before all of them.
class TShellEventQueue {
 public:
  static constexpr int kSlots = 16;
  void* Owner = nullptr;
  TShellEvent Slots[kSlots + 1];  // 1-based
  std::uint8_t Count = 0;

  bool PostEvent(const TShellEvent& event);
  bool PutEvent(const TShellEvent& event);
  // The event taken next (its slot freed); false when empty.
  bool TakeEvent(TShellEvent& event);
};

// What the message needs of the window manager: numbers of windows and objects, the current
// event's shift word and the last mouse state. The window manager is it.
class TShellDirectory {
 public:
  virtual ~TShellDirectory() = default;
  // The number is in use (a full table counts every number as used).
  virtual bool WindowNumberUsed(std::int32_t number) = 0;
  virtual TKhiRect* WindowByNumber(std::int32_t number) = 0;
  virtual TKhiRect* ObjectOf(TKhiRect* window, std::int32_t number) = 0;
  // -1 when not found.
  virtual std::int32_t NumberOfWindow(const TKhiRect* window) = 0;
  virtual std::int32_t NumberOfObject(const TKhiRect* window, const TKhiRect* object) = 0;
  virtual std::uint16_t CurrentShiftWord() = 0;
  virtual std::int32_t MouseX() = 0;
  virtual std::int32_t MouseY() = 0;
  virtual std::uint8_t MouseButtons() = 0;
  // Around a handler call: the window and object it is called for, and the event being
  // handled, which the call puts back afterwards.
  virtual void SetHandlerTarget(TKhiRect* window, TKhiRect* object) = 0;
  virtual TShellEvent* CurrentEvent() = 0;
  virtual void SetCurrentEvent(TShellEvent* event) = 0;
};

// KEYSTATUS of a shift word: 2 Shift, 4 Ctrl, 8 Alt, 16 Scroll Lock, 32 Num Lock, 64 Caps
// Lock, 128 Insert.
std::int32_t ShellKeyStatus(std::uint16_t shiftWord);

// The message proper, and a copy of it on the stack.
#pragma pack(push, 1)
struct TShellMessageFields {
  std::int32_t FromWin = -1, FromObj = -1, ToWin = -1, ToObj = -1;
  std::int32_t Code = 0, Ret = 0;
  std::uint8_t KeyCode = 0, KeyFlag = 0;
  std::uint16_t ShiftWord = 0;
};
#pragma pack(pop)
static_assert(sizeof(TShellMessageFields) == 28);

class TShellMessage : public TShellMessageFields {
 public:
  explicit TShellMessage(TShellDirectory* directory = nullptr);

  TShellDirectory* Directory = nullptr;
  std::int32_t Depth = -1;

  void Push();
  void Pop();
  void SetByNumbers(std::int32_t fromWindow, std::int32_t fromObject, std::int32_t toWindow,
                    std::int32_t toObject, std::int32_t code);
  void SetByObjects(TKhiRect* fromWindow, TKhiRect* fromObject, TKhiRect* toWindow, TKhiRect* toObject,
                    std::int32_t code);
  // By name, the name cut to 80 characters and compared exactly: 0, -1 wrong type, -2 unknown.
  std::int32_t GetProperty(std::string_view name, TPropValue& value);
  std::int32_t SetProperty(std::string_view name, const TPropValue& value);

 private:
  TDMA saved_;
};

}  // namespace kv
