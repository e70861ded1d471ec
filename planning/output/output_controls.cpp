/*
 * Builds two composite controls from platform parts. In the up-down box the arrows report a
 * direction, and the box reads its edit, adds the step and writes the clamped result back; the
 * last valid number stands in for text that cannot be read. The colour field keeps a colour and
 * shows it on its swatch.
 */
#include "planning/output/output_controls.h"

#include <algorithm>
#include <charconv>

#include "platform/choice_dialogs.h"
#include "platform/colors.h"

namespace kv::planning {

void TUpDownArrows::Paint() {
  platform::TCanvas& c = Canvas();
  const int w = Width(), h = Height();
  c.Brush() = {platform::ColorToRGB(platform::clBtnFace), platform::TBrushStyle::bsSolid};
  c.FillRect({0, 0, w, h});
  c.Pen().color = platform::ColorToRGB(platform::clBtnShadow);
  c.MoveTo(0, h / 2);
  c.LineTo(w, h / 2);
  c.Brush() = {0, platform::TBrushStyle::bsSolid};
  c.Pen().color = 0;
  const int cx = w / 2, q = h / 4;
  // With a height of 21, q is 5: the upper triangle runs from y 7 to its tip at 4, the lower from
  // 14 to 17.
  c.Polygon({{cx - 3, q + 2}, {cx + 3, q + 2}, {cx, q - 1}});
  c.Polygon({{cx - 3, h - q - 2}, {cx + 3, h - q - 2}, {cx, h - q + 1}});
}

void TUpDownArrows::MouseDown(platform::TMouseButton button, unsigned, int, int y) {
  if (button == platform::mbLeft && OnStep) OnStep(y < Height() / 2 ? 1 : -1);
}

TUpDownBox::TUpDownBox(int minimum, int maximum, int step)
    : min_(minimum), max_(maximum), step_(step), last_(minimum) {
  arrows_.OnStep = [this](int direction) { Step(direction); };
  // Leaving the edit rewrites its text: in a range of 1 to 10, "50" becomes "10" and "abc" the
  // last valid number.
  edit_.Events.Exit = [this] { SetPosition(Position()); };
  SetPosition(minimum);
}

void TUpDownBox::Place(platform::TNativeWindow* parent, int left, int top, int width) {
  edit_.SetParentWindow(parent);
  edit_.SetBounds(left, top, width - 16, 21);
  edit_.Show();
  arrows_.SetParentWindow(parent);
  arrows_.SetBounds(left + width - 16, top, 16, 21);
  arrows_.Show();
}

int TUpDownBox::Position() {
  const std::string t = edit_.Text();
  int v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must be consumed, so "12a", " 12" and a number too large for int leave last_ as
  // it was.
  if (!t.empty() && ec == std::errc() && end == t.data() + t.size()) last_ = std::clamp(v, min_, max_);
  return last_;
}

void TUpDownBox::SetPosition(int value) {
  last_ = std::clamp(value, min_, max_);
  edit_.SetText(std::to_string(last_));
}

TColorField::TColorField() {
  swatch_.SetBevelOuter(platform::pbLowered);
  button_.SetCaption("...");
  button_.OnClick = [this] { Choose(); };
}

void TColorField::Place(platform::TNativeWindow* parent, int left, int top, int width) {
  swatch_.SetParentWindow(parent);
  swatch_.SetBounds(left, top, width - 26, 21);
  swatch_.Show();
  button_.SetParentWindow(parent);
  button_.SetBounds(left + width - 24, top, 24, 21);
}

void TColorField::SetColor(platform::TColor color) {
  // Keeps the low 24 bits, the red, green and blue parts.
  color_ = color & 0xFFFFFF;
  swatch_.SetColor(color_);
  swatch_.Restyle();
  swatch_.Invalidate();
}

bool TColorField::Choose() {
  const std::optional<platform::TColor> chosen = platform::RunColorDialog(color_);
  if (!chosen) return false;
  SetColor(*chosen);
  // Raised after a choice in the dialog; a SetColor from code does not raise it.
  if (OnChange) OnChange();
  return true;
}

}  // namespace kv::planning
