#pragma once
// Whether the program run in this process ended because no input could come any more (standard
// input, the scripted keys or answers used up while a wait still wanted some). Such a run is no
// success: whoever ends the process (kvrun, a host's run-time or launcher) exits with
// kExitInputRanOut. One flag for the process, whichever library runs the program.
namespace kv::platform {

inline constexpr int kExitInputRanOut = 4;

// Cleared when a program starts, set by the wait that found no input.
void SetInputRanOut(bool ranOut);
bool InputRanOut();

}  // namespace kv::platform
