#pragma once
// The curve library's converters as the geometric processor reaches them: the run-time library
// that holds both binds them when it loads (the curve library's load source). Unbound, the
// contour statement's curve form reports 13 and a contour import writes nothing.
#include <cstdint>

namespace kv {

class TKTCurve;

struct TGpsCurveLink {
  // Records first .. last re-approximated as lines and arcs within tol, appended at the write
  // position with their end record; 0 when the approximation failed (the position back where
  // it was).
  int32_t (*ElementsToGps)(int32_t first, int32_t last, double tol, double maxRadius, double minArcLength) = nullptr;
  // The polyline through count points (x, y pairs), likewise.
  int32_t (*PointsToGps)(const double* xy, int32_t count, double tol, double maxRadius, double minArcLength) = nullptr;
  // A polyline curve object (a TKTIntCurve or a class derived from it), likewise; any other
  // curve writes nothing and answers 0.
  int32_t (*PolylineToGps)(TKTCurve* curve, double tol, double maxRadius, double minArcLength) = nullptr;
};
extern TGpsCurveLink GpsCurveLink;

// The curve form of K: K(M tol, R p1, D p2, K k) or K(M tol, R p1, D p2, P, P, ...).
void GpsCurveContour();

}  // namespace kv
