#pragma once
// SS ADDUP: the upper envelope of several surfaces. Each surface is sampled (moved to the
// tool's reference point when a tool is given, with edge strips rolling the tool over the
// grid's border), turned so that the cutting planes are x = level; at every level the highest
// of the sections is one row of the new grid, rows alternating in direction (serpentine). Rows
// may differ in length.
#include <cstdint>
#include <vector>

#include "geometry/gm3/gm3_records.h"
#include "geometry/gm3/surfaces/gm3_tool_offset.h"

namespace kv {

// The sampled points of one surface, in the turned frame:
//   record 0   flag = the surface number, x = nx (points along u), y = ny (along v), z = the
//              smallest x of all points
//   record 1   flag 5, x / y = the smallest / largest x of the main points (not of the edge
//              strips), z = the largest x of all points
//   then grid point (i, j), 1 <= i <= nx, 1 <= j <= ny, at record (j - 1) nx + i + 1; edge-strip
//   points, five on each side of the main grid when asked for, carry flag 1.
using TGm3ToolSamples = std::vector<TGm3StreamPoint>;

inline constexpr int kGm3EdgeStrip = 5;
inline constexpr uint8_t kGm3StripPoint = 1;

enum class TGm3AddupStatus : uint8_t {
  Ok = 0,
  NotOpen = 54,        // a surface that cannot be opened
  TooManyLevels = 105,  // more than 200 levels
  TooFewLevels = 107,  // fewer than two
};

// False when the surface (a negative number: reversed) cannot be opened. `angle` in degrees:
// the points are turned by 90 - angle about z unless that is within 1e-4 of 0; `highest` is
// the largest z of all points.
bool Gm3ToolSampleSurface(int32_t surface, const TGm3ToolShape* tool, bool edgeStrips, double angle,
                          TGm3ToolSamples& out, double& highest);

// The section pieces of the sampled surface at x = level as polylines in (y, z), each running
// with growing y; appended to `pieces`.
struct TGm3AddupPiece {
  std::vector<double> Y, Z;
  bool Main = true;  // of main points (not of edge strips)
};
void Gm3AddupSections(double level, const TGm3ToolSamples& samples, std::vector<TGm3AddupPiece>& pieces);
// The upper envelope of a level's pieces as (y, z) points with growing y; empty without pieces.
std::vector<std::pair<double, double>> Gm3AddupEnvelope(std::vector<TGm3AddupPiece> pieces);

// Surface `target` := the envelope of the signed surface numbers at planes `step` apart turned
// by `angle` (degrees; 90: planes x = constant). The caller has checked step (|step| >= 0.01).
TGm3AddupStatus Gm3AddupBuild(const std::vector<int32_t>& surfaces, uint8_t target, const TGm3ToolShape* tool,
                              double step, double angle);

}  // namespace kv
