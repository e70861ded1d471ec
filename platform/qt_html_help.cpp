/*
 * Shows help pages in a text browser window, and runs jobs from other threads on the thread that
 * owns the Qt application. A clicked link leaves the window through a plain function pointer.
 */
#include <QApplication>
#include <QMetaObject>
#include <QTextBrowser>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/form.h"
#include "platform/html_help.h"

namespace kv::platform {

namespace {

class TQtHelpView : public THelpView {
 public:
  TQtHelpView() {
    // The browser must not load a clicked link itself; the handler decides what follows.
    browser_.setOpenLinks(false);
    browser_.resize(640, 480);
    QObject::connect(&browser_, &QTextBrowser::anchorClicked, [this](const QUrl& url) {
      if (follow_) follow_(window_, url.toString().toStdString());
    });
  }
  void Show(const std::string& title, const std::string& html) override {
    browser_.setWindowTitle(QString::fromStdString(ToUtf8(title)));
    browser_.setHtml(QString::fromStdString(ToUtf8(html)));
    // Without a display the page is still loaded, only no window opens.
    if (DisplayPresent()) {
      browser_.show();
      browser_.raise();
    }
  }
  void SetLinkHandler(void (*follow)(void*, const std::string&), void* window) override {
    follow_ = follow;
    window_ = window;
  }

 private:
  QTextBrowser browser_;
  void (*follow_)(void*, const std::string&) = nullptr;
  void* window_ = nullptr;
};

}  // namespace

std::unique_ptr<THelpView> MakeHelpView() {
  EnsureApplication();
  return std::make_unique<TQtHelpView>();
}

bool CurrentThreadIsUiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  // With no application yet, any thread counts as the UI thread.
  return !app || QThread::currentThread() == app->thread();
}

// Call it from another thread: the job waits in the event queue of the UI thread, which must be
// free to run it. False means the job was not queued.
bool RunOnUiThread(void (*job)()) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  // The waiter and the job share this; whoever ends last frees it.
  struct TDone {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
  };
  auto done = std::make_shared<TDone>();
  QMetaObject::invokeMethod(
      app,
      [job, done] {
        job();
        // Setting the flag under the lock keeps the waiter from missing the wake-up.
        std::lock_guard<std::mutex> lock(done->m);
        done->done = true;
        done->cv.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> lock(done->m);
  done->cv.wait(lock, [&] { return done->done; });
  return true;
}

}  // namespace kv::platform
