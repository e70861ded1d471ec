/*
 * Implements a form as a top-level Qt widget holding a scroll area, whose content widget carries
 * the controls and grows to fit them. Qt's events go to the owner's Events hooks, and the close
 * box and direct calls both end in TForm::Close. Closing hides the form and sends its window a
 * private event; a watch installed on the main form's window hears it and ends the application. A
 * list of live forms lets a bare handle be traced back to its form.
 */
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/form.h"
#include "platform/form_activation.h"
#include "platform/message_loop.h"
#include "platform/qt_keys.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

// Named, not unnamed: the form's widget, declared in the header, holds one.
namespace form_parts {

// The scrolled area: as large as the controls on it reach.
class TContent final : public QWidget {
 public:
  // The area takes no focus itself, so the keyboard stays with the form or a control on it.
  TContent() { setFocusPolicy(Qt::NoFocus); }
  void Fit() {
    // Starts at one pixel and grows over the controls that are not hidden. A control at (10, 20)
    // sized 100 x 30 has right 109 and bottom 49, which gives an area of 110 x 50.
    QRect r(0, 0, 1, 1);
    for (QObject* o : children())
      if (auto* w = qobject_cast<QWidget*>(o); w && !w->isHidden()) r = r.united(w->geometry());
    if (size() != QSize(r.right() + 1, r.bottom() + 1)) resize(r.right() + 1, r.bottom() + 1);
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved) {
      if (auto* ce = static_cast<QChildEvent*>(e); ce->child()->isWidgetType()) {
        // The filter lets later moves and size changes of the control reach eventFilter.
        if (e->type() == QEvent::ChildAdded) ce->child()->installEventFilter(this);
        // A child being added may not have its place and size yet, so the fit waits for the event
        // loop. With this object as context, the call is dropped if the area is destroyed first.
        QTimer::singleShot(0, this, [this] { Fit(); });
      }
    }
    return QWidget::event(e);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    const auto t = e->type();
    if (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show || t == QEvent::Hide) Fit();
    // False lets the control still receive the event.
    return false;
  }
};

}  // namespace form_parts

namespace {

// Sent to a form's window once the form has closed. Every library's main-form watch hears it,
// whichever library's code closed the form.
const QEvent::Type kFormClosedEvent = static_cast<QEvent::Type>(QEvent::User + 0x4B46);

// An event filter that sits on the main form's window only; SetMainForm moves it from one window
// to the next.
class TMainFormWatch final : public QObject {
 public:
  TForm* form = nullptr;
  QPointer<QWidget> window;  // null once the form is freed

 protected:
  bool eventFilter(QObject* target, QEvent* e) override {
    if (e->type() == kFormClosedEvent && target == window) TerminateApplication();
    return false;
  }
};

TMainFormWatch& MainFormWatch() {
  static TMainFormWatch* watch = new TMainFormWatch;  // lives with the application
  return *watch;
}

}  // namespace

