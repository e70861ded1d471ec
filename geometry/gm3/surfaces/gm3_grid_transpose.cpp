/*
 * Finds the row length from the first row-end flag, then reads the old grid column by column and
 * emits each column to the point stream as a new row.
 */
#include "geometry/gm3/surfaces/gm3_grid_transpose.h"

#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"

namespace kv {

bool Gm3GridTranspose(const TGm3SurfaceHeader& grid, TGm3SurfaceHeader& out) {
  const int32_t count = grid.LastRecord - grid.FirstRecord + 1;
  int32_t nu = 0;
  for (int32_t r = grid.FirstRecord; r <= grid.LastRecord; ++r) {
    TGm3StreamPoint p{};
    Gm3StreamRead(r, p);
    ++nu;
    if (p.Flag & kGm3EndOfRun) break;
  }
  if (nu < 2 || count % nu != 0 || count / nu < 2) return false;
  const int32_t nv = count / nu;
  const uint8_t kind = grid.GridKind;
  const int32_t first = Gm3PointCount();
  for (int32_t i = 0; i < nu; ++i) {
    const bool back = kind == 'p' && (i & 1);
    for (int32_t k = 0; k < nv; ++k) {
      const int32_t j = back ? nv - 1 - k : k;
      TGm3StreamPoint p{};
      Gm3StreamRead(Gm3GridRecord(grid.FirstRecord, nu, kind, i, j), p);
      // The old row end no longer fits, so the flag is set anew at k = nv - 1: two rows of 3
      // become three rows of 2.
      p.Flag = static_cast<uint8_t>((p.Flag & 9) | (k + 1 == nv ? kGm3EndOfRun : 0));
      Gm3EmitPoint(p, kind == 'w' ? 1 : 0);
    }
  }
  out.FirstRecord = first;
  out.LastRecord = Gm3PointCount() - 1;
  return true;
}

}  // namespace kv
