#pragma once
// New contours from the operands on the stack (items 2 .. Pattern + 1, references resolved to
// their geometry): each appends its records at the store's cursor.
namespace kv::cad {

// A start point, then lines, circles and points met vertex to vertex (an N marker takes the
// other crossing at the next vertex, an R between two elements rounds their vertex), then the
// end point.
void Geo2dChainContour();
// A polyline through two or more points.
void Geo2dPolylineContour();
// A start line or circle, then points joined by tangent arcs.
void Geo2dArcChainContour();
// M, a centre, a start and an end point: a spiral rewritten as an arc chain, which it runs.
void Geo2dSpiralToPoints();
// M, a start element, points, an end element: a smooth curve as line segments within M.
void Geo2dSmoothContour();

}  // namespace kv::cad