struct TForm::Widget : QWidget {
  explicit Widget(TForm* owner) : owner_(owner) {
    setFocusPolicy(Qt::StrongFocus);
    area_.setParent(this);
    area_.setFrameShape(QFrame::NoFrame);
    area_.setFocusPolicy(Qt::NoFocus);
    // The content keeps the size Fit gives it; a resizable one would be stretched to the viewport.
    area_.setWidgetResizable(false);
    area_.setWidget(&content_);
    area_.setBackgroundRole(QPalette::Window);
    if (DisplayPresent()) {
      // Drawing goes into the controls' surfaces at any time; the screen follows them.
      QObject::connect(&refresh_, &QTimer::timeout, this, [this] { content_.update(); });
      refresh_.start(40);
    }
  }
  ~Widget() override {
    // The controls on the form are owned elsewhere: they leave with it, unharmed.
    for (QObject* o : content_.children())
      if (auto* w = qobject_cast<QWidget*>(o)) {
        w->hide();
        w->setParent(nullptr);
      }
    // setWidget made the scroll area the owner of content_, but content_ is a member. Taking it
    // back keeps the area from deleting it.
    area_.takeWidget();
  }
  void ApplyBars() {
    // Even an enabled bar appears only when the content is larger than the viewport.
    area_.setHorizontalScrollBarPolicy(owner_->horzBar_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    area_.setVerticalScrollBarPolicy(owner_->vertBar_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  }

  void keyPressEvent(QKeyEvent* e) override {
    std::uint16_t key = VirtualKeyOf(e->key());
    // Qt reports Shift+Tab as Backtab, so the shift flag is added for it in any case.
    const unsigned shift = QtShiftOf(e->modifiers()) | (e->key() == Qt::Key_Backtab ? unsigned(ssShift) : 0u);
    if (owner_->Events.KeyDown) owner_->Events.KeyDown(key, shift);
    const std::string typed = FromUtf8(e->text().toStdString());
    if (typed.size() == 1 && owner_->Events.KeyPress) {
      char c = typed[0];
      owner_->Events.KeyPress(c);
    }
    e->accept();
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    std::uint16_t key = VirtualKeyOf(e->key());
    if (owner_->Events.KeyUp) owner_->Events.KeyUp(key, QtShiftOf(e->modifiers()));
    e->accept();
  }
  // Tab is the console's key, never the focus's.
  bool focusNextPrevChild(bool) override { return false; }
  void closeEvent(QCloseEvent* e) override {
    // Qt must not hide the window on its own: Close asks CloseQuery first and hides the form only
    // when it agrees.
    e->ignore();
    owner_->Close();
  }
  // Where the user moves the window on a screen; off screen it stays where it was put.
  void moveEvent(QMoveEvent*) override {
    if (!DisplayPresent()) return;
    owner_->left_ = x();
    owner_->top_ = y();
  }
  void changeEvent(QEvent* e) override {
    // The event comes for gaining and losing activation; only the gain is passed on.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) DispatchFormActivate(*owner_);
    QWidget::changeEvent(e);
  }
  void resizeEvent(QResizeEvent*) override {
    area_.setGeometry(0, 0, width(), height());
    if (owner_->Events.Resize) owner_->Events.Resize();
  }

  TForm* owner_;
  QScrollArea area_;
  form_parts::TContent content_;
  QTimer refresh_;
};

namespace {

// The forms alive, for telling a handle that names one from any other value.
std::vector<const TForm*>& LiveForms() {
  static auto* forms = new std::vector<const TForm*>;  // lives with the application
  return *forms;
}

}  // namespace

TForm::TForm() {
  // The widget below cannot be made before the application object exists.
  EnsureApplication();
  widget_ = std::make_unique<Widget>(this);
  widget_->ApplyBars();
  LiveForms().push_back(this);
}

// The body runs before the members are destroyed, so the form is off the list while its widget
// still exists.
TForm::~TForm() { std::erase(LiveForms(), this); }

void TForm::SetCaption(std::string_view ansi) {
  caption_ = std::string(ansi);
  widget_->setWindowTitle(QString::fromStdString(ToUtf8(caption_)));
}

bool TForm::SetIcon(HICON icon) {
  // A missing icon, or data that does not load as an ICO image, returns false and leaves the
  // present icon in place.
  if (!icon || !icon->Data) return false;
  QPixmap pixmap;
  if (!pixmap.loadFromData(icon->Data, icon->Size, "ICO")) return false;
  widget_->setWindowIcon(QIcon(pixmap));
  hasIcon_ = true;
  return true;
}

void TForm::SetBounds(int left, int top, int width, int height) {
  const TSizeConstraints& k = constraints_;
  // A maximum of 0 means no limit. The minimum is applied last and wins a conflict: with maxWidth
  // 300 and minWidth 400 the width becomes 400. Negative sizes end as 0.
  if (k.maxWidth > 0) width = std::min(width, k.maxWidth);
  if (k.maxHeight > 0) height = std::min(height, k.maxHeight);
  left_ = left;
  top_ = top;
  width_ = std::max({width, k.minWidth, 0});
  height_ = std::max({height, k.minHeight, 0});
  widget_->move(left_, top_);
  widget_->resize(width_, height_);
  // Qt holds back the resize event of a hidden widget until it is shown, so the scroll area is
  // sized here directly.
  widget_->area_.setGeometry(0, 0, width_, height_);
}

void TForm::SetConstraints(const TSizeConstraints& value) {
  constraints_ = value;
  widget_->setMaximumSize(value.maxWidth > 0 ? value.maxWidth : QWIDGETSIZE_MAX,
                          value.maxHeight > 0 ? value.maxHeight : QWIDGETSIZE_MAX);
  // Applies the new limits to the size the form already has.
  SetBounds(left_, top_, width_, height_);
}

void TForm::SetFrameless(bool on) {
  frameless_ = on;
  // Qt hides a visible window when its flags change, so set this before Show or call Show again
  // afterwards. The same holds for SetStayOnTop.
  widget_->setWindowFlag(Qt::FramelessWindowHint, on);
}

void TForm::SetStayOnTop(bool on) {
  stayOnTop_ = on;
  widget_->setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

void TForm::Show() {
  if (screenCentred_) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect r = screen->geometry();
      // An 800 x 600 form on a 1920 x 1080 screen at (0, 0) goes to (560, 240). This is worked out
      // again at each Show, replacing a position set before; without a primary screen the position
      // stays.
      SetBounds(r.x() + (r.width() - width_) / 2, r.y() + (r.height() - height_) / 2, width_, height_);
    }
  }
  visible_ = true;
  widget_->show();
  // As a window shown on a desktop, it comes to the front with the keyboard, also where no
  // window manager hands out the focus.
  if (DisplayPresent()) {
    widget_->raise();
    widget_->activateWindow();
  }
}

// Brings the window back from a minimized or maximized state. Unlike Show it neither centres nor
// raises the form.
void TForm::ShowNormal() {
  visible_ = true;
  widget_->showNormal();
}

void TForm::Hide() {
  visible_ = false;
  widget_->hide();
}

bool TForm::OnScreen() const { return visible_ && DisplayPresent(); }

void TForm::Focus() {
  if (!visible_) return;
  widget_->activateWindow();
  widget_->setFocus(Qt::ActiveWindowFocusReason);
}

void TForm::ClearActiveControl() {
  // Moves the focus from a control to the form itself, which then receives the keys.
  if (QWidget* f = widget_->focusWidget(); f && f != widget_.get()) widget_->setFocus(Qt::OtherFocusReason);
}

bool TForm::Active() const { return widget_->isActiveWindow(); }

TNativeWindow* TForm::Window() const { return FromQt(widget_.get()); }

// Accepts the address of a TForm or of a widget. The value is only compared with known addresses
// and never read through, so a stale or arbitrary one just yields null.
TForm* FormOfWindow(const void* handle) {
  if (!handle || !QApplication::instance()) return nullptr;
  for (const TForm* f : LiveForms())
    if (f == handle) return const_cast<TForm*>(f);
  for (QWidget* w : QApplication::allWidgets()) {
    if (static_cast<const void*>(w) != handle) continue;
    // A control leads to its top-level window first; a window that is not a form's gives null.
    auto* form = dynamic_cast<TForm::Widget*>(w->window());
    return form ? form->owner_ : nullptr;
  }
  return nullptr;
}

// Controls are parented to this content widget, which is how Fit gets to know them.
TNativeWindow* TForm::ScrollBox() { return FromQt(&widget_->content_); }

int TForm::ScrollBoxClientWidth() const {
  // The width comes from the bar's size hint, which is available before the bar has been laid out.
  const int bar = VertScrollBarShown() ? widget_->area_.verticalScrollBar()->sizeHint().width() : 0;
  return std::max(0, width_ - bar);
}

int TForm::ScrollBoxClientHeight() const {
  const int bar = HorzScrollBarShown() ? widget_->area_.horizontalScrollBar()->sizeHint().height() : 0;
  return std::max(0, height_ - bar);
}

void TForm::SetScrollBarsVisible(bool horizontal, bool vertical) {
  horzBar_ = horizontal;
  vertBar_ = vertical;
  widget_->content_.Fit();
  widget_->ApplyBars();
}

// Whether the scroll area would show the bar: on, and the controls reach beyond the client.
bool TForm::HorzScrollBarShown() const {
  if (!horzBar_) return false;
  const QSize c = widget_->content_.size();
  // A vertical bar takes width, which can make the horizontal one necessary too. With bars 15
  // thick, a client of 200 x 100 and content of 190 x 150, the vertical bar leaves 185, less than
  // 190, so both show. VertScrollBarShown mirrors this.
  const bool h = c.width() > width_;
  return h || (vertBar_ && c.height() > height_ &&
               c.width() > width_ - widget_->area_.verticalScrollBar()->sizeHint().width());
}

bool TForm::VertScrollBarShown() const {
  if (!vertBar_) return false;
  const QSize c = widget_->content_.size();
  const bool v = c.height() > height_;
  return v || (horzBar_ && c.width() > width_ &&
               c.height() > height_ - widget_->area_.horizontalScrollBar()->sizeHint().height());
}

bool TForm::Close() {
  bool canClose = true;
  // The handler can veto by clearing canClose; the form then stays as it is and the result is
  // false.
  if (Events.CloseQuery) Events.CloseQuery(canClose);
  if (!canClose) return false;
  if (Events.Close) Events.Close();
  Hide();
  QEvent closed(kFormClosedEvent);
  // Sent last and handled before the call returns, so a main form is already hidden when its watch
  // ends the application.
  QCoreApplication::sendEvent(widget_.get(), &closed);
  return true;
}

void TForm::CloseBox() {
  // Takes the same way as a click on the close box: closeEvent, then Close with its query.
  QCloseEvent e;
  QCoreApplication::sendEvent(widget_.get(), &e);
}

void TForm::SendKey(std::uint16_t vk, unsigned shift, char ansi) {
  const auto [key, text] = QtKeyOf(vk, shift, ansi);
  // focusWidget names the control that holds the focus within the form even while the window is
  // inactive. Without one, the form takes the key.
  QWidget* target = widget_->focusWidget();
  if (!target || target->window() != widget_.get()) target = widget_.get();
  QKeyEvent press(QEvent::KeyPress, key, QtModifiersOf(shift), text);
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, QtModifiersOf(shift), text);
  QCoreApplication::sendEvent(target, &release);
}

