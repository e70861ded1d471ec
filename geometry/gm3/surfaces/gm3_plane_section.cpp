/*
 * Walks a stored grid record by record, takes the sign of the plane's expression at each point and
 * emits the kept points, the crossings and, depending on the form, projected or wall points. The
 * previous point and its value carry over to the next record, so records must be read in stored
 * order. A row's end may turn up on the removed side after its last point has gone out;
 * Gm3MarkLastPointRowEnd then sets the flag in the record already emitted.
 */
#include "geometry/gm3/surfaces/gm3_plane_section.h"

#include <cmath>
#include <cstring>

#include "core/vma.h"
#include "geometry/gm3/gm3_point_stream.h"

namespace kv {

void Gm3MarkLastPointRowEnd() {
  TVMA* stream = Gm3PointStream();
  const int32_t last = Gm3PointCount() - 1;
  if (!stream || last < 0) return;
  TVMAPageEntry* page = nullptr;
  auto* p = static_cast<uint8_t*>(stream->ItemPtr(last, &page));
  *p |= kGm3EndOfRun;  // the flag is the record's first byte
  // The byte was changed through a raw pointer, so the page has to be marked as modified by hand.
  if (page) page->State = TVMA::kPageModified;
}

void Gm3SectionGrid(const TGm3SectionForm& f, const TGm3SurfaceHeader& m, const TGm3SurfaceHeader* second) {
  const TGm3Plane& pl = f.Plane;
  const double shift = std::abs(m.Offset);
  // The shift moves the plane up for either orientation: with shift 2, C = 1 and D = -10 keep z >
  // 12, while C = -1 and D = 10 keep z < 12.
  const double d = second ? pl.D : pl.C > 0 ? pl.D - shift : pl.D + shift;
  const uint8_t pen = m.GridKind == 'w' ? 1 : 0;
  const bool walls = f.Cs && f.LimitsGiven && !f.Project;
  const auto emit = [&](uint8_t flag, double x, double y, double z) { Gm3EmitPoint({flag, x, y, z}, pen); };
  TGm3StreamPoint prev{};
  double sPrev = 0;
  bool tracking = false, wallPending = false, crossedOut = false;
  for (int32_t r = m.FirstRecord; r <= m.LastRecord; ++r) {
    TGm3StreamPoint p{}, q{};
    Gm3StreamRead(r, p);
    q = p;
    if (second) Gm3StreamRead(second->FirstRecord + (r - m.FirstRecord), q);
    const double s = pl.A * q.X + pl.B * q.Y + pl.C * q.Z + d;
    const bool kept = s > 0;
    const bool crossing = tracking && (sPrev > 0) != kept;
    double c[3] = {p.X, p.Y, p.Z};
    if (crossing) {
      // One value is above 0 and the other is not, so the sum cannot be 0. With sPrev = 3 and s =
      // -1, t is 0.75.
      const double t = std::abs(sPrev) / (std::abs(s) + std::abs(sPrev));
      c[0] = prev.X + t * (p.X - prev.X), c[1] = prev.Y + t * (p.Y - prev.Y), c[2] = prev.Z + t * (p.Z - prev.Z);
    }
    const auto projected = [&] {
      // Steps back along the normal by s, which is a distance only while (A, B, C) has unit
      // length.
      emit(p.Flag, p.X - s * pl.A, p.Y - s * pl.B, p.Z - s * pl.C);
    };
    if (kept && !crossing) {
      emit(p.Flag, p.X, p.Y, p.Z);
    } else if (!kept && crossing) {  // into the removed side
      emit(walls ? 4 : 0, c[0], c[1], c[2]);
      if (f.Project) projected();
      wallPending = walls;
      crossedOut = true;
    } else if (!kept) {
      if (f.Project) projected();
    } else {  // back onto the kept side
      if (wallPending) {
        const double low = f.Limits.SecondIsAbs ? f.Limits.Second : c[2] + f.Limits.Second;
        emit(0, c[0], c[1], f.Limits.First);
        emit(4, c[0], c[1], f.Limits.First);
        emit(0, c[0], c[1], low);
      }
      wallPending = false;
      crossedOut = false;
      emit(0, c[0], c[1], c[2]);
      emit(p.Flag, p.X, p.Y, p.Z);
    }
    // A row that ends on the removed side ends at the last point kept before.
    const bool rowEnd = (p.Flag & kGm3EndOfRun) != 0;
    // A row removed as a whole emits nothing and leaves crossedOut false; marking then would hit
    // the row before it.
    if (rowEnd && !kept && crossedOut && !f.Project) Gm3MarkLastPointRowEnd();
    if (rowEnd) crossedOut = false;
    prev = p;
    sPrev = s;
    tracking = !(rowEnd && m.GridKind == 'w');
  }
}

}  // namespace kv
