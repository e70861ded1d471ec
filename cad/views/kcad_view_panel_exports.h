#pragma once
// The view panel's exports, with the signatures the run-time's editor table
// calls: the current drawing attributes, the font list, the panel's mode, the block point,
// Esc, the snap set, the rotation base point, the attributes set by a program and the
// view's cursor by name ("crhourglass" .. "crdefault" hold Esc off).
#include <cstdint>

#include "core/long_string.h"
#include "core/short_string.h"
#include "platform/export.h"

KV_EXPORT void EnvInfo(int32_t* lineStyle, int32_t* colour, int32_t* snap, int32_t* layer, int32_t* one,
                       int32_t* movement, int32_t* fontIndex, double* fontSize, double* capture, int32_t* fontAngle,
                       kv::ShortString* fontName, int32_t* fromPick);
// Twenty 21-byte short strings: the combo's fonts, then the table's "name,angle".
KV_EXPORT void GetKcadFonts(uint8_t* buffer);
KV_EXPORT int32_t GetKcadMode();
KV_EXPORT void kcadSetBlockPoint(double x, double y);
KV_EXPORT void callKCADBreak();
KV_EXPORT const uint8_t* kcadGetCatches(uint8_t* destination);
KV_EXPORT void SetRotBasePointInfo(uint8_t hide, double x, double y);
KV_EXPORT void setKcadDefault(uint32_t lineStyle, uint32_t colour, kv::PLongStr font, double size, uint32_t layer);
KV_EXPORT void setKcadModeStr(kv::PLongStr name);
