#pragma once
// Screen metrics the run-time sizes its windows by.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace kv::platform {

struct TWorkArea {
  int32_t Width = 0;
  int32_t Height = 0;
};

// The primary screen without the task bar and docks; 0 x 0 when there is no screen.
TWorkArea ScreenWorkArea();

// A monitor: its whole rectangle and its work area (without task bars and docks), in desktop
// pixels; right and bottom outside.
struct TMonitor {
  TRect Bounds, WorkArea;
};
// Every monitor, the primary first; none without a screen.
std::vector<TMonitor> Monitors();
// The desktop: the rectangle around every monitor.
TRect DesktopRect();
// The mouse pointer on the desktop.
TPoint MousePosition();

// The names of the screen's font families (UTF-8), sorted; whether a family is an outline
// (scalable, TrueType-like) font.
std::vector<std::string> ScreenFontNames();
bool OutlineFont(const std::string& name);

}  // namespace kv::platform
