#pragma once
// The inspector's exports, bound by name by the run-time: the current element loaded, read
// again and cleared; a model's declaration set loaded and read back; the program's changes of
// a parameter, which rows show, which points are marked and which row has the focus; a list's
// choice; and why the model runs again. Texts are the run-time's shared long strings (string
// lists one name a line); without an inspector every call does nothing (-1 for kcadGetCombo).
#include <cstdint>

#include "core/long_string.h"
#include "platform/export.h"

KV_EXPORT void CallLoadObject();
KV_EXPORT void CallUpdateObject();
KV_EXPORT void CallResetObject();
KV_EXPORT void KCADPutInsp(int32_t set, kv::PLongStr text);
KV_EXPORT void KCADGetInsp(int32_t set);
// The run-time's order: the name, its value, a third text not read, the item (1-based, 0 for
// none), the set whose elements become the list (0 for none), the list's lines.
KV_EXPORT void KCADInspChange(kv::PLongStr name, kv::PLongStr value, kv::PLongStr third, int32_t item, int32_t set,
                              kv::PLongStr items);
// The shown names first, then the hidden ones, as the statement KCADVAR SHOW .. HIDE .. gives them.
KV_EXPORT void KCADVarShow(kv::PLongStr shown, kv::PLongStr hidden);
KV_EXPORT void KCADVarVisible(kv::PLongStr on, kv::PLongStr off);
KV_EXPORT void KCADVarSetFocus(kv::PLongStr name);
KV_EXPORT int32_t kcadGetCombo(kv::PLongStr name, int32_t set);
// A new long string into *dest (the old one released), cut to maxLen characters.
KV_EXPORT void GetChangedVar(kv::PLongStr* dest, int32_t maxLen);
