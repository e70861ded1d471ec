#pragma once
// RUNDLL (opcode 18): calls a function of an outside library (or of the host executable) by
// name with the statement's cells as its arguments.
//
//   bus: [library name | EXECUTABLE (tag 121)] [arguments ...] [result variable] [function]
//
// A cell after a by-address marker (tag 108) is passed by address and its variable receives
// what the function left there. A text passed by address is a `char**` to a zero-terminated
// copy with room for at least ExternalTextRoom bytes; the function may write into that
// buffer or point the `char*` at a text of its own.
#include <cstddef>

namespace kv {

inline constexpr size_t ExternalTextRoom = 1024;

void QelOpRunDll();

// Claims opcode 18.
void QelRegisterRunDll();

}  // namespace kv
