// -K: the statements that take a contour machine its reversed copy, appended to the element
// file after everything stored.
#include <algorithm>

#include "geometry/gps/gps_contour.h"
#include "geometry/nc/tps_offset_contour.h"

namespace kv {

void TpsReversedCopy(int32_t& first, int32_t& last) {
  GpsK[1] = {0, first, last};
  GpsWritePos = std::max(GpsWritePos, GpsHighWater);
  first = GpsWritePos;
  GpsReverseContour();
  last = GpsWritePos - 1;
}

}  // namespace kv
