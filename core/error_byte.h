#pragma once
// The run-time error byte of the current statement. It lives in the core because core
// routines set it too; the interpreter reads it after each statement and reports it.
#include <cstdint>

namespace kv {

extern uint8_t ErrorByte;

}  // namespace kv
