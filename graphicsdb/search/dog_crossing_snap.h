#pragma once
// Snapping to the crossing of two elements near the pick, the area search that collects the
// elements near it, and the table of the last five circles a snap caught, which the CAD
// editor makes blink.
#include <cstdint>
#include <vector>

#include "graphicsdb/format/dog_records.h"

namespace kv {

// The elements of the current segment, of the codes, whose geometry meets the rectangle
// (corners in any order); a rectangle narrower than 2 pixels of the view is a pick at its
// centre with the tolerance around it.
void DogFindInArr(double x1, double y1, double x2, double y2, std::vector<TDogAddress>& out);

// (x, y) := the editor's object point, or the nearest crossing within the tolerance.
bool DogPointOfCrossing(double& x, double& y);

#pragma pack(push, 1)
struct TDogCaughtCircle {
  uint8_t InUse;
  uint8_t Unused[7];
  double X, Y;
  double Time;  // local date-time of the last catch
};
#pragma pack(pop)
static_assert(sizeof(TDogCaughtCircle) == 32);

extern TDogCaughtCircle DogCaughtCircles[5];
// A snap caught the circle or arc of that centre (only with the editor attached).
void DogCatchCircle(double x, double y);

}  // namespace kv
