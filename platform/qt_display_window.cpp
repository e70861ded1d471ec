/*
 * Shows a bitmap drawn elsewhere in a Qt window and turns Qt's key, mouse and close events into
 * calls on the owner's Events hooks. The Qt widget is made by the first Show that finds a real
 * display; until then the setters only store their values in the owner, and Show or the first
 * paint picks them up. Afterwards they also pass the value to the widget or ask for a repaint. A
 * hook that is not set is skipped.
 */
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/display_window.h"
#include "platform/qt_image.h"
#include "platform/virtual_keys.h"

namespace kv::platform {
namespace {

// Qt's button set is the state after the event: a left press with Ctrl held gives ssCtrl | ssLeft,
// and the release of that button gives ssCtrl alone.
unsigned ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b = Qt::NoButton) {
  unsigned s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  if (b & Qt::LeftButton) s |= ssLeft;
  if (b & Qt::RightButton) s |= ssRight;
  if (b & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

// A button that is neither right nor middle, such as a side button, counts as the left one.
TMouseButton ButtonOf(Qt::MouseButton b) {
  if (b == Qt::RightButton) return mbRight;
  if (b == Qt::MiddleButton) return mbMiddle;
  return mbLeft;
}

// Qt's values for A to Z and 0 to 9 equal the virtual-key codes and pass unchanged; F5 becomes
// VK_F1 + 4. A key outside the table gives 0.
std::uint16_t VirtualKeyOf(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return static_cast<std::uint16_t>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<std::uint16_t>(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Escape: return VK_ESCAPE;
    // Qt reports Shift+Tab as a key of its own, so both become VK_TAB and the shift flags tell
    // them apart.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Semicolon: return 0xBA;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 0xBB;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Minus: return 0xBD;
    case Qt::Key_Period: return 0xBE;
    case Qt::Key_Slash: return 0xBF;
    case Qt::Key_QuoteLeft: return 0xC0;
    case Qt::Key_BracketLeft: return 0xDB;
    case Qt::Key_Backslash: return 0xDC;
    case Qt::Key_BracketRight: return 0xDD;
    case Qt::Key_Apostrophe: return 0xDE;
    default: return 0;
  }
}

}  // namespace

bool DisplayPresent() {
  EnsureApplication();
  // The platform name is known only once the application object exists, hence the call before it.
  const QString name = QGuiApplication::platformName();
  return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

struct TDisplayWindow::Widget : QWidget {
  explicit Widget(TDisplayWindow* owner) : owner_(owner) {
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Drawing goes into the surface at any time; the screen follows it.
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { update(); });
    // Every 40 ms, about 25 repaints a second.
    timer_.start(40);
  }
  void paintEvent(QPaintEvent*) override {
    // Runs before the surface is read, so what the hook draws there still appears in this paint.
    if (owner_->Events.BeforePaint) owner_->Events.BeforePaint();
    QPainter p(this);
    if (owner_->content_ && !owner_->content_->Empty())
      p.drawImage(0, 0, owner_->content_->impl().image);
    else
      p.fillRect(rect(), Qt::black);
    const TRect& c = owner_->caret_;
    if (!c.IsEmpty()) {
      // XOR with white inverts the pixels under the caret, so it shows on any colour: black turns
      // white, 0x204060 turns 0xDFBF9F.
      p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      p.fillRect(QRect(c.left, c.top, c.Width(), c.Height()), Qt::white);
    }
  }
  void keyPressEvent(QKeyEvent* e) override {
    const unsigned shift = ShiftOf(e->modifiers());
    if (owner_->Events.KeyDown) owner_->Events.KeyDown(VirtualKeyOf(e->key()), shift);
    const std::string typed = FromUtf8(e->text().toStdString());
    // Keys without text, such as the arrows, stop at KeyDown. Control characters do get through
    // here, for example 0x0D for Enter.
    if (typed.size() == 1 && owner_->Events.KeyPress) owner_->Events.KeyPress(typed[0]);
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (owner_->Events.KeyUp) owner_->Events.KeyUp(VirtualKeyOf(e->key()), ShiftOf(e->modifiers()));
  }
  // Tab reaches the console instead of moving the focus.
  bool focusNextPrevChild(bool) override { return false; }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    if (owner_->Events.MouseMove) owner_->Events.MouseMove(ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y());
  }
  void mousePressEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    if (owner_->Events.MouseDown)
      owner_->Events.MouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    if (owner_->Events.MouseUp)
      owner_->Events.MouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y());
  }
  void closeEvent(QCloseEvent* e) override {
    // Qt would hide the window on an accepted close; ignoring it leaves that decision to the
    // CloseRequest hook.
    e->ignore();
    if (owner_->Events.CloseRequest) owner_->Events.CloseRequest();
  }
  void moveEvent(QMoveEvent*) override {
    // Keeps the stored position in step when the user drags the window.
    owner_->left_ = x();
    owner_->top_ = y();
  }
  TDisplayWindow* owner_;
  QTimer timer_;
};

TDisplayWindow::TDisplayWindow() = default;
// Defined here, where Widget is a complete type, because destroying widget_ needs its destructor.
TDisplayWindow::~TDisplayWindow() = default;

void TDisplayWindow::SetCaption(std::string_view ansi) {
  caption_ = std::string(ansi);
  if (widget_) widget_->setWindowTitle(QString::fromStdString(ToUtf8(caption_)));
}

void TDisplayWindow::SetBounds(int left, int top, int clientWidth, int clientHeight) {
  left_ = left;
  top_ = top;
  width_ = std::max(clientWidth, 0);
  height_ = std::max(clientHeight, 0);
  // Without a widget the bounds wait in the fields for Show.
  if (!widget_) return;
  widget_->move(left_, top_);
  widget_->setFixedSize(width_, height_);
}

// Tells whether the widget has been made, not whether it is visible: it stays true after Hide.
bool TDisplayWindow::OnScreen() const { return widget_ != nullptr; }

void TDisplayWindow::Show() {
  visible_ = true;
  if (!widget_) {
    // Without a display visible_ is still set, but no widget is made; a later Show tries again.
    if (!DisplayPresent()) return;
    widget_ = std::make_unique<Widget>(this);
    widget_->setWindowTitle(QString::fromStdString(ToUtf8(caption_)));
    widget_->move(left_, top_);
    widget_->setFixedSize(width_, height_);
    SetCursor(cursor_);
  }
  widget_->show();
  widget_->raise();
}

void TDisplayWindow::Hide() {
  visible_ = false;
  if (widget_) widget_->hide();
}

void TDisplayWindow::Focus() {
  if (widget_ && visible_) {
    widget_->activateWindow();
    widget_->setFocus();
  }
}

void TDisplayWindow::SetContent(const TBitmap* surface) {
  // Only the pointer is kept, so the bitmap must live until it is replaced here. Null paints
  // black.
  content_ = surface;
  Refresh();
}

void TDisplayWindow::Refresh() {
  if (widget_) widget_->update();
}

void TDisplayWindow::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  if (!widget_) return;
  switch (cursor) {
    case crNone: widget_->setCursor(Qt::BlankCursor); break;
    case crCross: widget_->setCursor(Qt::CrossCursor); break;
    default: widget_->setCursor(Qt::ArrowCursor); break;
  }
}

// An empty rectangle removes the caret.
void TDisplayWindow::SetCaret(const TRect& caret) {
  caret_ = caret;
  Refresh();
}

void TDisplayWindow::SetCursorPos(int x, int y) {
  if (widget_) QCursor::setPos(widget_->mapToGlobal(QPoint(x, y)));
}

}  // namespace kv::platform
