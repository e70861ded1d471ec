#include <QApplication>
#include <QCoreApplication>

#include "platform/application.h"

namespace kv::platform {

void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "kavro";
  static char* argv[] = {name, nullptr};
  // Lives for the rest of the process: windows and fonts may be used until exit.
  new QApplication(argc, argv);
}

void ProcessMessages() {
  EnsureApplication();
  QCoreApplication::processEvents();
}

}  // namespace kv::platform
