#pragma once
// The drafting extension's exports (libOrnex3.so).
#include <cstdint>

#include "platform/export.h"

// Whether the subsystem of that name runs, over the extension's own module table, whose 20
// entries stay empty: 0 for an empty name, 1 for every other. Bound inside the library, so its
// own calls never reach the run-time library's function of the same name.
extern "C" __attribute__((visibility("protected"))) int32_t GetSubSysIsRun(const char* name);

// The segment choice: "DogName" and "SegName" of row `row` of structure `structure` are read
// and, when the user confirms, written back; 1 then, else 0 (also when the run-time library's
// structure accessors could not be bound).
KV_EXPORT int32_t DecideDogSeg(int32_t structure, int32_t row, const char* caption);
// The chosen segment drawn into an enhanced metafile (name as ResolveMetafileName takes it);
// with `quiet` and both fields naming an existing base and one of its segments no dialog
// shows. 1 when the metafile was written and "DogName", "SegName" and "FileWMFName" with it.
// `scale` > 0 sizes the metafile by the segment's own size; the last two numbers are unused.
KV_EXPORT int32_t DogSegmToWMF(int32_t structure, int32_t row, const char* metafileName, int32_t quiet,
                               int32_t scale, int32_t unused1, int32_t unused2);

// The dimension pick: "DogName" and "SegName" of the row are read; on OK "Dimension" (the
// composed text), "DogName" and "SegName" are written and the result is 1, else 0.
KV_EXPORT int32_t GetDimension(int32_t structure, int32_t row);
