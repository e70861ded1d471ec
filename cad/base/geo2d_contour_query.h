#pragma once
// Questions about contours of the element store, read through K1 (and K2) of the block; the
// store is never written. Crossing lists hold at most kGeo2dMaxCrossings points: a longer
// list is error 26.
#include <cstdint>

#include "cad/base/geo2d_contour.h"

namespace kv::cad {

constexpr int kGeo2dMaxCrossings = 4096;

// Point X1, Y1: the nearest contour point into X2, Y2 and its element into N1; RV the least
// distance when K1 is negative, else the greatest.
void Geo2dNearestOnContour();
// The N1-th crossing with L1 in the line's direction (RX, RY; RV 0), or with class 11 the
// count into N2; 26.
void Geo2dContourLineCrossings();
// The same with the circle X1, Y1, R1, in contour order.
void Geo2dContourCircleCrossings();
// The same with the contour K2.
void Geo2dContourCrossings();
// The first element of K1 on which the point lies, 0 when none; the contour's end point
// belongs to its last element.
int32_t Geo2dElementOfPoint(const Geo2dContourRef& c, double x, double y);
// The point at distance M along K1 from X1, Y1 (M < 0: from the contour's start, M plus the
// point's own distance from it) into X1, Y1; 33, 34.
void Geo2dPointAlongContour();
// M := the length along K1 between X1, Y1 and X2, Y2; 33.
void Geo2dLengthBetween();
// The length of K1.
double Geo2dContourLength(const Geo2dContourRef& c);
// The line touching K1: with direction A1 (fromPoint false) or through X1, Y1; the contour on
// its right for a positive K1, on its left for a negative one. Result RX, RY, RV; 27.
void Geo2dContourTangent(bool fromPoint);

// Where a point lies along a contour: its element and the length from that element's start.
struct Geo2dContourPlace {
  int32_t Element = 0;
  double Along = 0;
};
// The element holding the point in the along-contour sense (ends included); false when none.
bool Geo2dPlaceOnContour(const Geo2dContourRef& c, double x, double y, Geo2dContourPlace& p);
// Length from the element's start to a point on it, and the point at a length along it.
double Geo2dLengthToPoint(const TGeo2dContourElem& e, const TGeo2dContourElem& next, double x,
                          double y);
void Geo2dPointAtLength(const TGeo2dContourElem& e, const TGeo2dContourElem& next, double s,
                        double& x, double& y);

}  // namespace kv::cad
