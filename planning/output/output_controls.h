#pragma once
// The small controls the module's dialogs share: an up-down box (an edit with arrows that
// keeps its number inside a range) and a colour field (a swatch with a "..." button that asks
// the colour dialog).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/button_control.h"
#include "platform/canvas_control.h"
#include "platform/edit_control.h"
#include "platform/panel_control.h"

namespace kv::planning {

class TUpDownArrows : public platform::TCanvasControl {
 public:
  std::function<void(int direction)> OnStep;

 protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
};

class TUpDownBox {
 public:
  TUpDownBox(int minimum, int maximum, int step = 1);
  void Place(platform::TNativeWindow* parent, int left, int top, int width);
  int Minimum() const { return min_; }
  int Maximum() const { return max_; }
  // The number shown, taken into the range (a text that is no number reads as the last one).
  int Position();
  void SetPosition(int value);
  void Step(int direction) { SetPosition(Position() + direction * step_); }
  platform::TEditControl& Edit() { return edit_; }

 private:
  int min_, max_, step_;
  int last_;
  platform::TEditControl edit_;
  TUpDownArrows arrows_;
};

class TColorField {
 public:
  TColorField();
  void Place(platform::TNativeWindow* parent, int left, int top, int width);
  platform::TColor Color() const { return color_; }
  void SetColor(platform::TColor color);
  // "...": the colour dialog on the field's colour; true when one was chosen.
  bool Choose();
  platform::TButtonControl& Button() { return button_; }
  std::function<void()> OnChange;

 private:
  platform::TColor color_ = 0;
  platform::TPanelControl swatch_;
  platform::TButtonControl button_;
};

}  // namespace kv::planning
