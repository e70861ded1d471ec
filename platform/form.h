#pragma once
// A form: a top-level window whose client area is a scroll box. Controls go into the scroll
// box (ScrollBox() is their parent window), which scrolls when they reach beyond it and its
// bars are on. The form takes the keyboard for the controls on it that take no keys of their
// own (canvas controls), Tab included, which never moves the focus. The close box only asks:
// CloseQuery decides. Without a display the form and its controls live off screen with all
// their state and pixels; OnScreen tells whether a person can see and use it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/canvas_control.h"
#include "platform/resource_bundle.h"

namespace kv::platform {

// True when windows reach a screen (not the offscreen or minimal platform).
bool DisplayPresent();

class TForm;
// The form a window handle names: the form itself (the host's form, as the run-time's GetHandle
// gives it), its window (TForm::Window) or a control's window on it; nullptr when it names no
// form of this process. The handle is looked for among the live forms and windows before
// anything of it is read, so that any value is safe.
TForm* FormOfWindow(const void* handle);

class TForm {
 public:
  struct TEvents {
    // A key went down or up on the form; a key event may set `key` to 0 to drop it.
    std::function<void(std::uint16_t& key, unsigned shift)> KeyDown, KeyUp;
    // The character a key typed (Windows-1251); 0 drops it.
    std::function<void(char& ansi)> KeyPress;
    // The user or Close asks to close; canClose starts true.
    std::function<void(bool& canClose)> CloseQuery;
    // The form closes (after CloseQuery allowed it); it is hidden afterwards.
    std::function<void()> Close;
    std::function<void()> Resize;
  };

  TForm();
  ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  TEvents Events;

  void SetCaption(std::string_view ansi);
  const std::string& Caption() const { return caption_; }  // Windows-1251
  // An icon resource (the bytes of an .ico file); false when it cannot be read.
  bool SetIcon(HICON icon);
  bool HasIcon() const { return hasIcon_; }

  // Place and size. The frame belongs to the window system, so the size is the client area's.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int ClientWidth() const { return width_; }
  int ClientHeight() const { return height_; }
  // The size is kept within the constraints.
  void SetBounds(int left, int top, int width, int height);
  const TSizeConstraints& Constraints() const { return constraints_; }
  void SetConstraints(const TSizeConstraints& value);

  // Window styles, set while the form is hidden: no frame and no border icons; above every
  // other window; placed in the middle of the screen each time it is shown.
  void SetFrameless(bool on);
  bool Frameless() const { return frameless_; }
  void SetStayOnTop(bool on);
  bool StaysOnTop() const { return stayOnTop_; }
  void SetScreenCentred(bool on) { screenCentred_ = on; }
  bool ScreenCentred() const { return screenCentred_; }

  void Show();
  // Shown, neither minimised nor maximised.
  void ShowNormal();
  void Hide();
  bool Visible() const { return visible_; }
  bool OnScreen() const;
  // To the front, with the keyboard.
  void Focus();
  // The focus back to the form itself (no control of it is active).
  void ClearActiveControl();
  bool Active() const;

  // The form's own window (the owner of what it shows over itself).
  TNativeWindow* Window() const;
  // The client area, parent window of the controls.
  TNativeWindow* ScrollBox();
  int ScrollBoxClientWidth() const;
  int ScrollBoxClientHeight() const;
  // Off hides a bar for good; on shows it whenever the controls reach beyond the client area.
  void SetScrollBarsVisible(bool horizontal, bool vertical);
  bool HorzScrollBarVisible() const { return horzBar_; }
  bool VertScrollBarVisible() const { return vertBar_; }
  // The bar is on and shown now.
  bool HorzScrollBarShown() const;
  bool VertScrollBarShown() const;

  // CloseQuery, then when it allows: Close and hiding. False when the form stays.
  bool Close();
  // The user's close box, as the window system delivers it.
  void CloseBox();
  // A key pressed and released on the form, as the window system delivers it to the window
  // with the focus (the form itself, or a control of it that takes keys).
  void SendKey(std::uint16_t vk, unsigned shift, char ansi);
  // The same key as the window system hands it to the form's window first, so that the
  // application's message handlers see it before the window with the focus does.
  void SendWindowKey(std::uint16_t vk, unsigned shift, char ansi);
  // A message's target window (TMsg::Hwnd) is the form's or lies on it.
  bool OwnsWindow(std::uintptr_t hwnd) const;
  void SetCursorPos(int x, int y);
  // The client area's pixels as the window shows them, controls included.
  TBitmap Picture() const;

  struct Widget;

 private:
  std::unique_ptr<Widget> widget_;
  std::string caption_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TSizeConstraints constraints_;
  bool visible_ = false;
  bool hasIcon_ = false;
  bool horzBar_ = true, vertBar_ = true;
  bool frameless_ = false, stayOnTop_ = false, screenCentred_ = false;
  friend struct Widget;
};

// The form's window stays above the application's main form while there is one (a modal
// form, a dialog); the main form itself is left as it is.
void OwnByMainForm(TForm& form);

}  // namespace kv::platform
