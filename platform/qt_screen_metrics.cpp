#include <QGuiApplication>
#include <QScreen>

#include "platform/application.h"
#include "platform/screen_metrics.h"

namespace kv::platform {

TWorkArea ScreenWorkArea() {
  EnsureApplication();
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QRect area = screen->availableGeometry();
  return {area.width(), area.height()};
}

}  // namespace kv::platform
