#pragma once
// The statements of outside calls, outside commands and text files: claimed at each start,
// with their library cache and file table, and released at the stop.
namespace kv {

// After the opcode table is filled: claims RUNDLL (18), INPUT (39), PRINT (40) and the
// external command (79), forgets the cached libraries, empties the file table and lets
// error reports close the files.
void QelStartExternalStatements();
// Closes every text file and frees the cached libraries.
void QelStopExternalStatements();

}  // namespace kv
