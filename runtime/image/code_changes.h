#pragma once
// Counts the events after which what the interpreter keeps of a call's way may no longer hold:
// a code store made or gone (a file loaded or unloaded), a program object made or gone, an
// opcode handler replaced, a kept call name given up for another, looked up again, its
// callee's prologue read again or a call's hint of it made. What was found under one count
// holds while the count stays: one look at it stands for all of them.
#include <cstdint>

namespace kv {

inline uint64_t CodeChanges = 1;

inline void QelNoteCodeChange() { ++CodeChanges; }

}  // namespace kv
