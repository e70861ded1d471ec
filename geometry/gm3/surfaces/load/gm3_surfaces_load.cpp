// Part of libQel3.so only: loading the library gives the GM3 module's start and end the mesh
// store. It touches constant-initialised state only (the module's hooks).
#include "geometry/gm3/gm3_module.h"
#include "geometry/gm3/surfaces/gm3_mesh_store.h"

namespace {

__attribute__((constructor(510))) void InstallGm3SurfacesOnLoad() {
  kv::Gm3SurfaceHooks.MeshStoreCreate = kv::Gm3MeshCreate;
  kv::Gm3SurfaceHooks.MeshStoreFree = kv::Gm3MeshFree;
}

}  // namespace
