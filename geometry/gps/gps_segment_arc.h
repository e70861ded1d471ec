#pragma once
// Segment and arc variables: the statements GCUT, TRIM and GARC and what the element
// functions and queries read of them.
#include <cstdint>

#include "geometry/gps/gps_registers.h"

namespace kv {

void GpsCutStatement();
void GpsTrimStatement();
void GpsArcStatement();

// The radius |start - centre|, the start angle in [0, 2 pi) and point n of an arc (1 centre,
// 2 start, 3 end); error 13 for another n.
double GpsArcRadius(const TGpsArc& a);
double GpsArcStartAngle(const TGpsArc& a);
bool GpsArcPoint(const TGpsArc& a, int32_t n, double& x, double& y);
// The solution number of a statement: GpsN, or 1 without an N operand.
int32_t GpsSolutionNumber();

}  // namespace kv
