/*
 * Wraps a QListWidget as a list box whose strings are converted by ToUtf8 on the way in and
 * FromUtf8 on the way out. Colours, font colour and border are kept in the control and turned into
 * one style sheet by Style, so a setter that changes them calls it again. OnClick is raised from
 * the widget's mouse and key handlers, not from Qt's selection signals, so selecting a row from
 * code raises nothing. Hit tests and simulated clicks lay the items out first and map their point
 * to the viewport.
 */
#include <QApplication>
#include <QColor>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <algorithm>

#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/list_box_control.h"
#include "platform/qt_keys.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

struct TListBoxControl::Widget : QListWidget {
  explicit Widget(TListBoxControl* owner) : owner_(owner) {
    setFocusPolicy(Qt::StrongFocus);
    setProperty("kvOwnKeys", true);
    setUniformItemSizes(true);
    setSpacing(0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    QListWidget::mouseReleaseEvent(e);
    // Only a left button released over an item counts; a release on the empty space below the rows
    // does not.
    if (e->button() == Qt::LeftButton && itemAt(e->position().toPoint()) && owner_->OnClick) owner_->OnClick();
  }
  void keyPressEvent(QKeyEvent* e) override {
    const int before = currentRow();
    // Handling the key may run code that destroys this widget, so it is looked at again only while
    // the pointer is still set.
    const QPointer<Widget> alive(this);
    QListWidget::keyPressEvent(e);
    e->accept();
    // Down from row 2 to row 3 raises OnClick; Down on the last row leaves the row as it was and
    // raises nothing.
    if (alive && currentRow() != before && owner_->OnClick) owner_->OnClick();
  }

  // A list that was never on the screen has not yet laid out its items for its size.
  void Lay() {
    // Sent directly, not posted, so the new geometry is in place before doItemsLayout runs.
    QResizeEvent sized(size(), size());
    QCoreApplication::sendEvent(this, &sized);
    doItemsLayout();
  }

  // Builds the whole sheet anew from the owner's color_, font_ and border_, replacing the one
  // before; call it after changing any of them.
  void Style() {
    const auto hex = QtColorName;
    QString sheet = QStringLiteral("QListWidget { background-color: %1; color: %2; outline: none;")
                        .arg(hex(owner_->color_), hex(owner_->font_.color));
    sheet += owner_->border_ ? QStringLiteral(" border: 1px solid %1;").arg(hex(ColorToRGB(clBtnShadow)))
                             : QStringLiteral(" border: none;");
    sheet += QStringLiteral(" } QListWidget::item { padding: 0px 2px; border: none; }"
                            " QListWidget::item:selected { background-color: %1; color: %2; }")
                 .arg(hex(ColorToRGB(clHighlight)), hex(ColorToRGB(clHighlightText)));
    setStyleSheet(sheet);
  }

  TListBoxControl* owner_;
};

TListBoxControl::TListBoxControl() {
  EnsureApplication();
  widget_ = std::make_unique<Widget>(this);
  widget_->hide();
  widget_->Style();
  Modes();
}

TListBoxControl::~TListBoxControl() = default;

void TListBoxControl::SetParentWindow(TNativeWindow* parent) {
  // setParent hides a widget, so the state is read first and put back. isHidden tells whether the
  // list itself was hidden, whatever its parent's state.
  const bool shown = !widget_->isHidden();
  widget_->setParent(ToQt(parent));
  if (shown) widget_->show();
}

TNativeWindow* TListBoxControl::NativeWindow() { return FromQt(widget_.get()); }
void TListBoxControl::SetBounds(int left, int top, int width, int height) {
  widget_->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
}
int TListBoxControl::Left() const { return widget_->x(); }
int TListBoxControl::Top() const { return widget_->y(); }
int TListBoxControl::Width() const { return widget_->width(); }
int TListBoxControl::Height() const { return widget_->height(); }

void TListBoxControl::SetFont(const TFont& font) {
  font_ = font;
  widget_->setFont(MakeQtFont(font));
  widget_->Style();
}

void TListBoxControl::SetColor(TColor background) {
  color_ = background;
  widget_->Style();
}

void TListBoxControl::SetBorder(bool border) {
  border_ = border;
  widget_->Style();
}

// Applies to the rows present now; SetItems gives later rows the same height. A height of 0 or
// less becomes 1.
void TListBoxControl::SetItemHeight(int height) {
  itemHeight_ = height;
  for (int i = 0; i < widget_->count(); ++i) widget_->item(i)->setSizeHint(QSize(0, std::max(itemHeight_, 1)));
}

// Without multi_ the value of extended_ has no effect, but it is kept and counts once multi_ is
// turned on.
void TListBoxControl::Modes() {
  widget_->setSelectionMode(!multi_    ? QAbstractItemView::SingleSelection
                            : extended_ ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::MultiSelection);
}

void TListBoxControl::SetMultiSelect(bool multi) {
  multi_ = multi;
  Modes();
}

void TListBoxControl::SetExtendedSelect(bool extended) {
  extended_ = extended;
  Modes();
}

void TListBoxControl::SetItems(const std::vector<std::string>& items) {
  const QSignalBlocker quiet(widget_.get());
  widget_->clear();
  for (const std::string& text : items) {
    // An item made with the list as its parent appends itself and belongs to the list, which
    // deletes it in clear().
    auto* item = new QListWidgetItem(QString::fromStdString(ToUtf8(text)), widget_.get());
    item->setSizeHint(QSize(0, std::max(itemHeight_, 1)));
  }
  widget_->setCurrentRow(-1);
  widget_->clearSelection();
}

std::vector<std::string> TListBoxControl::Items() const {
  std::vector<std::string> out;
  for (int i = 0; i < widget_->count(); ++i) out.push_back(FromUtf8(widget_->item(i)->text().toStdString()));
  return out;
}

int TListBoxControl::Count() const { return widget_->count(); }

// With multi-selection this is the current row, selected or not; otherwise it is the selected row,
// or -1 when none is.
int TListBoxControl::ItemIndex() const {
  if (multi_) return widget_->currentRow();
  const QList<QListWidgetItem*> chosen = widget_->selectedItems();
  return chosen.isEmpty() ? -1 : widget_->row(chosen.front());
}

// With multi-selection only the current row moves and the selected rows stay as they are. An index
// out of range leaves no current row and, in single selection, no selected one.
void TListBoxControl::SetItemIndex(int index) {
  if (index < 0 || index >= widget_->count()) {
    if (!multi_) widget_->clearSelection();
    widget_->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    return;
  }
  widget_->setCurrentRow(index, multi_ ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
}

bool TListBoxControl::Selected(int index) const {
  const QListWidgetItem* item = widget_->item(index);
  return item && item->isSelected();
}

void TListBoxControl::SetSelected(int index, bool selected) {
  QListWidgetItem* item = widget_->item(index);
  if (!item) return;
  if (!multi_ && selected) widget_->clearSelection();
  item->setSelected(selected);
}

// The point is relative to the whole widget, frame included. If the viewport starts at (1, 1), the
// point (10, 10) is looked up at (9, 9). Gives -1 where no row lies.
int TListBoxControl::ItemAtPos(int x, int y) const {
  widget_->Lay();
  const QPoint at = widget_->viewport()->mapFrom(widget_.get(), QPoint(x, y));
  const QListWidgetItem* item = widget_->itemAt(at);
  return item ? widget_->row(item) : -1;
}

void TListBoxControl::Show() { widget_->show(); }
void TListBoxControl::Hide() { widget_->hide(); }
bool TListBoxControl::Visible() const { return !widget_->isHidden(); }
void TListBoxControl::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }
bool TListBoxControl::Enabled() const { return widget_->isEnabled(); }
void TListBoxControl::SetFocus() { widget_->setFocus(Qt::OtherFocusReason); }

// Clicks the viewport, since that is where an item view receives its mouse events. A disabled list
// ignores the call.
void TListBoxControl::ClickAt(int x, int y, unsigned shift) {
  if (!widget_->isEnabled()) return;
  widget_->Lay();
  SendLeftClick(widget_->viewport(), widget_->viewport()->mapFrom(widget_.get(), QPoint(x, y)), QtModifiersOf(shift));
}

void TListBoxControl::SendKey(std::uint16_t vk, unsigned shift) {
  SendKeyStroke(widget_.get(), vk, shift, 0);
}

TBitmap TListBoxControl::Picture() const { return GrabWidget(widget_.get()); }

}  // namespace kv::platform
