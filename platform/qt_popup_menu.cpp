#include <QMenu>

#include "platform/application.h"
#include "platform/codepage.h"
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

void TPopupMenu::Choose(std::size_t index) {
  if (index >= Items.size()) return;
  TMenuItem& item = Items[index];
  if (item.RadioItem) {
    for (TMenuItem& other : Items)
      if (other.RadioItem && other.GroupIndex == item.GroupIndex) other.Checked = false;
    item.Checked = true;
  }
  if (const std::function<void()> click = item.OnClick) click();
}

void TPopupMenu::Popup(int x, int y) {
  ++popups_;
  popupX_ = x;
  popupY_ = y;
  QMenu& m = menu_->menu;
  // The items as they stand now; an action chooses its item by place.
  m.clear();
  for (std::size_t i = 0; i < Items.size(); ++i) {
    const TMenuItem& item = Items[i];
    if (!item.Visible) continue;
    if (item.Break == 2) m.addSeparator();
    QAction* a = m.addAction(QString::fromStdString(ToUtf8(item.Caption)));
    a->setCheckable(item.Checked || item.RadioItem);
    a->setChecked(item.Checked);
    a->setToolTip(QString::fromStdString(ToUtf8(item.Hint)));
    if (item.Default) {
      QFont f = a->font();
      f.setBold(true);
      a->setFont(f);
    }
    QObject::connect(a, &QAction::triggered, [this, i] { Choose(i); });
  }
  if (!m.isEmpty()) m.popup(QPoint(x, y));
}

}  // namespace kv::platform
