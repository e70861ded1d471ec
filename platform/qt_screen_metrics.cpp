/*
 * Answers questions about screens, pointer and fonts by asking Qt afresh on each call. Qt's screen
 * and font data need an application object, so the functions call EnsureApplication first,
 * DesktopRect through Monitors.
 */
#include <QCursor>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "platform/application.h"
#include "platform/screen_metrics.h"

namespace kv::platform {

TWorkArea ScreenWorkArea() {
  EnsureApplication();
  const QScreen* screen = QGuiApplication::primaryScreen();
  // With no screen the result is a default value, as in DesktopRect.
  if (!screen) return {};
  const QRect area = screen->availableGeometry();
  return {area.width(), area.height()};
}

namespace {

// Right and bottom are exclusive: left 0 and width 1920 give right 1920, where QRect::right()
// would say 1919.
TRect RectOf(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

std::vector<TMonitor> Monitors() {
  EnsureApplication();
  std::vector<TMonitor> monitors;
  const QScreen* primary = QGuiApplication::primaryScreen();
  // The primary monitor goes in first; the loop skips it so that it is not listed twice.
  if (primary) monitors.push_back({RectOf(primary->geometry()), RectOf(primary->availableGeometry())});
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen != primary) monitors.push_back({RectOf(screen->geometry()), RectOf(screen->availableGeometry())});
  return monitors;
}

TRect DesktopRect() {
  const std::vector<TMonitor> monitors = Monitors();
  if (monitors.empty()) return {};
  // Starts from a real monitor, not from zeros, which would stretch the union to the origin.
  // Screens spanning -1280..0 and 0..1920 give -1280..1920.
  TRect d = monitors.front().Bounds;
  for (const TMonitor& m : monitors) {
    d.left = std::min(d.left, m.Bounds.left);
    d.top = std::min(d.top, m.Bounds.top);
    d.right = std::max(d.right, m.Bounds.right);
    d.bottom = std::max(d.bottom, m.Bounds.bottom);
  }
  return d;
}

TPoint MousePosition() {
  EnsureApplication();
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

std::vector<std::string> ScreenFontNames() {
  EnsureApplication();
  std::vector<std::string> names;
  for (const QString& f : QFontDatabase::families()) names.push_back(f.toStdString());
  std::sort(names.begin(), names.end());
  // std::unique drops only neighbouring duplicates, so the sort must come first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

bool OutlineFont(const std::string& name) {
  EnsureApplication();
  return QFontDatabase::isSmoothlyScalable(QString::fromStdString(name));
}

}  // namespace kv::platform
