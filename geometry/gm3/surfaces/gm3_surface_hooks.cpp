#include "geometry/gm3/surfaces/gm3_surface_hooks.h"

#include <cstring>

#include "geometry/gm3/gm3_module.h"
#include "geometry/gm3/surfaces/gm3_coons_table.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"
#include "geometry/gm3/surfaces/gm3_surface_types.h"
#include "runtime/io/gps_file.h"

namespace kv {

namespace {

static_assert(sizeof(TGm3SurfaceSample) == sizeof(TGpsElement));

// Rows and points per row; a surface that is not open is opened for the question only.
bool GridSize(uint8_t surface, int32_t& rows, int32_t& columns) {
  if (Gm3SurfaceGridSize(surface, columns, rows)) return true;
  if (!Gm3SurfaceOpen(surface)) return false;
  Gm3SurfaceGridSize(surface, columns, rows);
  Gm3SurfaceClose(surface);
  return true;
}

bool Open(uint8_t surface) { return Gm3SurfaceOpen(surface); }
void Close(uint8_t surface) { Gm3SurfaceClose(surface); }

void DerivsAt(uint8_t surface, TGpsElement& element, int16_t kind, double u, double v) {
  TGm3SurfaceSample s{};
  std::memcpy(&s, &element, sizeof s);
  Gm3SurfaceDerivsAt(surface, s, kind, u, v);
  std::memcpy(&element, &s, sizeof s);
}

// A new store may hold another bounded plane under the number last loaded.
void ResetCaches() {
  Gm3SurfaceCacheReset();
  Gm3CurrentPlane = TGm3CurrentPlane{};
}

}  // namespace

void Gm3InstallSurfaceCacheHooks() {
  Gm3SurfaceHooks.CacheReset = ResetCaches;
  Gm3SurfaceHooks.TableReset = Gm3CoonsReset;
  Gm3SurfaceHooks.GridSize = GridSize;
  Gm3SurfaceHooks.Open = Open;
  Gm3SurfaceHooks.Close = Close;
  Gm3SurfaceHooks.DerivsAt = DerivsAt;
}

}  // namespace kv
