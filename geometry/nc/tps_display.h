#pragma once
// The tool path in the graphics window's 3-D view: every move drawn in the pen of the path
// colour, the tool image erased at its start and drawn at its end, paced by the animation
// delay that the user changes from the keyboard (PgDn slower, PgUp faster, a character pauses
// after the move and the next key goes on, Esc stops waiting).
#include <cstdint>

#include "geometry/nc/tps_motion.h"

namespace kv {

inline constexpr uint16_t kTpsPaused = 65535;
inline constexpr uint16_t kTpsLongestDelay = 65400;

// The display axis order (0 x y z, 1 y x z, 2 x z y, 3 y z x, 4 z x y, 5 z y x).
void TpsPermuteAxes(double& x, double& y, double& z);
// A straight move from A to B in program coordinates, drawn when drawing is possible.
void TpsShowMove(double ax, double ay, double az, double bx, double by, double bz);
// A straight move from the current point to (x, y, z): drawn, then written (TpsMoveTo).
void TpsStraightMove(double x, double y, double z);
// An arc at the current height from the current point about (cx, cy) to (ex, ey).
void TpsShowArc(double r, double cx, double cy, double ex, double ey);
void TpsAnimationPause();
// Esc is waiting at the keyboard (any other key waiting is read and dropped).
bool TpsEscPressed();
// The current point in the coordinates of the 3-D view (mirror, origin, axis order).
TTpsXyz TpsToolViewPoint();
// The tool drawn at a point of the view in the colour, when the tool is shown and drawing is
// possible.
void TpsShowToolAt(int32_t colour, const TTpsXyz& view);

}  // namespace kv
