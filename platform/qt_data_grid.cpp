#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <algorithm>
#include <cmath>

#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/data_grid.h"
#include "platform/dataset.h"
#include "platform/message_loop.h"
#include "platform/qt_image.h"
#include "platform/qt_keys.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

namespace {

QString Q(std::string_view ansi) { return QString::fromStdString(ToUtf8(ansi)); }

// Reads record `recNo` and puts the dataset back where it was.
template <class TWork>
bool AtRecord(db::TDataset& ds, int recNo, TWork&& work) {
  if (!ds.Active() || ds.State() != db::TDatasetState::Browse) return false;
  const int32_t keep = ds.RecNo();
  try {
    if (keep != recNo) ds.SetRecNo(recNo);
    work();
  } catch (...) {
    if (ds.RecNo() != keep) ds.SetRecNo(keep);
    return false;
  }
  if (ds.RecNo() != keep) ds.SetRecNo(keep);
  return true;
}

std::string Formatted(const db::TDbValue& v, const std::string& format) {
  if (format.empty() || v.IsNull() || v.kind == db::TDbValue::Kind::Text) return v.AsText();
  const size_t dot = format.find('.');
  const int decimals = dot == std::string::npos ? 0 : static_cast<int>(format.size() - dot - 1);
  return QString::number(v.AsNumber(), 'f', decimals).toStdString();
}

}  // namespace

struct TDataGrid::Model : QAbstractTableModel {
  explicit Model(TDataGrid* owner) : owner_(owner) {}
  TDataGrid* owner_;
  int plainRows = 0, plainColumns = 0;

  db::TDataset* Bound() const {
    db::TDataset* ds = owner_->dataset_;
    return ds && owner_->active_ && ds->Active() ? ds : nullptr;
  }
  int FieldOf(int column) const {
    db::TDataset* ds = Bound();
    if (!ds) return -1;
    const std::string name = owner_->ColumnField(column);
    return name.empty() ? -1 : ds->FieldIndex(name);
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    if (parent.isValid()) return 0;
    if (owner_->dataset_) return Bound() ? Bound()->RecordCount() : 0;
    return plainRows;
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    if (parent.isValid()) return 0;
    if (!owner_->dataset_) return plainColumns;
    if (!owner_->columns_.empty()) return static_cast<int>(owner_->columns_.size());
    return Bound() ? static_cast<int>(Bound()->Fields().size()) : 0;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    db::TDataset* ds = Bound();
    const int field = FieldOf(index.column());
    if (!ds || field < 0) return {};
    std::string text;
    const size_t c = static_cast<size_t>(index.column());
    const std::string format = c < owner_->columns_.size() ? owner_->columns_[c].DisplayFormat : std::string();
    AtRecord(*ds, index.row() + 1, [&] {
      text = role == Qt::EditRole ? ds->Value(field).AsText() : Formatted(ds->Value(field), format);
    });
    return Q(text);
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (role != Qt::DisplayRole || o != Qt::Horizontal) return QAbstractTableModel::headerData(section, o, role);
    const size_t c = static_cast<size_t>(section);
    if (c < owner_->columns_.size() && !owner_->columns_[c].Title.empty()) return Q(owner_->columns_[c].Title);
    return Q(owner_->ColumnField(section));
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const size_t c = static_cast<size_t>(index.column());
    const bool columnReadOnly = c < owner_->columns_.size() && owner_->columns_[c].ReadOnly;
    db::TDataset* ds = Bound();
    if (ds && owner_->Has(goEditing) && !owner_->readOnly_ && !columnReadOnly && ds->CanModify() &&
        FieldOf(index.column()) >= 0)
      f |= Qt::ItemIsEditable;
    return f;
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    db::TDataset* ds = Bound();
    const int field = FieldOf(index.column());
    if (role != Qt::EditRole || !ds || field < 0) return false;
    try {
      ds->SetRecNo(index.row() + 1);
      ds->Edit();
      ds->SetFieldText(field, FromUtf8(value.toString().toStdString()));
      ds->Post();
    } catch (const std::exception& e) {
      if (ds->State() != db::TDatasetState::Browse) ds->Cancel();
      ApplicationHandleException(e.what());
      return false;
    }
    emit dataChanged(index, index);
    return true;
  }
  void Reset() {
    beginResetModel();
    endResetModel();
  }
};

struct TDataGrid::Widget : QTableView {
  explicit Widget(TDataGrid* owner) : owner_(owner) { setProperty("kvOwnKeys", true); }
  bool Editing() const { return state() == EditingState; }
  TDataGrid* owner_;
  QPoint lastClick{-1000, -1000};
  QElapsedTimer lastClickTime;

