#pragma once
// Grips and padlocks of selected elements: the active points of a record by its kind, drawn
// as small squares, and the padlock of one of the editor's lock slots on the locked element.
#include <cstdint>
#include <utility>
#include <vector>

namespace kv {

// The grips of the current record (a contour leaves the position on its last element). A
// section line's count outside 1..20 becomes 2 in the record. Stroke hatchings and records
// without grips give none.
std::vector<std::pair<double, double>> DogActivePoints();
// Draws them in the editor's active colour (palette colour 2 without the editor); a stroke
// hatching is drawn again with markers at its line ends.
void DogDrawActivePoints();
// The padlock's point and angle for lock point index i on the current record; false for a
// kind without padlocks.
bool DogLockMarkerPlace(int32_t index, double& x, double& y, double& angle);
// The padlock of a 48-byte lock slot (point index, kind, the editor's fields, the pixel
// rectangle written back at 32..47) on the lock-shown element.
void DogDrawElemLock(uint8_t* slot, bool highlight);

}  // namespace kv
