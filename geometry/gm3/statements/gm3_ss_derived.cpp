// SS n = SS m followed by DC (transposed copy), CS or PS (section copy) or TOOL (tool-offset
// copy): the cells are read here, the grids written by the surfaces' algorithms.
#include <cmath>
#include <cstring>

#include "core/error_byte.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_display_file.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/statements/gm3_derived_statements.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_grid_transpose.h"
#include "geometry/gm3/surfaces/gm3_plan_trim.h"
#include "geometry/gm3/surfaces/gm3_plane_section.h"
#include "runtime/image/operand_cell.h"

namespace kv {

namespace {

namespace e = err::gm3;

// Word tags that this form compares directly with TagAt: kTp is taken by both the section and the
// trim options, kPron by the section alone, kIn and kOut by the trim alone.
constexpr int16_t kTp = 126, kPron = 127, kIn = 128, kOut = 129;

// Reads the cell at `i` as a surface number up to 250 and loads its header. The test is written
// !(v > 0) so that a NaN is refused along with zero and negatives. An index entry with a state
// below 2 counts as no surface, and on each failure `h` stays as the caller left it.
bool SurfaceAt(int i, int32_t& m, TGm3SurfaceHeader& h) {
  const double v = Gm3.Args.NumberAt(i);
  if (!(v > 0) || !Gm3ObjectNumber(v, 250, m)) return false;
  TGm3IndexEntry entry{};
  Gm3GetObject(gm3kind::SurfaceIndex, static_cast<uint16_t>(m), &entry);
  if (entry.State < 2) return false;
  Gm3GetSurface(static_cast<uint8_t>(m), h);
  return true;
}

// The surface named after TP at `i`, the cursor moved onto it; false with the error set.
bool TpSurfaceAt(int& i, TGm3SurfaceHeader& second) {
  ++i;
  int32_t s = 0;
  if (Gm3.Args.TagAt(i + 1) != gm3word::SS) {
    ErrorByte = e::NoTpSurface;
    return false;
  }
  // The cells run TP, separator, SS, so the cursor has moved twice from TP when it rests on the SS
  // cell. The caller's loop then steps past it.
  if (!SurfaceAt(++i, s, second)) {
    ErrorByte = e::SurfaceUndefined;
    return false;
  }
  return true;
}

// Last step of a copy whose points are already in the stream. The caller must have opened the
// display write and set the record range in `h`, because the header is stored here as it stands.
void StoreCopy(uint8_t n, TGm3SurfaceHeader& h) {
  int32_t first = 0, next = 0;  // the header is packed: no references into it
  Gm3ShdCloseWrite(first, next);
  h.ShdFirst = first, h.ShdNext = next;
  Gm3SaveView(h);
  Gm3PutSurface(n, h);
}

// Writes the grid of `m` again in the other direction and stores it as surface n. The display kind
// flips with it: 'b' becomes 'd', and a copy of that copy becomes 'b' again.
void TransposedCopy(uint8_t n, const TGm3SurfaceHeader& m) {
  Gm3BeginDraw();
  Gm3ShdOpenWrite(0, 0);
  TGm3SurfaceHeader h = m;
  // `h` begins as a full copy of `m`, so fields that the transposition does not write keep the
  // source's values. Both branches close the display write opened above.
  if (m.NetFlag == 1 && Gm3GridTranspose(m, h)) {
    h.DisplayKind = m.DisplayKind == 'b' ? 'd' : 'b';
    StoreCopy(n, h);
  } else {
    int32_t first = 0, next = 0;
    Gm3ShdCloseWrite(first, next);
  }
  Gm3EndDraw();
}

// Cuts the grid of `m` by a plane. All operands are read and checked before the drawing and the
// display write are opened, so the early returns have nothing to close.
void SectionCopy(uint8_t n, int at, const TGm3SurfaceHeader& m) {
  TGm3SectionForm f;
  f.Cs = Gm3.Args.TagAt(at) == gm3word::Cs;
  const int plane = at + 2;  // the cell after the word is the separator
  if (Gm3.Args.TagAt(plane) != gm3word::PL) {
    ErrorByte = e::NoSectionPlane;
    return;
  }
  int32_t number = 0;
  if (!(Gm3.Args.NumberAt(plane) > 0) || !Gm3ObjectNumber(Gm3.Args.NumberAt(plane), 65535, number)) {
    ErrorByte = e::PlaneUndefined;
    return;
  }
  Gm3GetObject(gm3kind::Plane, static_cast<uint16_t>(number), &f.Plane);
  // With C near zero the plane equation A x + B y + C z + D = 0 cannot be solved for z, so the
  // plane has no single height over a point.
  if (std::abs(f.Plane.C) < 1e-8) {
    ErrorByte = e::SectionPlaneVertical;
    return;
  }
  // CS keeps what lies under the plane (c <= 0 after this), PS what lies over it.
  if (f.Cs ? f.Plane.C > 0 : f.Plane.C < 0) f.Plane = {-f.Plane.A, -f.Plane.B, -f.Plane.C, -f.Plane.D};
  TGm3SurfaceHeader h = m, second{};
  bool tp = false;
  for (int i = plane + 1; i <= Gm3.Args.Count; ++i) {
    const int16_t t = Gm3.Args.TagAt(i);
    if (t == gm3word::Abs || t == gm3word::Zu) {
      // Limits1 came over from `m` with the header copy and is overwritten only when limits are
      // named. LimitsGiven tells the section which of the two cases it has.
      i = Gm3SsReadLimits(i, h.Limits1);
      f.LimitsGiven = true;
    } else if (t == kTp) {
      if (!TpSurfaceAt(i, second)) return;
      // The two grids must lie at one distance from each other.
      double first = 0;
      // Compares up to ten leading point pairs, fewer when either grid is shorter. The first
      // distance is the reference: with distances 2, 2 and 2.00002 the third differs by 0.00002,
      // above the 0.00001 allowed, and the form ends with the error.
      for (int32_t k = 0; k < 10 && m.FirstRecord + k <= m.LastRecord && second.FirstRecord + k <= second.LastRecord; ++k) {
        TGm3StreamPoint a{}, b{};
        Gm3StreamRead(m.FirstRecord + k, a);
        Gm3StreamRead(second.FirstRecord + k, b);
        const double d = std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y) + (a.Z - b.Z) * (a.Z - b.Z));
        if (k == 0) first = d;
        else if (std::abs(d - first) > 1e-5) {
          ErrorByte = e::TpSurfaceNotEquidistant;
          return;
        }
      }
      if (second.LastRecord - second.FirstRecord < m.LastRecord - m.FirstRecord) {
        ErrorByte = e::TpSurfaceNotEquidistant;  // it must give a point for every point of m
        return;
      }
      tp = true;
    } else if (t == kPron) {
      f.Project = true;
    } else {
      ErrorByte = e::BadMethodWord;
      return;
    }
  }
  std::memcpy(&f.Limits, h.Limits1, sizeof f.Limits);
  // The source's net flag and box do not describe the cut grid. With NetFlag at 0 a later DC of
  // this copy will not try to transpose it.
  h.NetFlag = 0;
  h.BoxValid = 0;
  // The new range starts at the present end of the stream, so this must be read before the section
  // emits points. With 500 records present and none added, the range becomes 500 to 499, which the
  // test below recognises as empty.
  h.FirstRecord = Gm3PointCount();
  Gm3BeginDraw();
  Gm3ShdOpenWrite(0, 0);
  Gm3SectionGrid(f, m, tp ? &second : nullptr);
  h.LastRecord = Gm3PointCount() - 1;
  Gm3EndDraw();
  if (h.LastRecord < h.FirstRecord) {
    // Nothing is kept: no surface.
    int32_t first = 0, next = 0;
    Gm3ShdCloseWrite(first, next);
    return;
  }
  StoreCopy(n, h);
}

