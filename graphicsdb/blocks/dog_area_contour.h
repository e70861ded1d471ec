#pragma once
// A closed outline chained from line and arc pieces, with its box and an inside test (the
// area that area hiding cuts against).
//
// Piece entry (shared with area hiding's piece list):
//   0 page int32   4 offset int32   8 deleted   9 inside   10 replacement line type
//   11 colour   12 line type   15 kind (2 straight, 3 arc)
//   straight: 16, 22 start x, y; 28, 34 end x, y
//   arc:      16, 22 centre x, y; 28, 34 start x, y; 40, 46 end x, y; 52 radius
//             (counter-clockwise from start to end, radius positive)
// Coordinates are equal when they differ by less than 0.001.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/real48.h"

namespace kv {

#pragma pack(push, 1)
struct TDogContourPiece {
  int32_t Page;
  int32_t Offset;
  uint8_t Deleted;
  uint8_t Inside;
  uint8_t ReplaceType;
  uint8_t Colour;
  uint8_t LineType;
  uint8_t Spare[2];
  uint8_t Kind;
  Real48 A1, A2, B1, B2, C1, C2, R;
};
#pragma pack(pop)
static_assert(sizeof(TDogContourPiece) == 58 && offsetof(TDogContourPiece, Kind) == 15 &&
              offsetof(TDogContourPiece, A1) == 16 && offsetof(TDogContourPiece, R) == 52);

struct TDogAreaContour {
  uint8_t Closed = 0;
  uint16_t Count = 0;
  std::vector<TDogContourPiece> Elements;  // in the order given
  double XMin = 1e37, YMin = 1e37, XMax = -1e37, YMax = -1e37;
};

// Chains the first `count` pieces backwards from the last one's end: the contour is closed
// when the chain comes back to the last piece's start with every piece used (one piece: a
// whole circle).
void DogContourBuild(TDogAreaContour& contour, const TDogContourPiece* pieces, int count);
// Inside the closed contour, by more than 0.001 inside its box.
bool DogContourContains(const TDogAreaContour& contour, double x, double y);
void DogContourFree(TDogAreaContour& contour);

// The box widened by a piece: a straight one by its ends; a whole circle by its centre and
// radius; an arc by its ends and the extreme points of its circle that it passes.
void DogElementBox(const TDogContourPiece& piece, double& xMin, double& yMin, double& xMax, double& yMax);
bool DogNearlyEqual(double a, double b);

}  // namespace kv
