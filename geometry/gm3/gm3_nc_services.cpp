/*
 * Forwards both plan-box questions to the functions bound in Gm3NcServices; with one unbound, the
 * box stays unwritten or the segment counts as touching, so nothing is pruned.
 */
#include "geometry/gm3/gm3_nc_services.h"

namespace kv {

TGm3NcServices Gm3NcServices;

bool Gm3ContourPlanBox(int32_t first, int32_t last, TGm3PlanBox& box) {
  if (!Gm3NcServices.ElementRangeBox) return false;
  Gm3NcServices.ElementRangeBox(first, last, box.XMin, box.YMin, box.XMax, box.YMax);
  return true;
}

bool Gm3SegmentTouchesPlanBox(const TGm3PlanBox& box, double x1, double y1, double x2, double y2) {
  if (!Gm3NcServices.SegmentTouchesBox) return true;
  return Gm3NcServices.SegmentTouchesBox(box.XMin, box.YMin, box.XMax, box.YMax, x1, y1, x2, y2);
}

}  // namespace kv
