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
// The module's one state, for the modules that read it.
KV_EXPORT kv::TTpsState* TpsModuleState();
