#pragma once
// Questions about contours of the element file: crossings with a line, a circle or another
// contour, nearest and farthest points, touching lines, where a point lies, lengths and
// pieces between points, points along, the distance one contour can move until it touches
// another, and the equidistant. All read the contour registers GpsK and the operand
// registers, answer in GpsRes (or GpsM, GpsX/GpsY) and fail only through ErrorByte. The NC,
// 3-D and solid modules call them with the registers set the same way.
//
// Crossing lists drop a point that repeats the last point kept (within 1e-5 in x and y);
// every other point is kept, so a vertex met again after another point is listed again.
#include <cstdint>

#include "geometry/gps/gps_registers.h"

namespace kv {

// All crossings at once, for the NC and solid modules: Data is allocated by QelBlockAlloc
// with Count * 20 bytes (Count points as x, y doubles, then Count int32 record numbers) and
// belongs to the caller; Size is its size.
struct TGpsCrossingBlock {
  int16_t Size = 0;
  int16_t Count = 0;
  void* Data = nullptr;
};

inline constexpr int kGpsMaxLineCrossings = 74;
inline constexpr int kGpsMaxContourCrossings = 4095;

// Crossings of contour GpsK[1] with GpsLine[1], sorted along the line's direction. Without
// `all` crossing GpsN goes into GpsRes (error 26 when there is none such); with it `all` is
// filled. Header word 2 of the bus := the count, which is also returned.
int32_t GpsContourIntersections(TGpsCrossingBlock* all, bool allFlag);
// Crossings of contour GpsK[1] with circle 1, in contour order; crossing GpsN into GpsRes.
int32_t GpsContourCircleCrossings();
// Nearest point into (GpsX[2], GpsY[2]) with its distance GpsR[3], element GpsN and record
// GpsElemBuf2; the farthest distance GpsR[2]. GpsRes := (GpsX[1], GpsY[1], nearest when the
// contour number is negative, else farthest).
void GpsContourPointDistance();
// The line touching the contour: of direction GpsA[1] (variant 2268) or through the point
// (GpsX[1], GpsY[1]); error 27 when the point has none. Normalised, into GpsRes.
void GpsContourTangentLine(bool throughPoint);

// Crossings of contours GpsK[1] and GpsK[2]: point |GpsN| into GpsRes; GpsN = -1 also puts
// the further points on the bus (cells w0 + 4i + 1, + 2). Header word 2 := the count (in
// the all-solutions form: the points given back). Error 26. Returns the count found.
int32_t GpsContourContourIntersections();

// The first element of GpsK[1] holding (x, y) into GpsN (0: none); GpsRes[1..2] := (x, y).
void GpsContourElementAt(double x, double y);
// Length along GpsK[1] between (GpsX[1], GpsY[1]) and (GpsX[2], GpsY[2]) into GpsM and
// GpsRes[1]; error 33 when a point is off the contour.
void GpsContourLengthBetween();
// Appends the piece of GpsK[1] between the two points as a new contour; error 33.
void GpsContourCutBetween();
// Moves (GpsX[1], GpsY[1]) along GpsK[1] by the signed length GpsM; errors 33, 34.
void GpsPointAlongContour();

// How far GpsK[1] can move in direction GpsA[1] until it touches GpsK[2]: GpsM, the contact
// point (on contour 2) into (GpsX[1], GpsY[1]). Errors 30 (never), 31 (they cross), 5.
void GpsContourContactDistance();

// Appends the equidistant of GpsK[1] at distance GpsM (positive: to the left); with
// `angleLimit` small corners are those turning less than GpsA[1]. Error 20.
void GpsOffsetContour(bool angleLimit);

}  // namespace kv
