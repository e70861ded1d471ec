#pragma once
// A failure inside a dialog's handler (a database refusing a statement, a file that cannot be
// read) shows in the platform's error box and leaves the dialog open; it never unwinds through
// the window system's event loop.
#include <exception>
#include <functional>
#include <utility>

#include "planning/dialogs/dialog_texts.h"
#include "platform/message_box.h"

namespace kv::planning {

inline std::function<void()> Guard(std::function<void()> handler) {
  return [handler = std::move(handler)] {
    try {
      handler();
    } catch (const std::exception& e) {
      platform::MessageBox(e.what(), ModuleCaption(), platform::MB_OK | platform::MB_ICONERROR);
    }
  };
}

}  // namespace kv::planning
