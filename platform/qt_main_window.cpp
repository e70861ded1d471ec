/*
 * Runs the application's main window on a QMainWindow: a client area in the middle, dock panels
 * and tool bars around it, and a status bar below. Docks and bars are known to callers by the
 * index that AddDock and AddToolBar return, and an index out of range is ignored or answered with
 * an empty value. Content widgets are handed out as native windows for other controls to sit on.
 * Size changes and the showing or hiding of docks come back through the owner's callbacks, and a
 * close request from Qt is turned into a call of Close.
 */
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QAction>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QVariant>
#include <QWindow>
#include <algorithm>

#include "platform/application.h"
#include "platform/message_loop.h"
#include "platform/codepage.h"
#include "platform/form.h"
#include "platform/main_window.h"
#include "platform/qt_keys.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

namespace {

// Each side is a bit of its own, so dsLeft | dsBottom gives the left and bottom areas together; 0
// gives no area.
Qt::DockWidgetAreas AreasOf(unsigned sides) {
  Qt::DockWidgetAreas a;
  if (sides & dsLeft) a |= Qt::LeftDockWidgetArea;
  if (sides & dsRight) a |= Qt::RightDockWidgetArea;
  if (sides & dsTop) a |= Qt::TopDockWidgetArea;
  if (sides & dsBottom) a |= Qt::BottomDockWidgetArea;
  return a;
}

// Takes one side, not a set. Whatever isn't left, right or top ends at the bottom, dsNone
// included, so SetDockSide deals with dsNone before it comes here.
Qt::DockWidgetArea AreaOf(TDockSide side) {
  switch (side) {
    case dsLeft: return Qt::LeftDockWidgetArea;
    case dsRight: return Qt::RightDockWidgetArea;
    case dsTop: return Qt::TopDockWidgetArea;
    default: return Qt::BottomDockWidgetArea;
  }
}

TDockSide SideOf(Qt::DockWidgetArea area) {
  switch (area) {
    case Qt::LeftDockWidgetArea: return dsLeft;
    case Qt::RightDockWidgetArea: return dsRight;
    case Qt::TopDockWidgetArea: return dsTop;
    case Qt::BottomDockWidgetArea: return dsBottom;
    default: return dsNone;
  }
}

Qt::ToolBarAreas BarAreasOf(unsigned sides) {
  Qt::ToolBarAreas a;
  if (sides & dsLeft) a |= Qt::LeftToolBarArea;
  if (sides & dsRight) a |= Qt::RightToolBarArea;
  if (sides & dsTop) a |= Qt::TopToolBarArea;
  if (sides & dsBottom) a |= Qt::BottomToolBarArea;
  return a;
}

TDockSide SideOf(Qt::ToolBarArea area) {
  switch (area) {
    case Qt::LeftToolBarArea: return dsLeft;
    case Qt::RightToolBarArea: return dsRight;
    case Qt::TopToolBarArea: return dsTop;
    case Qt::BottomToolBarArea: return dsBottom;
    default: return dsNone;
  }
}

QString Text(std::string_view ansi) { return QString::fromStdString(ToUtf8(ansi)); }


// A dock's content area tells its owner when its size changes.
class TDockContent final : public QWidget {
 public:
  // Set by AddDock once the dock has its index; a resize before that reports nothing.
  std::function<void()> onResize;

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (onResize) onResize();
  }
};

}  // namespace

// Named, not unnamed: the main window's widget, declared in the header, holds one.
namespace main_window_parts {

// The client area tells its owner when its size changes.
class TClient final : public QWidget {
 public:
  // Points at the owner's callback instead of copying it, so a handler assigned or replaced later
  // is the one called. Both the pointer and the function behind it may be empty.
  std::function<void()>* onResize = nullptr;

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (onResize && *onResize) (*onResize)();
  }
};

}  // namespace main_window_parts

