#pragma once
// The bridges between curves and the geometric processor's element file: a contour as line and
// arc records within a tolerance (the circle interpolator over a technology former), closed by
// its end record. The records go to the element file's write position, which each written
// record advances; the caller takes the new range from it.
//
// A call that fails half way (the approximation raised) moves the write position back to
// where it began and answers false, so no partial contour without its end record is left in
// the range a caller takes; what was written past it is overwritten by the next contour.
#include <cstdint>
#include <vector>

#include "core/kt_defs.h"
#include "geometry/kernel/plane/contour.h"
#include "platform/export.h"

namespace kv {

class TKTCurve;
class TKTTechCurve;

using T2DPointArray = std::vector<TKTPointD2>;

// A curve the circle interpolator made, as lines and arcs: its arc row's pieces as arcs, the
// rest as a line a vertex.
plane::TContour InterpolatedContour(TKTTechCurve& curve);

// The curve (not freed) approximated and written; a null curve or one without spans writes
// nothing and succeeds.
bool TechCurveToElements(TKTCurve* curve, double tol, double maxRadius, double minArcLength);
// Records first .. last rebuilt as a curve (lines and arcs; an arc that ends where it starts
// is a full circle) and written again as TechCurveToElements writes it.
bool ElementsToElements(int32_t first, int32_t last, double tol, double maxRadius, double minArcLength);
// The polyline through the points, written as TechCurveToElements writes it.
bool PointsToElements(const T2DPointArray& points, double tol, double maxRadius, double minArcLength);
// TechCurveToElements for a polyline curve (a TKTIntCurve or derived) only: any other curve
// writes nothing and answers false.
bool PolylineToElements(TKTCurve* curve, double tol, double maxRadius, double minArcLength);

}  // namespace kv

// The names the geometric processor finds the bridges by in the run-time library; each answers
// 1 when the contour was written (or there was nothing to write), 0 when it failed.
KV_EXPORT int32_t CurveToGps(kv::TKTCurve* curve, double tol, double maxRadius, double minArcLength);
KV_EXPORT int32_t GpsToCurveToGps(int32_t first, int32_t last, double tol, double maxRadius, double minArcLength);
// count points of two doubles each (x, y).
KV_EXPORT int32_t PointsToGps(const double* xy, int32_t count, double tol, double maxRadius, double minArcLength);
