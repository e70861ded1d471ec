#include <QTableWidget>

#include "platform/application.h"
#include "platform/data_grid.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

struct TDataGrid::Widget : QTableWidget {
  Widget() { setProperty("kvOwnKeys", true); }
};

TDataGrid::TDataGrid() {
  EnsureApplication();
  widget_ = std::make_unique<Widget>();
  widget_->hide();
}

TDataGrid::~TDataGrid() = default;

void TDataGrid::SetParentWindow(TNativeWindow* parent) {
  parent_ = parent;
  widget_->setParent(ToQt(parent));
  widget_->setVisible(parent != nullptr);
}

TNativeWindow* TDataGrid::NativeWindow() { return FromQt(widget_.get()); }
void TDataGrid::SetBounds(int left, int top, int width, int height) { widget_->setGeometry(left, top, width, height); }
void TDataGrid::SetSize(int rows, int columns) {
  widget_->setRowCount(std::max(rows, 0));
  widget_->setColumnCount(std::max(columns, 0));
}
int TDataGrid::Rows() const { return widget_->rowCount(); }
int TDataGrid::Columns() const { return widget_->columnCount(); }
int TDataGrid::SelectedIndex() const { return widget_->currentColumn(); }

void TDataGrid::SetSelectedIndex(int column) {
  const int row = std::max(widget_->currentRow(), column >= 0 && widget_->rowCount() > 0 ? 0 : -1);
  widget_->setCurrentCell(column < 0 ? -1 : row, column);
}

void TDataGrid::Update() {
  ++updates_;
  widget_->viewport()->update();
}

}  // namespace kv::platform
