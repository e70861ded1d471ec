#pragma once
// How finely the builders divide arcs (the TOLPROC settings) and the walkers that turn a 2-D
// contour of GPS element records (kind 2 line, 3 arc, the sign the direction) into points.
#include <cstdint>
#include <optional>

#include "runtime/io/gps_file.h"

namespace kv {

// ArcTan(Sqrt(1 - x^2) / x), pi/2 at 0; for x in (0, 1].
double KgmArcCos(double x);

// Relative mode from a percentage (below 0.01: 20 segments; above 7.18: 7.18), absolute mode
// from a chord deviation (at least 0.01). Without a value only the mode changes: the chord
// tolerance then stays what it was.
void KgmSetRelativeTolerance(std::optional<double> percent);
void KgmSetAbsoluteTolerance(std::optional<double> chord);

// Divides one arc into evenly spaced inner points under the current tolerance settings; an
// arc shorter than one base step yields its end point.
struct TKgmArcWalker {
  bool Done = true;
  double Angle = 0, Step = 0, EndAngle = 0, Sweep = 0, CX = 0, CY = 0, Radius = 0;
  int32_t Index = 0, Count = 0;

  void Init(double r, double endX, double endY, double startX, double startY, double cx, double cy);
  bool Next(double& x, double& y);
};

// The start point of every element of First..Last, each arc followed by its inner points;
// the end of the last element is not returned. Elements other than lines and arcs end the
// walk.
struct TKgmContourWalker {
  bool Done = true;
  TGpsElement Current{}, Following{};
  int32_t NextIndex = 0, First = 0, Last = 0;
  TKgmArcWalker Arc;

  void Init(int32_t first, int32_t last);
  bool Step(double& x, double& y, bool& onArc);
};

// Steps along contour First..Last with the position, the direction of travel and the path
// length so far: a line in one step to the next element's start, an arc in steps of the
// angle whose chord deviates by Tolerance (1 radian on arcs not larger than it). Elements
// other than lines and arcs end the walk.
struct TKgmContourTracer {
  double X = 0, Y = 0, DX = 0, DY = 0;
  bool Done = true;
  TGpsElement Current{}, Following{};
  int32_t Index = 0, First = 0, Last = 0;  // Index: the current element's record
  double Tolerance = 0;
  double StartAngle = 0, Angle = 0, StepAngle = 0;
  int32_t StepCount = 0, StepsDone = 0;
  bool Reversed = false, NewElement = false;
  bool MeasureLength = false;
  double Length = 0, StepLength = 0;

  void Init(int32_t first, int32_t last, double tolerance);
  void Step();

 private:
  void TakeElementStart();
  void NextElement();
};

// The signed area of contour First..Last (counter-clockwise positive), summed as a 6-byte
// real: lines by their cross products, arcs by their sectors (a closed arc a full circle).
double KgmContourArea(int32_t first, int32_t last);

// The length of contour First..Last along its lines and arcs.
double KgmContourLength(int32_t first, int32_t last);

}  // namespace kv