// The Qt side of TMainWindow. The client area and status bar are plain members, while docks, bars
// and their contents are heap objects that Qt's parent links own; the vectors only refer to them.
struct TMainWindow::Window : QMainWindow {
  explicit Window(TMainWindow* owner) : owner_(owner) {
    setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);
    // The bottom area runs below the side areas, as a page control under the page tabs.
    setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
    client_.onResize = &owner->OnClientResize;
    setCentralWidget(&client_);
    setStatusBar(&status_);
  }
  ~Window() override {
    // The controls on the window are owned elsewhere: they leave with it, unharmed.
    auto release = [](QWidget* w) {
      for (QObject* o : w->children())
        if (auto* c = qobject_cast<QWidget*>(o)) {
          c->hide();
          c->setParent(nullptr);
        }
    };
    release(&client_);
    for (QWidget* c : contents_) release(c);
    for (QWidget* c : barContents_) release(c);
    // QMainWindow takes ownership of its central widget and status bar, but client_ and status_
    // are members of this struct, so they are taken back before the base class is destroyed.
    takeCentralWidget();
    setStatusBar(nullptr);
    status_.setParent(nullptr);
  }
  void closeEvent(QCloseEvent* e) override {
    // The event is refused so that Qt doesn't close the window by itself; Close asks the handlers
    // and does the hiding.
    e->ignore();
    owner_->Close();
  }

  // Null for an index out of range; the methods below rely on this instead of checking the index
  // themselves.
  QDockWidget* Dock(int i) const { return i >= 0 && i < static_cast<int>(docks_.size()) ? docks_[i] : nullptr; }
  QToolBar* Bar(int i) const { return i >= 0 && i < static_cast<int>(bars_.size()) ? bars_[i] : nullptr; }

  // The dock whose tab is in front on a side.
  QDockWidget* Front(TDockSide side) const {
    for (QDockWidget* d : docks_) {
      if (d->isFloating() || d->isHidden() || SideOf(dockWidgetArea(d)) != side) continue;
      bool inTabs = false;
      // Qt puts the tab bars of tabbed docks directly under the main window and keeps each dock's
      // address in its tab's data. With docks A and B tabbed and B in front, A is found on tab 0
      // but isn't current, so the search goes on and returns B.
      for (QTabBar* tabs : findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
        for (int t = 0; t < tabs->count(); ++t)
          if (tabs->tabData(t).value<quintptr>() == reinterpret_cast<quintptr>(d)) {
            inTabs = true;
            if (t == tabs->currentIndex()) return d;
          }
      // A dock on no tab bar stands alone on its side and so counts as the front one.
      if (!inTabs) return d;
    }
    return nullptr;
  }

  TMainWindow* owner_;
  main_window_parts::TClient client_;
  QStatusBar status_;
  std::vector<QLabel*> panels_;
  // docks_ and contents_ run in parallel, as do bars_ and barContents_. They only grow, so an
  // index given out keeps its meaning for the life of the window.
  std::vector<QDockWidget*> docks_;
  std::vector<QWidget*> contents_;
  std::vector<QToolBar*> bars_;
  std::vector<QWidget*> barContents_;
};

TMainWindow::TMainWindow() {
  // Qt needs its application object before any widget is made, and Window is one.
  EnsureApplication();
  window_ = std::make_unique<Window>(this);
}

TMainWindow::~TMainWindow() {
  // The docks go with the window: their hiding reports nothing any more.
  for (QDockWidget* d : window_->docks_) QObject::disconnect(d->toggleViewAction(), nullptr, d, nullptr);
}

void TMainWindow::SetCaption(std::string_view ansi) { window_->setWindowTitle(Text(ansi)); }

// move places the outer frame, while resize sets the size inside it, so on a framed window width
// and height don't count the title bar and borders.
void TMainWindow::SetBounds(int left, int top, int width, int height) {
  window_->move(left, top);
  window_->resize(width, height);
}

int TMainWindow::Left() const { return window_->x(); }
int TMainWindow::Top() const { return window_->y(); }
int TMainWindow::Width() const { return window_->width(); }
int TMainWindow::Height() const { return window_->height(); }

