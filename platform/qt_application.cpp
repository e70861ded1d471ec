#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "platform/application.h"
#include "platform/leak_suppressions.h"
#include "platform/pending_messages.h"
#include "platform/qt_image.h"
#include "platform/scratch_folder.h"

namespace kv::platform {
namespace {

// Qt wants a private run-time folder and warns on standard error when the session has none
// (batch runs, CI, su): give it one inside the scratch folder, which goes with the process.
void EnsureRuntimeFolder() {
  if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir) return;
  try {
    const std::filesystem::path dir = ScratchFolder() / "runtime";
    std::error_code ec;
    std::filesystem::create_directory(dir, ec);
    if (ec || chmod(dir.c_str(), 0700) != 0) return;
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  } catch (const std::system_error&) {
    // No scratch folder: Qt falls back to its own choice, with its warning.
  }
}

}  // namespace

void EnsureApplication() {
  KeepLeakSuppressions();
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "kavro";
  static char* argv[] = {name, nullptr};
  // Without a display Qt would end the process; draw off screen instead.
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  EnsureRuntimeFolder();
  // Lives for the rest of the process: windows and fonts may be used until exit.
  UntrackedAllocations untracked;
  new QApplication(argc, argv);
  SetPendingMessagesPump(&ProcessMessages);
  NoteApplicationMade(IsOffscreenPlatform(QGuiApplication::platformName().toStdString()));
}

void EnsureFontDatabase() {
  EnsureApplication();
  // Read when a font is first needed (a run that draws no text never reads it), once: its
  // caches live as long as the process and are left untracked, which saves the leak checker
  // from tracing each of them back at exit.
  static const bool read = [] {
    UntrackedAllocations untracked;
    QFontDatabase::families();
    return true;
  }();
  (void)read;
}

void ProcessMessages() {
  EnsureApplication();
  QCoreApplication::processEvents();
}

void WaitForEvents(int milliseconds) {
  EnsureApplication();
  // One timer for every wait: it only wakes the event loop.
  static QTimer* wake = [] {
    auto* t = new QTimer;
    t->setSingleShot(true);
    t->setTimerType(Qt::PreciseTimer);
    return t;
  }();
  if (milliseconds >= 0) wake->start(milliseconds);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  wake->stop();
}

}  // namespace kv::platform

