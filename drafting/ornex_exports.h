#pragma once
// The drafting extension's exports (libOrnex3.so).
#include <cstdint>

#include "platform/export.h"

// Whether the subsystem of that name runs, over the extension's own module table, whose 20
// entries stay empty: 0 for an empty name, 1 for every other. Bound inside the library, so its
// own calls never reach the run-time library's function of the same name.
extern "C" __attribute__((visibility("protected"))) int32_t GetSubSysIsRun(const char* name);
