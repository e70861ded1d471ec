/*
 * Holds one failure text until it is taken; a newer one overwrites it.
 */
#include "platform/call_failure.h"

#include <utility>

namespace kv::platform {

namespace {
// Nullopt means no failure; an empty text still counts as one.
std::optional<std::string> pending;
}  // namespace

void SetCallFailure(std::string text) { pending = std::move(text); }

std::optional<std::string> TakeCallFailure() { return std::exchange(pending, std::nullopt); }

}  // namespace kv::platform
