#pragma once
// Pocketing: the area inside a closed boundary swept by parallel strokes at a step and angle,
// islands left standing, the strokes joined along the boundary and island contours. The
// contours are the tool-centre paths (offset contours); the sweep, the links and the moves
// work on them in doubles.
#include <cstdint>
#include <vector>

#include "runtime/io/gps_file.h"

namespace kv::tps {

inline constexpr int kPocketMostContours = 64;
inline constexpr size_t kPocketMostLinePoints = 100;
inline constexpr size_t kPocketMostStrokes = 1953;

// One contour of the sweep: its records (the last one of kind 1 gives the end point, which is
// the start point), where each element starts along it, and its length.
struct TPocketContour {
  std::vector<TGpsElement> R;
  std::vector<double> Start;  // Start[i]: the length from the first point to element i
  double Length = 0;
  int32_t First = 0, Last = 0;  // where its records stand in the element file
  bool Done = false;
};

// The length and the position of a point along a contour.
void TpsPocketMeasure(TPocketContour& c);
double TpsPocketPosition(const TPocketContour& c, size_t element, double x, double y);
// The point of the contour nearest to (x, y): its element and position into the arguments.
void TpsPocketNearest(const TPocketContour& c, double& x, double& y, size_t& element);

struct TStrokeEnd {
  double X = 0, Y = 0, Pos = 0;
  int Contour = 0;
  size_t Element = 0;
};

// A stroke: its ends in scan-line order, the scan line's constant, whether it is cut.
struct TStroke {
  TStrokeEnd E[2];
  double C = 0;
  int Line = 0;  // the scan line's number in the order the sweep made them
  bool Used = false;
};

struct TPocketSweep {
  double A = 0, B = 1;   // the scan lines' normal
  double StartX = 0, StartY = 0;
  bool StartGiven = false;  // P given
  bool Approach = false;    // the start was off the boundary: stroke 0 leads to it
  std::vector<TStroke> Strokes;  // [0]: the approach, strokes from 1 on
};

// The strokes of the sweep (step > 0): false with the error set (5, 10, 55).
bool TpsPocketStrokes(std::vector<TPocketContour>& contours, double step, TPocketSweep& sweep);
// The traversal: the strokes cut one after the other, joined along the contours, written as
// moves from the current point; the plunges at the first point.
struct TPocketPlunge {
  double Feed[2] = {0, 0};
  double Z[2] = {0, 0};
  int Feeds = 0, Zs = 0;
};
void TpsPocketTraverse(std::vector<TPocketContour>& contours, TPocketSweep& sweep, const TPocketPlunge& plunge);

}  // namespace kv::tps
