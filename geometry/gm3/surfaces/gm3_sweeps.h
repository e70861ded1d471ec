#pragma once
// Sweep surfaces of one base curve and one drive curve as point grids of the point stream:
// PARALL (base point plus drive point), RADIAL (the drive profile turned about the z axis to
// the base point's polar angle) and NORMAL (the profile placed in the base's normal plane).
// Rows follow the base, the points of a row the drive; serpentine rows ("p") alternate along
// the drive. Every point is moved by the header's offset along unit(Su x Sv) times the row
// sign, so the offset stays on one side; a zero normal moves nothing and flags the point 8.
#include <cstdint>
#include <vector>

#include "geometry/gm3/gm3_records.h"

namespace kv {

enum class TGm3SweepStatus : uint8_t {
  Ok = 0,
  NoAccuracy = 22,       // a spline surface asked for with the accuracy 0
  CurveUndefined = 24,
  RailEnded = 27,        // rail 2 crosses no further section plane; the rows before stay
  ShortAnchor = 49,      // a rail profile whose anchor point is (nearly) its origin
  NoVertexNormals = 55,  // a spatial NORMAL base without normals at its vertices
  OnAxis = 56,           // a RADIAL base point on the z axis
};

// The scratch curve a PARALL drive is rewritten into as a polyline under an accuracy.
inline constexpr uint16_t kGm3SweepScratchCurve = 21412;

// Intervals of a curve of length `length` walked with `step`: round(length / step), halves to
// even, plus one.
int32_t Gm3SweepIntervals(double length, double step);

// The members; the header gives GridKind, Offset, Accuracy, Step1 and Step2. They only emit
// points: the caller brackets them and stores the surface.
TGm3SweepStatus Gm3SweepParall(const TGm3SurfaceHeader& h, int16_t base, int16_t drive, bool accuracyGiven);
TGm3SweepStatus Gm3SweepRadial(const TGm3SurfaceHeader& h, int16_t base, int16_t drive);
TGm3SweepStatus Gm3SweepNormal(const TGm3SurfaceHeader& h, int16_t base, int16_t drive);

// Methods 121, 122 and 123 (the header's Method): one base of k sections and k + 1 drive
// sections, the profile between two sections blended linearly (fillet mode 0), smoothly
// (1: s^2 (3 - 2 s)) or by the law of the section (2). Every base section starts its rows in
// the same serpentine direction.
TGm3SweepStatus Gm3SweepSections(const TGm3SurfaceHeader& h, int16_t base, const std::vector<int16_t>& drives,
                                 uint8_t filletMode);
// Method 214 (PERPEN): the profile scaled between two rails walked with the same number of
// intervals, its origin on rail 1 and its anchor point on rail 2, turned in the plane through
// both rail points perpendicular to rail 2's plane. Rows where the rails meet are poles
// (flag 1 on every point but the first).
TGm3SweepStatus Gm3SweepPerpendicular(const TGm3SurfaceHeader& h, int16_t rail1, int16_t rail2, int16_t profile);

// Method 224: the same between two rails with two drives, each taken along its chord from its
// origin to its end point, blended along the rows as Gm3SweepRowBlend says; both drives get as
// many intervals as the finer of them needs.
TGm3SweepStatus Gm3SweepPerpendicularBlend(const TGm3SurfaceHeader& h, int16_t rail1, int16_t rail2, int16_t drive1,
                                           int16_t drive2, uint8_t filletMode);
// The blend of the row at t in [0, 1] of a sweep with two drives: t itself (fillet mode 0), the
// smooth form (1), or law 1 at t (2); a constant law sets `smooth`, which then holds for the
// rows after.
double Gm3SweepRowBlend(double t, uint8_t filletMode, bool& smooth);

// The blend parameter of fillet modes 1 and 2 (2 without a law's value: the smooth form).
double Gm3SweepSmoothBlend(double s);

}  // namespace kv
