#pragma once
// The point stream "gm3.ssd": every 3-D point a construction emits, in emission order, as
// 25-byte TGm3StreamPoint records of a paged array (2500-byte pages, 40 in memory) numbered
// from 0. The point counter is the number of the next record.
#include <cstdint>

#include "geometry/gm3/gm3_records.h"

namespace kv {

class TVMA;

void Gm3CreatePointStream();
void Gm3DestroyPointStream();
TVMA* Gm3PointStream();
int32_t Gm3PointCount();
// Record `number` into `point`; the stream's read position becomes number + 1. A number
// outside the records written reads as zeros.
void Gm3StreamRead(int32_t number, TGm3StreamPoint& point);

// Appends the point to the stream, its projection through the 3-D view to the open display
// pass, and draws it in a drawing batch. A point flagged 2 emitted with bit 0 of the pen flag
// set makes the next drawn point start a new polyline.
void Gm3EmitPoint(const TGm3StreamPoint& point, uint8_t penFlag);

}  // namespace kv
