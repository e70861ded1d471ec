#pragma once
// Contours between the element file and memory, where a statement reads or stores one: records
// of kind 2 are lines (P1..P3 their equation), 3 arcs (centre, signed radius), 1 points, a
// negative kind the same run the other way; a contour's last record gives its end point.
#include <cstdint>

#include "geometry/kernel/plane/contour.h"
#include "runtime/io/gps_file.h"

namespace kv {

// The element a record holds.
plane::TContourElement GpsContourElement(const TGpsElement& record);

// Records first .. last as a contour: elements from first .. last - 1 and the end point of
// record last (of first when last is not above it). False, with what was in use read, when a
// record of the range is not in use.
bool GpsReadContour(int32_t first, int32_t last, plane::TContour& contour);

// The contour's records at the write position, ended by a kind-1 record at its end point; a
// point is written as kind 1, anything else unknown as kind 0. False when nothing could be
// written (no store).
bool GpsWriteContour(const plane::TContour& contour);

}  // namespace kv
