#pragma once
// Contours the editor draws element by element: appended straight to the element store, with
// the reference of the drawn object behind every record. Each append leaves the contour's last
// record as its end node. A reference is an element number of the editor's tables, negative
// when the contour runs against that element's direction, 0 for none.
#include <cstdint>

namespace kv::cad {

// The contour the appends extend (set by the editor after Geo2dContourBegin).
extern int32_t Geo2dCurrentContour;
// The sense the last refit found, for the next Geo2dContourAddLineBetween.
extern int32_t Geo2dLineSense;

// Record n's reference (slot n - first + 1 of the current contour), or the contour's own for
// n < 0.
int32_t Geo2dContourGetElemRef(int32_t n);
void Geo2dContourSetElemRef(int32_t n, int32_t value);

void Geo2dContourBegin(int32_t ref, int32_t& number, double x, double y);
void Geo2dContourAddLine(int32_t ref, double x, double y);
void Geo2dContourAddLineToPoint(int32_t ref, double x, double y);
void Geo2dContourAddArc(int32_t ref, double cx, double cy, double r, double xe, double ye);
void Geo2dContourAddLineBetween(int32_t ref, double x1, double y1, double x2, double y2);
void Geo2dContourAddArcBetween(int32_t ref, double cx, double cy, double r, double xs, double ys,
                               double xe, double ye);
// A line element of the current contour (kind 2) refitted to its ends, its reference signed by
// the sense it now has against its line.
void Geo2dContourRefitLine(int32_t n);
// +1 when line n of the editor's table runs like the line from (x1, y1) to (x2, y2), else -1.
int32_t Geo2dContourLineSense(int32_t n, double x1, double y1, double x2, double y2);

// The editor's picking kinds: 1 -> 7, 2 -> 8, 3 -> 9, 12 -> 10, else 0; and back.
int32_t Geo2dElemTypeToKind(int32_t type);
int32_t Geo2dKindToElemType(int32_t kind);

}  // namespace kv::cad
