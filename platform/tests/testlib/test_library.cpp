// A small library for the loader's tests.
#include "platform/export.h"

namespace {
int loads = 0;
}

KV_EXPORT int KvTestAdd(int a, int b) { return a + b; }
KV_EXPORT int KvTestCount() { return ++loads; }
