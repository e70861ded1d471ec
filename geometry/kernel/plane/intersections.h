#pragma once
// Crossings and nearest points of segments, lines, circles and arcs on 6-byte reals, for the
// graphics database's crossing, snapping and search: the kernel's crossings in extended
// precision, with the conventions and GeoState of core/plane_geometry.h.
//
// An arc is a centre, a start and an end point and a signed radius: positive runs
// counter-clockwise from start to end, zero or negative clockwise. Side (+1 or -1) picks one
// of two crossings: for a line built from P1 to P2, +1 the one nearer P1's end; for two
// circles, +1 the one left of the direction from the first centre to the second.
#include <cstdint>

#include "core/real48.h"

namespace kv {

// The line must have a unit normal. GeoState 0, or 2 when the line misses (x, y untouched).
void LineCircleIntersect(Real48 a, Real48 b, Real48 c, Real48 xc, Real48 yc, Real48 r,
                         int32_t side, double& x, double& y);
// GeoState 0; 10 concentric, 5 apart or nested, 7 when the last step fails.
void CircleCircleIntersect(Real48 xc1, Real48 yc1, Real48 r1, Real48 xc2, Real48 yc2,
                           Real48 r2, int32_t side, double& x, double& y);
// The coordinates are rounded to 6-byte reals first. GeoState 7 for a pair of coincident
// points, 99 (ErrorByte 1, x and y untouched) for parallel lines.
void LinesIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                    double y4, double& x, double& y);
// Whether a point q of the arc's circle lies on the arc (side-of-chord test; xc, yc unused).
bool PointInArcSweep(Real48 xs, Real48 ys, Real48 xe, Real48 ye, Real48 xc, Real48 yc, Real48 r,
                     Real48 xq, Real48 yq);
void SegmentArcCrossing(Real48 xs1, Real48 ys1, Real48 xs2, Real48 ys2, Real48 xc, Real48 yc,
                        Real48 xs, Real48 ys, Real48 xe, Real48 ye, Real48 r, double& x1,
                        double& y1, double& x2, double& y2, bool& ok1, bool& ok2);
void ArcArcIntersect(Real48 xc1, Real48 yc1, Real48 xs1, Real48 ys1, Real48 xe1, Real48 ye1,
                     Real48 r1, Real48 xc2, Real48 yc2, Real48 xs2, Real48 ys2, Real48 xe2,
                     Real48 ye2, Real48 r2, double& x1, double& y1, double& x2, double& y2,
                     bool& ok1, bool& ok2);
void SegmentNearestPoint(Real48 x1, Real48 y1, Real48 x2, Real48 y2, Real48 xp, Real48 yp,
                         double& x, double& y, double& dist);
void ArcNearestPoint(Real48 xc, Real48 yc, Real48 xs, Real48 ys, Real48 xe, Real48 ye, Real48 r,
                     Real48 xp, Real48 yp, double& x, double& y, double& dist);

}  // namespace kv
