#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <deque>
#include <string>

#include "platform/application.h"
#include "platform/message_loop.h"

namespace kv::platform {
namespace {

TMessageHandler gHandler;
std::deque<TMsg> gQueue;
bool gTerminated = false;

uint32_t Now() {
  return static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch());
}

// The virtual-key code of a key: letters and digits are their upper-case characters.
uintptr_t VirtualKey(int key) {
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: return 0;
  }
}

bool Translate(QObject* target, QEvent* e, TMsg& m) {
  m = TMsg{};
  m.Hwnd = reinterpret_cast<uintptr_t>(target);
  m.Time = Now();
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(e);
      m.Message = e->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
      m.WParam = VirtualKey(k->key());
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      const bool press = e->type() == QEvent::MouseButtonPress;
      if (e->type() == QEvent::MouseMove) m.Message = WM_MOUSEMOVE;
      else if (me->button() == Qt::RightButton) m.Message = press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      else if (me->button() == Qt::MiddleButton) m.Message = press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      else m.Message = press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      const QPointF p = me->position();
      m.LParam = static_cast<intptr_t>((static_cast<uint32_t>(static_cast<int16_t>(p.y())) << 16) |
                                       static_cast<uint16_t>(static_cast<int16_t>(p.x())));
      const QPointF g = me->globalPosition();
      m.PtX = static_cast<int32_t>(g.x());
      m.PtY = static_cast<int32_t>(g.y());
      return true;
    }
    case QEvent::Close: m.Message = WM_CLOSE; return true;
    default: return false;
  }
}

// Input reaches a top-level window first; that is where it becomes a message, once.
class TMessageFilter final : public QObject {
 public:
  bool eventFilter(QObject* target, QEvent* e) override {
    if (!gHandler.Proc || !target->isWindowType()) return false;
    TMsg m;
    if (!Translate(target, e, m)) return false;
    bool handled = false;
    gHandler.Proc(m, handled, gHandler.Data);
    return handled;
  }
};

void InstallFilter() {
  EnsureApplication();
  static TMessageFilter* filter = nullptr;
  if (filter) return;
  filter = new TMessageFilter;
  QCoreApplication::instance()->installEventFilter(filter);
}

}  // namespace

TMessageHandler GetMessageHandler() { return gHandler; }

void SetMessageHandler(TMessageHandler handler) {
  if (handler.Proc) InstallFilter();
  gHandler = handler;
}

void PostAppMessage(const TMsg& msg) { gQueue.push_back(msg); }

void HandleMessage() {
  InstallFilter();
  if (!gQueue.empty()) {
    TMsg m = gQueue.front();
    gQueue.pop_front();
    if (m.Message == WM_QUIT) {
      gTerminated = true;
      return;
    }
    bool handled = false;
    if (gHandler.Proc) gHandler.Proc(m, handled, gHandler.Data);
    return;
  }
  // A tick wakes the wait: a loop keeps its idle work going without window traffic.
  QTimer tick;
  tick.setSingleShot(true);
  tick.start(10);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

bool ApplicationTerminated() { return gTerminated; }
void TerminateApplication() { gTerminated = true; }

void ApplicationHandleException(std::string_view what) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(what.size()), what.data());
}

}  // namespace kv::platform
