#pragma once
// Screen metrics the run-time sizes its windows by.
#include <cstdint>

namespace kv::platform {

struct TWorkArea {
  int32_t Width = 0;
  int32_t Height = 0;
};

// The primary screen without the task bar and docks; 0 x 0 when there is no screen.
TWorkArea ScreenWorkArea();

}  // namespace kv::platform
