#pragma once
// The snapping searches of the current segment: the nearest characteristic point, the
// nearest point on an element's curve, the circle or arc passing nearest. Each accepts its
// best candidate only within the catch radius (FindZoneDiag).
#include <cstdint>

namespace kv {

// From FindX, FindY and FindCodes; on true FindX, FindY := the point found.
bool FindNearestCharPoint();
bool FindNearestOnElement();
// The nearest point on the current record, a line, circle, arc, box or contour that touches
// the search box, offered as a candidate.
void FindNearestOnRecord(uint8_t code);
bool DogFindCircle(double x, double y, double& xc, double& yc, double& r);

}  // namespace kv
