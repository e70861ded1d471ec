// INTERS: the curves in which a plane or a plane system cuts a surface, kept as a numbered
// curve list (kind 23) over list entries (kind 9) that LISTCURV turns into curves or contours.
#include <cmath>
#include <cstring>

#include "core/error_byte.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/statements/gm3_curve_lists.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/surfaces/gm3_plane_section_curves.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"
#include "geometry/gm3/surfaces/gm3_surface_intersection.h"
#include "errors/gm3.h"

namespace kv {

namespace {

namespace e = err::gm3;
constexpr int kIntersNoCut = 3;  // one surface and neither a plane nor a plane system
// Used when no number cell gives an exponent; if several are given, the last one read replaces the
// earlier ones.
constexpr int kIntersDefaultExponent = 4;

struct TIntersObject {
  bool Surface = false;
  int32_t Number = 0;
};

// Filled in one pass by IntersReadOperands and then only read by Gm3Inters. ContourAt of 0 means
// no K cell was met, since reading starts one cell after the statement word.
struct TIntersOperands {
  TIntersObject Objects[2];
  int ObjectCount = 0;
  TGm3SectionCut Cut;
  bool Plane = false, PlaneSystem = false, List = false, Normals = false;
  int32_t ListNumber = 0;
  int Exponent = kIntersDefaultExponent;
  int ContourAt = 0;  // the K cell of the contour form
};

// Thrown by the readers below and caught in Gm3Inters, which copies the code into ErrorByte. A
// reader that returns has therefore succeeded, and its caller tests nothing.
struct TIntersFail {
  int Error;
};
[[noreturn]] void IntersFail(int error) { throw TIntersFail{error}; }

void IntersAddObject(TIntersOperands& in, bool surface, int32_t number) {
  // Tested before the write, so a third object can never index past Objects[1].
  if (in.ObjectCount == 2) IntersFail(e::OperandMissing);  // the statement takes two objects
  in.Objects[in.ObjectCount++] = {surface, number};
}

void IntersReadSurface(TIntersOperands& in, double v) {
  int32_t n = 0;
  // Written as !(v > 0) rather than v <= 0 so that a NaN is refused as well.
  if (!(v > 0) || !Gm3ObjectNumber(v, kGm3SurfaceCount, n)) IntersFail(e::SurfaceUndefined);
  TGm3IndexEntry entry{};
  Gm3GetObject(gm3kind::SurfaceIndex, static_cast<uint16_t>(n), &entry);
  // The entry starts zeroed, so a read that leaves it untouched gives State 0 and is refused here
  // together with State 1.
  if (entry.State < 2) IntersFail(e::SurfaceUndefined);
  IntersAddObject(in, true, n);
}

void IntersReadBody(TIntersOperands& in, double v, bool as) {
  int32_t n = 0;
  TGm3SolidRecord face{};
  if (!(v > 0) || !Gm3ObjectNumber(v, 65535, n)) IntersFail(e::SurfaceUndefined);
  // The record is fetched just to learn whether the body exists; what is kept for the intersection
  // is its number.
  const bool found = as ? Gm3GetAsSolid(static_cast<uint16_t>(n), face) : Gm3GetSolid(static_cast<uint16_t>(n), face);
  if (!found) IntersFail(e::SurfaceUndefined);
  IntersAddObject(in, false, n);
}

void IntersReadCut(TIntersOperands& in, double v, bool system) {
  int32_t n = 0;
  if (!(v > 0) || !Gm3ObjectNumber(v, 65535, n)) IntersFail(e::PlaneUndefined);
  // The store reports a failed read through ErrorByte, so the value is noted first and compared
  // after the read.
  const uint8_t before = ErrorByte;
  TGm3PlaneSystem record{};
  if (system) Gm3GetObject(gm3kind::PlaneSystem, static_cast<uint16_t>(n), &record);
  else Gm3GetObject(gm3kind::Plane, static_cast<uint16_t>(n), &record.Plane);
  if (ErrorByte != before) {
    // The store's own code is taken back before the throw; the catch in Gm3Inters then sets
    // PlaneUndefined as the statement's error.
    ErrorByte = before;
    IntersFail(e::PlaneUndefined);
  }
  const TGm3Plane& p = record.Plane;
  // A plane needs one normal component of at least 1e-7 in size: (0, 0, 1) passes whatever D is,
  // while (0, 0, 0) has no direction to cut along.
  if (std::fabs(p.A) < 1e-7 && std::fabs(p.B) < 1e-7 && std::fabs(p.C) < 1e-7) IntersFail(e::PlaneUndefined);
  in.Cut.Record = record;
  (system ? in.PlaneSystem : in.Plane) = true;
}

// Operands may come in any order, because each is recognised by its tag alone. Whether they fit
// together is decided later in Gm3Inters.
TIntersOperands IntersReadOperands() {
  TIntersOperands in;
  TStatementArgs& a = Gm3.Args;
  for (int i = a.Word + 1; i <= a.Count; ++i) {
    const int16_t t = a.TagAt(i);
    const double v = a.Cell(i).Number();
    switch (t) {
      case gm3word::SS: IntersReadSurface(in, v); break;
      case gm3word::As: IntersReadBody(in, v, true); break;
      case gm3word::Solid: IntersReadBody(in, v, false); break;
      case gm3word::PL: IntersReadCut(in, v, false); break;
      case gm3word::PLS: IntersReadCut(in, v, true); break;
      case gm3word::Listcurv:
        if (!Gm3ObjectNumber(v, kGm3CurveListCount, in.ListNumber)) IntersFail(e::UnexpectedOperand);
        in.List = true;
        break;
      case gm3word::Shade: in.Normals = true; break;
      case gm3word::M: break;  // accepted, of no effect
      case gm3word::K:
        if (!Gm3IntersContourHook) IntersFail(e::UnexpectedOperand);
        in.ContourAt = i;
        // Reading stops at K: the cells from there on belong to the contour hook, and this switch
        // would refuse or misread them.
        return in;
      default: {
        // The grid exponent: a whole number of the range the section works in.
        if (!a.IsNumberAt(i) || !(v > 0)) IntersFail(e::UnexpectedOperand);
        int64_t n = 0;
        // A fraction is cut off before the range test, so 5.9 counts as 5 if the range admits 5.
        if (!WholeIn(std::trunc(v), kGm3SectionMinExponent, kGm3SectionMaxExponent, n)) IntersFail(e::UnexpectedOperand);
        in.Exponent = static_cast<int>(n);
      }
    }
  }
  return in;
}

}  // namespace

void Gm3IntersPlane(int32_t list, int32_t surface, int exponent, const TGm3SectionCut& cut, TGm3SectionMode mode,
                    bool normals) {
  // The list takes entries from the first free one: head holds the curve count and the section
  // writes from head + 1. With 10 entries stored, head is 11; for two curves LISTCURV reads 12 and
  // 13 as their first records and 14 as the end of the second.
  const int32_t head = Gm3ObjectCount(gm3kind::ListEntry) + 1;
  int count = 0;
  if (Gm3SurfaceOpen(surface)) {
    count = Gm3PlaneSection(surface, cut, exponent, mode, head + 1, normals);
    Gm3SurfaceClose(surface);
  }
  // State 0 stays when nothing was cut or the surface did not open. The index is written even
  // then, so an older list of this number does not survive.
  TGm3IndexEntry record{0, head};
  if (count > 0) {
    const int32_t c = count;
    Gm3PutObject(gm3kind::ListEntry, static_cast<uint16_t>(head), &c);
    // The state decides what LISTCURV accepts later: CC for a spatial list, a contour cell for the
    // other.
    record.State = mode == TGm3SectionMode::Plane ? kGm3ListSpatial : kGm3ListContours;
  }
  Gm3PutObject(gm3kind::ListIndex, static_cast<uint16_t>(list), &record);
}

void Gm3Inters() {
  TIntersOperands in;
  try {
    in = IntersReadOperands();
    // The contour form leaves before the object and list checks, which do not apply to it. The
    // hook cannot be null here, since ContourAt is set only after that test.
    if (in.ContourAt > 0) return Gm3IntersContourHook(in.ContourAt);
    if (in.ObjectCount == 0) IntersFail(e::OperandMissing);
    if (!in.List) IntersFail(e::NoContour);
    if (in.ObjectCount == 2) {
      // Two surfaces or two bodies can meet, but not one of each.
      if (in.Objects[0].Surface != in.Objects[1].Surface) IntersFail(e::OperandMissing);
      if (in.Objects[0].Surface) {
        if (!Gm3SurfaceSurfaceIntersect(in.Objects[0].Number, in.Objects[1].Number, in.Exponent, in.ListNumber,
                                        in.Normals)) {
          // A surface that does not open gives an empty list, as in the plane form.
          const TGm3IndexEntry record{kGm3ListEmpty, Gm3ObjectCount(gm3kind::ListEntry) + 1};
          Gm3PutObject(gm3kind::ListIndex, static_cast<uint16_t>(in.ListNumber), &record);
        }
      } else if (Gm3IntersBodiesHook) {
        Gm3IntersBodiesHook(in.Objects[0].Number, in.Objects[1].Number, in.ListNumber);
      }
      return;
    }
    // A single body is refused; only a surface can be cut by a plane here.
    if (!in.Objects[0].Surface) IntersFail(e::OperandMissing);
    if (!in.Plane && !in.PlaneSystem) IntersFail(kIntersNoCut);
    const TGm3SectionMode mode = in.Plane ? TGm3SectionMode::Plane : TGm3SectionMode::PlaneSystem;
    Gm3IntersPlane(in.ListNumber, in.Objects[0].Number, in.Exponent, in.Cut, mode, in.Normals);
  } catch (const TIntersFail& f) {
    ErrorByte = static_cast<uint8_t>(f.Error);
  }
}

// Null is a constant initialiser, set before any code runs, so a hook installed during start-up is
// not overwritten.
void (*Gm3IntersContourHook)(int at) = nullptr;
void (*Gm3IntersBodiesHook)(int32_t first, int32_t second, int32_t list) = nullptr;

}  // namespace kv
