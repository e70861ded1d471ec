// Part of libQel3.so only: loading the library gives the GM3 module the surface access cache.
// It touches constant-initialised state only (the module's hooks).
#include "geometry/gm3/gm3_module.h"
#include "geometry/gm3/surfaces/gm3_surface_hooks.h"

namespace {

__attribute__((constructor(510))) void InstallGm3SurfaceCacheOnLoad() { kv::Gm3InstallSurfaceCacheHooks(); }

}  // namespace
