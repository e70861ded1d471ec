#pragma once
// A fresh console of the display form on its graphic surface pair, of the size given, for the
// toolkit's tests and benchmarks.
#include <cstdint>

#include "shell/console/console_setup.h"
#include "shell/console/console_state.h"

namespace kv::test {

inline void OpenTestConsole(std::int32_t width, std::int32_t height) {
  ApIClose();
  ApIHostKind = hkOwnForm;
  ConsoleUnitInit();
  SetApICurrentView(ApIView(2));
  ApICurrentTextPanel = ApITextPanel(2);
  SetWindSize(width, height);
  ApIInit();
}

}  // namespace kv::test
