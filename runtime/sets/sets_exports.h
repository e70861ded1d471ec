#pragma once
// Exports over the SETS module's two stores (runtime/sets_stores.h), for host libraries.
// Before the module has started, the numeric ones return 0 and do nothing, the text ones give
// the module's "not loaded" text. None lets an exception out, and none changes ErrorByte
// except PutSetObjBlock when the string pool is full (error 5). Texts are long strings;
// field names and field texts are ShortStrings passed by address.
//
// The six field accessors find the field by name (StructFindField with type 10), select item
// Element (1-based) of it, and reach record Index through StructHeap::ElementAddress, so a
// record beyond Count is created zero-filled. They return 1 on success and 0, writing
// nothing, for a missing structure or field, an Element outside 1..Count of the field, a
// record that cannot be reached, a field of the wrong kind (numeric accessors: REAL and
// INTEGER fields only; string accessors: STRING fields only) or a value that does not fit an
// INTEGER field. Rounding goes to the nearest integer, halves to the even neighbour.
#include <cstdint>

#include "core/long_string.h"
#include "core/short_string.h"
#include "platform/export.h"
#include "runtime/image/operand_cell.h"

KV_EXPORT void KV_GetSet(kv::PLongStr* Text, int32_t SetId, int32_t From, int32_t Count);
KV_EXPORT int32_t KV_GetLenOfSet(int32_t SetId);
KV_EXPORT void KV_GetStruct(kv::PLongStr* Text, int32_t StructId, int32_t Index, const kv::ShortString* FieldName);

KV_EXPORT int32_t GetSetSize(int32_t SetId);
// 1 when the element was copied.
KV_EXPORT int32_t GetSetEl(int32_t SetId, int32_t Index, void* Dst);
// The element number written (Index, 1 for 0), 0 on failure.
KV_EXPORT int32_t PutSetEl(int32_t SetId, int32_t Index, const void* Src);
// 1 for a string cell, whose payload then holds a new heap string the caller owns.
KV_EXPORT int32_t GetSetObjBlock(int32_t SetId, int32_t Index, kv::TOperandCell* Cell);
// 1 when stored. A string cell's text is copied into the pool; the caller keeps its heap
// string, except when the pool is full: then it is freed and the result is 0.
KV_EXPORT int32_t PutSetObjBlock(int32_t SetId, int32_t Index, kv::TOperandCell Cell);
KV_EXPORT int32_t SetFreeId();
KV_EXPORT int32_t SetErase(int32_t SetId);
// The structure store (a kv::StructHeap), null before the module has started.
KV_EXPORT void* KV_GetStructX();

// Dest receives a ShortString of at most Max (0..255) characters: Max + 1 bytes.
KV_EXPORT int32_t GetStructFldStr(int32_t StructHandle, int32_t Index, const kv::ShortString* FieldName,
                                  uint8_t* Dest, int32_t Max, int32_t Element);
KV_EXPORT int32_t GetStructFldInt(int32_t StructHandle, int32_t Index, const kv::ShortString* FieldName,
                                  int32_t* Value, int32_t Element);
KV_EXPORT int32_t GetStructFldReal(int32_t StructHandle, int32_t Index, const kv::ShortString* FieldName,
                                   double* Value, int32_t Element);
KV_EXPORT int32_t PutStructFldStr(int32_t StructHandle, int32_t Index, const kv::ShortString* FieldName,
                                  const kv::ShortString* Text, int32_t Element);
KV_EXPORT int32_t PutStructFldInt(int32_t StructHandle, int32_t Index, const kv::ShortString* FieldName,
                                  int32_t Value, int32_t Element);
KV_EXPORT int32_t PutStructFldReal(int32_t StructHandle, int32_t Index, const kv::ShortString* FieldName,
                                   double Value, int32_t Element);
