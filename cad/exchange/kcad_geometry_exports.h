#pragma once
// The editor's geometry tables as the run-time reads them (its DXF export walks them): the top
// index of the points, circles and contours, their records by index, the records of the contour
// element store, and the auto-lock switch of the current project segment. A record is copied
// only for an index within its table or store; otherwise the destination stays as it was.
//
//   point    24 bytes: state int16, 6 bytes, x, y
//   circle   32 bytes: state int16, 6 bytes, centre x, y, signed radius
//   contour  20 bytes: state int16, 2 bytes, layer uint16, 6 bytes, first, end (one past the last) int32
//   element  48 bytes: kind int16 (+-2 straight, +-3 an arc turning by its sign), 6 bytes, start x, y,
//            arc centre x, y, radius
#include <cstdint>

#include "platform/export.h"

KV_EXPORT int32_t kcadGetPTopEl();
KV_EXPORT void kcadGetPEl(uint8_t* dst, int32_t i);
KV_EXPORT int32_t kcadGetCTopEl();
KV_EXPORT void kcadGetCEl(uint8_t* dst, int32_t i);
KV_EXPORT int32_t kcadGetKTopEl();
KV_EXPORT void kcadGetKEl(uint8_t* dst, int32_t i);
KV_EXPORT void kcadGetKont(uint8_t* dst, int32_t i);
// 1 when the current page is a project page whose segment locks its elements automatically.
KV_EXPORT int32_t kcadGetAutoLock();
