#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/combo_box_control.h"
#include "platform/qt_image.h"
#include "platform/qt_keys.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

namespace {

QString Qt8(const std::string& ansi) { return QString::fromStdString(ToUtf8(ansi)); }

// The character a key types, as the owner's key handler sees it; 0 for none.
char TypedCharacter(const QKeyEvent& e) {
  if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) return '\r';
  if (e.key() == Qt::Key_Backspace) return 8;
  if (e.modifiers() & Qt::ControlModifier) return 0;
  const QString text = e.text();
  if (text.size() != 1 || text.at(0).unicode() < 0x20) return 0;
  const std::string ansi = FromUtf8(text.toStdString());
  return ansi.size() == 1 ? ansi[0] : 0;
}

}  // namespace

struct TComboBoxControl::Widget : QComboBox {
  // Owner-drawn lines go to the owner's drawing, in list coordinates.
  struct Delegate : QStyledItemDelegate {
    explicit Delegate(TComboBoxControl* owner) : owner_(owner) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
      if (!owner_->OwnerDraw() || !owner_->OnDrawItem) return QStyledItemDelegate::paint(painter, option, index);
      const QRect r = option.rect;
      TBitmap lines(std::max(1, r.right() + 1), std::max(1, r.bottom() + 1));
      owner_->OnDrawItem(lines.Canvas(), index.row(), TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1},
                         (option.state & QStyle::State_Selected) != 0);
      painter->drawImage(r.topLeft(), lines.impl().image.Pixels().copy(r));
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
      const QSize base = QStyledItemDelegate::sizeHint(option, index);
      return owner_->OwnerDraw() ? QSize(base.width(), std::max(1, owner_->itemHeight_)) : base;
    }
    TComboBoxControl* owner_;
  };

  explicit Widget(TComboBoxControl* owner) : owner_(owner), delegate_(new Delegate(owner)) {
    delegate_->setParent(this);
    setFocusPolicy(Qt::StrongFocus);
    setProperty("kvOwnKeys", true);
    setInsertPolicy(QComboBox::NoInsert);
    setItemDelegate(delegate_);
    QObject::connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { owner_->Choose(i); });
    installEventFilter(this);
  }
  // The owner sees the typed characters first, whether they come to the box (which hands
  // them to its edit past the filters) or to its edit (whose Enter goes on to the box: the
  // same key counts once).
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyRelease) seen_ = nullptr;
    if (e->type() == QEvent::KeyPress && owner_->OnKeyPress && e != seen_) {
      if (watched == lineEdit()) seen_ = e;
      char ansi = TypedCharacter(*static_cast<QKeyEvent*>(e));
      if (ansi != 0) {
        owner_->OnKeyPress(ansi);
        if (ansi == 0) return true;
      }
    }
    return QComboBox::eventFilter(watched, e);
  }
  void showPopup() override {
    if (owner_->OnDropDown) owner_->OnDropDown();
    owner_->DroppingDown();
    owner_->dropped_ = true;
    owner_->StateChanged();
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    const bool was = owner_->dropped_;
    owner_->dropped_ = false;
    if (!was) return;
    owner_->StateChanged();
    if (owner_->OnCloseUp) owner_->OnCloseUp();
  }
  void focusInEvent(QFocusEvent* e) override {
    QComboBox::focusInEvent(e);
    if (owner_->OnEnter) owner_->OnEnter();
  }
  // The edit's typing is a change; the program's setting is not.
  void Editable(bool editable) {
    if (editable == isEditable()) return;
    setEditable(editable);
    if (!editable) return;
    lineEdit()->setMaxLength(owner_->maxLength_ > 0 ? owner_->maxLength_ : 32767);
    lineEdit()->installEventFilter(this);
    QObject::connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
      owner_->StateChanged();
      if (owner_->OnChange) owner_->OnChange();
    });
  }
  TComboBoxControl* owner_;
  Delegate* delegate_;
  const QEvent* seen_ = nullptr;  // a key the edit has shown the owner
};

TComboBoxControl::TComboBoxControl() {
  EnsureApplication();
  SetColor(clWindow);
  widget_ = std::make_unique<Widget>(this);
  widget_->setParent(ToQt(NativeWindow()));
  widget_->show();
  SetStyle(csDropDown);
  Restyle();
}

TComboBoxControl::~TComboBoxControl() {
  OnCloseUp = nullptr;
  widget_->hidePopup();
}

void TComboBoxControl::SetStyle(int value) {
  style_ = value >= csDropDown && value <= csOwnerDrawVariable ? value : csDropDownList;
  const std::string text = Text();
  widget_->Editable(style_ == csDropDown || style_ == csSimple);
  if (widget_->isEditable()) widget_->setEditText(Qt8(text));
}

void TComboBoxControl::Fill() {
  if (sorted_) std::stable_sort(items_.begin(), items_.end());
  const QSignalBlocker quiet(widget_.get());
  const std::string text = Text();
  widget_->clear();
  for (const std::string& s : items_) widget_->addItem(Qt8(s));
  widget_->setCurrentIndex(-1);
  if (widget_->isEditable()) widget_->setEditText(Qt8(text));
  ItemsChanged();
}

void TComboBoxControl::SetItems(const std::vector<std::string>& items) {
  items_ = items;
  Fill();
}

void TComboBoxControl::AddItem(const std::string& text) {
  items_.push_back(text);
  if (sorted_) {
    Fill();
    return;
  }
  const QSignalBlocker quiet(widget_.get());
  const int index = widget_->currentIndex();
  const std::string shown = Text();
  widget_->addItem(Qt8(text));
  widget_->setCurrentIndex(index);
  if (widget_->isEditable()) widget_->setEditText(Qt8(shown));
  ItemsChanged();
}

