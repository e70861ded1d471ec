#pragma once
// A combo box whose open list shows an item too wide for the box in full, in a hint window
// under the list's selected line (for the owner-drawn styles, whose lines it draws).
#include <memory>
#include <string>

#include "platform/canvas_control.h"
#include "platform/combo_box_control.h"
#include "platform/hint_window.h"

namespace kv::launcher {

class TSkComboHint : public platform::TComboBoxControl {
 public:
  // The system's width of a horizontal scroll thumb.
  static constexpr int kHThumbWidth = 17;
  // The list's notification that it closed.
  static constexpr int kCloseUpNotification = 8, kSelChangeNotification = 1;
  static constexpr int kItemHeight = 15;

  TSkComboHint();
  ~TSkComboHint() override;

  void Loaded();
  // Draws item `index` of the open list in `rect` (list coordinates) on `canvas`.
  void DrawItem(platform::TCanvas& canvas, int index, const platform::TRect& rect, bool selected);
  // The list's notifications; the close-up hides the hint and goes no further.
  void Notify(int code);
  // The open list drawn with item `selected` marked, as the list paints itself.
  void PaintList(platform::TCanvas& canvas, int selected);
  // The events of the inherited notifications (the close-up's never fires).
  std::function<void()> OnCloseUp, OnSelChange;

  platform::THintWindow* HintWindow() const { return hint_.get(); }
  int VisibleWidth() const { return visibleWidth_; }
  int TextWidth() const { return textWidth_; }
  const std::string& CurrentText() const { return currentText_; }
  // The screen position of the client area's origin.
  platform::TPoint ClientOrigin() const;

 protected:
  void Resize() override;
  // The combo box's own handling of a notification.
  void InheritedNotify(int code);

 private:
  std::unique_ptr<platform::THintWindow> hint_;
  std::string currentText_;
  int textWidth_ = 0;
  int visibleWidth_ = 0;
};

}  // namespace kv::launcher