// Trims the grid of `m` by a contour given in the three cells after K. Options start at the fourth
// cell, and as in the section nothing is opened until they have all been read.
void TrimmedCopy(uint8_t n, int at, const TGm3SurfaceHeader& m) {
  if (at + 3 > Gm3.Args.Count || Gm3.Args.NumberAt(at + 3) >= UndefinedValue) {
    ErrorByte = e::ContourUndefined;
    return;
  }
  TGm3TrimForm f;
  // The contour bounds arrive as doubles and are rounded to the nearest integer, so 2.9999999
  // gives 3 where truncation would give 2.
  f.First = static_cast<int32_t>(std::nearbyint(Gm3.Args.NumberAt(at + 1)));
  f.Last = static_cast<int32_t>(std::nearbyint(Gm3.Args.NumberAt(at + 2)));
  TGm3SurfaceHeader h = m, second{};
  TGm3LimitPair limits{};
  limits.FirstIsAbs = 1;  // without limits the removed part drops to z = 0
  // Replaces the limits inherited from `m`, so a trimmed copy does not take over its source's
  // limits as a section copy does.
  std::memcpy(h.Limits1, &limits, sizeof limits);
  bool tp = false;
  for (int i = at + 4; i <= Gm3.Args.Count; ++i) {
    const int16_t t = Gm3.Args.TagAt(i);
    if (t == gm3word::Abs || t == gm3word::Zu) {
      i = Gm3SsReadLimits(i, h.Limits1);
    } else if (t == kTp) {
      if (!TpSurfaceAt(i, second)) return;
      // The two must be offset surfaces of one another, and the second as long.
      TGm3StreamPoint a{}, b{};
      Gm3StreamRead(m.FirstRecord, a);
      Gm3StreamRead(second.FirstRecord, b);
      const double d = std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y) + (a.Z - b.Z) * (a.Z - b.Z));
      // The gap between the two first points must equal the difference of the stored offsets.
      // Offsets 3 and 5 call for a distance of 2, and offsets 3 and -2 for a distance of 5.
      if (std::abs(d - std::abs(m.Offset - second.Offset)) > 1e-5 ||
          second.LastRecord - second.FirstRecord < m.LastRecord - m.FirstRecord) {
        ErrorByte = e::TpSurfaceNotEquidistant;
        return;
      }
      tp = true;
    } else if (t == kIn || t == kOut) {
      f.Inside = t == kIn;
    } else {
      ErrorByte = e::BadMethodWord;
      return;
    }
  }
  std::memcpy(&f.Limits, h.Limits1, sizeof f.Limits);
  Gm3BeginDraw();
  Gm3ShdOpenWrite(0, 0);
  h.NetFlag = 0;
  h.BoxValid = 0;
  h.FirstRecord = Gm3PointCount();
  const TGm3TrimStatus s = Gm3SurfaceClipByContour(f, m, tp ? &second : nullptr);
  h.LastRecord = Gm3PointCount() - 1;
  Gm3EndDraw();
  // The display write is closed on this path too, but no header is stored. A failing status value
  // itself becomes the error code.
  if (s != TGm3TrimStatus::Ok || h.LastRecord < h.FirstRecord) {
    if (s != TGm3TrimStatus::Ok) ErrorByte = static_cast<uint8_t>(s);
    int32_t first = 0, next = 0;
    Gm3ShdCloseWrite(first, next);
    return;
  }
  StoreCopy(n, h);
}

