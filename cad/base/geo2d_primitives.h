#pragma once
// Plane constructions of the geometric processor. Lines are (A, B, C) with A*x + B*y + C = 0
// and, as made here, a unit normal: A*x + B*y + C is the signed distance, positive to the left
// of the direction (B, -A). Circles have a signed radius (a point is a circle of radius 0);
// the sign picks which tangent or side a construction takes. The block's Side (+1 or -1)
// picks between two crossings. Tolerance 1e-5 unless stated.
//
// The Geo2d... routines read and write the core block (failures set its Error and return
// false); the ...At forms take their operands as arguments and return the error code.
#include <cstdint>

#include "cad/base/geo2d_tables.h"

namespace kv::cad {

// Error codes of the explicit forms; 0 is success.
int16_t Geo2dLineThroughPointsAt(double x1, double y1, double x2, double y2, double* line);
int16_t Geo2dCrossLinesAt(const double* l1, const double* l2, double& x, double& y);
int16_t Geo2dCrossLineCircleAt(const double* line, double cx, double cy, double r, int side,
                               double& x, double& y);
// `radical` (may be null) receives the radical line.
int16_t Geo2dCrossCirclesAt(double x1, double y1, double r1, double x2, double y2, double r2,
                            int side, double& x, double& y, double* radical = nullptr);
void Geo2dMirrorPointIn(const double* line, double& x, double& y);

// Result line RX, RY, RV from the first point to the second; 23 when they coincide.
bool Geo2dLineThroughPoints(double x1, double y1, double x2, double y2);
// L1 x L2 into RX, RY; 4.
bool Geo2dCrossLines();
// L1 with the circle X1, Y1, R1 on the side, into RX, RY; 5 (6 for radius 0).
bool Geo2dCrossLineCircle();
// The circles X1, Y1, R1 and X2, Y2, R2 on the side into RX, RY; L1 becomes the radical
// line; 9, 8 (19 when a radius is 0).
bool Geo2dCrossCircles();
// (x, y) mirrored in L1.
void Geo2dMirrorPoint(double& x, double& y);
// The line at signed distances R1 and R2 from the two centres, into RX, RY, RV; 7.
bool Geo2dCommonTangent();
// Centre of the circle of radius R1 on the positive sides of L1 and L2 into RX, RY; RV = R1;
// 4.
bool Geo2dCircleTwoLines();
// Centre of the circle of radius R2 tangent to L1 and the circle X1, Y1, R1 (flip 0, -1 or
// -2 as the operand order asks); RV = R2; 7.
bool Geo2dCircleLineRadius(int flip);
// Centre of the circle of radius R3 tangent to the circles 1 and 2; RV = R3; 9, 7.
bool Geo2dCircleCirclesRadius();
// The circle tangent to (or through) three of the operands named by the pattern's digits;
// 21, 22.
bool Geo2dTangentCircle3();

// Direction from (x0, y0) to (x, y) in [-pi/2, 3pi/2), exact on the axes.
double Geo2dPointAngle(double x, double y, double x0, double y0);
// Whether the point lies in the half-open span of the segment (not whether it is on its line).
bool Geo2dInSpan(double xa, double ya, double xb, double yb, double x, double y);
// The same for the block's point RX, RY.
bool Geo2dOnSegment(double xa, double ya, double xb, double yb);
// For a point already on the arc's circle: whether it lies on the arc from S to E (dir +1
// counter-clockwise, -1 clockwise).
bool Geo2dOnArc(int dir, double xs, double ys, double xe, double ye, double x, double y);
// Whether (x, y) lies on the element that runs from `r` to `next`.
bool Geo2dOnElementAt(const TGeo2dContourElem& r, const TGeo2dContourElem& next, double x,
                      double y);
// The same for the block's point X1, Y1.
bool Geo2dOnElement(const TGeo2dContourElem& r, const TGeo2dContourElem& next);
double Geo2dElementLength(const TGeo2dContourElem& r, const TGeo2dContourElem& next);
// The record becomes the line element from its start to (x, y); 23.
bool Geo2dLineElement(TGeo2dContourElem& r, double x, double y);
// Canonical orientation (B >= 0, A <= 0 for vertical lines) while Geo2dNormaliseLines is on;
// true when the line was negated.
bool Geo2dLineNormalise(double& a, double& b, double& c);

// A crossing of two elements that lies on both (the first found), into (x, y).
bool Geo2dElementsCross(const TGeo2dContourElem& a, const TGeo2dContourElem& an,
                        const TGeo2dContourElem& b, const TGeo2dContourElem& bn, double& x,
                        double& y);
// Whether a point lies on an element (a segment's closed span or an arc), for a point already
// on its line or circle.
bool Geo2dWithinElement(const TGeo2dContourElem& e, const TGeo2dContourElem& next, double x,
                        double y);

// Direction of travel of a line element or the tangent of an arc element at (x, y), unit.
void Geo2dElementDirection(const TGeo2dContourElem& r, double x, double y, double& dx,
                           double& dy);
// Whether two element records describe the same element (kind, coefficients within 1e-5).
bool Geo2dSameElement(const TGeo2dContourElem& a, const TGeo2dContourElem& b);
// Records of a given kind.
TGeo2dContourElem Geo2dNodeRecord(double x, double y);
TGeo2dContourElem Geo2dArcRecord(double x, double y, double cx, double cy, double r);

}  // namespace kv::cad
