// SS n ; form: a surface as the point grid of a primitive, or a copy of a stored surface
// through a matrix or with its orientation reversed. The construction forms with a method
// word reach their members when those are built; until then they end with 73.
#include <cmath>

#include "core/error_byte.h"
#include "core/real48.h"
#include "geometry/gm3/gm3_display_file.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_nc_services.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/statements/gm3_derived_statements.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_primitives.h"
#include "errors/gm3.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/vm/module_table.h"

namespace kv {

namespace {

namespace e = err::gm3;

// The entry starts zeroed and a state of 2 or more counts as an existing surface, the same
// threshold the derived forms use.
bool SurfaceExists(int32_t m) {
  TGm3IndexEntry entry{};
  Gm3GetObject(gm3kind::SurfaceIndex, static_cast<uint16_t>(m), &entry);
  return entry.State >= 2;
}

}  // namespace

// Packs one or two limit cells into the header's 18 bytes and returns the index of the last cell
// used, so that a caller's ++i lands on the next option. ABS 5 and ZU 2 in cells 7 and 8 give
// First 5 absolute, Second 2 not absolute, and return 8. With ABS 5 alone the second limit stays
// zero and 7 is returned.
int Gm3SsReadLimits(int i, uint8_t out[18]) {
  TGm3LimitPair p{};
  p.FirstIsAbs = Gm3.Args.TagAt(i) == gm3word::Abs;
  p.First = Gm3.Args.NumberAt(i);
  const int16_t next = Gm3.Args.TagAt(i + 1);
  if (next == gm3word::Abs || next == gm3word::Zu) {
    p.SecondIsAbs = next == gm3word::Abs;
    p.Second = Gm3.Args.NumberAt(++i);
  }
  std::memcpy(out, &p, sizeof p);
  return i;
}

namespace {

// Builds the grid of a stored cylinder, cone, hemisphere or torus as surface n. The caller must
// have set Accuracy and NetFlag already, since the header initialisation here leaves both alone.
void PrimitiveForm(uint8_t n, int at, TGm3SurfaceHeader& h) {
  const int16_t word = Gm3.Args.TagAt(at);
  int32_t object = 0;
  if (Gm3.Args.NumberAt(at) <= 0 || !Gm3ObjectNumber(Gm3.Args.NumberAt(at), 65535, object)) {
    ErrorByte = e::NumberNotPositive;
    return;
  }
  const int32_t kind = word == gm3word::Cyl ? gm3kind::Cylinder : word == gm3word::Cn ? gm3kind::Cone
                     : word == gm3word::Hsp ? gm3kind::Hemisphere : gm3kind::Torus;
  alignas(8) uint8_t record[256];
  // Indexed by the word's distance from Cyl, so the order of the sizes must follow the order of
  // the word tags. The caller's range test from Cyl to Tor keeps the index within the array.
  const size_t sizes[] = {sizeof(TGm3CylinderRecord), sizeof(TGm3ConeRecord), sizeof(TGm3HemisphereRecord),
                          sizeof(TGm3TorusRecord)};
  // This read only proves that the primitive exists. The record is not used afterwards, as the
  // grid builders below take the object's number.
  if (!Gm3GetPrimitive(kind, static_cast<uint16_t>(object), record, sizes[word - gm3word::Cyl])) {
    ErrorByte = e::PointOrLineUndefined;
    return;
  }
  Gm3SsInitHeader(h);
  // Without STEP no points lie between a generator's ends.
  h.Step1 = 0, h.Step2 = 10;
  for (int i = at + 1; i <= Gm3.Args.Count; ++i) {
    const int16_t t = Gm3.Args.TagAt(i);
    if (t == gm3word::Abs || t == gm3word::Zu) {
      h.GridKind = 'w';
      i = Gm3SsReadLimits(i, h.Limits2);
    } else if (t == gm3word::M) {
      h.Accuracy = Through48(Gm3.Args.NumberAt(i));
    } else if (t == gm3word::Step) {
      h.Step1 = Through48(Gm3.Args.NumberAt(i));
      if (std::abs(h.Step1) < 1e-7) {
        ErrorByte = e::NoCrossing;  // 100: a step of no length
        return;
      }
      // The second step is optional: STEP with 2 and 5 sets Step1 to 2 and Step2 to 5, while STEP
      // with 2 alone leaves Step2 at 10.
      if (Gm3.Args.IsNumberAt(i + 1)) h.Step2 = Through48(Gm3.Args.NumberAt(++i));
    } else if (t == gm3word::Rgt) {
      h.Reversed = 1;
    }
  }
  h.Offset = Gm3TechOffset();
  // The sign is applied after the option loop because RGT may stand anywhere among the options. An
  // offset of 3 becomes -3 on a reversed surface.
  if (h.Reversed) h.Offset = -h.Offset;
  const auto number = static_cast<uint16_t>(object);
  TGm3PrimitiveStatus s = TGm3PrimitiveStatus::Ok;
  switch (word) {
    case gm3word::Cyl: s = Gm3CylinderToSurface(n, h, number); break;
    case gm3word::Cn: s = Gm3ConeToSurface(n, h, number); break;
    case gm3word::Hsp: s = Gm3HemisphereToSurface(n, h, number); break;
    default: s = Gm3TorusToSurface(n, h, number); break;
  }
  if (s == TGm3PrimitiveStatus::RecordMissing) ErrorByte = e::PointOrLineUndefined;
  else if (s == TGm3PrimitiveStatus::BadTolerance) ErrorByte = e::WrongOperands;
}

// Stores surface n as the points of `m` passed through a matrix, each keeping its flag. The points
// are appended as new records, so `m` keeps its own grid.
void MatrixCopy(uint8_t n, int at, const TGm3SurfaceHeader& m) {
  int32_t number = 0;
  if (Gm3.Args.NumberAt(at) <= 0 || !Gm3ObjectNumber(Gm3.Args.NumberAt(at), 65535, number)) {
    ErrorByte = e::MatrixOperandInvalid;
    return;
  }
  TMat4 t{};
  if (!Gm3ObjectExists(gm3kind::Matrix, number)) {
    ErrorByte = e::PointOrLineUndefined;
    return;
  }
  Gm3GetObject(gm3kind::Matrix, static_cast<uint16_t>(number), &t);
  TGm3SurfaceHeader h = m;
  // The box starts inside out so that the first point sets both sides: a first x of 5 makes
  // minimum and maximum 5, and a following x of 2 lowers only the minimum.
  for (int k = 0; k < 3; ++k) h.BoxMin[k] = 1e30, h.BoxMax[k] = -1e30;
  h.BoxValid = 1;
  h.FirstRecord = Gm3PointCount();
  Gm3BeginDraw();
  Gm3ShdOpenWrite(0, 0);
  // The bounds are those of the source header, so the points appended during the loop are not read
  // back as input.
  for (int32_t r = m.FirstRecord; r <= m.LastRecord; ++r) {
    TGm3StreamPoint p{};
    Gm3StreamRead(r, p);
    // The fourth component of 1 lets the matrix's translation act on the point. The product
    // replaces `v` in place, and the box and the emitted point both use the result.
    TVec4 v{{p.X, p.Y, p.Z, 1}};
    VecMulMat4(v, t, 4);
    for (int k = 0; k < 3; ++k) {
      // Each coordinate widens the box on its own side.
      if (v[k] < h.BoxMin[k]) h.BoxMin[k] = v[k];
      if (v[k] > h.BoxMax[k]) h.BoxMax[k] = v[k];
    }
    Gm3EmitPoint({p.Flag, v[0], v[1], v[2]}, m.GridKind == 'w' ? 1 : 0);
  }
  h.LastRecord = Gm3PointCount() - 1;
  Gm3EndDraw();
  int32_t first = 0, next = 0;  // the header is packed: no references into it
  Gm3ShdCloseWrite(first, next);
  h.ShdFirst = first, h.ShdNext = next;
  Gm3SaveView(h);
  Gm3PutSurface(n, h);
}

// `at` is the cell of the source surface, and the word after it chooses the copy. The header is
// loaded once here and handed to the chosen form.
void OnSurfaceForm(uint8_t n, int at) {
  int32_t m = 0;
  if (!Gm3ObjectNumber(Gm3.Args.NumberAt(at), 250, m) || Gm3.Args.NumberAt(at) <= 0 || !SurfaceExists(m)) {
    ErrorByte = e::SurfaceUndefined;
    return;
  }
  TGm3SurfaceHeader h{};
  Gm3GetSurface(static_cast<uint8_t>(m), h);
  switch (Gm3.Args.TagAt(at + 1)) {
    case gm3word::Matr: return MatrixCopy(n, at + 1, h);
    case gm3word::Rgt:
      // The same grid with the orientation turned.
      h.Reversed = h.Reversed ? 0 : 1;
      // No points are written: the new header keeps the record range and display range of the
      // source, so both surfaces refer to the same grid.
      Gm3SaveView(h);
      Gm3PutSurface(n, h);
      return;
    default:
      if (!Gm3SsDerivedForm(n, at + 1, h)) ErrorByte = e::SurfaceFormUnknown;
      return;
  }
}

}  // namespace

// Resets only the kinds, the box flag and both sets of limits. Accuracy, NetFlag and the steps
// keep what the caller put there. Grid kind 'p' stands until limits turn it into 'w'.
void Gm3SsInitHeader(TGm3SurfaceHeader& h) {
  h.GridKind = 'p';
  h.DisplayKind = 'b';
  h.BoxValid = 0;
  std::memset(h.Limits1, 0, sizeof h.Limits1);
  std::memset(h.Limits2, 0, sizeof h.Limits2);
}

// The offset is zero unless the Tps module is running and has supplied the service. A value that
// is not finite, or as large as the undefined number 1e37, also counts as zero, so it cannot
// spread into the grid's coordinates.
double Gm3TechOffset() {
  if (!ModuleTable[module::Tps].Running || !Gm3NcServices.ToolOffset) return 0;
  const double v = Gm3NcServices.ToolOffset();
  return std::isfinite(v) && std::abs(v) < 1e36 ? v : 0;
}

// The cell after the statement word holds the surface number and the third cell the form word.
// CSS, IMPORT and ADDUP are dispatched before the number is checked, so their own handlers deal
// with the operands.
void Gm3SsStatement() {
  const int w = Gm3.Args.Word;
  switch (Gm3.Args.TagAt(w + 3)) {
    case gm3word::CSS: return Gm3SsFromCoons();
    case gm3word::Import: return Gm3SsImport();
    case gm3word::Addup: return Gm3SsAddup();
    default: break;
  }
  int32_t number = 0;
  if (!Gm3.Args.IsNumberAt(w + 1) || Gm3.Args.NumberAt(w + 1) <= 0 || !Gm3ObjectNumber(Gm3.Args.NumberAt(w + 1), 250, number)) {
    ErrorByte = e::SurfaceNumberInvalid;
    return;
  }
  const auto n = static_cast<uint8_t>(number);
  TGm3SurfaceHeader h{};
  // Defaults for the forms that may not name a value: they are set before the dispatch and survive
  // Gm3SsInitHeader. An M option replaces the accuracy.
  h.Accuracy = 0.1;
  h.NetFlag = 1;
  const int at = w + 3;
  const int16_t t = Gm3.Args.TagAt(at);
  // The method words are tested as a range, so the tags from Parall to Connec must stay
  // contiguous. Spline and Fillet lie outside it and are named separately.
  if ((t >= gm3word::Parall && t <= gm3word::Connec) || t == gm3word::Spline || t == gm3word::Fillet) {
    Gm3SsConstructionForm(n, at, h);
  } else if (t == gm3word::SS) {
    OnSurfaceForm(n, at);
  } else if (t >= gm3word::Cyl && t <= gm3word::Tor) {
    PrimitiveForm(n, at, h);
  } else {
    ErrorByte = e::SurfaceFormMissing;
  }
}

}  // namespace kv
