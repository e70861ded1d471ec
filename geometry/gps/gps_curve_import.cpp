// Contours through the curve library: the curve form of K and the CAM program's contour
// import. Both hand the work to the library's converters (gps_curve_link.h) and take the
// records they append as the new contour.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/error_byte.h"
#include "errors/gps.h"
#include "geometry/gps/gps_contour.h"
#include "geometry/gps/gps_curve_link.h"
#include "geometry/gps/gps_registers.h"
#include "platform/export.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {

TGpsCurveLink GpsCurveLink;

void GpsCurveContour() {
  const int w = GpsArgs.Word;
  GpsM = GpsArgs.NumberAt(w + 4);
  GpsR[1] = GpsArgs.NumberAt(w + 5);
  GpsR[2] = GpsArgs.NumberAt(w + 6);  // as written: not halved
  if (!GpsCurveLink.ElementsToGps || !GpsCurveLink.PointsToGps) {
    ErrorByte = err::gps::BadCombination;
    return;
  }
  int32_t done = 0;
  if (GpsArgs.HasAt(w + 7) && std::abs(GpsArgs.Cell(w + 7).Tag) == 12) {
    const auto first = static_cast<int32_t>(std::lround(GpsArgs.NumberAt(w + 8)));
    const auto last = static_cast<int32_t>(std::lround(GpsArgs.NumberAt(w + 9)));
    done = GpsCurveLink.ElementsToGps(first, last, GpsM, GpsR[1], GpsR[2]);
  } else {
    std::vector<double> xy;
    for (int k = w + 6; k < GpsArgs.Count; k += 4) {
      xy.push_back(GpsArgs.NumberAt(k + 2));
      xy.push_back(GpsArgs.NumberAt(k + 3));
    }
    done = GpsCurveLink.PointsToGps(xy.data(), static_cast<int32_t>(xy.size() / 2), GpsM, GpsR[1], GpsR[2]);
  }
  // A failed approximation has taken its records back: the statement says so.
  if (!done) ErrorByte = err::gps::ContourNotBuilt;
}

}  // namespace kv

using namespace kv;

KV_EXPORT void ImportKontFromKavroCAM(kv::TKTCurve* curve, double tol, double p1, double p2, int32_t n) {
  try {
    GpsEnsureStore();
    GpsWritePos = GpsHighWater;
    const int32_t start = GpsWritePos;
    // Only a polyline curve is imported; any other object writes nothing, as nil does.
    if (curve && GpsCurveLink.PolylineToGps) GpsCurveLink.PolylineToGps(curve, tol, p1, p2);
    if (n <= 0) return;
    double first = start, last = GpsWritePos - 1, third = 0;
    QelElementVarAccess(true, 12, n, first, last, third);
  } catch (...) {
  }
}
