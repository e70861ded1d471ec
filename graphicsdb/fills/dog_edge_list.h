#pragma once
// The boundary of a fill or hatching as an edge list in the hatch grid: 500 units per drawing
// unit, 32-bit integers. The boundary comes from the reference list (24) behind the drawn
// record; a boundary element whose record changed kind abandons the list.
//
// Crossings of one horizontal grid line: at most 128, sorted, with the two crossings where
// two edges meet at a vertex the line passes merged into one; spans run between crossings
// 1-2, 3-4, ... A row with more crossings than the list holds gives no spans.
#include <cstdint>
#include <functional>
#include <vector>

namespace kv {

inline constexpr int kDogGridUnits = 500;
inline constexpr int kDogMaxEdges = 1680;
inline constexpr int kDogMaxCrossings = 128;

struct TDogEdge {
  uint8_t Kind = 1;  // 1 line, 2 arc
  uint8_t LineType = 1;
  uint8_t Colour = 0;
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int32_t CX = 0, CY = 0, R = 0;
  double R2 = 0;
  int16_t Direction = 1;  // -1 for a counter-clockwise (positive) stored radius
  double SignedRadius = 0;  // drawing units, for redrawing the boundary
};

// A point of the drawing into the grid frame (rotated for a stroke, then times 500).
using TDogGridMap = std::function<void(double x, double y, double& gx, double& gy)>;

struct TDogEdgeList {
  std::vector<TDogEdge> Edges;
  int64_t YMin = 0, YMax = 0;  // vertical extent, grid units
  bool Valid = false;
};

// From the record behind the current one (a 24); the position is left on it. Not valid when
// there is no list, a boundary record changed kind, or no edge was made.
TDogEdgeList DogBuildEdgeList(const TDogGridMap& map);

struct TDogSpan {
  int64_t X1, X2;
};
// The spans of grid line y.
std::vector<TDogSpan> DogScanLine(const TDogEdgeList& list, int64_t y);

}  // namespace kv
