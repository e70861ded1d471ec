#pragma once
// Queries over the element tables for the editor's view and picking: entries 11 up to each
// table's highest index that are defined, of the given owner key and on a layer that passes.
#include <bitset>
#include <cstdint>

namespace kv::cad {

using Geo2dLayerSet = std::bitset<256>;

// The layers the editor's layer window shows (all at start).
extern Geo2dLayerSet Geo2dVisibleLayers;

// The box of the geometry of `ownerKey` on `layer` (a negative layer: the visible ones); lines
// add the foot of the perpendicular from the box centre. Nothing gives (-100, -100, 100, 100)
// and empty; a box of no width in an axis widens by 100 on both sides.
void Geo2dGeometryExtents(double& minX, double& minY, double& maxX, double& maxY, int32_t ownerKey,
                          bool& empty, int32_t layer);
// Whether P lies on the arc from S to E of signed radius r by the side of the chord (a full
// circle when S and E coincide); the centre is not used.
bool Geo2dPointOnArcSide(double xs, double ys, double xe, double ye, double cx, double cy,
                         double r, double px, double py);
// The contour element nearest to P (ties to the later one): its contour, record, kind 2 or 3,
// line or arc (centre, |r|) and distance; contour and record -1 and distance 1.7e308 for none.
void Geo2dContourFindNearest(int16_t key, int32_t& contour, int32_t& record, double px, double py,
                             int32_t& kind, double* lineData, double* arcData, double& dist,
                             const Geo2dLayerSet& layers);
// The record point nearest to P over the contours of `key` on `layer` (ties to the first):
// contour, its 1-based index, the point and the distance.
void Geo2dContourNearestNode(int16_t layer, int16_t key, int32_t& contour, double px, double py,
                             int32_t& index, double& x, double& y, double& dist);
// The same over one contour.
void Geo2dContourNearestNodeOf(int32_t contour, int32_t& index, double& x, double px, double py,
                               double& y, double& dist);
// The distance of (x, y) from the contour, signed by the side of its nearest element.
double Geo2dContourSignedDistance(int32_t contour, double x, double y);

}  // namespace kv::cad
