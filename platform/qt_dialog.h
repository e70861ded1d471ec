#pragma once
// A modal window on the display for forms drawn through the canvas: the window shows the
// form's picture and hands keys, clicks and the close box back to it. Only used when a
// display exists; tests and batch runs answer modal waits before it is reached.
#include <functional>
#include <string>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/virtual_keys.h"  // the keys the forms handle

namespace kv::platform {


struct TDialogWindowHooks {
  std::function<void(TBitmap& client)> paint;  // the client area at its size
  std::function<void(int vk, unsigned shift)> keyDown;
  std::function<void(int vk, unsigned shift)> keyUp;
  std::function<void(int x, int y)> click;  // client coordinates
  std::function<void()> closeBox;
  std::function<bool()> ended;  // the form closed itself
};

// True when windows can be shown to a person: they reach a screen (DisplayPresent, answered
// without the window system where the environment already chooses an off-screen platform)
// and the window system has a primary screen (PrimaryScreenExists, which makes the
// application).
bool DisplayAvailable();
bool PrimaryScreenExists();

// A dialog window as a test sees it once it is shown: its picture and caption, and input
// delivered as the window system would deliver it.
class TDialogWindowProbe {
 public:
  virtual ~TDialogWindowProbe() = default;
  virtual std::string Caption() const = 0;  // Windows-1251
  // The client area as the window shows it.
  virtual TBitmap Picture() const = 0;
  // A key pressed and released; `vk` is a virtual-key code the window knows.
  virtual void Key(int vk, unsigned shift) = 0;
  virtual void Click(int x, int y) = 0;
  virtual void CloseBox() = 0;
  virtual bool Open() const = 0;
  // Kept above every other window (a topmost box).
  virtual bool StaysOnTop() const = 0;
};
// Set, dialog windows are shown on any platform, also offscreen, and the driver is called
// with the window once it is shown; it acts on it and returns (an open window then takes its
// close box). Returns the previous driver.
using TDialogWindowDriver = std::function<void(TDialogWindowProbe& window)>;
TDialogWindowDriver SetDialogWindowDriver(TDialogWindowDriver driver);
// The driver set, empty when there is none.
const TDialogWindowDriver& DialogWindowDriver();
// A display, or a test driver.
bool DialogWindowsAvailable();
// The primary screen's size in pixels (800 x 600 when there is none).
TPoint ScreenSize();
// Shows a window of the client size at (left, top), runs the message loop until the hooks
// say the form ended, then closes it. The caption is Windows-1251. The window is modal to
// the whole application (what a task-modal box asks); a topmost one also stays above the
// windows of other programs.
void RunDialogWindow(const std::string& caption, int left, int top, int clientWidth,
                     int clientHeight, const TDialogWindowHooks& hooks, bool topmost = false);

}  // namespace kv::platform
