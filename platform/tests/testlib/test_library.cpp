// A small library for the loader's tests.
#include <cstring>

#include "platform/export.h"

namespace {
int loads = 0;
}

KV_EXPORT int KvTestAdd(int a, int b) { return a + b; }
KV_EXPORT int KvTestCount() { return ++loads; }
// Needs the C library, whose names the loader's tests tell from the library's own.
KV_EXPORT int KvTestLength(const char* text) { return static_cast<int>(std::strlen(text)); }
