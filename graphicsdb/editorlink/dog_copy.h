#pragma once
// Copying a record (copyRecordFromAddr): the copy is appended to the segment's end, moved
// by (+d, -d) where its kind holds its points; a table takes its cells along, a contour its
// elements, a model header the whole model with a new id and a matrix record of the move.
#include <cstdint>

namespace kv {

// `done` and the first copy's address are set when `report` is.
void DogCopyRecord(bool undo, int32_t page, int32_t offset, bool report, int32_t* done, int32_t* code,
                   int32_t* outPage, int32_t* outOffset);

}  // namespace kv
