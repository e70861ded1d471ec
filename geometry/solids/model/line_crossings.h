#pragma once
// Where straight lines cross the shells of a solid. A line is cast along one coordinate axis W
// at a position (U, V) across it; each triangle it meets adds its crossing to a list sorted by
// decreasing W, crossings within 1e-7 merged by their faces' sides (the line entering, leaving,
// grazing a face that holds its direction, or touching the surface at an edge or a vertex).
// Cleaning keeps the crossings that change between inside and outside: one point where the
// line passes through an edge between two faces, none where it only touches.
//
// A line in a general direction is cast through a copy of the solid turned into the line's
// frame; the copy is dropped afterwards by putting the store's counters back.
#include <cstdint>
#include <vector>

#include "core/homo_matrix.h"
#include "geometry/solids/model/solid_records.h"

namespace kv {

struct TKgmLineCrossing {
  double Param;
  int8_t State;  // 2 / -2 through a face whose normal's W is positive / negative, 0 along
                 // a face; 1 / -1 merged with a face along the line; 3 touching
};

struct TKgmCastLine {
  int U = 0, V = 1, W = 2;  // coordinate indices, W along the line
  double Origin[3]{};
};

// The cast frame of a line along axis `axis` (0 X, 1 Y, 2 Z) through p.
TKgmCastLine KgmAxisLine(int axis, const double p[3]);

// The crossings of the line with shell s added to `list`; false when the line misses the
// shell's box (across the line, within 1e-7).
bool KgmCastShell(const TKgmShell& s, const TKgmCastLine& line, std::vector<TKgmLineCrossing>& list);
// Through a node tree: a shell's Inner subtree only when the line met its box.
void KgmCastTree(int32_t node, const TKgmCastLine& line, std::vector<TKgmLineCrossing>& list);
// `forPoints`: for the crossing points (SCROS), else for the inside test.
void KgmCleanCrossings(std::vector<TKgmLineCrossing>& list, bool forPoints);

// The points where the line through p along d (not zero) crosses the solid of root node
// `root`, from the far end of the line back.
void KgmLineCrossPoints(int32_t root, const double p[3], const double d[3], std::vector<TKgmVertex>& points);

// The points where a grid of lines perpendicular to a plane crosses the solid. `frame` maps the
// plane's coordinates to the world's (rows X, Y, normal, origin). For each outer shell the
// lines stand at its box's lower corner plus whole steps (the box's far sides left out), along
// the normal when it is a coordinate axis, else in the plane's frame on a dropped copy; they
// are worked in blocks of at most 100.
void KgmGridCrossPoints(int32_t root, const TMat4& frame, double stepU, double stepV, std::vector<TKgmVertex>& points);

// Whether p lies inside the solid (or on its surface), by a line along Z.
bool KgmPointInSolid(int32_t root, const double p[3]);

}  // namespace kv
