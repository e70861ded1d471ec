#pragma once
// The geometric processor's plane-geometry operations over its registers (gps_registers.h).
// Intermediate values are held as 6-byte reals (rounded to 40 significant bits through
// Through48) wherever the processor always held them so, because its tolerance tests decide
// on those rounded values. Tolerances: 1e-5 for lengths, distances and coordinates, 1e-7 for
// the determinant of two lines and for squared distances on a circle, 1e-6 and 0.999999 for
// snapping sines and cosines, 1e-10 for the side of a chord.
//
// Failures set ErrorByte (never clear it); on failure the result registers keep what they
// held, except where a step before the test already wrote them.
#include <cstdint>

#include "geometry/gps/gps_registers.h"

namespace kv {

// -1 below -1e-5, +1 above 1e-5, else 0, of the value rounded to a 6-byte real.
int32_t Geo48SignTol(double value);
// Each snapped: a magnitude above 0.999999 becomes +-1, one below 1e-6 becomes 0.
void Geo48AngleSinCos(double angle, double& sine, double& cosine);
// Snaps a coefficient of magnitude 1 or more to its sign (the other to 0) and, with
// GpsPositiv set, turns the line to run towards +x (a vertical one upwards). True when it
// negated the three coefficients.
bool Geo48NormalizeLine(double& a, double& b, double& c);

// Crossing of GpsLine[1] and [2] into GpsRes[1..2]; error 4 when parallel.
void Geo48CrossLines();
// Crossing of GpsLine[1] with circle 1 into GpsRes[1..2]: with GpsSide +1 the one met first
// along the line's direction, with -1 the second; a tangent gives the foot point. Error 5
// when the line misses the circle, 6 when it misses a circle of radius 0.
void Geo48CrossLineCircle();
// Crossing of circles 1 and 2 into GpsRes[1..2]: with GpsSide +1 the one left of the
// direction from centre 1 to centre 2. Overwrites GpsLine[1] (with the radical line). Errors
// 9 (same centre), 8 (no crossing), 19 (no crossing and a radius exactly 0).
void Geo48CrossCircles();
// Length along element e from its start to the start of f (the next record); for arcs it
// overwrites GpsRes[1..3] with the two angles and the sweep.
double Geo48LengthAlongElement(const TGpsElement& e, const TGpsElement& f);
// Mirrors (x, y) in GpsLine[1]; overwrites GpsRes[1..2].
void Geo48ReflectPoint(double& x, double& y);
// The line from point 1 to point 2 into GpsRes[1..3]; error 23 when they coincide.
void Geo48LineThroughPoints(double x1, double y1, double x2, double y2);
// A line at signed distance GpsR[1] from centre 1 and GpsR[2] from centre 2 into
// GpsRes[1..3]; error 7 when there is none.
void Geo48TangentTwoCircles();
// The point at signed distance GpsR[1] from GpsLine[1] and [2] into GpsRes[1..2],
// GpsRes[3] := GpsR[1]; error 4 when the lines are parallel.
void Geo48CrossOffsetLines();
// Centre of a circle of radius GpsR[2] touching GpsLine[1] and circle 1 into GpsRes[1..2],
// GpsRes[3] := GpsR[2]; mode 0, -1 or -2 picks the side (and may negate GpsSide); error 7.
void Geo48TangentCircleLineCircle(int32_t mode);
// Centre of a circle of radius GpsR[3] touching circles 1 and 2 into GpsRes[1..2],
// GpsRes[3] := GpsR[3]; with zero radii the circle through the two points. Errors 9, 7.
void Geo48TangentCircleTwoCircles();
// Makes e the line element (kind 2) from its start point to (x2, y2); error 23.
void Geo48MakeLineElement(TGpsElement& e, double x2, double y2);
// Whether (GpsRes[1], GpsRes[2]) lies within the extent of the segment.
bool Geo48PointInSegment(double x1, double y1, double x2, double y2);
// Whether (px, py), a point of the arc's circle, lies on the arc from point 1 to point 2
// (dir +1 counter-clockwise, -1 clockwise).
bool Geo48PointInArc(int32_t dir, double x1, double y1, double x2, double y2, double px, double py);
// Whether (GpsX[1], GpsY[1]), also in GpsRes[1..2], lies on the element that runs from e's
// start to f's start.
bool Geo48PointOnElement(const TGpsElement& e, const TGpsElement& f);

}  // namespace kv
