#pragma once
// The statements of outside calls and outside commands: claimed at each start, with their
// library cache, and released at the stop (the text files with them: a command may have
// written them).
namespace kv {

// After the opcode table is filled: claims RUNDLL and the external command and forgets the
// cached libraries.
void QelStartExternalStatements();
// Closes every text file and frees the cached libraries.
void QelStopExternalStatements();

}  // namespace kv
