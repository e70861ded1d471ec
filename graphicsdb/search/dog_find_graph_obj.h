#pragma once
// The element under the editor's cursor, searched page by page through the page box index
// that the segment output for the editor made: pages whose extent, grown by the tolerance,
// does not hold the position strictly are never read. The elements of the active set are
// passed over; a generated hatch line gives its hatch.
#include <cstdint>

#include "graphicsdb/format/dog_abi.h"
#include "graphicsdb/search/dog_find_state.h"
#include "platform/export.h"

namespace kv {

struct TDogGraphObj {
  bool Found = false;
  double Distance = kDogFar;
  int32_t Page = -1, Offset = -1;
  int32_t ModelPage = -1, ModelOffset = -1;  // the model header around it
};

// layer < 0: the segment's visible layers; else that layer alone. The position is kept.
bool DogFindGraphObj(double x, double y, const TDogCodeSet& codes, int32_t layer, TDogGraphObj& out);

}  // namespace kv

// The export the drafting extension calls: the nearest element of `codes` to (x, y) on the
// layer (-1: the segment's visible ones), its distance and addresses.
KV_EXPORT kv::TDogBool FindGraphObj(double x, double y, const kv::TDogCodeSet* codes, int32_t layer, double* distance,
                                    int32_t* page, int32_t* offset, int32_t* modelPage, int32_t* modelOffset);
