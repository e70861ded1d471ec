#include <QApplication>
#include <QCoreApplication>
#include <cstdlib>

#include "platform/application.h"

namespace kv::platform {

void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "kavro";
  static char* argv[] = {name, nullptr};
  // Without a display Qt would end the process; draw off screen instead.
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Lives for the rest of the process: windows and fonts may be used until exit.
  new QApplication(argc, argv);
}

void PreferOffscreen() {
  if (!QCoreApplication::instance()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

void ProcessMessages() {
  EnsureApplication();
  QCoreApplication::processEvents();
}

}  // namespace kv::platform

// Font configuration keeps caches for the life of the process; they are not our leaks.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
