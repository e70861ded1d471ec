#pragma once
// A push button window; OnEnter is called when it receives the keyboard focus, OnClick when
// it is pressed.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/canvas_control.h"

namespace kv::platform {

class TButtonControl {
 public:
  TButtonControl();
  ~TButtonControl();
  TButtonControl(const TButtonControl&) = delete;
  TButtonControl& operator=(const TButtonControl&) = delete;

  std::function<void()> OnEnter;
  std::function<void()> OnClick;

  void SetParentWindow(TNativeWindow* parent);
  TNativeWindow* NativeWindow();
  void SetBounds(int left, int top, int width, int height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetCaption(std::string_view ansi);
  std::string Caption() const;
  // The hint shown when the pointer rests on the button.
  void SetHint(std::string_view ansi);
  std::string Hint() const;
  void SetVisible(bool visible);
  bool Visible() const;
  void SetEnabled(bool enabled);
  bool Enabled() const;
  // A button that never takes the keyboard focus (a speed button).
  void SetTakesFocus(bool takes);
  // The focus reaching the button, as the window system reports it.
  void DispatchEnter();
  // A press of the button, as the window system reports it; nothing while it is disabled.
  void DispatchClick();
  // The pixels the button shows.
  TBitmap Picture() const;

  struct Widget;

 private:
  std::unique_ptr<Widget> widget_;
  bool visible_ = true;
};

}  // namespace kv::platform
