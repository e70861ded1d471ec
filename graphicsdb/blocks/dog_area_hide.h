#pragma once
// Area hiding: the drawing of the current segment cut against the closed outline of one
// group, the way a part in front hides the lines behind it. Lines, circles, arcs, boxes,
// contours and generated hatch lines on visible layers that reach the area are split where
// they cross the outline; what lies outside is written back as lines, circles and arcs,
// what lies inside is dropped or, with a line type, written back with that line type. The
// outline itself stays. A record whose pieces do not all fit the piece list stays whole.
#include <cstdint>

namespace kv {

// lineType 0 drops the hidden pieces, 1..4 keeps them with that line type.
void DogAreaHide(int32_t group, uint8_t lineType);

}  // namespace kv