void TForm::SendWindowKey(std::uint16_t vk, unsigned shift, char ansi) {
  // Sending to the native window lets Qt route the key as it does real input. That window may not
  // have been created yet, in which case SendKey delivers it.
  QWindow* window = widget_->windowHandle();
  if (!window) return SendKey(vk, shift, ansi);
  const auto [key, text] = QtKeyOf(vk, shift, ansi);
  QKeyEvent press(QEvent::KeyPress, key, QtModifiersOf(shift), text);
  QCoreApplication::sendEvent(window, &press);
  QKeyEvent release(QEvent::KeyRelease, key, QtModifiersOf(shift), text);
  QCoreApplication::sendEvent(window, &release);
}

bool TForm::OwnsWindow(std::uintptr_t hwnd) const {
  // The value must be 0 or the address of a live QObject, because qobject_cast reads the object.
  // FormOfWindow has no such condition.
  auto* target = reinterpret_cast<QObject*>(hwnd);
  if (!target) return false;
  if (target == widget_->windowHandle()) return true;
  auto* w = qobject_cast<QWidget*>(target);
  return w && w->window() == widget_.get();
}

void TForm::SetCursorPos(int x, int y) {
  // The coordinates count from the visible part of the scroll area, not from the scrolled content.
  if (OnScreen()) QCursor::setPos(widget_->area_.viewport()->mapToGlobal(QPoint(x, y)));
}

