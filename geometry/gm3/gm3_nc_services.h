#pragma once
// The NC module's plane services that the 3-D constructions prune their work with. The NC
// module binds them when it is installed; without them nothing is pruned (every edge is
// intersected), which gives the same result more slowly.
#include <cstdint>

namespace kv {

struct TGm3NcServices {
  // The plan box of element records first .. last, bounds in the NC module's own order.
  void (*ElementRangeBox)(int32_t first, int32_t last, double& minX, double& minY, double& maxX,
                          double& maxY) = nullptr;
  // Whether the segment (x1, y1) - (x2, y2) meets the closed box.
  bool (*SegmentTouchesBox)(double minX, double minY, double maxX, double maxY, double x1, double y1, double x2,
                            double y2) = nullptr;
  // The technology offset of the surfaces built now (the tool radius), asked without
  // touching a program variable.
  double (*ToolOffset)() = nullptr;
};
extern TGm3NcServices Gm3NcServices;

struct TGm3PlanBox {
  double XMin, YMin, XMax, YMax;
};

// The box of the contour records first .. last; false when the NC service is not bound.
bool Gm3ContourPlanBox(int32_t first, int32_t last, TGm3PlanBox& box);
// Whether the segment meets the box; true when the NC service is not bound.
bool Gm3SegmentTouchesPlanBox(const TGm3PlanBox& box, double x1, double y1, double x2, double y2);

}  // namespace kv
