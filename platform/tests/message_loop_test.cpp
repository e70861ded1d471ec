#include "platform/message_loop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <vector>

#include "platform/application.h"
#include "platform/application_events.h"

namespace kv::platform {
namespace {

class TRecordingWindow : public QWindow {
 public:
  int keys = 0;
  void keyPressEvent(QKeyEvent*) override { ++keys; }
};

struct TSeen {
  std::vector<TMsg> messages;
};

// Handles the key A; lets everything else go on.
void Handler(TMsg& m, bool& handled, void* data) {
  static_cast<TSeen*>(data)->messages.push_back(m);
  handled = m.Message == WM_KEYDOWN && m.WParam == 'A';
}

TEST(MessageLoopTest, WindowInputBecomesMessagesForTheHandler) {
  EnsureApplication();
  TRecordingWindow window;
  TSeen seen;
  SetMessageHandler({Handler, &seen});
  QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
  QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier));
  QCoreApplication::postEvent(&window, new QMouseEvent(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(3, 4),
                                                       Qt::RightButton, Qt::RightButton, Qt::NoModifier));
  for (int i = 0; i < 5 && seen.messages.size() < 3; ++i) HandleMessage();
  SetMessageHandler({});
  ASSERT_EQ(seen.messages.size(), 3u);
  EXPECT_EQ(seen.messages[0].Message, WM_KEYDOWN);
  EXPECT_EQ(seen.messages[0].WParam, 'A');
  EXPECT_EQ(seen.messages[1].WParam, 0x71u) << "F2";
  EXPECT_EQ(seen.messages[2].Message, WM_RBUTTONDOWN);
  EXPECT_EQ(seen.messages[2].LParam, (4 << 16) | 3);
  EXPECT_EQ(window.keys, 1) << "the handled key goes no further";
}

TEST(MessageLoopTest, ApplicationEventsSeeMessagesBeforeTheHandler) {
  EnsureApplication();
  TRecordingWindow window;
  TSeen seen;
  SetMessageHandler({Handler, &seen});
  int heard = 0;
  {
    TApplicationEvents events;
    events.OnMessage = [&](TMsg& m, bool& handled) {
      ++heard;
      handled = m.WParam == 'B';
    };
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier));
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier));
    for (int i = 0; i < 5 && heard < 2; ++i) HandleMessage();
  }
  // Gone with the component.
  QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier));
  for (int i = 0; i < 5 && seen.messages.size() < 2; ++i) HandleMessage();
  SetMessageHandler({});
  EXPECT_EQ(heard, 2);
  ASSERT_EQ(seen.messages.size(), 2u);  // B stopped at the component
  EXPECT_EQ(seen.messages[0].WParam, 'C');
  EXPECT_EQ(seen.messages[1].WParam, 'D');
  EXPECT_EQ(window.keys, 2);
}

TEST(MessageLoopTest, OwnMessagesComeFirstAndHandlingWaitsOnlyATick) {
  TSeen seen;
  SetMessageHandler({Handler, &seen});
  TMsg m{};
  m.Message = WM_USER + 5;
  PostAppMessage(m);
  HandleMessage();
  ASSERT_EQ(seen.messages.size(), 1u);
  EXPECT_EQ(seen.messages[0].Message, WM_USER + 5u);
  // Nothing queued: the call comes back by itself.
  HandleMessage();
  EXPECT_EQ(seen.messages.size(), 1u);
  SetMessageHandler({});
}

}  // namespace
}  // namespace kv::platform
