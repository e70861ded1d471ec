#pragma once
// Smart snapping for the run-time: a record of the graphics base taken into
// smart snapping (or every object dropped), and the statement that defines the snapped point.
#include <cstdint>

#include "core/long_string.h"
#include "platform/export.h"

KV_EXPORT void kcadAddToSnap(int32_t page, int32_t offset, uint8_t clear);
KV_EXPORT void kcadGetSnapCommand(kv::PLongStr* text, int32_t* number, int32_t ordinal, int32_t page, int32_t offset);
