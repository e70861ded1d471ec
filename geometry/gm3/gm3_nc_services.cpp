#include "geometry/gm3/gm3_nc_services.h"

namespace kv {

TGm3NcServices Gm3NcServices;

bool Gm3ContourPlanBox(int32_t first, int32_t last, TGm3PlanBox& box) {
  if (!Gm3NcServices.ElementRangeBox) return false;
  double minCorner[2] = {0, 0}, maxCorner[2] = {0, 0};
  Gm3NcServices.ElementRangeBox(first, last, minCorner, maxCorner);
  box = {minCorner[0], maxCorner[1], maxCorner[0], minCorner[1]};
  return true;
}

bool Gm3SegmentTouchesPlanBox(const TGm3PlanBox& box, double x1, double y1, double x2, double y2) {
  if (!Gm3NcServices.SegmentTouchesBox) return true;
  return Gm3NcServices.SegmentTouchesBox(box.XMin, box.YMin, box.XMax, box.YMax, x1, y1, x2, y2);
}

}  // namespace kv
