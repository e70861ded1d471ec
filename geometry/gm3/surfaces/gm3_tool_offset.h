#pragma once
// A cutting tool of radius R with corner radius r, and the offset from a surface point to the
// tool's reference point for a given unit normal: a ball tool (no r) reaches its centre, R
// along the normal; a corner-radius tool reaches its lowest point from the contact point.
#include <cstdint>

namespace kv {

// The values are carried as 6-byte reals, as the operands arrive. Flags: 1 R, 2 r, 4 C, 8 A.
struct TGm3ToolShape {
  double R = 0, r = 0, C = 0, A = 0, Spare = 0, SinA = 0;
  uint8_t Flags = 0;
};

inline constexpr double kGm3SmallestToolRadius = 4e-4;

// o := r n + (R - r) h for the normal n (negated when `reverse`), h its horizontal direction.
void Gm3ToolOffset(const TGm3ToolShape& shape, const double normal[3], double offset[3], bool reverse);

enum class TGm3ToolStatus : uint8_t { Ok = 0, NotOpen = 54, NoNormal = 55 };

// Surface n := the points the tool's reference point takes over surface m's grid, at m's grid
// parameters; m's header with `Reversed` inverted when `reverse`. Nothing is stored when m
// cannot be opened (Ok then, as nothing was asked of it) or a normal fails (NoNormal).
TGm3ToolStatus Gm3ToolSurface(int32_t m, int32_t n, const TGm3ToolShape& shape, bool reverse);

}  // namespace kv
