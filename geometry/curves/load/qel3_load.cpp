// Part of libQel3.so only: loading the library makes the curve library's process-wide objects,
// unloading frees them.
#include "geometry/curves/curve_library.h"

namespace {

__attribute__((constructor(500))) void InitializeOnLoad() { kv::CurveLibraryInitialize(); }
__attribute__((destructor(500))) void FinalizeOnUnload() { kv::CurveLibraryFinalize(); }

}  // namespace
