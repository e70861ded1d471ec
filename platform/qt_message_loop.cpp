/*
 * Turns Qt input events into TMsg records, offers them to handlers and keeps a queue of posted
 * messages. An event filter on the application object translates an event, and Deliver passes it
 * to the TApplicationEvents objects first and to the single handler after them; their answer
 * decides whether Qt still dispatches the event. Posted messages take another path: HandleMessage
 * takes one per call and gives it to the single handler alone. With an empty queue it runs Qt's
 * event processing instead, and that is when the filter gets its events.
 */
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/application_events.h"
#include "platform/codepage.h"
#include "platform/qt_keys.h"
#include "platform/message_loop.h"

namespace kv::platform {
namespace {

TMessageHandler gHandler;
// Pointers only, kept by the objects' own constructor and destructor. Creation order is the order
// in which they are offered a message.
std::vector<TApplicationEvents*> gAppEvents;
std::deque<TMsg> gQueue;
bool gTerminated = false;

// Milliseconds cut to their low 32 bits, so the value wraps after about 49.7 days.
uint32_t Now() {
  return static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch());
}

// Overwrites whatever m held. On false only the window and the time are filled in, so the caller
// must drop m.
bool Translate(QObject* target, QEvent* e, TMsg& m) {
  m = TMsg{};
  m.Hwnd = reinterpret_cast<uintptr_t>(target);
  m.Time = Now();
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(e);
      m.Message = e->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
      m.WParam = VirtualKeyOf(k->key());
      m.Shift = QtShiftOf(k->modifiers());
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      const bool press = e->type() == QEvent::MouseButtonPress;
      // The move test comes first because a move event names no button and would otherwise end in
      // the last branch, which takes whatever is neither right nor middle as left.
      if (e->type() == QEvent::MouseMove) m.Message = WM_MOUSEMOVE;
      else if (me->button() == Qt::RightButton) m.Message = press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      else if (me->button() == Qt::MiddleButton) m.Message = press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      else m.Message = press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      const QPointF p = me->position();
      // Window position with y in the high word and x in the low one, both signed 16 bit: x 10, y
      // -3 gives 0xFFFD000A. The unsigned cast on x keeps the sign bits of a negative x out of y's
      // half.
      m.LParam = static_cast<intptr_t>((static_cast<uint32_t>(static_cast<int16_t>(p.y())) << 16) |
                                       static_cast<uint16_t>(static_cast<int16_t>(p.x())));
      const QPointF g = me->globalPosition();
      m.PtX = static_cast<int32_t>(g.x());
      m.PtY = static_cast<int32_t>(g.y());
      return true;
    }
    case QEvent::Wheel: {
      // The wheel's turn in the high word (120 a notch, away from the user positive), the
      // held keys and buttons (MK_ flags) in the low word; the screen point in both.
      auto* w = static_cast<QWheelEvent*>(e);
      const QPoint g = w->globalPosition().toPoint();
      unsigned keys = 0;
      if (w->buttons() & Qt::LeftButton) keys |= 0x01;
      if (w->buttons() & Qt::RightButton) keys |= 0x02;
      if (w->modifiers() & Qt::ShiftModifier) keys |= 0x04;
      if (w->modifiers() & Qt::ControlModifier) keys |= 0x08;
      if (w->buttons() & Qt::MiddleButton) keys |= 0x10;
      m.Message = WM_MOUSEWHEEL;
      // One notch toward the user is -120, or 0xFF88 in 16 bits; with Ctrl held the result is
      // 0xFF880008.
      m.WParam = (static_cast<uintptr_t>(static_cast<uint16_t>(static_cast<int16_t>(w->angleDelta().y()))) << 16) | keys;
      m.LParam = static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(g.y())) << 16) |
                                       static_cast<uint16_t>(g.x()));
      m.PtX = g.x();
      m.PtY = g.y();
      m.Shift = QtShiftOf(w->modifiers(), w->buttons());
      return true;
    }
    case QEvent::Close: m.Message = WM_CLOSE; return true;
    default: return false;
  }
}

// Stops at the first handler that sets handled. The loop goes by index and reads the size anew
// each round, so a handler may create another TApplicationEvents while it runs.
bool Deliver(TMsg& m) {
  bool handled = false;
  for (std::size_t i = 0; i < gAppEvents.size() && !handled; ++i)
    if (gAppEvents[i]->OnMessage) gAppEvents[i]->OnMessage(m, handled);
  if (!handled && gHandler.Proc) gHandler.Proc(m, handled, gHandler.Data);
  return handled;
}

// Input reaches a top-level window first; that is where it becomes a message, once.
class TMessageFilter final : public QObject {
 public:
  bool eventFilter(QObject* target, QEvent* e) override {
    if ((!gHandler.Proc && gAppEvents.empty()) || !target->isWindowType()) return false;
    TMsg m;
    if (!Translate(target, e, m)) return false;
    bool handled = Deliver(m);
    // A key that types also brings its character, as the window system's translation does.
    if (e->type() == QEvent::KeyPress) {
      // Only text that becomes exactly one byte of at least 32 is sent on: "a" gives 97 and a
      // WM_CHAR, while Enter gives 13 and stays a WM_KEYDOWN alone.
      const std::string typed = FromUtf8(static_cast<QKeyEvent*>(e)->text().toStdString());
      if (typed.size() == 1 && static_cast<unsigned char>(typed[0]) >= 32) {
        TMsg c = m;
        c.Message = WM_CHAR;
        c.WParam = static_cast<unsigned char>(typed[0]);
        // Deliver stands left of the ||, so the character goes out even when the key press was
        // already handled. Either one being handled holds the event back from Qt.
        handled = Deliver(c) || handled;
      }
    }
    return handled;
  }
};

void InstallFilter() {
  EnsureApplication();
  // One filter for the whole process; a second would deliver each event twice.
  static TMessageFilter* filter = nullptr;
  if (filter) return;
  filter = new TMessageFilter;
  QCoreApplication::instance()->installEventFilter(filter);
}

}  // namespace

TMessageHandler GetMessageHandler() { return gHandler; }

TApplicationEvents::TApplicationEvents() {
  InstallFilter();
  gAppEvents.push_back(this);
}

TApplicationEvents::~TApplicationEvents() { std::erase(gAppEvents, this); }

void SetMessageHandler(TMessageHandler handler) {
  // An empty handler just clears the old one and needs no filter.
  if (handler.Proc) InstallFilter();
  gHandler = handler;
}

void PostAppMessage(const TMsg& msg) { gQueue.push_back(msg); }

// Goes out at once, past the queue, and unlike a queued message also reaches the
// TApplicationEvents objects.
bool DeliverMessage(TMsg& msg) { return Deliver(msg); }

void HandleMessage() {
  InstallFilter();
  if (!gQueue.empty()) {
    // Copied and popped before the handler runs, because the handler may post to the queue or call
    // HandleMessage itself.
    TMsg m = gQueue.front();
    gQueue.pop_front();
    // Quitting only sets the flag; the handler does not see this message, and messages queued
    // behind it stay there.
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
// The flag stays set until this call, so a loop started after an earlier quit needs it cleared
// first.
void ResetApplicationTerminated() { gTerminated = false; }

void ApplicationHandleException(std::string_view what) {
  // A string_view need not end in a zero byte, so the precision limits what is printed.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(what.size()), what.data());
}

}  // namespace kv::platform
