#pragma once
// The snapping searches of the current segment: the nearest characteristic point, the
// nearest point on an element's curve, the circle or arc passing nearest. Each accepts its
// best candidate only within the catch radius (FindZoneDiag).
#include <cstdint>

namespace kv {

// From FindX, FindY and FindCodes; on true FindX, FindY := the point found.
bool FindNearestCharPoint();
bool FindNearestOnElement();
bool DogFindCircle(double x, double y, double& xc, double& yc, double& r);

}  // namespace kv
