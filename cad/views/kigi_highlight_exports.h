#pragma once
// What the run-time's tool programs ask of the debugger's highlight: the found records, the
// highlighted model call's line, the piece of the highlighted line or circle between its
// neighbouring crossings, and the crossing point nearest to a point.
#include <cstdint>

#include "core/short_string.h"
#include "platform/export.h"

KV_EXPORT void GetLastFind(int32_t* page, int32_t* offset, int32_t* kind);
KV_EXPORT void kcadGetGG(int32_t* firstPage, int32_t* firstOffset, int32_t* lastPage, int32_t* lastOffset);
KV_EXPORT void kcadGetHighlighted(int32_t* kind, int32_t* page, int32_t* offset);
KV_EXPORT void kcadGetXModelLine(int32_t* line);
// Names are short strings of up to 10 characters.
KV_EXPORT void GetKCADLightedObj(int32_t* kind, int32_t* number, double* x1, double* y1, double* x2, double* y2,
                                 double* cx, double* cy, double* r, kv::ShortString* name1, kv::ShortString* name2);
KV_EXPORT int32_t GetKcadSubsPoint(double* x, double* y, int32_t page, int32_t offset, int32_t* reserved,
                                   kv::ShortString* name, uint8_t* found);
