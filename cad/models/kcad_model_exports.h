#pragma once
// The model library's exports for running programs: the header and end records of a model a
// program places itself, the re-edit of a placed model, and a block inserted by name.
#include <cstdint>

#include "core/long_string.h"
#include "platform/export.h"

// A library path expanded ("{alias}\rest", "{$BLOCKS$}\rest"): *out gets it as a new long
// string, releasing what it held.
KV_EXPORT void KCADGetModelFullPath(kv::PLongStr* out, kv::PLongStr path);
// A header record for the model "{$alias$}path" with the parameters "v1,v2,..." (quoted texts
// and numbers): its new model id, or -1 when the record would not fit a page (nothing written).
KV_EXPORT int32_t kcadModelHeader(const char* name, const char* params);
// The end record of the model with that id.
KV_EXPORT void kcadModelBracket(int32_t id);
// The placed model of program line `line` edited again: 1 on success, 0 when the line holds
// no usable call (the name is not used).
KV_EXPORT int32_t CallEditModel(kv::PLongStr name, int32_t line, int32_t set);
// The block the next kcadInsCall inserts: a name below the blocks folder.
KV_EXPORT void kcadSetBlockName(const char* name);
KV_EXPORT void kcadInsCall();
