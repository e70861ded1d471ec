#pragma once
// Calls of the loaded program's subroutines and model methods from native code.
#include <string>
#include <string_view>

namespace kv {

// Bus := cell 1 with the name (a heap string); then the call statement. True when a frame
// was entered (the call depth grew).
bool CallSubroutineFromBus(std::string_view name);
bool CallMethodFromBus(std::string_view name);

// The method call of KX_CallMethod and KX_EventMethod: the method of the root object (or of
// the current frame's class) runs to its end; the interrupted call levels are put back.
// True when it ran to its end.
bool RunModelMethod(const std::string& method, bool loadProgram);

}  // namespace kv