  // The in-place editor while one is open: keys go to it whether or not the window is active.
  QWidget* KeyTarget() {
    if (state() == EditingState)
      for (QWidget* child : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible()) return child;
    return this;
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // A key the open editor let through (its Enter) is still the editor's.
    if (owner_->OnKeyDown && !Editing() && owner_->OnKeyDown(VirtualKeyOf(e->key()), QtShiftOf(e->modifiers()))) {
      e->accept();
      return;
    }
    QTableView::keyPressEvent(e);
  }
  void KeyUp(QKeyEvent* e) {
    if (owner_->OnKeyUp) owner_->OnKeyUp(VirtualKeyOf(e->key()), QtShiftOf(e->modifiers()));
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    QTableView::keyReleaseEvent(e);
    KeyUp(e);
  }
  // The in-place editor's key releases are the grid's as well.
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
    if (!QTableView::edit(index, trigger, event)) return false;
    if (QWidget* editor = KeyTarget(); editor != this) editor->installEventFilter(this);
    return true;
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyRelease && watched != this && watched != viewport())
      KeyUp(static_cast<QKeyEvent*>(e));
    return QTableView::eventFilter(watched, e);
  }
  void focusOutEvent(QFocusEvent* e) override {
    QTableView::focusOutEvent(e);
    // The in-place editor taking the focus is no leaving of the grid.
    QWidget* now = QApplication::focusWidget();
    if (now && isAncestorOf(now)) return;
    if (owner_->OnExit) owner_->OnExit();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QTableView::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && indexAt(e->pos()).isValid() && owner_->OnCellClick) owner_->OnCellClick();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    QTableView::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton && owner_->OnDoubleClick) owner_->OnDoubleClick();
  }
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
    QTableView::currentChanged(current, previous);
    db::TDataset* ds = owner_->model_->Bound();
    if (!ds || !current.isValid() || ds->State() != db::TDatasetState::Browse) return;
    try {
      ds->SetRecNo(current.row() + 1);
    } catch (const std::exception& ex) {
      ApplicationHandleException(ex.what());
    }
  }
};

TDataGrid::TDataGrid() {
  EnsureApplication();
  model_ = std::make_unique<Model>(this);
  widget_ = std::make_unique<Widget>(this);
  widget_->setModel(model_.get());
  widget_->hide();
  SetOptions(options_);
}

TDataGrid::~TDataGrid() {
  OnExit = nullptr;
  OnKeyDown = nullptr;
  widget_.reset();
}

void TDataGrid::SetParentWindow(TNativeWindow* parent) {
  parent_ = parent;
  widget_->setParent(ToQt(parent));
  widget_->setVisible(parent != nullptr);
}

TNativeWindow* TDataGrid::NativeWindow() { return FromQt(widget_.get()); }
void TDataGrid::SetBounds(int left, int top, int width, int height) { widget_->setGeometry(left, top, width, height); }
int TDataGrid::Left() const { return widget_->x(); }
int TDataGrid::Top() const { return widget_->y(); }
int TDataGrid::Width() const { return widget_->width(); }
int TDataGrid::Height() const { return widget_->height(); }
void TDataGrid::SetVisible(bool visible) { widget_->setVisible(visible); }
bool TDataGrid::Visible() const { return widget_->isVisible(); }
void TDataGrid::SetFocus() {
  widget_->activateWindow();
  widget_->setFocus(Qt::OtherFocusReason);
}
bool TDataGrid::Focused() const { return widget_->hasFocus(); }

void TDataGrid::SetSize(int rows, int columns) {
  model_->plainRows = std::max(rows, 0);
  model_->plainColumns = std::max(columns, 0);
  model_->Reset();
}
int TDataGrid::Rows() const { return model_->rowCount(); }
int TDataGrid::Columns() const { return model_->columnCount(); }
int TDataGrid::SelectedIndex() const { return widget_->currentIndex().column(); }

void TDataGrid::SetSelectedIndex(int column) {
  if (column < 0) {
    widget_->setCurrentIndex({});
    return;
  }
  const int row = std::max(widget_->currentIndex().row(), model_->rowCount() > 0 ? 0 : -1);
  widget_->setCurrentIndex(model_->index(row, column));
}

void TDataGrid::Update() {
  ++updates_;
  model_->Reset();
  widget_->viewport()->update();
}

bool TDataGrid::Editing() const { return widget_->Editing(); }

int TDataGrid::TopRecord() const {
  const int row = widget_->rowAt(0);
  return row < 0 ? (model_->rowCount() > 0 ? 1 : 0) : row + 1;
}

void TDataGrid::FollowDataset() {
  db::TDataset* ds = model_->Bound();
  if (!ds || ds->RecNo() <= 0) return;
  const int column = std::max(widget_->currentIndex().column(), 0);
  const QModelIndex i = model_->index(ds->RecNo() - 1, column);
  widget_->setCurrentIndex(i);
  widget_->scrollTo(i);
}

void TDataGrid::SetDataset(db::TDataset* dataset) {
  dataset_ = dataset;
  model_->Reset();
}

