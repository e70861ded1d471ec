#pragma once
// A pop-up menu a control shows on a right click (when AutoPopup is set).
#include <memory>

namespace kv::platform {

class TPopupMenu {
 public:
  TPopupMenu();
  ~TPopupMenu();
  TPopupMenu(const TPopupMenu&) = delete;
  TPopupMenu& operator=(const TPopupMenu&) = delete;

  bool AutoPopup = true;
  // Shows the menu at screen point (x, y) without waiting for a choice.
  void Popup(int x, int y);
  int PopupCount() const { return popups_; }

  struct Menu;

 private:
  std::unique_ptr<Menu> menu_;
  int popups_ = 0;
};

}  // namespace kv::platform
