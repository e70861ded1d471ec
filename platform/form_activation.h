#pragma once
// What runs when a form becomes the active window (the form's activation event).
#include <functional>

#include "platform/form.h"

namespace kv::platform {

// Replaces the form's handler; an empty one removes it.
void SetFormActivateHandler(const TForm& form, std::function<void()> handler);
// The form became the active window, as the window system reports it.
void DispatchFormActivate(const TForm& form);

}  // namespace kv::platform
