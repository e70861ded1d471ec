#pragma once
// Seed hatches (record 30): the boundary is found around the seed point each time the hatch
// is generated, filled with lines at the hatch's angle and step, and the lines are stored
// behind the segment's end as cut records (34) naming their hatch. While generation is off
// only the stored cuts are drawn. A drawing pass never deletes a hatch: one whose boundary
// is gone or cannot be built keeps its record with the success byte 0, and compaction drops
// it.
#include <cstdint>

#include "graphicsdb/format/dog_records.h"

namespace kv {

// The current record is the hatch. True when it was drawn, or generated with lines.
bool DogDrawHatch(TDogHatch hatch, uint8_t mode, int32_t colour);
// The generators' form: the success byte follows the result.
void DogDrawHatchRecord(const uint8_t* record, uint8_t mode, int32_t colour);

// The stored cuts of the hatch at the address in one colour; the position goes back there.
void DogRedrawHatchCuts(int32_t page, int32_t offset, bool xorMode, int32_t colour);

// The drawer into the dispatch and the store's hook for deleted hatches.
void InstallHatchDrawers();

}  // namespace kv
