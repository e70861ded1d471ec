// TOBASE3D: stored objects copied into the current drawing base as 3-D elements (surface
// grids and space curves as 3-D segments, planar curves as a 3-D contour with their placement,
// body faces as the iso lines of their surfaces). Records written before an error stay.
#include <cmath>
#include <cstring>

#include "core/error_byte.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_nc_services.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/statements/gm3_show.h"
#include "geometry/gm3/statements/gm3_show_operands.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/store/dog_store.h"
#include "runtime/io/gps_file.h"

namespace kv {

namespace {

namespace e = err::gm3;

// With no service installed the segment is dropped and no error is set.
void Segment3D(double x1, double y1, double z1, double x2, double y2, double z2) {
  if (Gm3NcServices.BaseSegment3D) Gm3NcServices.BaseSegment3D(x1, y1, z1, x2, y2, z2);
}

// The result starts as an encoded zero, so it is initialised before the encoder is tried, whose
// outcome is not checked.
Real48 R48(double v) {
  Real48 r = Real48Encode(0);
  Real48TryEncode(v, r);
  return r;
}

// The new record is copied out, changed and copied back, so fields not set here keep what
// DogNewRecord left in them, and the record's address needs no particular alignment.
void ContourElement(uint8_t code, const TGpsElement& g) {
  if (!DogNewRecord(code)) return;
  TDogContourElement r;
  std::memcpy(&r, DogRecordPtr(), sizeof r);
  r.Kind = g.Kind;
  r.Word2 = g.Word2;
  r.X = R48(g.X), r.Y = R48(g.Y), r.A = R48(g.P1), r.B = R48(g.P2), r.C = R48(g.P3);
  std::memcpy(DogRecordPtr(), &r, sizeof r);
}

void SurfaceToBase(int32_t i) {
  uint8_t n = 0;
  TGm3SurfaceHeader h{};
  if (!Gm3ShowSurfaceOperand(Gm3.Args.NumberAt(i), n, h)) return;
  // A grid needs at least two records to give a segment; a single one is reported as empty.
  if (h.FirstRecord == h.LastRecord) {
    ErrorByte = e::SurfaceGridEmpty;
    return;
  }
  const bool rowsApart = h.GridKind == 'w';
  bool hasPrevious = false;
  TGm3StreamPoint previous{};
  for (int32_t r = h.FirstRecord; r <= h.LastRecord; ++r) {
    TGm3StreamPoint p{};
    Gm3StreamRead(r, p);
    if (hasPrevious) Segment3D(p.X, p.Y, p.Z, previous.X, previous.Y, previous.Z);
    previous = p;
    // In a 'w' grid a point flagged as the end of a run is not joined to the next. For points 1 to
    // 5 with the flag on 3, the segments are 1-2, 2-3 and 4-5; in other grid kinds 3-4 is drawn as
    // well.
    hasPrevious = !(rowsApart && (p.Flag & kGm3EndOfRun) != 0);
  }
}

// Kind 1 is a planar curve and keeps its elements; 2 and above become 3-D segments. Kind 0 writes
// nothing.
void CurveToBase(int32_t i) {
  int32_t n = 0;
  const uint8_t kind = Gm3ShowCurveOperand(Gm3.Args.NumberAt(i), n);
  if (kind == 1) Gm3PlanarCurveToBase(n);
  else if (kind >= 2) Gm3SpaceCurveToBase(n);
}

}  // namespace

// The head record with the placement goes in first, then the elements in curve order, in the
// curve's own plane coordinates.
void Gm3PlanarCurveToBase(int32_t curve) {
  TGm3CurveHeader h{};
  Gm3GetCurve(static_cast<uint16_t>(curve), h);
  const int32_t first = h.First, last = h.Last;
  if (DogNewRecord(kDogKont3D)) {
    TDogKont3D k;
    std::memcpy(&k, DogRecordPtr(), sizeof k);
    k.Head.Layer = 1;
    k.Head.Color = GR() ? GR()->penColorIndex : 0;
    k.Head.Flags = 0;
    k.Head.Number = 0;
    k.Head.LineType = 1;
    k.Count = static_cast<uint16_t>(last - first + 1);
    // The drawing base keeps the placement as 6-byte reals, the whole matrix row by row.
    double m[16];
    // Copied as bytes, since the matrix inside the header need not be aligned for doubles. Value 6
    // of the 16 goes to row 1, column 2.
    std::memcpy(m, reinterpret_cast<const uint8_t*>(&h) + offsetof(TGm3CurveHeader, Matrix), sizeof m);
    for (int c = 0; c < 16; ++c) k.Matrix[c / 4][c % 4] = R48(m[c]);
    std::memcpy(DogRecordPtr(), &k, sizeof k);
  }
  // One element is held back while the next is read, because the final one needs its own record
  // code. For records 10 to 12, 10 and 11 are written by their kind and 12 after the loop as
  // kDogContourLast.
  TGpsElement pending{};
  GpsReadElement(pending, first);
  for (int32_t r = first + 1; r <= last; ++r) {
    TGpsElement e{};
    GpsReadElement(e, r);
    const int kind = std::abs(pending.Kind);
    if (kind == 2) ContourElement(kDogContourLine, pending);
    else if (kind == 3) ContourElement(kDogContourArc, pending);
    pending = e;
  }
  ContourElement(kDogContourLast, pending);
}

// Here P1 of each record is the z coordinate. Records 10 to 13 give three segments, and a curve of
// one record gives none.
void Gm3SpaceCurveToBase(int32_t curve) {
  TGm3CurveHeader h{};
  Gm3GetCurve(static_cast<uint16_t>(curve), h);
  const int32_t first = h.First, last = h.Last;
  TGpsElement p{};
  GpsReadElement(p, first);
  for (int32_t r = first + 1; r <= last; ++r) {
    TGpsElement q{};
    GpsReadElement(q, r);
    Segment3D(p.X, p.Y, p.P1, q.X, q.Y, q.P1);
    p = q;
  }
}

// Takes the operands in turn from the statement cursor and stops at the first that sets the error
// byte. Cells with other tags are passed over.
void Gm3ToBase3D() {
  TStatementArgs& a = Gm3.Args;
  while (a.Pos < a.Count && ErrorByte == 0) {
    int32_t i = ++a.Pos;
    switch (a.TagAt(i)) {
      case gm3word::SS: SurfaceToBase(i); break;
      case gm3word::CC: CurveToBase(i); break;
      // The flag must be set before the body is drawn: it sends the iso line segments to the
      // drawing base instead of the 3-D view.
      case gm3word::As: case gm3word::Solid: Gm3LinesToBase = true; Gm3BodyOperandToLines(a.TagAt(i) == gm3word::As, i, 1.0); break;
      case gm3word::ModellerSolid:
        // A number of 0 or below and an absent modeller hook give the same error, and the hook is
        // called only after both tests.
        if (a.NumberAt(i) <= 0 || !Gm3DrawModellerSolid) ErrorByte = 3;  // the modeller's "no such solid"
        else if (const int error = Gm3DrawModellerSolid(Gm3RoundedAt(i)); error != 0) ErrorByte = static_cast<uint8_t>(error);
        break;
      default: break;
    }
    a.Pos = i;
  }
}

}  // namespace kv
