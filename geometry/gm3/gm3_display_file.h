#pragma once
// The display file "GM3.SHD": emitted points projected into the graphics window's world
// coordinates, 17-byte TGm3ShdRecord records (record n at byte 17 n, no header), written and
// read in blocks of 1000. One write pass and one read pass at a time, never both at once.
// Runs are appended or rewritten in place; nothing is deleted.
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/gm3/gm3_records.h"

namespace kv {

inline constexpr int32_t kGm3ShdBlock = 1000;

const std::string& Gm3ShdPath();
// Makes the file empty (module start) and erases it (module end).
void Gm3ShdRewrite();
void Gm3ShdErase();

// Opens the file for writing at record `number`, or at its end when `number` = `endMark`.
void Gm3ShdOpenWrite(int32_t number, int32_t endMark);
// One record into the pass; a full block goes to the file first. A block that cannot be
// written ends the program with the disk-full message.
void Gm3ShdAppend(const TGm3ShdRecord& record);
// Writes what the buffer holds (a failure as in Gm3ShdAppend), reports the pass's first
// record and the one after its last, and closes.
void Gm3ShdCloseWrite(int32_t& first, int32_t& next);

// Set before the first read of a run.
extern bool Gm3ShdStartRead;
// Delivers the next record of the run first .. end - 1; true on its last record. A run that
// is empty (first >= end) or reaches past the file's end delivers nothing and answers true.
bool Gm3ShdReadRecord(TGm3ShdRecord& record, int32_t first, int32_t end);
void Gm3ShdCloseRead();
// The sizes of the blocks the current (or last) read pass read from the file.
const std::vector<int32_t>& Gm3ShdReadBlocks();

}  // namespace kv
