#pragma once
// Circles, arcs and contours of the base plane (z = 0) and unbounded lines through the 3-D
// view. A parallel view turns a circle into an ellipse, drawn as segments whose angular step
// follows GR's scale; with perspective arcs are followed point by point through the pen.
// A thickness (View3DThickness) adds an upper copy at that height with its connecting edges.
//
// Ellipse in the screen plane: centre (xc, yc), semi-axis r1 along theta, r2 across it; the
// point at t is centre + |r1| cos t (cos theta, sin theta) + |r2| sin t (-sin theta, cos theta).
// The sign of r1 gives the direction of an elliptic arc (positive: increasing t).
// Arcs of the base plane take a signed radius: positive runs counter-clockwise.
#include <cstdint>

namespace kv {

// The angular step for a curve of radius r on GR, between pi/180 and pi/4.
double ArcStepAngle(double r);
// From (x, y), n - 1 segments to the points at t0 + k * step, k = 1 .. n - 1; (x, y) ends at
// the last one.
void EllipseArcSegments(double& x, double& y, int32_t n, double xc, double yc, double r1,
                        double r2, double step, double t0, double theta);
void EllipseToSegments(double xc, double yc, double r1, double r2, double theta);
void EllipseArcToSegments(double xc, double yc, double xs, double ys, double xe, double ye,
                          double r1, double r2, double theta);
// Direction of the vector from (x2, y2) to (x1, y1), in (-pi/2, 3pi/2); 0 for a vector not
// longer than 0.0001.
void VectorAngle(double& a, double x1, double y1, double x2, double y2);

// The screen ellipse of a base-plane circle: k = 1 - m[2][2]^2 and the angle of its long axis;
// (xc, yc) becomes the projected centre.
void View3DCircleParams(double& xc, double& yc, double& k, double& theta);
// End of the projected circle's long axis relative to the centre, and the projected
// extrusion offset.
void View3DEllipseAxes(double k, double r, double& ax, double& ay, double& tx, double& ty);
// The arc at height z followed through the pen in 10-degree steps.
void View3DArcSteps(double xc, double yc, double xs, double ys, double xe, double ye, double z,
                    double r);
void View3DArc(double xc, double yc, double xs, double ys, double xe, double ye, double r);
void View3DCircle(double xc, double yc, double r);
// Elements first .. last of the contour store; the last serves only as the end of the one
// before it.
void View3DContour(int32_t first, int32_t last);
// The unbounded line a x + b y + c = 0 of the base plane ((a, b) of length 1).
void View3DLineByEquation(double a, double b, double c);

}  // namespace kv
