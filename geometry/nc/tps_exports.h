#pragma once
// The TPS module's services for the other modules of the run-time and for libraries loaded
// beside it: the two captures of the window's line output, the drawing base's 3-D segment
// and the module's state.
#include <cstdint>

#include "platform/export.h"

namespace kv {
struct TTpsState;
}

// 1 when the capture is on; 0 (the error byte says why) when it was refused.
KV_EXPORT int32_t TpsBaseCaptureBegin();
KV_EXPORT void TpsBaseCaptureEnd();
KV_EXPORT int32_t TpsLineCaptureBegin();
KV_EXPORT void TpsLineCaptureEnd();
KV_EXPORT void TpsBaseSegment3D(double x1, double y1, double z1, double x2, double y2, double z2);
// The plan box of the element records first .. last: minimum corner (x, y), maximum corner.
KV_EXPORT void TpsElementRangeBox(int32_t first, int32_t last, double* minCorner, double* maxCorner);
// The same in axes turned by the angle whose cosine and sine are given.
KV_EXPORT void TpsElementRangeRotated(int32_t first, int32_t last, double* minPoint, double* maxPoint, double cosine,
                                      double sine);
// 0 when the rectangles x1a .. x1b, y1a .. y1b and x2a .. x2b, y2a .. y2b (each pair in either
// order) are disjoint, else 1.
KV_EXPORT int32_t TpsBoxesOverlap(double x1a, double x1b, double y1a, double y1b, double x2a, double x2b, double y2a,
                                  double y2b);
// The module's one state, for the modules that read it.
KV_EXPORT kv::TTpsState* TpsModuleState();
