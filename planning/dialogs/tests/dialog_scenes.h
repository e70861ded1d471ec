#pragma once
// The dialogs as the golden pictures show them, made for the offscreen tests and for their
// runs on an X server of the test's own.
#include <memory>

#include "planning/common/modal_window.h"

namespace kv::planning::test {

std::unique_ptr<TModalWindow> ConditionEditorScene();

}  // namespace kv::planning::test
