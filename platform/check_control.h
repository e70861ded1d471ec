#pragma once
// A check box or a radio button of the window system: its caption right of the box (the
// default) or left of it, in the control's font over its colour. A user's click toggles it
// and calls OnClick; setting Checked or State from the program calls nothing. A check box
// that allows greyed goes unchecked, greyed, checked on successive clicks. A control that
// paints itself hides the window system's button and keeps its state in it.
#include <functional>
#include <memory>
#include <string>

#include "platform/bitmap.h"
#include "platform/widget_control.h"

namespace kv::platform {

enum TCheckKind { ckCheckBox, ckRadioButton };
// The ordinals of the check state.
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckControl : public TWidgetControl {
  // Its vtable and type information stay in class_anchors.cpp (see TCanvasControl).
  void ClassAnchor() override;

 public:
  explicit TCheckControl(TCheckKind kind);
  ~TCheckControl() override;

  TCheckKind Kind() const { return kind_; }
  const std::string& Caption() const { return caption_; }  // Windows-1251
  void SetCaption(const std::string& value);
  // 0 the caption left of the box, 1 right of it.
  int Alignment() const { return alignment_; }
  void SetAlignment(int value);
  bool Checked() const;
  void SetChecked(bool value);
  int State() const;
  // Greyed only for a check box that allows it; other values are ignored.
  void SetState(int value);
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool value);
  bool Enabled() const;
  void SetEnabled(bool value);
  void Restyle() override;
  std::function<void()> OnClick;
  // A click of the user's; nothing while disabled.
  void ClickBox();

  TBitmap Picture() override;
  // Where the window system's box (or circle) stands, in the control's coordinates.
  TRect BoxRect() const;

  struct Widget;

 protected:
  void Resize() override;
  // The window system's button shows on the control's window (the default) or not.
  void SetButtonShown(bool value);
  // After the state, the caption, its side or the enabled switch changed, by the program or
  // a click (before OnClick).
  virtual void StateChanged() {}

 private:
  TCheckKind kind_;
  std::unique_ptr<Widget> widget_;
  std::string caption_;
  int alignment_ = 1;
  bool allowGrayed_ = false;
};

}  // namespace kv::platform
