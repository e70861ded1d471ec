#pragma once
// tAdditionalPoint: a special point of a tracking line, the place the snap cursor jumps to.
// It keeps what it was derived from (kind, reference point, history entry, crossed element),
// because the statement written for it states the relation, not the coordinates.
#include <cstdint>
#include <string>

namespace kv::cad {

// Special-point kinds.
enum : uint8_t {
  kSpPlain = 0,          // a box point that replaced one with a longer guide
  kSpFoot = 1,           // foot of the perpendicular from a reference point
  kSpPerpCross = 2,      // crossing with the perpendicular to a history line at one of its ends
  kSpHorizontal = 4,     // crossing with the horizontal through a reference point
  kSpVertical = 5,       // crossing with the vertical through a reference point
  kSpFixedAngle = 6,     // point of a circle at 0, 45, 90 or 135 degrees through its centre
  kSpRadialArc = 7,      // the radial tracking line on the arc's circle
  kSpArcHorizontal = 8,  // horizontal through the circle's lowest/highest point or an arc end
  kSpArcVertical = 9,    // vertical through the circle's leftmost/rightmost point or an arc end
  kSpAxisOnArc = 10,     // a horizontal or vertical tracking line on the arc's circle
  kSpEndRadial = 11,     // a circle tracking line on the radial line through an arc end
  kSpEndHorizontal = 12,  // a circle tracking line on the horizontal through an arc end
  kSpEndVertical = 13,    // a circle tracking line on the vertical through an arc end
  kSpElement = 14,        // crossing with an element
};

// Variants: what is drawn with the point.
enum : uint8_t { kSpVariantPlain = 0, kSpVariantArc = 1, kSpVariantCircle = 2, kSpVariantKontArc = 3 };

struct tAdditionalPoint {
  uint8_t Variant = kSpVariantPlain;
  uint8_t Kind = kSpPlain;
  double PX = 0, PY = 0;
  double GX = 0, GY = 0;  // the other end of the guide segment
  // Guide arc or circle (variants 1..3): centre, radius, angles.
  double CX = 0, CY = 0, R = 0, Angle1 = 0, Angle2 = 0;
  int32_t End1 = 0, End2 = 0;
  int32_t Side = 1;
  std::string Label;
  uint8_t Selected = 0;
  int32_t RefIndex = -1;  // history entry 0..2, -1 for the own snap object
  int32_t RecA = -1, RecB = -1;

  // Both distances from (x, y) below the snap tolerance; unless bit 0 of flags (Shift) is set
  // a near point is selected.
  bool IsNear(uint8_t flags, double x, double y);
};

}  // namespace kv::cad
