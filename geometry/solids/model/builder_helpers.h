#pragma once
// What the solid builders share besides the cap faces: the tolerance operands of the solids of
// revolution, and the small operations on profile point lists and shell boxes. One copy each.
#include <optional>
#include <vector>

#include "geometry/solids/model/face_frame.h"
#include "geometry/solids/model/solid_records.h"

namespace kv {

// M v of a single-profile solid of revolution: absolute division by chord v (1.0 when v is
// 0.01 or less).
void KgmToleranceOperandM(double v);
// TOLPROC v of a single-profile solid of revolution: relative division; v up to 1e-4 changes
// nothing else, below 0.01 gives 20 segments, else the percentage (at most 7.18) gives them.
void KgmToleranceOperandTolproc(double v);
// M v of the two-profile solids: a chord while the division is absolute, else a percentage
// (below 0.01: 20 segments) without the 1e-4 rule.
void KgmTwoProfileOperandM(double v);

// Items k and count + 1 - k exchanged for k = 1 .. count div 2.
void KgmReverseProfile(std::vector<TKgmPoint2>& points);
// X negated; results below 1e-7 in magnitude become 0.
void KgmMirrorProfile(std::vector<TKgmPoint2>& points);
// The shell box widened by one point (strict comparisons).
void KgmWidenShellBox(TKgmShell& shell, const TKgmVertex& p);

}  // namespace kv
