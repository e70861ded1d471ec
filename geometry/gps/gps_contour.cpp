// The contour statement K: builds a contour from elements, points and values, or derives one
// from an existing contour; the result is the range of records it appended.
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/error_byte.h"
#include "core/plane_geometry.h"
#include "core/real48.h"
#include "errors/gps.h"
#include "geometry/gps/gps_contour.h"
#include "geometry/gps/gps_contour_analysis.h"
#include "geometry/gps/gps_curve_link.h"
#include "geometry/gps/gps_handlers.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/operand_bus.h"

namespace kv {

namespace {

constexpr double kPatternTwoPi = 2 * std::numbers::pi;

// Sets the read position to the contour's first record and transforms it.
void Transform(double tx, double ty, double cx, double cy, double angle) {
  GpsReadPos = GpsK[1].First;
  GpsTransformContour(tx, ty, cx, cy, angle);
}

// |GpsN| copies laid end to end, each starting where the one before ended.
void LinearPattern() {
  // The step is the vector from the contour's first record to its last, built up in GpsX[1] and
  // GpsY[1]. Copy 0 is not shifted, so the result includes the contour itself: from (0, 0) to (10,
  // 5) with GpsN = 3 the shifts are (0, 0), (10, 5) and (20, 10).
  TGpsElement e{};
  GpsReadRecord(e, GpsK[1].First);
  GpsElemBuf = e;
  GpsX[1] = e.X;
  GpsY[1] = e.Y;
  GpsReadRecord(e, GpsK[1].Last);
  GpsX[1] = e.X - GpsX[1];
  GpsY[1] = e.Y - GpsY[1];
  const int32_t copies = std::abs(GpsN);
  for (int32_t i = 0; i < copies && ErrorByte == 0; ++i) {
    GpsArgs.Pos = i;
    // Each shift is the index times the step, not a running sum, so rounding does not build up
    // from copy to copy.
    Transform(Through48(i * GpsX[1]), Through48(i * GpsY[1]), 0, 0, 0);
  }
}

// |GpsN| copies turned about the point, each by the contour's own angular span; copies that
// make whole turns end exactly on the first start.
void CircularPattern() {
  const double cx = GpsX[1], cy = GpsY[1];
  TGpsElement e{};
  GpsReadRecord(e, GpsK[1].First);
  GpsX[2] = e.X;
  GpsY[2] = e.Y;
  GpsReadRecord(e, GpsK[1].Last);
  GpsX[3] = e.X;
  GpsY[3] = e.Y;
  const double cs = (GpsX[2] - cx) * (GpsX[2] - cx) + (GpsY[2] - cy) * (GpsY[2] - cy);
  const double ce = (GpsX[3] - cx) * (GpsX[3] - cx) + (GpsY[3] - cy) * (GpsY[3] - cy);
  // Turned copies join only if the contour starts and ends equally far from the point. Squares are
  // compared, so at a distance of 10 the two may differ by about 5e-7.
  if (std::fabs(cs - ce) > 1e-5) {
    ErrorByte = err::gps::FilletImpossible;
    return;
  }
  GpsA[1] = Geo48DirectionAngle(cx, cy, GpsX[2], GpsY[2]);
  GpsA[2] = Geo48DirectionAngle(cx, cy, GpsX[3], GpsY[3]);
  GpsA[1] = GpsA[2] - GpsA[1];
  // Counts the turns all copies make together: a span of π/2 with GpsN = 4 gives 1, which is
  // closed. If the angle difference is off by a full turn, q changes by the integer GpsN and the
  // answer stays the same.
  const double q = GpsN * GpsA[1] / kPatternTwoPi;
  const bool closed = std::fabs(q - std::nearbyint(q)) < 1e-5;
  const int32_t copies = std::abs(GpsN);
  for (int32_t i = 0; i < copies && ErrorByte == 0; ++i) {
    GpsArgs.Pos = i;
    Transform(0, 0, cx, cy, Through48(i * GpsA[1]));
  }
  // Rounding would leave a small gap, so the last record takes the exact start point. With GpsN =
  // 0 the test for closure also holds, and the check on copies keeps a record from before this
  // statement from being overwritten.
  if (closed && copies > 0 && ErrorByte == 0) {
    GpsReadRecord(GpsElemBuf2, GpsK[1].First);
    GpsReadRecord(GpsElemBuf, GpsWritePos - 1);
    GpsElemBuf.X = GpsElemBuf2.X;
    GpsElemBuf.Y = GpsElemBuf2.Y;
    GpsWriteElement(GpsElemBuf, GpsWritePos - 1);
  }
}

void FromContour() {
  const int32_t w0 = OperandBus.ArgBase();
  const double a1 = GpsA[1];
  switch (GpsVariantCode) {
    case 2187:
      // A positive number appends nothing here; GpsContourStatement then returns the existing
      // range.
      if (GpsK[1].Number < 0) GpsReverseContour();
      break;
    case 2188: GpsMirrorContour(); break;
    case 2217: Transform(GpsX[1], GpsY[1], 0, 0, 0); break;
    case 2298: Transform(GpsX[1], GpsY[1], 0, 0, a1); break;
    case 2328: Transform(GpsX[2] - GpsX[1], GpsY[2] - GpsY[1], GpsX[1], GpsY[1], a1); break;
    // Moves point 2 onto point 1 and turns by the difference of the angles: 90° and 30° give a
    // turn of 60°.
    case 2409: Transform(GpsX[1] - GpsX[2], GpsY[1] - GpsY[2], GpsX[2], GpsY[2], a1 - GpsA[2]); break;
    case 2460:
      GpsReadPos = GpsK[1].First;
      GpsScaleContour();
      break;
    case 2511: Transform(GpsM * std::cos(a1), GpsM * std::sin(a1), 0, 0, 0); break;
    case 2247: GpsContourCutBetween(); break;
    case 2430: GpsOffsetContour(false); break;
    case 2512: GpsOffsetContour(true); break;
    case 4455:
      GpsContourContactDistance();
      // GpsM is read only after the call above, while the direction a1 was copied on entry, so the
      // shift keeps the statement's original angle.
      if (ErrorByte == 0) Transform(GpsM * std::cos(a1), GpsM * std::sin(a1), 0, 0, 0);
      break;
    case 4374:
      if (GpsArgs.Count - w0 > 8) GpsJoinContours();
      break;
    case 8748:
      // One variant code serves two statements, told apart by the number of argument cells after
      // the base.
      if (GpsArgs.Count - w0 == 9) GpsSubContour();
      else LinearPattern();
      break;
    case 8778: CircularPattern(); break;
    case 9477: GpsVertexFillet(); break;
    default: ErrorByte = err::gps::BadCombination; break;
  }
}

}  // namespace

// Records are appended from GpsHighWater on, and the result is the range from there to the last
// one written. If it was 41 and five records follow, the range is 41 to 45; if none are written it
// is 41 to 40, which is empty.
void GpsContourStatement() {
  GpsEnsureStore();
  GpsWritePos = GpsHighWater;
  const int32_t first = GpsWritePos;
  switch (GpsVariantCode) {
    case 1: GpsChainContour(); break;
    case 2: GpsPolylineContour(); break;
    case 3: GpsSmoothContour(); break;
    case 8:
      if (std::abs(GpsArgs.Cell(GpsArgs.Pos + 1).Tag) == 1) GpsSpiralContour();
      else GpsSplineContour();
      break;
    case 9: GpsCurveContour(); break;
    default:
      GpsReadPos = GpsK[1].First;
      FromContour();
      break;
  }
  GpsRes[3] = 0;
  // An unreversed contour is not copied: the result names the source's own records, so both share
  // them.
  if (GpsVariantCode == 2187 && GpsK[1].Number > 0) {
    GpsRes[1] = GpsK[1].First;
    GpsRes[2] = GpsK[1].Last;
    return;
  }
  GpsRes[1] = first;
  GpsRes[2] = GpsWritePos - 1;
}

}  // namespace kv