// Grabs what the viewport shows at the present scroll position, without window frame or scroll
// bars.
TBitmap TForm::Picture() const { return GrabWidget(widget_->area_.viewport()); }

void SetMainForm(TForm* form) {
  EnsureApplication();
  TMainFormWatch& watch = MainFormWatch();
  // The old window loses the filter first; otherwise closing a former main form would still be
  // watched. A null form leaves no main form.
  if (watch.window) watch.window->removeEventFilter(&watch);
  watch.form = form;
  watch.window = form ? ToQt(form->Window()) : nullptr;
  if (watch.window) watch.window->installEventFilter(&watch);
}

TForm* MainForm() {
  const TMainFormWatch& watch = MainFormWatch();
  // Checks the guarded window pointer, because form itself is a plain pointer that stays set after
  // the form is freed.
  return watch.window ? watch.form : nullptr;
}

QWidget* MainFormWidget() { return MainForm() ? MainFormWatch().window.data() : nullptr; }

void OwnByMainForm(QWidget& dialog) {
  QWidget* owner = MainFormWidget();
  // Without a main form there is no owner to set, and the main form cannot own itself.
  if (!owner || owner == dialog.window()) return;
  // The owner goes by the native windows, which exist before either is shown.
  owner->winId();
  dialog.window()->winId();
  // A transient parent tells the window system that the dialog belongs to the main form, so it is
  // usually kept above it.
  if (QWindow* w = dialog.window()->windowHandle()) w->setTransientParent(owner->windowHandle());
}

void OwnByMainForm(TForm& form) { OwnByMainForm(*ToQt(form.Window())); }

}  // namespace kv::platform
