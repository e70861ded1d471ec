// Part of libQel3.so only: loading the library makes the curve library's process-wide objects
// and hands the geometric processor the converters between curves and its element records;
// unloading frees them.
#include "geometry/curves/curve_library.h"
#include "geometry/curves/element_bridges.h"
#include "geometry/gps/gps_curve_link.h"

namespace {

int32_t PolylineToGps(kv::TKTCurve* curve, double tol, double maxRadius, double minArcLength) {
  return kv::PolylineToElements(curve, tol, maxRadius, minArcLength) ? 1 : 0;
}

__attribute__((constructor(500))) void InitializeCurvesOnLoad() {
  kv::CurveLibraryInitialize();
  kv::GpsCurveLink = {&GpsToCurveToGps, &PointsToGps, &PolylineToGps};
}
__attribute__((destructor(500))) void FinalizeCurvesOnUnload() {
  kv::GpsCurveLink = {};
  kv::CurveLibraryFinalize();
}

}  // namespace
