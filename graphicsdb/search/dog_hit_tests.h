#pragma once
// Whether a record touches the search box, and the candidates of the nearest-point
// competition: points, segments, arcs, contours, boxes and rotated text boxes. A candidate at
// least as near as the best so far is taken (a later one wins a tie) and becomes the found
// record with its point.
#include <cstdint>

#include "core/real48.h"

namespace kv {

bool PointInFindBox(double x, double y);
bool SegmentInFindBox(double x1, double y1, double x2, double y2);
// The arc from (x1, y1) to (x2, y2) about (xc, yc), r signed (full circle: both ends equal).
bool ArcInFindBox(double xc, double yc, double x1, double y1, double x2, double y2, double r);
// The current record, a contour; `restore` puts the position back on it.
bool KontInFindBox(bool restore);
// The box round everything KontInFindBox tests of the current contour, grown into
// box[4] (x min, y min, x max, y max); the position is put back.
void KontFindExtent(double box[4]);
// The current record of any code, as its kind tells (false for a code without one).
bool ElementInFindBox();

// The cell of the current table cell record (9); false when its row or column is not 1..30
// or its table cannot be read.
bool GTablOutCell(double& x, double& y, double& w, double& h);

void FindTakeCandidate();
void FindTakeCandidateAt(int32_t page, int32_t offset);
bool FindTryPoint(double x, double y);
void FindTrySegment(double x1, double y1, double x2, double y2);
bool FindTryArc(bool testOnly, double xc, double yc, double x1, double y1, double x2, double y2, double r);
void FindTryKont(bool onCurve, bool special);
void FindTryTextBox(double x0, double y0, double h, double angle, double w);
// The box of a text record (19) or of a dimension's text (4, 5, 6), laid out as its drawer lays
// it out, that the element search tries; false for other records and a dimension without one.
bool FindTextPickBox(const uint8_t* record, double& x, double& y, double& h, double& angle, double& w);
// The reference points of the annotation, text and picture records offered with
// FindTryPoint, as their kinds tell; false for a kind that has none.
bool FindTryReferencePoints(uint8_t code);

}  // namespace kv
