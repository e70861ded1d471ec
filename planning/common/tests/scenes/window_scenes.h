#pragma once
// The library's windows as their golden pictures show them, made the same way offscreen and
// on an X server.
#include <memory>
#include <string>

#include "planning/common/modal_window.h"

namespace kv::planning::test {

// The tolerance window after OK refused a decimal comma.
std::unique_ptr<TModalWindow> IndexWindowWithError();

}  // namespace kv::planning::test