void TMainWindow::Show() {
  window_->show();
  if (DisplayPresent()) {
    window_->raise();
    window_->activateWindow();
  }
}

void TMainWindow::Hide() { window_->hide(); }
bool TMainWindow::Visible() const { return !window_->isHidden(); }

// CloseQuery may clear canClose, and then nothing else happens and the result is false. Otherwise
// Close is raised while the window is still shown, the window is hidden, not destroyed, and the
// application's main window also ends the application.
bool TMainWindow::Close() {
  bool canClose = true;
  if (Events.CloseQuery) Events.CloseQuery(canClose);
  if (!canClose) return false;
  if (Events.Close) Events.Close();
  Hide();
  if (applicationMain_) TerminateApplication();
  return true;
}

// Goes through closeEvent, the way a click on the window's close button does, and so ends in
// Close.
void TMainWindow::CloseBox() {
  QCloseEvent e;
  QCoreApplication::sendEvent(window_.get(), &e);
}

bool TMainWindow::Maximized() const { return window_->isMaximized(); }

bool TMainWindow::Active() const {
  if (window_->isActiveWindow()) return true;
  // When no window of the application is active and no modal one is open, a visible main window
  // counts as active.
  return !QApplication::activeWindow() && !QApplication::activeModalWidget() && window_->isVisible();
}

// The handle is the address of a QWindow or QWidget, and the cast reads the object, so it must
// still be alive. A control on a floating dock doesn't belong here: its window() is the dock.
bool TMainWindow::OwnsWindow(std::uintptr_t hwnd) const {
  auto* target = reinterpret_cast<QObject*>(hwnd);
  if (!target) return false;
  if (target == window_->windowHandle()) return true;
  auto* w = qobject_cast<QWidget*>(target);
  return w && w->window() == window_.get();
}

// Only a tab bar directly under the main window holds dock tabs; one deeper inside a control on
// the window doesn't count.
bool TMainWindow::DockTabsFocused() const {
  const QWidget* f = window_->focusWidget();
  return f && qobject_cast<const QTabBar*>(f) && f->parentWidget() == window_.get();
}

