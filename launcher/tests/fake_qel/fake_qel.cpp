// A run-time library that exports only two of the names the launcher binds.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t GetStructFldInt(int32_t, int32_t, const void*,
                                                                          int32_t* value, int32_t) {
  *value = 42;
  return 1;
}

extern "C" __attribute__((visibility("default"))) void KV_Path() {}
