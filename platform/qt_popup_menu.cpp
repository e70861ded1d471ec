#include <QActionGroup>
#include <QIcon>
#include <QPixmap>
#include <functional>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidgetAction>
#include <map>

#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/popup_menu.h"
#include "platform/qt_image.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

std::vector<TMenuColumn> MenuColumns(const std::vector<TMenuItem>& items) {
  std::vector<TMenuColumn> columns;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TMenuItem& item = items[i];
    if (!item.Visible) continue;
    if (columns.empty() || item.Break == 1 || item.Break == 2) {
      if (columns.empty() || !columns.back().items.empty()) columns.emplace_back();
      // A bar only between two columns.
      columns.back().bar = item.Break == 2 && columns.size() > 1;
    }
    columns.back().items.push_back(i);
  }
  return columns;
}

namespace {

// A column inside the menu draws no frame of its own: the menu's frame is around them all.
struct ColumnStyle : QProxyStyle {
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_MenuPanelWidth) return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_FrameMenu) return;
    if (element == PE_PanelMenu && option) {
      // The panel's border, where a style draws one with it, falls outside the column.
      QStyleOption wider(*option);
      wider.rect.adjust(-1, -1, 1, 1);
      return QProxyStyle::drawPrimitive(element, &wider, painter, widget);
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
};

}  // namespace

struct TPopupMenu::Menu {
  // Made before the menu, so it outlives the columns that use it. Held by the window
  // system's type: the menu may be freed by another library's copy of this code.
  std::unique_ptr<QProxyStyle> columnStyle = std::make_unique<ColumnStyle>();
  QMenu menu;
  // One exclusive group per GroupIndex of radio items, so the style draws their dots.
  std::map<int, std::unique_ptr<QActionGroup>> groups;

  void Clear() {
    menu.clear();
    groups.clear();
  }
  QActionGroup* Group(int index) {
    std::unique_ptr<QActionGroup>& g = groups[index];
    if (!g) {
      g = std::make_unique<QActionGroup>(nullptr);
      g->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    }
    return g.get();
  }
};

TPopupMenu::TPopupMenu() {
  EnsureApplication();
  menu_ = std::make_unique<Menu>();
}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Choose(std::size_t index) {
  if (index >= Items.size()) return;
  TMenuItem& item = Items[index];
  if (!item.Enabled) return;
  if (item.RadioItem) {
    for (TMenuItem& other : Items)
      if (other.RadioItem && other.GroupIndex == item.GroupIndex) other.Checked = false;
    item.Checked = true;
  }
  if (const std::function<void()> click = item.OnClick) click();
}

void TPopupMenu::ChooseSub(std::size_t index, std::size_t subIndex) {
  if (index >= Items.size() || !Items[index].Enabled || subIndex >= Items[index].SubItems.size()) return;
  const TMenuItem& sub = Items[index].SubItems[subIndex];
  if (!sub.Enabled) return;
  if (const std::function<void()> click = sub.OnClick) click();
}

void TPopupMenu::Popup(int x, int y) {
  ++popups_;
  popupX_ = x;
  popupY_ = y;
  Menu& menu = *menu_;
  QMenu& m = menu.menu;
  // The items as they stand now; an action chooses its item by place.
  menu.Clear();
  const auto text = [](const TMenuItem& item) {
    QString t = QString::fromStdString(ToUtf8(item.Caption));
    if (!item.ShortCut.empty()) t += "\t" + QString::fromStdString(ToUtf8(item.ShortCut));
    return t;
  };
  const auto add = [&](QMenu& into, std::size_t i) {
    const TMenuItem& item = Items[i];
    if (item.Caption == "-") {
      into.addSeparator();
      return;
    }
    const auto icon = [](QAction* a, const TMenuItem& it) {
      if (!it.Picture.Empty()) a->setIcon(QIcon(QPixmap::fromImage(it.Picture.impl().image.Pixels())));
    };
    if (!item.SubItems.empty()) {
      QMenu* sub = into.addMenu(QString::fromStdString(ToUtf8(item.Caption)));
      sub->setEnabled(item.Enabled);
      icon(sub->menuAction(), item);
      // Items below the second level choose through a copy of their click.
      std::function<void(QMenu&, const std::vector<TMenuItem>&, std::size_t)> fill =
          [&](QMenu& into2, const std::vector<TMenuItem>& items, std::size_t level) {
            for (std::size_t k = 0; k < items.size(); ++k) {
              const TMenuItem& s = items[k];
              if (!s.Visible) continue;
              if (s.Caption == "-") {
                into2.addSeparator();
                continue;
              }
              if (!s.SubItems.empty()) {
                QMenu* deeper = into2.addMenu(QString::fromStdString(ToUtf8(s.Caption)));
                deeper->setEnabled(s.Enabled);
                icon(deeper->menuAction(), s);
                fill(*deeper, s.SubItems, level + 1);
                continue;
              }
              QAction* a = into2.addAction(text(s));
              a->setCheckable(s.Checked || s.RadioItem);
              a->setChecked(s.Checked);
              a->setEnabled(s.Enabled);
              icon(a, s);
              if (level == 1) {
                QObject::connect(a, &QAction::triggered, [this, i, k] { ChooseSub(i, k); });
              } else {
                const std::function<void()> click = s.OnClick;
                QObject::connect(a, &QAction::triggered, [click] {
                  if (click) click();
                });
              }
            }
          };
      fill(*sub, item.SubItems, 1);
      return;
    }
    QAction* a = into.addAction(text(item));
    icon(a, item);
    a->setEnabled(item.Enabled);
    a->setCheckable(item.Checked || item.RadioItem);
    if (item.RadioItem) menu.Group(item.GroupIndex)->addAction(a);
    a->setChecked(item.Checked);
    a->setToolTip(QString::fromStdString(ToUtf8(item.Hint)));
    if (item.Default) {
      QFont f = a->font();
      f.setBold(true);
      a->setFont(f);
    }
    QObject::connect(a, &QAction::triggered, [this, i] { Choose(i); });
  };
  const std::vector<TMenuColumn> columns = MenuColumns(Items);
  if (columns.size() == 1) {
    for (std::size_t i : columns[0].items) add(m, i);
  } else if (columns.size() > 1) {
    // The columns side by side, each a menu of its own inside the one that pops up.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    // Room for the frame of the menu around them.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    for (const TMenuColumn& column : columns) {
      if (column.bar) {
        auto* bar = new QFrame;
        bar->setFrameShape(QFrame::VLine);
        bar->setFrameShadow(QFrame::Sunken);
        layout->addWidget(bar);
      }
      auto* part = new QMenu;
      part->setWindowFlags(Qt::Widget);
      part->setStyle(menu.columnStyle.get());
      for (std::size_t i : column.items) add(*part, i);
      // A choice in any column closes the whole menu.
      QObject::connect(part, &QMenu::triggered, &m, [&m] { m.close(); });
      layout->addWidget(part, 0, Qt::AlignTop);
    }
    auto* holder = new QWidgetAction(&m);
    holder->setDefaultWidget(row);
    m.addAction(holder);
  }
  if (!m.isEmpty()) m.popup(QPoint(x, y));
}

bool TPopupMenu::Showing() const { return menu_ && menu_->menu.isVisible(); }

void TPopupMenu::Close() {
  if (menu_) menu_->menu.close();
}

TBitmap TPopupMenu::Picture() {
  if (popups_ == 0) return TBitmap();
  return GrabWidget(&menu_->menu);
}

}  // namespace kv::platform
