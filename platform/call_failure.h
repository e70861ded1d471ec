#pragma once
// The failure of an outside call, told by the library that was called: a library export
// never lets an exception out to its caller, it leaves the failure's text here and returns.
// The run-time's RUNDLL reports the call as failed with that text. One channel a process.
#include <optional>
#include <string>

namespace kv::platform {

void SetCallFailure(std::string text);
// The text left since the last take, and the channel emptied.
std::optional<std::string> TakeCallFailure();

}  // namespace kv::platform
