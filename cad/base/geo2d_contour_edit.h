#pragma once
// Contours derived from existing ones (K1, K2 of the block, or contours on the stack for a
// join): each appends its result at the store's cursor and never changes its source.
#include "cad/base/geo2d_contour.h"

namespace kv::cad {

// K1 as its elements in a work list, backwards (negated kinds and coefficients) when
// `reversed`.
void Geo2dLoadContour(const Geo2dContourRef& c, bool reversed, Geo2dWorkList& w);

// A negative K1: the copy that runs backwards.
void Geo2dReverseContour();
// Mirrored in L1.
void Geo2dMirrorContour();
// p' = c + t + R(theta) * (p - c).
void Geo2dTransformContour(double theta, double cx, double cy, double tx, double ty);
// Scaled about X1, Y1 by |M|.
void Geo2dScaleContour();
// |N1| copies moved by the start-to-end vector; copies about X1, Y1 by the angle from start to
// end (24 when they are not equidistant from it).
void Geo2dLinearArray();
void Geo2dCircularArray();
// Elements N1 to N2; the part between the points X1, Y1 and X2, Y2.
void Geo2dSubContourByNumber();
void Geo2dSubContourByPoints();
// The contours of the stack joined end to start, with fillets of the radii between them.
void Geo2dJoinContours();
// Fillet of radius R1 where element N1 begins.
void Geo2dFilletVertex();

// Closes the gap between the work list's last element and `next`'s first.
void Geo2dTrimJunction(Geo2dWorkList& w, Geo2dWorkList& next);
// Fillet of signed radius r between the work list's last element and next's first; false with
// 99 when the tangent point falls outside the previous element, 24 or 15 when no fillet can be
// built. With `writeArc` false the elements only meet at the tangent points.
bool Geo2dFilletElements(Geo2dWorkList& w, Geo2dWorkList& next, double r, bool writeArc = true);

}  // namespace kv::cad
