#pragma once
// The searches' answers to what a record kind asks of its shape (dog_kind_search.h), from the
// pick position, box and best candidate of DogFind.
#include "graphicsdb/kinds/dog_kind_search.h"

namespace kv {

TDogFindProbe& DogFindProbe();

}  // namespace kv
