#pragma once
// The model header (31) of a placed model, found by the model's id in the current segment.
#include <cstdint>

namespace kv {

// Walks the current segment from its header; at the first model header whose id (int32 at
// 259) is `id` copies the record (its own length, at most one page) into `record`, which
// holds kDogPageSize bytes, and gives its address. False, with page and offset -1, at the
// segment's end. The position is left where the walk stopped.
bool DogGetModelHeader(int32_t id, uint8_t* record, int32_t& page, int32_t& offset);

}  // namespace kv
