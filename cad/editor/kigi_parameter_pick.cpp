/*
 * Turns one or two picked elements into a number and the symbolic text that stands for it. A
 * button tag becomes a measure letter, the letter decides how many picks are needed and which
 * kinds fit, and KigiParameterValue checks the picks again before reading them. A pick carries
 * only kind and number, so the geometry tables must still hold the element when the value is asked
 * for.
 */
#include "cad/editor/kigi_parameter_pick.h"

#include <cmath>

#include "cad/base/geo2d_analytic.h"
#include "cad/base/geo2d_tables.h"
#include "cad/editor/kigi_def_state.h"
#include "cad/editor/kigi_tables.h"

namespace kv::cad {

namespace {

// A picked element's numbers: a point (x, y), a line (A, B, C), a circle (x, y, r).
bool Values(const TKigiParamElement& e, double v[3]) {
  // A kind of none of the three, such as the default 0, and a table not yet made both end as a
  // null table, so they fail the same way as an undefined entry.
  const TDMA* t = e.Kind == kInputPoint ? KigiPointTable.get()
                  : e.Kind == kInputLine ? KigiLineTable.get()
                  : e.Kind == kInputCircle ? KigiCircleTable.get()
                                           : nullptr;
  const void* entry = t ? Geo2dDefinedEntry(*t, e.Number) : nullptr;
  if (!entry) return false;
  if (e.Kind == kInputPoint) {
    const auto& p = *static_cast<const TGeo2dPointEntry*>(entry);
    v[0] = p.X, v[1] = p.Y, v[2] = 0;
  } else {
    const auto& el = *static_cast<const TGeo2dElementEntry*>(entry);
    v[0] = el.V[0], v[1] = el.V[1], v[2] = el.V[2];
  }
  return true;
}

// Dividing by the length of (A, B) makes the result independent of the line's scale: for 3x + 4y -
// 10 = 0 and the origin it is 10 / 5 = 2. A and B must not both be zero.
double LineDistance(const double line[3], double x, double y) {
  return std::fabs(line[0] * x + line[1] * y + line[2]) / std::hypot(line[0], line[1]);
}

std::string Name(const TKigiParamElement& e) {
  const char letter = e.Kind == kInputPoint ? 'P' : e.Kind == kInputLine ? 'L' : 'C';
  return letter + std::to_string(e.Number);
}

}  // namespace

char KigiMeasureOfTag(int32_t tag) { return tag >= 101 && tag <= 108 ? static_cast<char>('e' + tag - 101) : 0; }

int KigiMeasurePicks(char measure) {
  return measure == kMeasureDX || measure == kMeasureDY || measure == kMeasureDistance ? 2 : 1;
}

bool KigiMeasureTakes(char measure, int32_t kind) {
  switch (measure) {
    case kMeasureX:
    case kMeasureY:
    case kMeasureDX:
    case kMeasureDY: return kind == kInputPoint || kind == kInputCircle;
    case kMeasureDistance: return kind == kInputPoint || kind == kInputLine || kind == kInputCircle;
    case kMeasureAngle:
    case kMeasurePerpendicular: return kind == kInputLine;
    case kMeasureRadius: return kind == kInputCircle;
    default: return false;
  }
}

// value and text are written only on success. second is looked at only when the measure takes two
// picks.
bool KigiParameterValue(char measure, const TKigiParamElement& first, const TKigiParamElement& second, double& value,
                        std::string& text) {
  double a[3], b[3];
  if (!KigiMeasureTakes(measure, first.Kind) || !Values(first, a)) return false;
  const bool two = KigiMeasurePicks(measure) == 2;
  if (two && (!KigiMeasureTakes(measure, second.Kind) || !Values(second, b))) return false;
  const std::string pair = two ? Name(first) + "," + Name(second) : Name(first);
  switch (measure) {
    case kMeasureX: value = a[0], text = "X[" + pair + "]"; return true;
    case kMeasureY: value = a[1], text = "Y[" + pair + "]"; return true;
    case kMeasureDX: value = std::fabs(a[0] - b[0]), text = "X[" + pair + "]"; return true;
    case kMeasureDY: value = std::fabs(a[1] - b[1]), text = "Y[" + pair + "]"; return true;
    case kMeasureAngle: value = Geo2dLineAngleDeg(first.Number), text = "A[" + pair + "]"; return true;
    case kMeasurePerpendicular: value = Geo2dLineAngleDeg(first.Number) + 90, text = "A[" + pair + "]+90"; return true;
    case kMeasureRadius: value = std::fabs(a[2]), text = "R[" + pair + "]"; return true;
    case kMeasureDistance: break;
    default: return false;
  }
  // A circle counts by its centre; two lines only when they are parallel.
  const bool lineA = first.Kind == kInputLine, lineB = second.Kind == kInputLine;
  if (lineA && lineB) {
    const double na = std::hypot(a[0], a[1]), nb = std::hypot(b[0], b[1]);
    // The sine of the angle between the two normals; its sign is dropped, so lines described in
    // opposite directions still count as parallel.
    const double cross = a[0] / na * b[1] / nb - a[1] / na * b[0] / nb;
    if (std::fabs(cross) > 1e-5) return false;
    // The distance of any point of the second line from the first.
    const double x = -b[0] * b[2] / (nb * nb), y = -b[1] * b[2] / (nb * nb);
    // For (0, 1, -5) and (0, -2, 4) the point is (0, 2), and its distance from the first line is
    // |2 - 5| = 3.
    value = LineDistance(a, x, y);
  } else if (lineA) {
    value = LineDistance(a, b[0], b[1]);
  } else if (lineB) {
    value = LineDistance(b, a[0], a[1]);
  } else {
    value = std::hypot(a[0] - b[0], a[1] - b[1]);
  }
  text = "M[" + pair + "]";
  return true;
}

}  // namespace kv::cad
