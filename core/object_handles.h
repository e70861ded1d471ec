#pragma once
// Int32 handles for objects that an export hands out where the caller expects a 32-bit value
// (a pointer does not fit). A handle names one live object: it is made on first request, stays
// the same while the object lives, and is never reused after Forget.
#include <cstdint>

namespace kv {

// The handle of `object` (made now when it has none); 0 for nullptr.
int32_t ObjectHandle(const void* object);
// The object a handle names, nullptr for 0 or a forgotten handle.
void* ObjectOfHandle(int32_t handle);
// The object goes: its handle names nothing from now on.
void ForgetObjectHandle(const void* object);

}  // namespace kv
