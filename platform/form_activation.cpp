#include "platform/form_activation.h"

#include <map>

namespace kv::platform {

namespace {

std::map<const TForm*, std::function<void()>>& Handlers() {
  static auto* handlers = new std::map<const TForm*, std::function<void()>>;
  return *handlers;
}

}  // namespace

void SetFormActivateHandler(const TForm& form, std::function<void()> handler) {
  if (handler) Handlers()[&form] = std::move(handler);
  else Handlers().erase(&form);
}

void DispatchFormActivate(const TForm& form) {
  const auto it = Handlers().find(&form);
  if (it == Handlers().end()) return;
  const std::function<void()> handler = it->second;  // it may replace itself
  handler();
}

}  // namespace kv::platform