void ToolCopy(uint8_t n, int at, int32_t m) {
  TGm3ToolShape shape;
  int cursor = at;
  // The reader moves `cursor` to the last cell of the tool shape, which is why RGT is looked for
  // at cursor + 1. A nonzero result is the error code.
  if (const int error = Gm3ToolReadShape(shape, cursor, Gm3.Args.Count)) {
    ErrorByte = static_cast<uint8_t>(error);
    return;
  }
  bool reverse = false;
  if (Gm3.Args.TagAt(cursor + 1) == gm3word::Rgt) reverse = true;
  if (Gm3ToolSurface(m, n, shape, reverse) == TGm3ToolStatus::NoNormal) ErrorByte = e::BaseOnAxisOrNoNormals;
}

}  // namespace

// The result tells whether the word at `at` was recognised, not whether the copy succeeded: a
// recognised form that fails returns true with ErrorByte set. On false the caller reports an
// unknown form.
bool Gm3SsDerivedForm(uint8_t n, int at, const TGm3SurfaceHeader& m) {
  switch (Gm3.Args.TagAt(at)) {
    case gm3word::K: TrimmedCopy(n, at, m); return true;
    case gm3word::Dc: TransposedCopy(n, m); return true;
    case gm3word::Cs:
    case gm3word::Ps: SectionCopy(n, at, m); return true;
    case gm3word::Tool: {
      int32_t number = 0;
      TGm3SurfaceHeader h{};
      // The tool copy works from the surface's number, which the header passed in does not supply
      // here, so it is read again from the SS cell just before the word.
      if (SurfaceAt(at - 1, number, h)) ToolCopy(n, at, number);
      return true;
    }
    default: return false;
  }
}

}  // namespace kv
