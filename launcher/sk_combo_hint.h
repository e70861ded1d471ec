#pragma once
// A combo box whose open list shows an item too wide for the box in full, in a hint window
// under the list's selected line.
#include <memory>
#include <string>

#include "cad/base/kt_combo_box.h"
#include "platform/canvas_control.h"
#include "platform/hint_window.h"

namespace kv::launcher {

class TSkComboHint : public cad::TCustomKTComboBox {
 public:
  // The system's width of a horizontal scroll thumb.
  static constexpr int kHThumbWidth = 17;
  // The list's notification that it closed.
  static constexpr int kCloseUpNotification = 8, kSelChangeNotification = 1;

  TSkComboHint();
  ~TSkComboHint() override;

  void Loaded();
  // Draws item `index` of the open list in `rect` (list coordinates) on `canvas`.
  void DrawItem(platform::TCanvas& canvas, int index, const platform::TRect& rect, bool selected);
  // The list's notifications; the close-up hides the hint and goes no further.
  void Notify(int code);
  // The open list drawn with item `selected` marked, as the list paints itself.
  void PaintList(platform::TCanvas& canvas, int selected);
  // Line `index` of the open list.
  platform::TRect ItemRect(int index) const;
  std::function<void()> OnCloseUp, OnSelChange;
  // The list closes, as the user closes it.
  void CloseList();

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
