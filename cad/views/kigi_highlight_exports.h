#pragma once
// What the run-time's tool programs ask of the debugger's highlight: the found records, the
// highlighted model call's line, the piece of the highlighted line or circle between its
// neighbouring crossings, and the crossing point nearest to a point.
#include <cstdint>

#include "core/long_string.h"
#include "core/short_string.h"
#include "platform/export.h"

KV_EXPORT void GetLastFind(int32_t* page, int32_t* offset, int32_t* kind);
KV_EXPORT void kcadGetGG(int32_t* firstPage, int32_t* firstOffset, int32_t* lastPage, int32_t* lastOffset);
KV_EXPORT void kcadGetHighlighted(int32_t* kind, int32_t* page, int32_t* offset);
KV_EXPORT void kcadGetXModelLine(int32_t* line);
// As the run-time's statement calls it: `values` receives kind, number, x1, y1, x2, y2, cx, cy
// and r in this order, `name1` and `name2` the crossings' names (up to 10 characters each).
KV_EXPORT void GetKCADLightedObj(double* values, kv::PLongStr* name1, kv::PLongStr* name2);
// As the run-time's crossing snap calls it: the crossing nearest (x, y) into (outX, outY); the
// line owning the address (*page, *offset) limits the name; *index receives the reserved value,
// *kind the found flag (left as it was when nothing is found). True when found.
KV_EXPORT uint8_t GetKcadSubsPoint(double x, double y, double* outX, double* outY, int32_t* page, int32_t* offset,
                                   int32_t* page2, int32_t* offset2, int32_t* index, int32_t* kind,
                                   kv::ShortString* name);
