/*
 * Runs the operation set up in Geo2dCoreBlock: Geo2dCoreRun picks the routine by class, and
 * Geo2dContourOp picks a contour construction by operation code. Operands and results share the
 * block, so its class, operation and operand lists must be filled beforehand. Contours also add
 * records to the element store, and their result is a range of records there.
 */
#include "cad/base/geo2d_dispatch.h"

#include <cmath>
#include <cstdlib>

#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_contour.h"
#include "cad/base/geo2d_contour_build.h"
#include "cad/base/geo2d_contour_edit.h"
#include "cad/base/geo2d_contour_offset.h"
#include "cad/base/geo2d_primitives.h"
#include "cad/base/geo2d_travel.h"

namespace kv::cad {

void Geo2dCoreRun() {
  auto& b = Geo2dCoreBlock;
  switch (b.Class) {
    case kGeo2dPoint:
      Geo2dPointOp();
      if (b.Error != kGeo2dBadOperation) b.RV = 0;
      break;
    case kGeo2dLine:
      Geo2dLineOp();
      // Operation 1064 is 1024 + 2 * 16 + 2 * 4: one radius, two X and two Y. If its pattern is
      // refused, RX, RY and RV are left as they are, as after a bad operation.
      if (b.Error != kGeo2dBadOperation && !(b.Operation == 1064 && b.Error == kGeo2dBadPattern))
        Geo2dLineNormalise(b.RX, b.RY, b.RV);
      break;
    case kGeo2dCircle:
      Geo2dCircleOp();
      // A minus on a circle operand makes its radius negative in the block; the resulting radius
      // is never negative.
      b.RV = std::fabs(b.RV);
      break;
    case kGeo2dCoord:
      Geo2dCoordOp();
      break;
    case kGeo2dContour:
      Geo2dContourOp();
      break;
    default:
      if (b.Class >= kGeo2dX && b.Class <= kGeo2dN) Geo2dValueOp();
      break;
  }
}

void Geo2dCoordOp() {
  auto& b = Geo2dCoreBlock;
  // 84 is 4 + 16 + 64: one X, one Y and one angle.
  if (b.Operation != 84) {
    b.Error = kGeo2dBadOperation;
    return;
  }
  b.RX = b.X[0];
  b.RY = b.Y[0];
  b.RV = b.A[0];
}

void Geo2dContourOp() {
  auto& b = Geo2dCoreBlock;
  TVMA& store = *KigiKontList;
  const int32_t h = store.Last;
  store.Cursor = h + 1;
  // A contour written plainly is itself: the new one shares its records.
  if (b.Operation == 4096 && b.K[0][0] > 0) {
    Geo2dContourRef c;
    // Both contours now name the same records, so an in-place change to that range would show in
    // both. A negative K1 goes on to the reversal instead.
    if (Geo2dContourOf(0, c)) {
      b.K[0][0] = b.Number;
      b.K[0][1] = c.First;
      b.K[0][2] = c.Last;
    }
    return;
  }
  switch (b.Operation) {
    case 1: Geo2dChainContour(); break;
    case 2: Geo2dPolylineContour(); break;
    case 3: Geo2dArcChainContour(); break;
    case 4: Geo2dSpiralToPoints(); break;
    case 8: Geo2dSmoothContour(); break;
    case 4096: Geo2dReverseContour(); break;
    case 4097: Geo2dMirrorContour(); break;
    case 4116: Geo2dTransformContour(0, 0, 0, b.X[0], b.Y[0]); break;
    case 4136: Geo2dSubContourByPoints(); break;
    case 4180: Geo2dTransformContour(b.A[0], 0, 0, b.X[0], b.Y[0]); break;
    case 4200:
      Geo2dTransformContour(b.A[0], b.X[0], b.Y[0], b.X[1] - b.X[0], b.Y[1] - b.Y[0]);
      break;
    case 4264:
      // With two coordinates the turn is the difference of their angles and the shift runs from
      // the second origin to the first, as 10, 0 less 25, 5 gives -15, -5.
      Geo2dTransformContour(b.A[0] - b.A[1], b.X[0], b.Y[0], b.X[1] - b.X[0], b.Y[1] - b.Y[0]);
      break;
    case 4352: Geo2dOffsetContour(); break;
    case 4372: Geo2dScaleContour(); break;
    case 4416: {
      double c, s;
      Geo2dAxisSinCos(b.A[0], c, s);
      Geo2dTransformContour(0, 0, 0, b.M * c, b.M * s);
      break;
    }
    case 8192: Geo2dJoinContours(); break;
    case 8256: {
      // The code 2 * 4096 + 64 contains no M, so the distance has to be found before the shift can
      // use it.
      Geo2dTravelDistance();
      if (b.Error) break;
      double c, s;
      Geo2dAxisSinCos(b.A[0], c, s);
      Geo2dTransformContour(0, 0, 0, b.M * c, b.M * s);
      break;
    }
    case 20480: Geo2dLinearArray(); break;
    case 20500: Geo2dCircularArray(); break;
    case 21504: Geo2dFilletVertex(); break;
    case 36864: Geo2dSubContourByNumber(); break;
    default: b.Error = kGeo2dBadOperation; break;
  }
  // Dropping back to h discards records appended before the failure. On success, with h = 40 and
  // Last = 46, the new contour is 41 to 46.
  if (b.Error) store.Last = h;
  b.K[0][0] = b.Number;
  b.K[0][1] = h + 1;
  b.K[0][2] = store.Last;
}

}  // namespace kv::cad
