#pragma once
// The travel of contour K1 along A1 until it touches K2: M := the distance, X1, Y1 := the
// contact point on K2; errors 5 (a profile too large), 30 (no contact), 31 (the contours
// coincide or overlap).
namespace kv::cad {

void Geo2dTravelDistance();

}  // namespace kv::cad
