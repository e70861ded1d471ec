#include <QMenu>

#include "platform/application.h"
#include "platform/popup_menu.h"

namespace kv::platform {

struct TPopupMenu::Menu {
  QMenu menu;
};

TPopupMenu::TPopupMenu() {
  EnsureApplication();
  menu_ = std::make_unique<Menu>();
}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int x, int y) {
  ++popups_;
  if (!menu_->menu.isEmpty()) menu_->menu.popup(QPoint(x, y));
}

}  // namespace kv::platform
