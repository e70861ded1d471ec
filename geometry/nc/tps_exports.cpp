/*
 * Offers module services as exported functions that forward to their namesakes in kv. The kv::
 * prefix matters: without it, a wrapper with the same name and arguments would call itself. Calls
 * that capture, draw or measure element ranges stop exceptions at this boundary and turn them into
 * 0, a default box or no effect.
 */
#include "geometry/nc/tps_exports.h"

#include <algorithm>

#include "geometry/nc/tps_capture.h"
#include "geometry/nc/tps_range_boxes.h"
#include "geometry/nc/tps_state.h"

KV_EXPORT int32_t TpsBaseCaptureBegin() {
  try {
    // An exception reads as a refusal to the caller.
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

namespace {

void PutCorners(const kv::TTpsBox& box, double* minCorner, double* maxCorner) {
  // Either pointer may be null, and that corner is then skipped; otherwise it must have room for
  // two doubles.
  if (minCorner) minCorner[0] = box.MinX, minCorner[1] = box.MinY;
  if (maxCorner) maxCorner[0] = box.MaxX, maxCorner[1] = box.MaxY;
}

}  // namespace

KV_EXPORT void TpsElementRangeBox(int32_t first, int32_t last, double* minCorner, double* maxCorner) {
  try {
    PutCorners(kv::TpsElementRangeBox(first, last), minCorner, maxCorner);
  } catch (...) {
    // Writes a default box, so the caller's arrays don't keep stale values after a failure.
    PutCorners(kv::TTpsBox{}, minCorner, maxCorner);
  }
}

KV_EXPORT void TpsElementRangeRotated(int32_t first, int32_t last, double* minPoint, double* maxPoint, double cosine,
                                      double sine) {
  try {
    PutCorners(kv::TpsElementRangeBoxRotated(first, last, cosine, sine), minPoint, maxPoint);
  } catch (...) {
    PutCorners(kv::TTpsBox{}, minPoint, maxPoint);
  }
}

KV_EXPORT int32_t TpsBoxesOverlap(double x1a, double x1b, double y1a, double y1b, double x2a, double x2b, double y2a,
                                  double y2b) {
  // Sorting each pair lets callers give the ends in either order: x1a = 5, x1b = 2 becomes MinX 2,
  // MaxX 5.
  const kv::TTpsBox a{std::min(x1a, x1b), std::min(y1a, y1b), std::max(x1a, x1b), std::max(y1a, y1b)};
  const kv::TTpsBox b{std::min(x2a, x2b), std::min(y2a, y2b), std::max(x2a, x2b), std::max(y2a, y2b)};
  return kv::TpsBoxesDisjoint(a, b) ? 0 : 1;
}

// Hands out the live state, not a copy; the module keeps ownership, and writes through the pointer
// are seen by all its code.
KV_EXPORT kv::TTpsState* TpsModuleState() { return &kv::Tps(); }
