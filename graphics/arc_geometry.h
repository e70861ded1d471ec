#pragma once
// Circle and arc geometry of the drawing surface: crossings with lines and circles, the arc
// height that drives recursive halving, the side test for visible pieces, and the cutting of
// a pixel circle to a rectangle when its coordinates are too large for the platform's arc.
#include <cstdint>
#include <vector>

#include "platform/canvas.h"

namespace kv {

// The largest pixel coordinate the surface hands to the platform.
inline constexpr std::int32_t kDrawingCoordinateLimit = 134216127;  // 2^27 - 1 - 1600

// A point of the arc routines, in extended precision.
struct TExtPoint {
  long double x = 0;
  long double y = 0;
};

struct TDoublePoint {
  double x = 0;
  double y = 0;
};

// One visible piece of a pixel circle (32 bytes, as the callers keep them).
struct TCutPiece {
  double startAngle;
  std::int32_t startX, startY;
  double endAngle;
  std::int32_t endX, endY;
};
static_assert(sizeof(TCutPiece) == 32);
using TCutArray = std::vector<TCutPiece>;

platform::TColor KgrPaletteColor(int index);

// Angle of a pixel about a centre, -pi/2 .. 3pi/2; 0 at the centre.
long double PixelAngle(long double px, long double py, long double cx, long double cy);

// Line a*x + b*y + c = 0 with a unit normal against a circle: 0, 1 or 2 points.
int CircleAxisLineCrossing(TDoublePoint out[2], double a, double b, double c, double cx, double cy, double r);

// The angle whose chord lies e inside a circle of radius r; 0 for e < 0.0001, -1 when r < e.
long double ArcAngleStep(long double r, long double e);

bool GdiClipCircleToRect(const platform::TRect& rect, std::int32_t cx, std::int32_t cy, TCutArray& cuts,
                         std::int32_t r);
// Draws the pieces on each given canvas (screen may be null) as short lines.
void DrawCutArcs(platform::TCanvas* screen, platform::TCanvas* buffer, std::int32_t cx, std::int32_t cy,
                 std::int32_t r, const TCutArray& cuts);

bool ChordSideTest(std::int32_t dir, const TDoublePoint& p1, const TDoublePoint& p2, const TDoublePoint& p3,
                   double tol);

// Height of the arc running clockwise (y up) from b to a over its chord; m is its midpoint.
long double CurveFlatness(const TExtPoint& a, const TExtPoint& b, TExtPoint& m, long double cx, long double cy,
                          long double r, long double eps);

int CircleLineCrossing(TExtPoint out[2], long double cx, long double cy, long double r, long double ux,
                       long double uy, long double k, long double eps);
// -1 for the same centre, 0 when the circles do not meet, else 1 or 2.
int CircleCircleCrossing(TExtPoint out[2], long double cx, long double cy, long double r, long double cx2,
                         long double cy2, long double r2, long double eps);

}  // namespace kv
