#pragma once
// The layers form's exports: a layer record handed over by value (24 four-byte words, 95
// bytes used), the form reloaded for the current segment, and the pending screen restores.
#include <cstdint>

#include "graphicsdb/kcad/kcad_layer_words.h"
#include "platform/export.h"

KV_EXPORT void addLayerToKcad(TKcadLayerWords record);
KV_EXPORT void kcadRefreshLayers();
KV_EXPORT void CallDoKcadScreenCopy();

// The bits of the drawing panel's PendingScreenRestores that CallDoKcadScreenCopy carries out.
enum : int32_t { kRestoreHighlightedElement = 1, kRestoreFoundRange = 2 };
