#pragma once
// An application-events component: while it exists, every window-system message the
// application handles reaches its OnMessage first (as the message handler of
// platform/message_loop.h sees it); setting `handled` stops the message. Each library keeps
// its own list of components, so one made in one library and freed in another is taken off
// the list of the library that made it (the destructor is virtual for that).
#include <functional>

#include "platform/message_loop.h"

namespace kv::platform {

class TApplicationEvents {
  // Defined in class_anchors.cpp, outside the Qt objects: its vtable and type information are
  // libkv_base.so's, where the libraries above that make and free one find them.
  virtual void ClassAnchor();

 public:
  TApplicationEvents();
  virtual ~TApplicationEvents();
  TApplicationEvents(const TApplicationEvents&) = delete;
  TApplicationEvents& operator=(const TApplicationEvents&) = delete;

  std::function<void(TMsg& msg, bool& handled)> OnMessage;
};

}  // namespace kv::platform
