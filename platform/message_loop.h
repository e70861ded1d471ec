#pragma once
// The application's message handling as the run-time's nested loop sees it: a message record
// with the Windows message numbers, one application-wide message handler (called for every
// message before it goes further; setting Handled stops it), and one step of the message pump.
// Window-system input events reach the handler as their messages; messages of the
// application's own are queued with PostAppMessage.
#include <cstdint>
#include <string_view>

namespace kv::platform {

struct TMsg {
  uintptr_t Hwnd;
  uint32_t Message;
  uintptr_t WParam;
  intptr_t LParam;
  uint32_t Time;
  int32_t PtX, PtY;
  uint32_t Shift = 0;  // the shift state (TShiftState bits) of a key message
};

enum : uint32_t {
  WM_NULL = 0x0000,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,  // follows the WM_KEYDOWN of a key that types: WParam the Windows-1251 byte
  WM_DEADCHAR = 0x0103,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_SYSCHAR = 0x0106,
  WM_TIMER = 0x0113,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MOUSEWHEEL = 0x020A,
  WM_USER = 0x0400,
};

using TMessageProc = void (*)(TMsg& msg, bool& handled, void* data);
struct TMessageHandler {
  TMessageProc Proc = nullptr;
  void* Data = nullptr;
};

TMessageHandler GetMessageHandler();
void SetMessageHandler(TMessageHandler handler);

void PostAppMessage(const TMsg& msg);
// A message of the application's own handed at once to the application-event components and
// then to the message handler, as a window-system message is; true when one handled it.
bool DeliverMessage(TMsg& msg);
// Handles one message: the next one of the application's own, else the window system's next
// events, waiting a short tick at most when nothing is there (so nothing waits for a person).
void HandleMessage();

// The application is ending: loops stop.
bool ApplicationTerminated();
void TerminateApplication();
// A new run of the application in the same process (a host that starts one program after
// another): the end of the previous one no longer stops the loops.
void ResetApplicationTerminated();
// What an exception out of a message loop's work comes to: its text on standard error.
void ApplicationHandleException(std::string_view what);

}  // namespace kv::platform
