/*
 * Offsets the points of a surface to a tool's reference point and collects them as a new surface
 * grid. Gm3ToolSurface walks the grid of m; each sample leaves its normal in the global
 * Gm3CurrentNormal, which Gm3ToolOffset must read before the next sample is taken.
 */
#include "geometry/gm3/surfaces/gm3_tool_offset.h"

#include <cmath>

#include "core/real48.h"
#include "geometry/gm3/gm3_display_file.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"

namespace kv {

void Gm3ToolOffset(const TGm3ToolShape& shape, const double normal[3], double o[3], bool reverse) {
  double n[3] = {normal[0], normal[1], normal[2]};
  if (reverse) n[0] = -n[0], n[1] = -n[1], n[2] = -n[2];
  double h[3] = {0, 0, 0};
  // Close to the vertical the divisor nears 0 and h has no clear direction, so h stays 0. It is
  // found from n[2] before the shift below.
  if (std::abs(n[2]) <= 0.999667) {
    const double scale = std::abs(n[2]) < 3.33e-4 ? 1 : 1 / std::sqrt(1 - n[2] * n[2]);
    h[0] = n[0] * scale, h[1] = n[1] * scale;
  }
  double r = shape.R;
  if (shape.Flags & 2) {
    r = shape.r;
    // R = 10, r = 2 and n = (0.6, 0, 0.8) give h = (1, 0, 0), n[2] = -0.2 and the offset (9.2, 0,
    // -0.4).
    n[2] = n[2] > 0 ? n[2] - 1 : n[2] + 1;
  }
  for (int k = 0; k < 3; ++k) o[k] = r * n[k] + (shape.R - r) * h[k];
}

TGm3ToolStatus Gm3ToolSurface(int32_t m, int32_t n, const TGm3ToolShape& shape, bool reverse) {
  Gm3ShdOpenWrite(0, 0);
  if (!Gm3SurfaceOpen(m)) {
    int32_t first = 0, next = 0;
    Gm3ShdCloseWrite(first, next);
    return TGm3ToolStatus::Ok;
  }
  TGm3SurfaceHeader h{};
  Gm3GetSurface(static_cast<uint8_t>(m), h);
  if (reverse) h.Reversed = h.Reversed ? 0 : 1;
  h.BoxValid = 0;  // m's box is not the tool's
  h.FirstRecord = Gm3PointCount();
  Gm3BeginDraw();
  int32_t nu = 0, nv = 0;
  Gm3SurfaceGridSize(m, nu, nv);
  double du = Through48(1.0 / (nu - 1));
  const double dv = Through48(1.0 / (nv - 1));
  double u = 0, v = 0;
  TGm3ToolStatus status = TGm3ToolStatus::Ok;
  for (int32_t j = 0; j < nv; ++j) {
    for (int32_t i = 0; i < nu; ++i) {
      TGm3SurfaceSample s{};
      // A missing normal does not stop the walk, but the status sticks and keeps surface n from
      // being stored.
      if (Gm3SurfaceDerivsAt(m, s, 0, u, v) != TGm3SurfaceStatus::Ok) status = TGm3ToolStatus::NoNormal;
      double o[3];
      Gm3ToolOffset(shape, Gm3CurrentNormal, o, reverse);
      const uint8_t flag = i == nu - 1 ? kGm3EndOfRun : 0;
      Gm3EmitPoint({flag, s.X + o[0], s.Y + o[1], s.Z + o[2]}, h.GridKind == 'w' ? 1 : 0);
      // The last point leaves u where it is, so a serpentine row starts back from there.
      if (i < nu - 1) u = Through48(u + du);
    }
    // Serpentine rows run back from 1 to 0.
    if (h.GridKind == 'p') du = -du;
    else u = 0;
    v = Through48(v + dv);
  }
  Gm3SurfaceClose(m);
  h.LastRecord = Gm3PointCount() - 1;
  int32_t first = 0, next = 0;
  Gm3ShdCloseWrite(first, next);
  h.ShdFirst = first, h.ShdNext = next;
  Gm3EndDraw();
  if (status == TGm3ToolStatus::Ok && h.LastRecord > h.FirstRecord) {
    Gm3SaveView(h);
    Gm3PutSurface(static_cast<uint8_t>(n), h);
  }
  return status;
}

}  // namespace kv
