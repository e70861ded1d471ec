/*
 * Turns tolerance operands into the global division settings and makes small in-place changes to
 * profiles and shell boxes. The operand functions round the value to a 6-byte real before
 * comparing it, then set the mode, chord or segment count that TKgmArcWalker reads when it divides
 * an arc.
 */
#include "geometry/solids/model/builder_helpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/real48.h"
#include "geometry/solids/model/contour_walkers.h"
#include "geometry/solids/model/solid_store.h"

namespace kv {
namespace {

// Segments of a circle whose chord deviates by `percent` of the radius (limited to 7.18); the
// quotient is held as a 6-byte real before the arccosine.
int32_t SegmentsForPercent(double percent) {
  // For 1 percent the quotient is 0.99 / 1.01 = 0.9802, its arccosine about 0.1993, and pi /
  // 0.1993 = 15.76 gives 16 segments. The limit of 7.18 keeps the count from falling below 6.
  const double v = std::min(percent, 7.18);
  const double q = Through48((1 - v / 100) / (1 + v / 100));
  return static_cast<int32_t>(std::trunc(std::numbers::pi / KgmArcCos(q))) + 1;
}

}  // namespace

void KgmToleranceOperandM(double v) {
  const double held = Through48(v);
  KgmAbsoluteTolerance = true;
  KgmChordTolerance = held <= 0.01 ? 1.0 : held;
}

void KgmToleranceOperandTolproc(double v) {
  const double held = Through48(v);
  KgmAbsoluteTolerance = false;
  if (held <= 1e-4) return;
  KgmCircleSegments = held < 0.01 ? 20 : SegmentsForPercent(held);
}

void KgmTwoProfileOperandM(double v) {
  const double held = Through48(v);
  if (KgmAbsoluteTolerance) {
    KgmChordTolerance = held <= 0.01 ? 1.0 : held;
    return;
  }
  KgmCircleSegments = held < 0.01 ? 20 : SegmentsForPercent(held);
}

void KgmReverseProfile(std::vector<TKgmPoint2>& points) { std::reverse(points.begin(), points.end()); }

void KgmMirrorProfile(std::vector<TKgmPoint2>& points) {
  for (TKgmPoint2& p : points) {
    p.X = -p.X;
    // Points on the axis stay exactly on it, and the -0 that negating 0 gives becomes a plain 0.
    if (std::fabs(p.X) < 1e-7) p.X = 0;
  }
}

void KgmWidenShellBox(TKgmShell& shell, const TKgmVertex& p) {
  const double c[3] = {p.X, p.Y, p.Z};
  for (int k = 0; k < 3; ++k) {
    if (c[k] > shell.BoxMax[k]) shell.BoxMax[k] = c[k];
    if (c[k] < shell.BoxMin[k]) shell.BoxMin[k] = c[k];
  }
}

}  // namespace kv
