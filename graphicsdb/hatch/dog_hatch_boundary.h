#pragma once
// The boundary of a seed hatch: the closed region around a seed point among the lines,
// circles, arcs, boxes and contours of the current segment before the hatch. The elements
// are gathered in a square box around the seed, cut at their crossings into straight edges
// (arcs flattened to half a pixel), and the loops the edges form are traced keeping the face
// on their left. The loop around the seed's region and the islands inside it give the
// boundary. Where the region runs along a side of the box the search goes on in the
// neighbouring box; a box holding more than 16 elements is halved first.
#include <cstdint>
#include <vector>

namespace kv {

struct TDogBoundaryPiece {
  double X1, Y1, X2, Y2;
};

// The search's box sizes, for the tests: the half side of the last run and how often it was
// halved.
struct TDogHatchSearchInfo {
  int32_t HalfSide = 0;
  int32_t Halvings = 0;
  int32_t Boxes = 0;
};

// False when no region was found or it is not closed within the drawing (the shell
// widened by 1). The pieces of the region and its islands go to `boundary`.
bool HatchFindBoundary(std::vector<TDogBoundaryPiece>& boundary, double x, double y,
                       TDogHatchSearchInfo* info = nullptr);

}  // namespace kv
