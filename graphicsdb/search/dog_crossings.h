#pragma once
// Crossing points of the elements near a pick: the records named by a list of addresses
// become straight segments and circular arcs, every item is crossed with every other, and
// each item's end points and crossings are listed in their order along it.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/real48.h"
#include "graphicsdb/format/dog_abi.h"
#include "graphicsdb/format/dog_records.h"

namespace kv {

struct TCrossItem {
  int32_t Page = 0, Offset = 0;
  uint8_t Kind = 2;  // 2 segment, 3 arc (counter-clockwise for R > 0)
  Real48 X1{}, Y1{}, X2{}, Y2{}, Xc{}, Yc{}, R{};
};

// The items of the records, in order; contour spans only where they touch FindBox.
std::vector<TCrossItem> CrossItems(const std::vector<TDogAddress>& adrs, bool& interrupted);
// The crossings of item a with item b that lie on both, appended to `out`.
void CrossItemPair(const TCrossItem& a, const TCrossItem& b, std::vector<std::pair<double, double>>& out);
// Points along a segment item from its first: ordered by their distance from it, neighbours
// within 0.001 merged.
void CrossSortAlongLine(std::vector<std::pair<double, double>>& points);
// Appends the points item by item; stops early on an interrupt request.
void CrossElements(const std::vector<TDogAddress>& adrs, std::vector<TDogCrossPoint>& pts);
// The crossing of the line through p1, p2 with the line through p3, p4; GeoState 0, 7
// (coincident points), 11 (parallel and apart) or 99 (one line).
void CrossLineLine(double& x, double& y, Real48 x1, Real48 y1, Real48 x2, Real48 y2, Real48 x3, Real48 y3,
                   Real48 x4, Real48 y4);

}  // namespace kv