void TComboBoxControl::ClearItems() { SetItems({}); }

void TComboBoxControl::SetSorted(bool value) {
  sorted_ = value;
  if (value) Fill();
}

int TComboBoxControl::ItemIndex() const { return widget_->currentIndex(); }

void TComboBoxControl::SetItemIndex(int index) {
  const QSignalBlocker quiet(widget_.get());
  widget_->setCurrentIndex(index >= 0 && index < static_cast<int>(items_.size()) ? index : -1);
  StateChanged();
}

std::string TComboBoxControl::Text() const {
  if (!widget_) return {};
  return FromUtf8(widget_->currentText().toStdString());
}

void TComboBoxControl::SetText(const std::string& value) {
  const QSignalBlocker quiet(widget_.get());
  if (widget_->isEditable()) {
    const int index = widget_->findText(Qt8(value), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    widget_->setCurrentIndex(index);
    widget_->setEditText(Qt8(value));
  } else {
    // A list without an edit shows only its items.
    widget_->setCurrentIndex(widget_->findText(Qt8(value), Qt::MatchFixedString | Qt::MatchCaseSensitive));
  }
  StateChanged();
}

void TComboBoxControl::SetMaxLength(int value) {
  maxLength_ = std::max(0, value);
  if (widget_->isEditable()) widget_->lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TComboBoxControl::SetItemHeight(int value) {
  itemHeight_ = value;
  widget_->view()->doItemsLayout();
}

void TComboBoxControl::SetDropDownCount(int value) {
  dropDownCount_ = std::max(1, value);
  widget_->setMaxVisibleItems(dropDownCount_);
}

bool TComboBoxControl::Enabled() const { return widget_->isEnabled(); }
void TComboBoxControl::SetEnabled(bool value) {
  widget_->setEnabled(value);
  StateChanged();
}

void TComboBoxControl::SetBoxShown(bool value) { widget_->setVisible(value); }

void TComboBoxControl::SetListMinWidth(int value) { widget_->view()->setMinimumWidth(std::max(0, value)); }

void TComboBoxControl::Restyle() {
  ApplyControlLook(widget_.get(), Color(), Font(), true);
  QPalette p = widget_->palette();
  p.setColor(QPalette::Base, QColor::fromRgb(ToQtPixel(ColorToRGB(Color()))));
  p.setColor(QPalette::Text, QColor::fromRgb(ToQtPixel(ColorToRGB(Font().color))));
  widget_->setPalette(p);
}

void TComboBoxControl::Resize() { widget_->setGeometry(0, 0, Width(), Height()); }

void TComboBoxControl::Choose(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  SetItemIndex(index);
  if (OnClick) OnClick();
  if (OnChange) OnChange();
}

void TComboBoxControl::SendKey(std::uint16_t vk, unsigned shift, char ansi) {
  SendKeyStroke(widget_->isEditable() ? static_cast<QWidget*>(widget_->lineEdit()) : widget_.get(), vk, shift, ansi);
}

void TComboBoxControl::SetFocus() { widget_->setFocus(Qt::OtherFocusReason); }

void TComboBoxControl::SelectAll() {
  if (widget_->isEditable()) widget_->lineEdit()->selectAll();
}

int TComboBoxControl::SelStart() const {
  if (!widget_->isEditable()) return 0;
  // Characters of the system's text are the Windows-1251 bytes one for one.
  return widget_->lineEdit()->cursorPosition();
}

void TComboBoxControl::SetSelStart(int position) {
  if (widget_->isEditable()) widget_->lineEdit()->setCursorPosition(position);
}

// The focus its window keeps, whether the window is active or not.
bool TComboBoxControl::Focused() const {
  const QWidget* f = widget_->window()->focusWidget();
  return f && (f == widget_.get() || (widget_->isEditable() && f == widget_->lineEdit()));
}

void TComboBoxControl::DropDown() {
  if (!dropped_) widget_->showPopup();
}

void TComboBoxControl::CloseUp() {
  if (dropped_) widget_->hidePopup();
}

TRect TComboBoxControl::ItemRect(int index) const {
  const int width = std::max(Width(), widget_->view()->width());
  const int h = std::max(1, itemHeight_);
  return TRect{0, index * h, width, (index + 1) * h};
}

TBitmap TComboBoxControl::ListPicture(int selected) {
  const int count = static_cast<int>(items_.size());
  const TRect all = ItemRect(count);
  QImage image(std::max(1, all.right), std::max(1, all.top), QImage::Format_RGB32);
  image.fill(QColor::fromRgb(ToQtPixel(ColorToRGB(Color()))));
  QPainter painter(&image);
  const auto line = [&](int i) {
    QStyleOptionViewItem option;
    option.initFrom(widget_->view());
    const TRect r = ItemRect(i);
    option.rect = QRect(r.left, r.top, r.Width(), r.Height());
    option.text = Qt8(items_[static_cast<size_t>(i)]);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.state |= QStyle::State_Enabled;
    if (i == selected) option.state |= QStyle::State_Selected;
    widget_->delegate_->paint(&painter, option, widget_->model()->index(i, 0));
  };
  for (int i = 0; i < count; ++i)
    if (i != selected) line(i);
  if (selected >= 0 && selected < count) line(selected);
  painter.end();
  return BitmapOfImage(image);
}

TBitmap TComboBoxControl::Picture() {
  Restyle();
  return GrabWidget(widget_.get());
}


}  // namespace kv::platform
