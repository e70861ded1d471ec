#pragma once
// The object browser layer's export of libKavroTP.so: the project manager.
#include <cstdint>

#include "platform/export.h"

extern "C" {
// Shows the project manager over row 1 of the structure (CurrentDir, AppPath, NAME_USER,
// KOD_USER, ProjectAlias, ObjList); the opened object and every object above it go into the
// structure ObjList names, from row 1. The number of rows, 0 when closed otherwise, -1 on a
// failure.
KV_EXPORT int32_t Prj(int32_t handle);
}
