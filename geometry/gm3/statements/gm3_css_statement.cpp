// CSS, SS from a slot, the IMPORT forms, EXPORT and REGULAR: the statements read their cells,
// call the table, the nets and the files, and leave the module's error number.
#include <cmath>
#include <string>

#include "core/error_byte.h"
#include "core/real48.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_display_file.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/statements/gm3_derived_statements.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_coons_net.h"
#include "geometry/gm3/surfaces/gm3_css_files.h"
#include "geometry/gm3/surfaces/gm3_regular.h"
#include "platform/paths.h"

namespace kv {

namespace {

namespace e = err::gm3;

// A program's file name is at most this long; a longer one would name another file once cut.
constexpr size_t kMostNameLength = 80;
// The cell of a tool's C value.
constexpr int16_t kToolValueC = 141;

// The number is read from the same cell whose tag names the object, so callers check the tag
// themselves. Zero and negative values are refused before the slot range is tested.
bool SlotNumber(int i, int32_t& k) {
  const double v = Gm3.Args.NumberAt(i);
  return v > 0 && Gm3ObjectNumber(v, kGm3CoonsSlots, k);
}

bool DefinedSurface(int i, int32_t& d) {
  const double v = Gm3.Args.NumberAt(i);
  if (!(v > 0) || !Gm3ObjectNumber(v, 250, d)) return false;
  TGm3IndexEntry entry{};
  Gm3GetObject(gm3kind::SurfaceIndex, static_cast<uint16_t>(d), &entry);
  // An index entry with a state of 0 or 1 does not count as a surface that can be read here.
  return entry.State >= 2;
}

// The result of Gm3CoonsDraw is not passed on: the slot is already stored when this runs.
// Gm3ShowCoonsSlot is the call that reports it.
void DrawSlot(int32_t k) {
  Gm3BeginDraw();
  if (Gm3.DrawingOn) Gm3CoonsDraw(k);
  Gm3EndDraw();
}

// Maps the table's status to the module's error numbers for building and importing;
// Gm3ShowCoonsSlot uses the status value itself as the error number instead.
int CoonsError(TGm3CoonsStatus s) {
  switch (s) {
    case TGm3CoonsStatus::Ok: return 0;
    case TGm3CoonsStatus::NotOpen: return e::CurveSpanMismatch;  // 54: the surface cannot be opened
    default: return e::BadFile;
  }
}

// The string at cell i taken off the bus; false (83) when there is none.
bool NameAt(int i, std::string& name) {
  if (!Gm3.Args.IsStringAt(i)) return false;
  // The string leaves the bus here, so a statement must call this once for each name cell and keep
  // the result.
  name = Gm3.Args.TakeStringAt(i);
  return true;
}

void ImportPatchFile(int32_t k, const std::string& name) {
  if (!platform::FileExists(name)) {
    ErrorByte = e::FileMissing;
    return;
  }
  std::string bytes;
  TGm3PatchFileData data;
  TGm3CoonsSlot slot{};
  // The whole file is read and checked before the slot is touched.
  if (!Gm3ReadWholeFile(platform::NativePath(name), bytes) || !Gm3ParsePatchFile(bytes, data) ||
      Gm3CoonsImport(data, slot) != TGm3CoonsStatus::Ok) {
    ErrorByte = e::BadFile;
    return;
  }
  // The assignment comes last, so a missing or malformed file leaves slot k with its former net.
  Gm3CoonsTable[k] = slot;
  DrawSlot(k);
}

}  // namespace

void Gm3CssStatement() {
  const int w = Gm3.Args.Word;
  int32_t k = 0;
  if (!SlotNumber(w + 1, k)) {
    ErrorByte = e::SurfaceUndefined;
    return;
  }
  if (Gm3.Args.TagAt(w + 2) != gm3word::Semicolon) {
    ErrorByte = e::BadMethodWord;
    return;
  }
  // The word in cell w + 3 picks the source. For SS the surface number sits in that same cell; for
  // IMPORT the file name follows in w + 4.
  const int16_t t = Gm3.Args.TagAt(w + 3);
  if (t == gm3word::SS) {
    int32_t d = 0;
    if (!DefinedSurface(w + 3, d)) {
      ErrorByte = e::SurfaceUndefined;
      return;
    }
    TGm3CoonsSlot slot{};
    if (const int error = CoonsError(Gm3CoonsFromSurface(d, slot))) {
      ErrorByte = static_cast<uint8_t>(error);  // the slot stays as it was
      return;
    }
    Gm3CoonsTable[k] = slot;
    DrawSlot(k);
  } else if (t == gm3word::Import) {
    std::string name;
    if (!NameAt(w + 4, name)) {
      ErrorByte = e::NoFileName;
      return;
    }
    ImportPatchFile(k, name);
  } else {
    ErrorByte = e::OperandMissing;
  }
}

void Gm3SsImport() {
  const int w = Gm3.Args.Word;
  const double v = Gm3.Args.NumberAt(w + 1);
  int32_t n = 0;
  if (!Gm3.Args.IsNumberAt(w + 1) || !(v > 0) || !Gm3ObjectNumber(v, 250, n)) {
    ErrorByte = e::SurfaceUndefined;
    return;
  }
  if (Gm3.Args.TagAt(w + 2) != gm3word::Semicolon) {
    ErrorByte = e::BadMethodWord;
    return;
  }
  std::string name;
  if (Gm3.Args.TagAt(w + 3) != gm3word::Import || !NameAt(w + 4, name)) {
    ErrorByte = e::NoFileName;
    return;
  }
  std::string bytes;
  TGm3SurfaceHeader h{};
  std::vector<TGm3StreamPoint> points;
  if (!Gm3ReadWholeFile(platform::NativePath(name), bytes) || !Gm3ParseSurfaceFile(bytes, h, points)) {
    ErrorByte = e::BadFile;  // the surface stays as it was
    return;
  }
  // Header and points are fully parsed by now. The number was limited to 250 above, so the cast to
  // uint8_t loses nothing.
  Gm3StoreImportedSurface(static_cast<uint8_t>(n), h, points);
}

// The cursor enters on the cell before the semicolon and moves with each cell taken. From cell 7,
// the cells ";", R, R, A leave it on 11 with Flags = 1 + 2 + 8 = 11.
int Gm3ToolReadShape(TGm3ToolShape& shape, int& cursor, int count) {
  shape = TGm3ToolShape{};
  if (Gm3.Args.TagAt(cursor + 1) != gm3word::Semicolon || Gm3.Args.TagAt(cursor + 2) != gm3word::R)
    return e::WrongOperands;
  cursor += 2;
  // A radius below the smallest one, zero and negative included, is raised to it and not refused.
  shape.R = std::max(Through48(Gm3.Args.NumberAt(cursor)), kGm3SmallestToolRadius);
  shape.Flags = 1;
  while (cursor + 1 <= count) {
    const int16_t t = Gm3.Args.TagAt(cursor + 1);
    // The leading R is already consumed, so a further R cell here means the second radius r. A
    // cell of another kind ends the tool without an error and is left to the caller.
    const uint8_t bit = t == gm3word::A ? 8 : t == gm3word::R ? 2 : t == kToolValueC ? 4 : 0;
    if (!bit) break;
    // Each bit doubles as a "seen" mark, so a repeated A, r or C is refused.
    if (shape.Flags & bit) return e::WrongOperands;
    shape.Flags |= bit;
    const double v = Through48(Gm3.Args.NumberAt(++cursor));
    // The sine is kept beside the angle; a change of A must renew SinA as well.
    if (bit == 8) shape.A = v, shape.SinA = Through48(std::sin(v));
    else if (bit == 2) shape.r = std::max(v, kGm3SmallestToolRadius);
    else shape.C = v;
  }
  return 0;
}

void Gm3SsFromCoons() {
  const int w = Gm3.Args.Word, count = Gm3.Args.Count;
  int32_t n = 0;
  if (!Gm3.Args.IsNumberAt(w + 1) || !(Gm3.Args.NumberAt(w + 1) > 0) || !Gm3ObjectNumber(Gm3.Args.NumberAt(w + 1), 250, n)) {
    ErrorByte = e::SurfaceNumberInvalid;
    return;
  }
  TGm3SurfaceHeader h{};
  h.Accuracy = 0.1;
  Gm3SsInitHeader(h);
  h.Reversed = 0;
  if (Gm3.Args.TagAt(w + 2) != gm3word::Semicolon) {
    ErrorByte = e::BadMethodWord;
    return;
  }
  int32_t k = 0;
  if (Gm3.Args.TagAt(w + 3) != gm3word::CSS || !SlotNumber(w + 3, k) || !Gm3CoonsTable[k].Defined) {
    ErrorByte = e::SurfaceUndefined;
    return;
  }
  bool step = false, second = false, tool = false;
  TGm3ToolShape shape;
  for (int i = w + 4; i <= count; ++i) {
    const int16_t t = Gm3.Args.TagAt(i);
    if (t == gm3word::Step) {
      h.Step1 = Through48(Gm3.Args.NumberAt(i));
      // This refuses steps near zero in either direction. A step of -2 passes here and is refused
      // after the loop with NoStep, or with NoAccuracyOrSecondStep when it is the second one.
      if (std::abs(h.Step1) < 1e-7) {
        ErrorByte = e::NoCrossing;  // 100: a step of no length
        return;
      }
      step = true;
      // The second step has no word of its own: it is the plain number cell right after STEP, and
      // ++i consumes it.
      if (Gm3.Args.IsNumberAt(i + 1)) {
        h.Step2 = Through48(Gm3.Args.NumberAt(++i));
        if (std::abs(h.Step2) < 1e-7) {
          ErrorByte = e::NoCrossing;
          return;
        }
        second = true;
      }
    } else if (t == gm3word::Abs || t == gm3word::Zu) {
      // The loop adds one to i afterwards, so the index returned must be that of the last limit
      // cell.
      i = Gm3SsReadLimits(i, h.Limits2);
      h.GridKind = 'w';
    } else if (t == gm3word::Rgt) {
      h.Reversed = 1;
    } else if (t == gm3word::Tool) {
      // The index i is passed by reference and comes back on the last tool cell, ready for the
      // loop's increment.
      if (const int error = Gm3ToolReadShape(shape, i, count)) {
        ErrorByte = static_cast<uint8_t>(error);
        return;
      }
      tool = true;
    } else {
      ErrorByte = e::UnexpectedOperand;
      return;
    }
  }
  // Both steps are required: STEP with a single number ends here, as does a statement without
  // STEP.
  if (!step || h.Step1 <= 1e-7 || !second) {
    ErrorByte = e::NoStep;
    return;
  }
  if (h.Step2 <= 1e-7) {
    ErrorByte = e::NoAccuracyOrSecondStep;
    return;
  }
  h.Offset = Gm3TechOffset();
  // Gm3TechOffset reports through ErrorByte. Testing it here, before the shade file and the
  // drawing are opened, means this return has nothing to close.
  if (ErrorByte != 0) return;
  if (h.Reversed) h.Offset = -h.Offset;
  Gm3ShdOpenWrite(0, 0);
  h.NetFlag = 1;
  // The grid's records are those appended between the two counts. If the count is 100 before and
  // 350 after, the surface owns records 100 to 349.
  h.FirstRecord = Gm3PointCount();
  Gm3BeginDraw();
  const bool built = Gm3CoonsToGrid(h, Gm3CoonsTable[k], tool ? &shape : nullptr);
  h.LastRecord = Gm3PointCount() - 1;
  int32_t first = 0, next = 0;
  // The file and the drawing are closed before the result is tested, so a failed build does not
  // leave them open.
  Gm3ShdCloseWrite(first, next);
  h.ShdFirst = first, h.ShdNext = next;
  Gm3EndDraw();
  if (!built) {
    ErrorByte = e::BadFile;
    return;
  }
  // A grid of a single point is not stored.
  if (ErrorByte == 0 && h.LastRecord > h.FirstRecord) {
    Gm3SaveView(h);
    Gm3PutSurface(static_cast<uint8_t>(n), h);
  }
}

void Gm3ExportStatement() {
  const int w = Gm3.Args.Word, count = Gm3.Args.Count;
  const int16_t t = Gm3.Args.TagAt(w + 1);
  TGm3CoonsSlot slot{};
  int32_t d = 0;
  bool surfaceFile = false, temporary = false;
  if (t == gm3word::CSS) {
    int32_t k = 0;
    if (!SlotNumber(w + 1, k) || !Gm3CoonsTable[k].Defined) {
      ErrorByte = e::SurfaceUndefined;
      return;
    }
    slot = Gm3CoonsTable[k];
  } else if (t == gm3word::SS) {
    if (!DefinedSurface(w + 1, d)) {
      ErrorByte = e::SurfaceUndefined;
      return;
    }
    // When the name is the last cell, the surface goes out as a patch file through a temporary
    // net; a SHADE word after the name selects the surface file.
    if (w + 2 == count) {
      temporary = true;
    } else if (Gm3.Args.TagAt(w + 3) == gm3word::Shade) {
      surfaceFile = true;
    } else {
      ErrorByte = e::OperandMissing;
      return;
    }
  } else {
    ErrorByte = e::OperandMissing;
    return;
  }
  std::string name;
  // A name over the limit gives the same error as no name.
  if (!NameAt(w + 2, name) || name.size() > kMostNameLength) {
    ErrorByte = e::NoFileName;
    return;
  }
  const std::string path = platform::NativePath(name);
  if (surfaceFile) {
    TGm3SurfaceHeader h{};
    Gm3GetSurface(static_cast<uint8_t>(d), h);
    if (!Gm3WriteWholeFile(path, Gm3SurfaceFileBytes(h))) ErrorByte = e::BadFile;
    return;
  }
  if (temporary) {
    // A net of the surface for the file alone: its records leave "gm3.con" after.
    if (const int error = CoonsError(Gm3CoonsFromSurface(d, slot))) {
      ErrorByte = static_cast<uint8_t>(error);
      return;
    }
  }
  std::string bytes;
  const bool made = Gm3PatchFileBytes(slot, bytes);
  // The records go as soon as the bytes are made, whether or not that succeeded. A slot taken from
  // the table is not truncated, because the table still refers to its records.
  if (temporary) Gm3ConTruncate(slot.FirstConRecord);
  if (!made || !Gm3WriteWholeFile(path, bytes)) ErrorByte = e::BadFile;
}

void Gm3ShowCoonsSlot(int32_t slot) {
  const TGm3CoonsStatus s = Gm3CoonsDraw(slot);
  if (s != TGm3CoonsStatus::Ok) ErrorByte = static_cast<uint8_t>(s);
}

void Gm3RegularOf(int32_t surface) {
  const TGm3RegularStatus s = Gm3Regular(surface);
  // The status values are themselves the error numbers, so renumbering the enum would change what
  // the user sees.
  if (s != TGm3RegularStatus::Ok) ErrorByte = static_cast<uint8_t>(s);
}

}  // namespace kv