bool TMainWindow::FocusDockTabs() {
  for (QTabBar* bar : window_->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
    if (bar->isVisible() || !DisplayPresent()) {
      bar->setFocusPolicy(Qt::StrongFocus);
      bar->setFocus(Qt::TabFocusReason);
      return true;
    }
  return false;
}

void TMainWindow::SendWindowKey(std::uint16_t vk, unsigned shift, char ansi) {
  QWindow* window = window_->windowHandle();
  // The QWindow exists only once Qt has created the native window; until then the key goes
  // straight to a widget.
  if (!window) return SendKey(vk, shift, ansi);
  const auto [key, text] = QtKeyOf(vk, shift, ansi);
  QKeyEvent press(QEvent::KeyPress, key, QtModifiersOf(shift), text);
  // Sent to the QWindow and not to a widget, so Qt itself chooses which widget gets the key.
  QCoreApplication::sendEvent(window, &press);
  QKeyEvent release(QEvent::KeyRelease, key, QtModifiersOf(shift), text);
  QCoreApplication::sendEvent(window, &release);
}

void TMainWindow::SendKey(std::uint16_t vk, unsigned shift, char ansi) {
  QWidget* target = window_->focusWidget();
  // With no focus widget in this window the key goes to the window itself.
  if (!target || target->window() != window_.get()) target = window_.get();
  SendKeyStroke(target, vk, shift, ansi);
}

TBitmap TMainWindow::Picture() const { return GrabWidget(window_.get()); }

TNativeWindow* TMainWindow::Client() { return FromQt(&window_->client_); }
int TMainWindow::ClientWidth() const { return window_->client_.width(); }
int TMainWindow::ClientHeight() const { return window_->client_.height(); }

int TMainWindow::AddDock(std::string_view name, std::string_view caption, unsigned allowed, TDockSide side) {
  auto* dock = new QDockWidget(Text(caption), window_.get());
  // saveState and restoreState recognise docks by object name, so names must be unique and stay
  // the same from run to run.
  dock->setObjectName(QString::fromStdString(std::string(name)));
  dock->setAllowedAreas(AreasOf(allowed));
  auto* content = new TDockContent;
  dock->setWidget(content);
  window_->addDockWidget(AreaOf(side), dock);
  window_->docks_.push_back(dock);
  window_->contents_.push_back(content);
  const int index = static_cast<int>(window_->docks_.size()) - 1;
  // The callback is looked up when the resize comes, so OnDockResized may be assigned after the
  // dock is added.
  content->onResize = [this, index] {
    if (OnDockResized) OnDockResized(index);
  };
  // toggled comes only when the check mark changes, so showing a dock that is already shown
  // reports nothing. The dock is the connection's context, so the connection ends with it.
  QObject::connect(dock->toggleViewAction(), &QAction::toggled, dock, [this, index](bool shown) {
    if (!shown && OnDockHidden) OnDockHidden(index);
    if (shown && OnDockShown) OnDockShown(index);
  });
  return index;
}

TNativeWindow* TMainWindow::DockContent(int dock) {
  return dock >= 0 && dock < static_cast<int>(window_->contents_.size()) ? FromQt(window_->contents_[dock]) : nullptr;
}

// dsNone makes the dock float. A side outside its allowed areas is ignored, and the dock stays
// where it was.
void TMainWindow::SetDockSide(int dock, TDockSide side) {
  QDockWidget* d = window_->Dock(dock);
  if (!d) return;
  if (side == dsNone) {
    d->setFloating(true);
    return;
  }
  if (!(d->allowedAreas() & AreaOf(side))) return;
  d->setFloating(false);
  window_->addDockWidget(AreaOf(side), d);
}

// dsNone stands both for a floating dock and for an index with no dock.
TDockSide TMainWindow::DockSide(int dock) const {
  QDockWidget* d = window_->Dock(dock);
  return !d || d->isFloating() ? dsNone : SideOf(window_->dockWidgetArea(d));
}

bool TMainWindow::DockAllowed(int dock, TDockSide side) const {
  QDockWidget* d = window_->Dock(dock);
  return d && (d->allowedAreas() & AreaOf(side));
}

void TMainWindow::SetDockVisible(int dock, bool value) {
  if (QDockWidget* d = window_->Dock(dock)) d->setVisible(value);
}

// Reads the same check mark whose changes raise OnDockHidden and OnDockShown, so the answer agrees
// with those reports.
bool TMainWindow::DockVisible(int dock) const {
  QDockWidget* d = window_->Dock(dock);
  return d && d->toggleViewAction()->isChecked();
}

bool TMainWindow::DockFloating(int dock) const {
  QDockWidget* d = window_->Dock(dock);
  return d && d->isFloating();
}

void TMainWindow::TabifyDock(int onto, int dock) {
  if (QDockWidget *a = window_->Dock(onto), *b = window_->Dock(dock); a && b && a != b) window_->tabifyDockWidget(a, b);
}

void TMainWindow::RaiseDock(int dock) {
  if (QDockWidget* d = window_->Dock(dock)) d->raise();
}

std::string TMainWindow::FrontDockCaption(TDockSide side) const {
  QDockWidget* d = window_->Front(side);
  return d ? FromUtf8(d->windowTitle().toStdString()) : std::string();
}

// size is a height for the top and bottom and a width for the left and right. Each docked,
// unhidden panel on the side asks for the same size: two at the bottom with 200 pass {200, 200}
// vertically.
void TMainWindow::ResizeDockSide(TDockSide side, int size) {
  QList<QDockWidget*> docks;
  QList<int> sizes;
  for (QDockWidget* d : window_->docks_)
    if (!d->isFloating() && !d->isHidden() && SideOf(window_->dockWidgetArea(d)) == side) {
      docks << d;
      sizes << size;
    }
  if (!docks.isEmpty()) window_->resizeDocks(docks, sizes, side == dsBottom || side == dsTop ? Qt::Vertical : Qt::Horizontal);
}

int TMainWindow::DockContentWidth(int dock) const {
  QDockWidget* d = window_->Dock(dock);
  return d ? d->widget()->width() : 0;
}

int TMainWindow::DockContentHeight(int dock) const {
  QDockWidget* d = window_->Dock(dock);
  return d ? d->widget()->height() : 0;
}

// Relative to the main window while docked, in screen coordinates while floating; (0, 0) for no
// such dock.
void TMainWindow::DockPosition(int dock, int& left, int& top) const {
  QDockWidget* d = window_->Dock(dock);
  left = d ? d->geometry().x() : 0;
  top = d ? d->geometry().y() : 0;
}

void TMainWindow::FloatDock(int dock, int left, int top, int width, int height) {
  QDockWidget* d = window_->Dock(dock);
  if (!d) return;
  // Floating first makes the dock a window of its own, so the geometry that follows is taken in
  // screen coordinates.
  d->setFloating(true);
  d->setGeometry(left, top, width, height);
}

int TMainWindow::AddToolBar(std::string_view name, std::string_view caption, unsigned allowed, TDockSide side,
                            bool breakBefore) {
  auto* bar = new QToolBar(Text(caption), window_.get());
  bar->setObjectName(QString::fromStdString(std::string(name)));
  bar->setAllowedAreas(BarAreasOf(allowed));
  auto* content = new QWidget;
  bar->addWidget(content);
  // Bars start at the top or the bottom only: each side other than dsBottom puts the bar at the
  // top.
  const Qt::ToolBarArea area = side == dsBottom ? Qt::BottomToolBarArea : Qt::TopToolBarArea;
  // The first bar gets no break, as there is no earlier bar to part it from.
  if (breakBefore && !window_->bars_.empty()) window_->addToolBarBreak(area);
  window_->addToolBar(area, bar);
  window_->bars_.push_back(bar);
  window_->barContents_.push_back(content);
  return static_cast<int>(window_->bars_.size()) - 1;
}

TNativeWindow* TMainWindow::ToolBarContent(int bar) {
  return bar >= 0 && bar < static_cast<int>(window_->barContents_.size()) ? FromQt(window_->barContents_[bar]) : nullptr;
}

// The size is fixed on the content, and the bar's layout follows it. At least 1 by 1.
void TMainWindow::SetToolBarSize(int bar, int width, int height) {
  if (bar >= 0 && bar < static_cast<int>(window_->barContents_.size()))
    window_->barContents_[bar]->setFixedSize(std::max(width, 1), std::max(height, 1));
}

void TMainWindow::SetToolBarVisible(int bar, bool value) {
  if (QToolBar* b = window_->Bar(bar)) b->setVisible(value);
}

bool TMainWindow::ToolBarVisible(int bar) const {
  QToolBar* b = window_->Bar(bar);
  return b && b->toggleViewAction()->isChecked();
}

TDockSide TMainWindow::ToolBarSide(int bar) const {
  QToolBar* b = window_->Bar(bar);
  return !b || b->isFloating() ? dsNone : SideOf(window_->toolBarArea(b));
}

void TMainWindow::FloatToolBar(int bar, int left, int top) {
  QToolBar* b = window_->Bar(bar);
  if (!b) return;
  // A tool bar floats in a window of its own: the window flags make it one.
  const bool shown = !b->isHidden();
  // setWindowFlags hides the widget, so the earlier state is read before and restored last. As a
  // window of its own the bar now answers isFloating with true, which makes ToolBarSide give
  // dsNone and ToolBarBand -1.
  b->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
  b->move(left, top);
  b->adjustSize();
  b->setVisible(shown);
}

void TMainWindow::ToolBarPlace(int bar, int& left, int& top, int& width) const {
  QToolBar* b = window_->Bar(bar);
  left = b ? b->x() : 0;
  top = b ? b->y() : 0;
  width = b ? b->width() : 0;
}

// The bar's place in reading order among the bars of its area, -1 when floating or missing. With A
// at (0, 0), B at (200, 0), C at (0, 30) and D hidden the order is A, B, C, D: B gives 1 and
// starts no row, C gives 2 and starts one because its y differs from B's.
int TMainWindow::ToolBarBand(int bar, bool* startsRow) const {
  QToolBar* b = window_->Bar(bar);
  if (!b || b->isFloating()) return -1;
  const Qt::ToolBarArea area = window_->toolBarArea(b);
  // The shown bars in their places, then the hidden ones in the order they were added.
  std::vector<QToolBar*> shown, hidden;
  for (QToolBar* t : window_->bars_)
    if (!t->isFloating() && window_->toolBarArea(t) == area) (t->isHidden() ? hidden : shown).push_back(t);
  // By row and then from left to right; bars at the same point keep the order they were added in.
  std::stable_sort(shown.begin(), shown.end(), [](QToolBar* x, QToolBar* y) {
    return x->y() != y->y() ? x->y() < y->y() : x->x() < y->x();
  });
  shown.insert(shown.end(), hidden.begin(), hidden.end());
  const int index = static_cast<int>(std::find(shown.begin(), shown.end(), b) - shown.begin());
  // A hidden bar has no place on the screen to compare, so only its recorded break counts. For a
  // shown one index == 0 is tested first, which keeps shown[index - 1] within range.
  if (startsRow)
    *startsRow = b->isHidden() ? window_->toolBarBreak(b)
                               : index == 0 || window_->toolBarBreak(b) || shown[index - 1]->y() != b->y();
  return index;
}

int TMainWindow::ToolBarCount() const { return static_cast<int>(window_->bars_.size()); }

std::string TMainWindow::ToolBarName(int bar) const {
  QToolBar* b = window_->Bar(bar);
  return b ? b->objectName().toStdString() : std::string();
}

// The state is binary and may hold zero bytes, so both directions pass its length and never treat
// it as a C string.
std::string TMainWindow::SaveState() const {
  const QByteArray state = window_->saveState();
  return std::string(state.constData(), static_cast<size_t>(state.size()));
}

// Docks and bars must already be added under the names they had when the state was saved, since Qt
// matches them by name. False when Qt doesn't accept the state.
bool TMainWindow::RestoreState(std::string_view state) {
  return window_->restoreState(QByteArray(state.data(), static_cast<qsizetype>(state.size())));
}

// Makes one panel more than there are widths, and the last stretches over the rest: {100, 50}
// gives three panels. The old labels are deleted, so earlier texts are lost.
void TMainWindow::SetStatusPanels(const std::vector<int>& widths) {
  for (QLabel* l : window_->panels_) delete l;
  window_->panels_.clear();
  for (size_t i = 0; i <= widths.size(); ++i) {
    auto* label = new QLabel;
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    if (i < widths.size()) {
      label->setFixedWidth(widths[i]);
      window_->status_.addWidget(label);
    } else {
      window_->status_.addWidget(label, 1);
    }
    window_->panels_.push_back(label);
  }
}

void TMainWindow::SetStatusText(int panel, std::string_view ansi) {
  if (panel < 0 || panel >= static_cast<int>(window_->panels_.size())) return;
  window_->panels_[panel]->setText(Text(ansi));
  // Paints at once instead of waiting for the event loop, so the text appears even while the
  // caller is busy.
  window_->panels_[panel]->repaint();
}

std::string TMainWindow::StatusText(int panel) const {
  if (panel < 0 || panel >= static_cast<int>(window_->panels_.size())) return {};
  return FromUtf8(window_->panels_[panel]->text().toStdString());
}

}  // namespace kv::platform
