#include "platform/qt_dialog.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <utility>

#include "platform/application.h"
#include "platform/canvas_control.h"
#include "platform/codepage.h"
#include "platform/qt_image.h"
#include "platform/qt_widgets.h"

namespace kv::platform {
namespace {

unsigned ShiftOf(Qt::KeyboardModifiers m) {
  unsigned s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  return s;
}

// Qt key to the virtual-key code: letters and digits are their upper-case characters.
int VirtualKey(const QKeyEvent* e) {
  const int k = e->key();
  switch (k) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    default: break;
  }
  if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return k;
  // Cyrillic letters reach the form as their Windows-1251 upper-case byte.
  const QString text = e->text().toUpper();
  if (text.size() == 1) {
    const std::string b = FromUtf8(text.toStdString());
    if (b.size() == 1) return static_cast<unsigned char>(b[0]);
  }
  return 0;
}

// Qt key and text of a virtual-key code.
std::pair<int, QString> QtKeyOf(int vk) {
  switch (vk) {
    case VK_TAB: return {Qt::Key_Tab, "\t"};
    case VK_RETURN: return {Qt::Key_Return, "\r"};
    case VK_ESCAPE: return {Qt::Key_Escape, QString()};
    case VK_SPACE: return {Qt::Key_Space, " "};
    case VK_LEFT: return {Qt::Key_Left, QString()};
    case VK_RIGHT: return {Qt::Key_Right, QString()};
    default: break;
  }
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return {vk, QString(QChar(vk))};
  // A Windows-1251 letter.
  const QString text = QString::fromStdString(ToUtf8(std::string(1, static_cast<char>(vk))));
  return {text.isEmpty() ? 0 : static_cast<int>(text.at(0).toUpper().unicode()), text};
}

Qt::KeyboardModifiers ModifiersOf(unsigned shift) {
  Qt::KeyboardModifiers m;
  if (shift & ssShift) m |= Qt::ShiftModifier;
  if (shift & ssAlt) m |= Qt::AltModifier;
  if (shift & ssCtrl) m |= Qt::ControlModifier;
  return m;
}

class DialogWindow : public QDialog, public TDialogWindowProbe {
 public:
  DialogWindow(const TDialogWindowHooks& hooks, int w, int h) : hooks_(hooks), client_(w, h) {
    setFixedSize(w, h);
  }

  std::string Caption() const override { return FromUtf8(windowTitle().toStdString()); }
  TBitmap Picture() const override {
    const QImage shot = const_cast<DialogWindow*>(this)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    TBitmap b(shot.width(), shot.height());
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QRgb p = shot.pixel(x, y);
        b.SetPixel(x, y, RGB(qRed(p), qGreen(p), qBlue(p)));
      }
    return b;
  }
  void Key(int vk, unsigned shift) override {
    const auto [key, text] = QtKeyOf(vk);
    const Qt::Key k = (key == Qt::Key_Tab && (shift & ssShift)) ? Qt::Key_Backtab : static_cast<Qt::Key>(key);
    QKeyEvent press(QEvent::KeyPress, k, ModifiersOf(shift), text);
    QCoreApplication::sendEvent(this, &press);
    if (!isVisible()) return;
    QKeyEvent release(QEvent::KeyRelease, k, ModifiersOf(shift), text);
    QCoreApplication::sendEvent(this, &release);
  }
  void Click(int x, int y) override {
    const QPointF at(x, y), global = mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &release);
  }
  void CloseBox() override { close(); }
  bool Open() const override { return isVisible(); }
  bool StaysOnTop() const override { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (hooks_.paint) hooks_.paint(client_);
    QPainter p(this);
    p.drawImage(0, 0, client_.impl().image.Pixels());
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (hooks_.keyDown) hooks_.keyDown(VirtualKey(e), ShiftOf(e->modifiers()) | (e->key() == Qt::Key_Backtab ? static_cast<unsigned>(ssShift) : 0u));
    After();
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (hooks_.keyUp) hooks_.keyUp(VirtualKey(e), ShiftOf(e->modifiers()));
    After();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && hooks_.click)
      hooks_.click(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
    After();
  }
  void closeEvent(QCloseEvent* e) override {
    if (!closing_ && hooks_.closeBox) hooks_.closeBox();
    e->accept();
  }
  // Tab and Escape belong to the form, not to Qt's dialog handling.
  bool focusNextPrevChild(bool) override { return false; }
  void reject() override {}

 private:
  void After() {
    update();
    if (hooks_.ended && hooks_.ended()) {
      closing_ = true;
      done(0);
    }
  }
  TDialogWindowHooks hooks_;
  TBitmap client_;
  bool closing_ = false;
};

}  // namespace

bool PrimaryScreenExists() {
  EnsureApplication();
  return QGuiApplication::primaryScreen() != nullptr;
}

TPoint ScreenSize() {
  EnsureApplication();
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect g = s->geometry();
    if (g.width() > 0 && g.height() > 0) return {g.width(), g.height()};
  }
  return {800, 600};
}

void RunDialogWindow(const std::string& caption, int left, int top, int clientWidth,
                     int clientHeight, const TDialogWindowHooks& hooks, bool topmost) {
  EnsureApplication();
  DialogWindow w(hooks, clientWidth > 0 ? clientWidth : 1, clientHeight > 0 ? clientHeight : 1);
  w.setWindowTitle(QString::fromStdString(ToUtf8(caption)));
  w.move(left, top);
  // Before the native window exists, which the owner's link makes.
  if (topmost) w.setWindowFlag(Qt::WindowStaysOnTopHint);
  OwnByMainForm(w);
  if (DialogWindowDriver()) {
    // The driver acts once the window is up; a window it leaves open is closed for it.
    QTimer::singleShot(0, &w, [&w] {
      const TDialogWindowDriver driver = DialogWindowDriver();
      driver(w);
      if (w.isVisible()) w.close();
    });
  }
  w.exec();  // modal to the whole application
}

}  // namespace kv::platform
