#pragma once
// The snapping search: from a pick position, the snap kinds the snap set switches on are
// tried in a fixed order (characteristic points, middle points, crossings, nearest points on
// elements, the editor's grid, the segment's base point); the first that catches gives the
// caught point and its kind. The editor can stop a long search.
#include <cstdint>

#include "graphicsdb/search/dog_find_state.h"

namespace kv {

struct TDogSnapState {
  double X = 0, Y = 0;   // the pick point
  uint8_t Set[32] = {};  // bits 1..6 of byte 0 switch the kinds on
  bool SkipActiveSet = false;
  TDogAddress RangeEnd{-1, 0};
  double CaughtX = 0, CaughtY = 0;
  int32_t InterruptValues[4] = {};
};
extern TDogSnapState DogSnap;

// Kinds: 1 characteristic point, 2 nearest point on an element, 4 grid node, 5 middle point,
// 6 crossing, 7 base point; 0 nothing. The caught point is DogSnap.CaughtX, CaughtY.
int32_t DogSnapSearch();
// The middle of the element nearest to (x, y) among the codes.
bool DogFindPointInMiddle(double& x, double& y, const TDogCodeSet& codes);

}  // namespace kv
