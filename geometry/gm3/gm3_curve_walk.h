#pragma once
// Walking stored curves: a curve is a run of GPS element records, each describing the span
// from its start to the next record's start (+-1 a start, +-2 a line, +-3 an arc with centre
// and radius, the sign its direction; +-4 and +-5 points of a spatial polyline). The walk
// state (direction, reversed flag, z) is the module state's (gm3_state.h).
#include <cstdint>

#include "runtime/io/gps_file.h"

namespace kv {

// Record `number` into the buffer the previous call did not use.
const TGpsElement& Gm3ReadElementAlt(int32_t number);
// Moves `distance` along the curve from (x, y) on the span of record `element`; the new point
// and the record of its span. Beyond the bounds the output stays as it was.
void Gm3CurvePointAt(int32_t& element, int32_t lower, int32_t upper, double& outX, double& outY, double x,
                     double y, double distance);
// Unit tangent of the span of `element` at (x, y); at a corner without `joint` the mean of
// both sides.
void Gm3CurveTangent(int32_t element, int32_t last, double direction[3], bool joint, double x, double y);
// The next crossing with A x + B y + C = 0 along the walk; false (end-reached flag set) when
// none comes before the upper bound.
bool Gm3CurveLineCrossing(int32_t upper, int32_t& element, double& outX, double& outY, double a, double b,
                          double c);
// The law's value at x in [0, 1]; `constant` 1 for undefined and constant laws.
void Gm3LawValueAt(uint16_t law, double& value, uint8_t& constant, double x);
// Angle of (x, y) on the arc of `arc` from its start, in its direction, in [0, 2 pi).
double Gm3ArcPointAngle(const TGpsElement& arc, double x, double y);
inline void Gm3Nop() {}

}  // namespace kv
