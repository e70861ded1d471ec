#include "geometry/nc/tps_exports.h"

#include "geometry/nc/tps_capture.h"
#include "geometry/nc/tps_state.h"

KV_EXPORT int32_t TpsBaseCaptureBegin() {
  try {
    return kv::TpsBaseCaptureBegin() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

KV_EXPORT void TpsBaseCaptureEnd() {
  try {
    kv::TpsBaseCaptureEnd();
  } catch (...) {
  }
}

KV_EXPORT int32_t TpsLineCaptureBegin() {
  try {
    return kv::TpsLineCaptureBegin() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

KV_EXPORT void TpsLineCaptureEnd() {
  try {
    kv::TpsLineCaptureEnd();
  } catch (...) {
  }
}

KV_EXPORT void TpsBaseSegment3D(double x1, double y1, double z1, double x2, double y2, double z2) {
  try {
    kv::TpsBaseSegment3D(x1, y1, z1, x2, y2, z2);
  } catch (...) {
  }
}

KV_EXPORT kv::TTpsState* TpsModuleState() { return &kv::Tps(); }
