#pragma once
// The NC module's services: plane boxes that the 3-D constructions prune their work with
// (without them nothing is pruned, which gives the same result more slowly), and the drawing
// base capture of TOBASE (without it TOBASE is error 1). The NC module binds them when it is
// installed.
#include <cstdint>

namespace kv {

struct TGm3NcServices {
  // The plan box of element records first .. last, bounds in the NC module's own order.
  void (*ElementRangeBox)(int32_t first, int32_t last, double& minX, double& minY, double& maxX,
                          double& maxY) = nullptr;
  // Whether the segment (x1, y1) - (x2, y2) meets the closed box.
  bool (*SegmentTouchesBox)(double minX, double minY, double maxX, double maxY, double x1, double y1, double x2,
                            double y2) = nullptr;
  // TOBASE: every segment drawn from Begin to End becomes a record of the drawing base. Begin
  // is false (error byte 1 set) while the drawing base does not run.
  bool (*BaseCaptureBegin)() = nullptr;
  void (*BaseCaptureEnd)() = nullptr;
  // One 3-D segment record of the drawing base (TOBASE3D), its ends rounded to 6-byte reals.
  void (*BaseSegment3D)(double x1, double y1, double z1, double x2, double y2, double z2) = nullptr;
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
