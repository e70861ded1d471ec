#pragma once
// A value of a field taken from picked elements: the inspector's value buttons choose the
// measure (a point's X or Y, the distances between two elements, a line's angle or its
// perpendicular, a circle's radius), the user picks one or two elements, and the field gets
// the value together with its symbolic text ("X[P11]", "M[P11,L12]", "A[L3]+90", "R[C4]")
// that the construction writes into the program instead of the number.
#include <cstdint>
#include <string>

namespace kv::cad {

// The measures, by the value buttons' tags 101..108.
enum : char {
  kMeasureX = 'e', kMeasureY = 'f', kMeasureDX = 'g', kMeasureDY = 'h', kMeasureDistance = 'i',
  kMeasureAngle = 'j', kMeasurePerpendicular = 'k', kMeasureRadius = 'l'
};
// The measure of a value button's tag, 0 for a tag of none.
char KigiMeasureOfTag(int32_t tag);
// How many picks the measure takes (1 or 2).
int KigiMeasurePicks(char measure);
// Whether an element of kind 7 (point), 8 (line) or 9 (circle) may be picked for it.
bool KigiMeasureTakes(char measure, int32_t kind);

struct TKigiParamElement {
  int32_t Kind = 0, Number = 0;
};
// The value of the measure over its picks (elements of the geometry tables) and its symbolic
// text; false when the elements give none (two lines that cross for a distance, an element
// no longer defined).
bool KigiParameterValue(char measure, const TKigiParamElement& first, const TKigiParamElement& second,
                        double& value, std::string& text);

}  // namespace kv::cad
