#pragma once
// Section properties of a closed 2-D contour of the geometric processor (element records
// First..Last: lines kind 2, arcs kind 3 with the sign their direction, the closing record
// last): its centroid and second moments, the arcs taken exactly. Sums follow the contour's
// direction, so a clockwise contour gives negative values.
#include <cstdint>

namespace kv {

// The closing record's point lies within 1e-5 in x and in y of the first element's start.
bool Gm3ContourIsClosed(int32_t first, int32_t last);

// The signed area, counter-clockwise positive, arcs by their exact sectors.
double Gm3ContourArea(int32_t first, int32_t last);
// Second moments about axes through (px, py): jx = the integral of y^2, jy that of x^2.
void Gm3ContourInertia(int32_t first, int32_t last, double& jx, double& jy, double px, double py);
// The centroid relative to (px, py); with no area the first moments stay undivided.
void Gm3ContourCentroid(int32_t first, int32_t last, double& x, double& y, double px, double py);
// The second moment about the axis through the centroid parallel to the line a x + b y + c = 0.
void Gm3ContourAxisInertia(int32_t first, int32_t last, double& j, double a, double b, double c);

}  // namespace kv
