// Coordinate systems: the function O and the conversions the other functions share. Sines and
// cosines go through Geo48AngleSinCos, so that right angles turn exactly.
#include <numbers>

#include "core/error_byte.h"
#include "errors/gps.h"
#include "geometry/gps/geo48.h"
#include "geometry/gps/gps_handlers.h"

namespace kv {

void GpsPointFromFrame(double& x, double& y) {
  double s, c;
  Geo48AngleSinCos(GpsA[1], s, c);
  const double px = GpsX[1], py = GpsY[1];
  x = px * c - py * s + GpsX[2];
  y = px * s + py * c + GpsY[2];
}

void GpsTurnAbout(double x, double y, double cx, double cy, double angle, double& rx, double& ry) {
  double s, c;
  Geo48AngleSinCos(angle, s, c);
  rx = cx + (x - cx) * c - (y - cy) * s;
  ry = cy + (x - cx) * s + (y - cy) * c;
}

void GpsFrameFunction() {
  if (GpsVariantCode == 111) {
    GpsRes[1] = GpsX[1];
    GpsRes[2] = GpsY[1];
    GpsRes[3] = GpsA[1];
  } else {
    ErrorByte = err::gps::BadCombination;
  }
  // "Система кооpдинат # "
  GpsPrintOut("\xD1\xE8\xF1\xF2\xE5\xEC\xE0 \xEA\xEE\xEEp\xE4\xE8\xED\xE0\xF2 # ",
              {{"  X = ", GpsRes[1]}, {"  Y = ", GpsRes[2]}, {"  A = ", GpsRes[3] * 180 / std::numbers::pi}});
}

}  // namespace kv
