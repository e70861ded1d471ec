#pragma once
// The searches of the records found and snapped at one place: an annotation's text position
// (TextX, TextY) or a record's position (X, Y), read through the record's view.
#include <cstdint>

#include "graphicsdb/kinds/dog_kind_search.h"

namespace kv {

template <class View>
bool DogTextPlaceInBox(const uint8_t* record, TDogFindProbe& probe) {
  const View r(record);
  return probe.PointInBox(r.TextX(), r.TextY());
}
template <class View>
void DogTryTextPlace(const uint8_t* record, TDogFindProbe& probe) {
  const View r(record);
  probe.TryPoint(r.TextX(), r.TextY());
}
template <class View>
bool DogPlaceInBox(const uint8_t* record, TDogFindProbe& probe) {
  const View r(record);
  return probe.PointInBox(r.X(), r.Y());
}
template <class View>
void DogTryPlace(const uint8_t* record, TDogFindProbe& probe) {
  const View r(record);
  probe.TryPoint(r.X(), r.Y());
}

}  // namespace kv
