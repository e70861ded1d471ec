/*
 * Builds a solid by turning a contour or a stored region about the axis through two GM3 points.
 * The axis operands come first and the others follow in free order; from them a frame is made
 * whose third row is the axis direction, and the profile is revolved in it. Errors travel on two
 * channels, ErrorByte and KgmPendingError, and the new root is registered only when both are
 * clear.
 */
#include "geometry/solids/statements/kgm_revolve.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "core/error_byte.h"
#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_vectors.h"
#include "geometry/solids/kgm_module.h"
#include "geometry/solids/model/builder_helpers.h"
#include "geometry/solids/model/extrusion.h"
#include "geometry/solids/model/planar_region.h"
#include "geometry/solids/model/revolution.h"
#include "geometry/solids/statements/kgm_regions.h"
#include "geometry/solids/statements/kgm_store_errors.h"
#include "runtime/vm/operand_bus.h"

namespace kv {
namespace {

constexpr int16_t kRevolvePoint2D = 1, kRevolveAngle = 7, kRevolveChord = 8, kRevolveContour = 12, kRevolveRegion = 114, kRevolvePercent = 122, kRevolvePoint3D = 157;
constexpr double kRevolveUndefined = 1e37;

int32_t RevolveRounded(double v) {
  if (!std::isfinite(v)) return 0;
  return std::fabs(v) < 2e9 ? static_cast<int32_t>(std::lround(v)) : (v < 0 ? -2000000000 : 2000000000);
}

double RevolveCellNumber(int32_t i) { return OperandBus.Cells[i].Number(); }

// GM3 point of the cell; pending error 11 for a number below 1 or a point not there.
bool RevolvePoint(int32_t cell, TGm3Vec3& v) {
  const int32_t number = RevolveRounded(RevolveCellNumber(cell));
  // Numbers below 1 are refused before the store is asked.
  if (number < 1 || !Gm3ReadPoint(number, v)) {
    KgmPendingError = 11;
    return false;
  }
  return true;
}

// Covers only the failures reported through ErrorByte. Full and Degenerate give 0 here because the
// caller reports them through KgmPendingError.
int32_t RevolveError(TKgmRevolveStatus s) {
  switch (s) {
    case TKgmRevolveStatus::CrossesAxis: return 10;
    case TKgmRevolveStatus::BadPiece: return 9;
    case TKgmRevolveStatus::SidesDiffer: return 11;
    default: return 0;
  }
}

}  // namespace

// The cursor p belongs to the caller and moves on as operands are read; when an operand is
// refused, it stays on that operand.
void KgmSolRevolve(int32_t& p, int32_t& c, int32_t solid) {
  TGm3Vec3 axis[2];
  for (int k = 0; k < 2; ++k, ++p) {
    if (p > c || OperandBus.Cells[p].Tag != kRevolvePoint3D) {
      ErrorByte = 2;
      return;
    }
    if (!RevolvePoint(p, axis[k])) return;
  }
  TKgmPoint2 axisPoint{0, 0};
  double angle = 2 * std::numbers::pi;
  int32_t first = 0, last = 0, regionNumber = 0;
  bool third = false;
  TGm3Vec3 c3{};
  // When an axis point, contour, angle, region or third point is repeated, the last one counts.
  for (; p <= c; ++p) {
    const int16_t t = OperandBus.Cells[p].Tag;
    if (t == kRevolvePoint2D || t == kRevolveContour) {
      if (p + 3 > c || RevolveCellNumber(p + 3) >= kRevolveUndefined) {
        ErrorByte = 2;
        return;
      }
      if (t == kRevolvePoint2D) axisPoint = {RevolveCellNumber(p + 1), RevolveCellNumber(p + 2)};
      else first = RevolveRounded(RevolveCellNumber(p + 1)), last = RevolveRounded(RevolveCellNumber(p + 2));
      // Together with the loop's own step this passes the operand's four cells.
      p += 3;
    } else if (t == kRevolveAngle) {
      // Degrees become radians, 90 giving pi / 2. Without this operand the turn is a full one.
      angle = RevolveCellNumber(p) / 180 * std::numbers::pi;
    } else if (t == kRevolveChord) {
      KgmToleranceOperandM(RevolveCellNumber(p));
    } else if (t == kRevolvePercent) {
      KgmToleranceOperandTolproc(RevolveCellNumber(p));
    } else if (t == kRevolveRegion) {
      regionNumber = RevolveRounded(RevolveCellNumber(p));
      if (regionNumber < 1) {
        ErrorByte = 12;
        return;
      }
    } else if (t == kRevolvePoint3D) {
      if (!RevolvePoint(p, c3)) return;
      third = true;
    } else {
      ErrorByte = 2;
      return;
    }
  }
  const bool regionMode = regionNumber > 0;
  // A region takes precedence over a contour operand, whose elements are then neither checked nor
  // used.
  if (!regionMode && first == 0 && last == 0) {
    ErrorByte = 2;
    return;
  }
  if (!regionMode && !KgmElementsClosed(first, last)) {
    ErrorByte = 7;
    return;
  }
  const TGm3Vec3 a = axis[0], b = axis[1];
  // The axis needs a length to have a direction, so its largest coordinate difference is tested
  // before the frame is made.
  if (std::fmax(std::fabs(b.x - a.x), std::fmax(std::fabs(b.y - a.y), std::fabs(b.z - a.z))) < 1e-7) {
    ErrorByte = 49;
    return;
  }
  TMat4 frame{};
  Gm3FrameFromAxis(a, b, frame);
  if (std::fabs(angle) < 1e-7) {
    KgmPendingError = 73;
    return;
  }
  if (third) {
    // The frame turned about its axis: X towards the third point.
    const double z[3] = {frame[2][0], frame[2][1], frame[2][2]};
    double d[3] = {c3.x - a.x, c3.y - a.y, c3.z - a.z};
    const double along = d[0] * z[0] + d[1] * z[1] + d[2] * z[2];
    // Removes the part of d along the axis, which relies on z having length 1. With a at the
    // origin, z = (0, 0, 1) and third point (3, 0, 5), along is 5 and d becomes (3, 0, 0), so X is
    // (1, 0, 0).
    for (int k = 0; k < 3; ++k) d[k] -= along * z[k];
    const double len = std::hypot(d[0], d[1], d[2]);
    // A third point on the axis leaves nothing to point X at, and the division below would fail.
    if (!(len > 1e-7)) {
      KgmPendingError = 49;
      return;
    }
    for (int k = 0; k < 3; ++k) frame[0][k] = d[k] / len;
    // Y is the cross product of Z and X, which keeps the frame right-handed: in the same example
    // it is (0, 1, 0).
    frame[1][0] = z[1] * frame[0][2] - z[2] * frame[0][1];
    frame[1][1] = z[2] * frame[0][0] - z[0] * frame[0][2];
    frame[1][2] = z[0] * frame[0][1] - z[1] * frame[0][0];
  }
  int32_t root = 0;
  TKgmRevolveStatus status;
  if (regionMode) {
    TKgmRegion region;
    if (!KgmOpenRegion(region, regionNumber)) return;
    status = KgmRevolveRegion(region, frame, angle, axisPoint, root);
    // The region is stored back whatever the status, because opening it took a lock.
    KgmStoreRegion(region);
  } else {
    std::vector<TKgmPoint2> profile;
    KgmContourPoints(first, last, profile);
    // The profile is moved so that the axis point becomes its origin: with axis point (1, 0), (5,
    // 2) becomes (4, 2). The region route passes axisPoint along instead.
    for (TKgmPoint2& q : profile) q.X -= axisPoint.X, q.Y -= axisPoint.Y;
    status = KgmRevolveProfile(profile, frame, angle, KgmProfileRadius(profile), false, root);
  }
  if (const int32_t e = RevolveError(status); e != 0) ErrorByte = static_cast<uint8_t>(e);
  else if (status == TKgmRevolveStatus::Full) KgmPendingError = KgmStoreError(TKgmStoreStatus::Full);
  else if (status == TKgmRevolveStatus::Degenerate) KgmPendingError = 20;
  // Registered only when nothing went wrong on either channel.
  if (KgmPendingError != 0 || ErrorByte != 0 || root == 0) return;
  KgmPendingError = KgmStoreError(KgmSetSolidRoot(solid, root));
}

}  // namespace kv
