#pragma once
// The module's windows as their golden pictures show them, made the same way offscreen and on
// an X server.
#include <memory>

#include "planning/common/modal_window.h"

namespace kv::planning::test {

// The sketch-import settings read from a file with a few keys set, the Kompas panel shown.
std::unique_ptr<TModalWindow> EskizImportScene();

}  // namespace kv::planning::test
