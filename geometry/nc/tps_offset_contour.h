#pragma once
// The working contour: a contour of the GPS element file moved sideways by d (positive to the
// left of its direction of travel), the path of a tool centre that keeps |d| from it.
//
// Each element is offset (a line along its left normal, an arc about its centre to the radius
// r - d for a counter-clockwise arc, r + d for a clockwise one). Where neighbouring offset
// elements come apart a corner link bridges them (an arc of radius |d| about the programmed
// vertex, second word -9999); where they overlap they are cut at their intersection. An arc
// whose offset radius changes sign runs against its element: it is kept for the clean-up,
// which then runs as for NOLOOP.
//
// The clean-up (NOLOOP, a reversed element, a corner that could not be cut, or any crossing
// of the working contour with itself): every element is split where it crosses another, the
// pieces nearer than |d| to the programmed contour, on its other side or from a reversed
// element are dropped, and the rest is joined end to end. Pieces that do not meet become
// separate contours, each a consecutive run closed by a record of kind 1, and the came-apart
// flag is set. The result has no crossings and every element lies at |d| from the contour.
//
// Records of the working contour: element i runs from record i to record i + 1; the last
// record (kind 1) gives the end point. Errors: 11 (more than 100 loops cut), 22 (nothing of
// the offset is at |d| on the side of d), 49 (pocketing: an open contour whose ends neither
// meet nor lie on one carrier), 65 (Esc, looked for every 64 elements). On an error the working contour is
// emptied.
#include <cstdint>
#include <vector>

#include "runtime/io/gps_file.h"

namespace kv {

inline constexpr int16_t kTpsCornerLink = -9999;
inline constexpr int kTpsMostLoops = 100;

// The contour first .. last reversed (-K): its copy appended to the element file after
// everything stored; first and last name the copy afterwards.
void TpsReversedCopy(int32_t& first, int32_t& last);

// Builds Tps().WorkingContour from records first .. last; the error byte reports.
void TpsOffsetContour(int32_t first, int32_t last, double d);
// Draws the working contour in the trace colour (the tool and the modifiers left out).
void TpsDrawWorkingContour();

// Adapts the first contour of the working contour to the loaded tool's cutting angle: where
// an element (or the corner before it) would have the tool's back side cut into the
// material, a line of the tool's angle (kind -2) takes over up to where it meets the
// contour again, and the elements it passes over are removed. s is the side of the material
// (INT: -1), t the side of travel; the tool keeps radius + allowance from the contour.
void TpsToolAngleAdapt(int s, int t, double allowance);

}  // namespace kv