void TDataGrid::SetActive(bool active) {
  active_ = active;
  model_->Reset();
  db::TDataset* ds = model_->Bound();
  if (ds && ds->RecNo() > 0) widget_->setCurrentIndex(model_->index(ds->RecNo() - 1, 0));
}

void TDataGrid::SetColumns(std::vector<TGridColumn> columns) {
  columns_ = std::move(columns);
  model_->Reset();
  for (size_t c = 0; c < columns_.size(); ++c)
    if (columns_[c].Width >= 0) widget_->setColumnWidth(static_cast<int>(c), columns_[c].Width);
}

void TDataGrid::SetOptions(uint32_t options) {
  options_ = options & 0x1FFFu;
  Widget& w = *widget_;
  w.horizontalHeader()->setVisible(Has(goTitles));
  w.verticalHeader()->setVisible(Has(goIndicator));
  w.horizontalHeader()->setSectionResizeMode(Has(goColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
  w.setShowGrid(Has(goColLines) || Has(goRowLines));
  w.setTabKeyNavigation(Has(goTabs));
  w.setSelectionBehavior(Has(goRowSelect) || Has(goMultiSelect) ? QAbstractItemView::SelectRows
                                                                 : QAbstractItemView::SelectItems);
  w.setSelectionMode(Has(goMultiSelect) ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
  if (!Has(goEditing)) w.setEditTriggers(QAbstractItemView::NoEditTriggers);
  else if (Has(goAlwaysShowEditor)) w.setEditTriggers(QAbstractItemView::AllEditTriggers);
  else w.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
}

void TDataGrid::SetFontName(const std::string& name) {
  QFont f = widget_->font();
  f.setFamily(Q(name));
  widget_->setFont(f);
}
std::string TDataGrid::FontName() const { return FromUtf8(widget_->font().family().toStdString()); }

void TDataGrid::SetReadOnly(bool value) {
  readOnly_ = value;
  model_->Reset();
}

std::string TDataGrid::ColumnField(int column) const {
  if (column < 0) return {};
  const size_t c = static_cast<size_t>(column);
  if (c < columns_.size()) return columns_[c].FieldName;
  if (columns_.empty() && dataset_ && c < dataset_->Fields().size()) return dataset_->Fields()[c].name;
  return {};
}

std::vector<int32_t> TDataGrid::SelectedRecords() const {
  std::vector<int32_t> out;
  for (const QModelIndex& i : widget_->selectionModel()->selectedRows()) out.push_back(i.row() + 1);
  std::sort(out.begin(), out.end());
  return out;
}

void TDataGrid::SelectRecord(int32_t recNo, bool selected) {
  const QModelIndex i = model_->index(recNo - 1, 0);
  if (!i.isValid()) return;
  widget_->selectionModel()->select(
      i, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void TDataGrid::Deliver(const TInputEvent& event) {
  Widget& w = *widget_;
  if (event.Kind == TInputEvent::ieKey) {
    auto [key, text] = QtKeyOf(event.Key, event.Shift, event.Char);
    QKeyEvent down(QEvent::KeyPress, key, QtModifiersOf(event.Shift), text);
    QApplication::sendEvent(w.KeyTarget(), &down);
    // A key that closed the editor comes up on the grid.
    QWidget* target = w.KeyTarget();
    QKeyEvent up(QEvent::KeyRelease, key, QtModifiersOf(event.Shift), text);
    QApplication::sendEvent(target, &up);
    // The editor commits and closes through posted calls.
    QCoreApplication::sendPostedEvents();
    return;
  }
  const Qt::MouseButton b = event.Button == mbRight ? Qt::RightButton : event.Button == mbMiddle ? Qt::MiddleButton
                                                                                                  : Qt::LeftButton;
  const QPoint at = w.viewport()->mapFrom(&w, QPoint(event.X, event.Y));
  const QPoint global = w.viewport()->mapToGlobal(at);
  const bool twice = w.lastClick == at && w.lastClickTime.isValid() &&
                     w.lastClickTime.elapsed() < QApplication::doubleClickInterval();
  QMouseEvent press(QEvent::MouseButtonPress, at, global, b, b, Qt::NoModifier);
  QApplication::sendEvent(w.viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, b, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w.viewport(), &release);
  if (twice) {
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, global, b, b, Qt::NoModifier);
    QApplication::sendEvent(w.viewport(), &dbl);
    w.lastClickTime.invalidate();
  } else {
    w.lastClick = at;
    w.lastClickTime.start();
  }
}

TBitmap TDataGrid::Picture() {
  TBitmap out(std::max(widget_->width(), 1), std::max(widget_->height(), 1));
  QImage& image = out.impl().image.Pixels();
  if (image.isNull()) return out;
  widget_->ensurePolished();
  widget_->render(&image);
  return out;
}

}  // namespace kv::platform
