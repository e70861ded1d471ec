// The CC statement's grammar: the target, then the form its first operand selects.
#include <cmath>
#include <cstdlib>

#include "core/error_byte.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cc.h"
#include "geometry/gm3/gm3_cc_surface.h"
#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_state.h"

namespace kv {

namespace {

// Reads the cells of a CC statement in Gm3.Args and hands the operands to the construction they
// select. Gm3CcStatement checks the target number, prepares the header and branches on the first
// operand: a stored curve, a method word, a surface, a spline or a polyline. The method form
// gathers curves, laws and flags in the shared Gm3.Cc before Gm3CcRunMember uses them. Failures
// are reported through ErrorByte, which the reading loops test to stop early.
TGm3CcState& Cc() { return Gm3.Cc; }
// The sign of a tag is dropped so that words compare equal either way; code that needs the sign
// reads TagAt itself.
int16_t Word(int i) { return static_cast<int16_t>(std::abs(Gm3.Args.TagAt(i))); }
void StatementFail(int code) { ErrorByte = static_cast<uint8_t>(code); }

// Curve numbers run from 1 to 250. The range is tested before the cast to 16 bits, which could
// otherwise turn a bad number into a valid one.
bool CurveDefined(int32_t n) {
  if (n <= 0 || n > 250) return false;
  TGm3IndexEntry e{};
  Gm3GetObject(gm3kind::CurveIndex, static_cast<uint16_t>(n), &e);
  return e.State != 0;
}

// A point reference: 1..250, error 86 otherwise; the point itself must be stored (52).
bool ListPoint(int at, TGm3Vec3& p) {
  const int32_t n = Gm3RoundedAt(at);
  if (n <= 0 || n > 250) {
    StatementFail(err::gm3::NumberNotPositive);
    return false;
  }
  if (!Gm3ReadPoint(n, p)) {
    StatementFail(err::gm3::RecordMissing);
    return false;
  }
  return true;
}

void DerivedForms(uint16_t n, int at) {
  const int32_t m = Gm3RoundedAt(at);
  if (!CurveDefined(m)) return StatementFail(err::gm3::CurveUndefined);
  const auto mm = static_cast<uint16_t>(m);
  // A curve reference as the last cell means reversal when its tag is negative; with a positive
  // tag there is nothing to derive and it is refused.
  if (at == Gm3.Args.Count) {
    if (Gm3.Args.TagAt(at) < 0) return Gm3CcReverse(n, mm);
    return StatementFail(err::gm3::CurveUndefined);
  }
  const int next = at + 1;
  switch (Word(next)) {
    case gm3word::M: {
      const double v = Gm3.Args.NumberAt(next);
      // Written as a negated comparison so that a NaN is refused too.
      if (!(v > 1e-4)) return StatementFail(err::gm3::AllowanceTooSmall);
      return Gm3CcPlaneToSpatial(n, mm, v);
    }
    case gm3word::N: {
      const int32_t a = Gm3RoundedAt(next);
      if (!Gm3.Args.HasAt(next + 1)) return;
      if (Word(next + 1) == gm3word::N) {
        const int32_t b = Gm3RoundedAt(next + 1);
        if (a <= 0 || b <= 0) return StatementFail(err::gm3::NumberNotPositive);
        // Elements are numbered from 1 in the statement and from 0 in the call: N 3, N 5 passes 2
        // and 4.
        return Gm3CcElementRange(n, mm, a - 1, b - 1);
      }
      if (Word(next + 1) == gm3word::P3D) {
        if (a <= 0) return StatementFail(err::gm3::NumberNotPositive);
        TGm3Vec3 p;
        if (!ListPoint(next + 1, p)) return;
        return Gm3CcElementToPoint(n, mm, a - 1, p);
      }
      return;
    }
    case gm3word::CC: {
      const int32_t f = Gm3RoundedAt(next);
      if (!CurveDefined(f)) return StatementFail(err::gm3::CurveUndefined);
      return Gm3CcJoin(n, mm, static_cast<uint16_t>(f));
    }
    case gm3word::Matr: {
      TMat4 t;
      // The number is tested first, so the matrix is read only for a positive one.
      if (Gm3RoundedAt(next) <= 0 || !Gm3ReadAffineMatrix(Gm3RoundedAt(next), t))
        return StatementFail(err::gm3::MatrixOperandInvalid);
      return Gm3CcTransform(n, mm, t);
    }
    case gm3word::PL: {
      if (Gm3RoundedAt(next) <= 0) return StatementFail(err::gm3::CurveUndefined);
      return Gm3CcPlanePoints(n, mm, Gm3RoundedAt(next));
    }
    case gm3word::P3D: {
      TGm3Vec3 p;
      if (!Gm3.Args.HasAt(next + 1)) return;
      if (Word(next + 1) == gm3word::N) {
        if (!ListPoint(next, p)) return;
        const int32_t b = Gm3RoundedAt(next + 1);
        if (b <= 0) return StatementFail(err::gm3::NumberNotPositive);
        return Gm3CcPointToElement(n, mm, p, b - 1);
      }
      if (Word(next + 1) == gm3word::P3D) {
        TGm3Vec3 q;
        if (!ListPoint(next, p) || !ListPoint(next + 1, q)) return;
        return Gm3CcPointToPoint(n, mm, p, q);
      }
      return;
    }
    default: return StatementFail(err::gm3::UnexpectedOperand);
  }
}

// SPLINE P3D p1, ..., P3D pn [, M m]: every P3D cell, the last one too, belongs to the list.
void SplineForm(uint16_t n, TGm3CurveHeader& header, int at) {
  TGm3CcState& cc = Cc();
  int count = 0;
  while (Gm3.Args.HasAt(at) && Word(at) == gm3word::P3D) {
    if (Gm3RoundedAt(at) <= 0) return StatementFail(err::gm3::NumberNotPositive);
    // Points after the 250th are still checked and stepped over, so that a following M is found,
    // but they are not kept.
    if (count < 250) cc.CurveList[count++] = static_cast<int16_t>(Gm3RoundedAt(at));
    ++at;
  }
  if (Gm3.Args.HasAt(at) && Word(at) == gm3word::M) header.M = Gm3.Args.NumberAt(at);
  // In the spline and polyline forms LawCount holds the number of points, not the next free law as
  // in the method form.
  cc.LawCount = static_cast<uint8_t>(count);
  if (count < 2) return StatementFail(err::gm3::PointOrLineUndefined);
  Gm3BeginDraw();
  if (ErrorByte == 0) Gm3CcPointSpline(count, n, header);
  // Runs even when Gm3BeginDraw or the spline has set an error, so the two calls stay paired.
  Gm3EndDraw();
}

// P3D p1 R r1, P3D p2 R r2, ..., M m: the rounded polyline; a point without R only before M
// (or as the statement's last cell).
void PolylineForm(uint16_t n, TGm3CurveHeader& header, int at) {
  TGm3CcState& cc = Cc();
  int count = 0;
  while (Gm3.Args.HasAt(at) && Word(at) == gm3word::P3D) {
    if (Gm3RoundedAt(at) <= 0) return StatementFail(err::gm3::NumberNotPositive);
    if (count >= 250) break;
    cc.CurveList[count++] = static_cast<int16_t>(Gm3RoundedAt(at));
    ++at;
    if (Gm3.Args.HasAt(at) && Word(at) == gm3word::R) {
      // The law takes the number of its point, since count has already moved on: the radius of the
      // first point is law 1.
      Gm3CcSetLaw(0, 0, count, true, Gm3.Args.NumberAt(at));
      ++at;
    } else {
      Gm3CcSetLaw(0, 0, count, true, 0);
      // Provisional: a point without R ends the list, and only an M in the next cell clears this
      // error below. P3D 4 R 2, P3D 7, M 1 stores laws 2 and 0, sets the error here, then clears
      // it and goes on with two points.
      if (Gm3.Args.HasAt(at)) ErrorByte = err::gm3::WrongOperands;
      break;
    }
  }
  // Only the provisional error may be cleared; one raised while storing a law must survive.
  if ((ErrorByte == err::gm3::WrongOperands || ErrorByte == 0) && Gm3.Args.HasAt(at) && Word(at) == gm3word::M) {
    ErrorByte = 0;
    header.M = Gm3.Args.NumberAt(at);
  }
  if (ErrorByte != 0) return;
  cc.LawCount = static_cast<uint8_t>(count);
  if (count < 2) return StatementFail(err::gm3::PointOrLineUndefined);
  Gm3BeginDraw();
  if (ErrorByte == 0) Gm3CcPointPolyline(count, n, header);
  Gm3EndDraw();
}

// Moves LawCount on to the next free number after a law has been stored. It starts at 1, so the
// laws read are always one fewer than LawCount.
bool CountLaw() {
  TGm3CcState& cc = Cc();
  if (cc.LawCount >= 250) {
    StatementFail(err::gm3::TooManyLaws);
    return false;
  }
  ++cc.LawCount;
  return true;
}

// K cell, first record, last record, the undefined marker: a contour law.
bool ContourLaw(int& at) {
  // All four cells must be there; a value of UndefinedValue or more in the K cell or the marker
  // means the contour is not defined.
  if (!Gm3.Args.HasAt(at + 3) || Gm3.Args.NumberAt(at + 3) >= UndefinedValue || Gm3.Args.NumberAt(at) >= UndefinedValue) {
    StatementFail(err::gm3::ContourUndefined);
    return false;
  }
  Gm3CcSetLaw(static_cast<int32_t>(Gm3.Args.NumberAt(at + 1)), static_cast<int32_t>(Gm3.Args.NumberAt(at + 2)), Cc().LawCount,
              false, 0);
  at += 4;
  return ErrorByte == 0 && CountLaw();
}

void MethodStatement(uint16_t n, TGm3CurveHeader& header, int at) {
  TGm3CcState& cc = Cc();
  // These fields outlive a statement, so they are cleared before the clauses set them. LawCount is
  // not among them: Gm3CcStatement has already set it to 1.
  cc.BasesGiven = cc.StepGiven = cc.ProfileGiven = cc.MGiven = cc.LawsGiven = false;
  cc.BaseCount = cc.DriveCount = 0;
  header.M = 0;
  // The method number is the word's tag less 106, so a tag of 139 gives 33, the one method that
  // keeps its number as its code.
  const int method = Word(at) - 106;
  header.Method = static_cast<uint8_t>(method);
  ++at;
  while (Gm3.Args.HasAt(at) && ErrorByte == 0) {
    switch (Word(at)) {
      case gm3word::M: header.M = Gm3.Args.NumberAt(at), cc.MGiven = true, ++at; break;
      case gm3word::Step: header.Step = Gm3.Args.NumberAt(at), cc.StepGiven = true, ++at; break;
      case gm3word::Bases:
        at += 2;
        cc.BasesGiven = true;
        while (Gm3.Args.HasAt(at) && Word(at) == gm3word::CC && ErrorByte == 0) {
          // Args.Pos carries the cell to Gm3CcAddListCurve and brings back the next one. On
          // failure it does not move, and the ErrorByte test is what ends the loop.
          Gm3.Args.Pos = static_cast<int16_t>(at);
          Gm3CcAddListCurve(true);
          at = Gm3.Args.Pos;
        }
        break;
      case gm3word::Drives:
        if (cc.BaseCount == 0) return StatementFail(err::gm3::NoBases);
        at += 2;
        while (Gm3.Args.HasAt(at) && Word(at) == gm3word::CC && ErrorByte == 0) {
          Gm3.Args.Pos = static_cast<int16_t>(at);
          Gm3CcAddListCurve(false);
          at = Gm3.Args.Pos;
        }
        break;
      case gm3word::Profile:
        // The run takes the last curve of the list as the profile, so this clause belongs after
        // the drives.
        if (cc.BaseCount == 0) return StatementFail(err::gm3::NoBases);
        at += 2;
        if (!Gm3.Args.HasAt(at) || Word(at) != gm3word::CC) return StatementFail(err::gm3::RecordMissing);
        Gm3.Args.Pos = static_cast<int16_t>(at);
        Gm3CcAddListCurve(false);
        at = Gm3.Args.Pos;
        cc.ProfileGiven = true;
        break;
      case gm3word::Rounding:
        cc.LawsGiven = true;
        at += 2;
        while (Gm3.Args.HasAt(at) && ErrorByte == 0 && (Word(at) == gm3word::R || Word(at) == gm3word::K)) {
          if (Word(at) == gm3word::R) {
            // The law is stored under the current LawCount before CountLaw moves it on; the other
            // order would leave law 1 unset.
            Gm3CcSetLaw(0, 0, cc.LawCount, true, Gm3.Args.NumberAt(at));
            ++at;
            CountLaw();
          } else {
            ContourLaw(at);
          }
        }
        break;
      case gm3word::Fillet:
        cc.FilletMode = 1;
        ++at;
        if (Gm3.Args.HasAt(at) && Gm3.Args.TagAt(at) == gm3word::Semicolon) {
          cc.FilletMode = 2;
          cc.LawsGiven = true;
          // This form brings its own laws, so numbering restarts and they overwrite those of an
          // earlier rounding clause from law 1 on.
          cc.LawCount = 1;
          ++at;
          while (Gm3.Args.HasAt(at) && ErrorByte == 0 && (Word(at) == gm3word::K || Word(at) == gm3word::Tang)) {
            if (Word(at) == gm3word::Tang) {
              // A Tang cell stands for a constant law of 0 and keeps its place among the contour
              // laws.
              Gm3CcSetLaw(0, 0, cc.LawCount, true, 0);
              ++at;
              CountLaw();
            } else {
              ContourLaw(at);
            }
          }
        }
        break;
      case gm3word::Rgt: header.Rgt = 1, ++at; break;
      case gm3word::Shade: cc.ShadeFlag = 1, ++at; break;
      default: return StatementFail(err::gm3::BadMethodWord);
    }
  }
  if (ErrorByte != 0) return;
  if (!cc.BasesGiven) return StatementFail(err::gm3::NoBases);
  if (!cc.StepGiven) return StatementFail(err::gm3::NoStep);
  if (method != 33) {
    if (!cc.ProfileGiven) return StatementFail(err::gm3::NoProfile);
    const int drives = cc.DriveCount - 1;  // the profile is not counted
    // Hundreds tell one base from several, tens tell none, one or more drives. Method 2 with one
    // base, one drive and a profile gives 112; method 4 with two bases and two drives gives 224.
    // Sums without a table entry are refused by Gm3CcRunMember.
    int code = method + (cc.BaseCount == 1 ? 100 : 200);
    if (drives == 1) code += 10;
    else if (drives >= 2) code += 20;
    header.Method = static_cast<uint8_t>(code);
  }
  Gm3CcRunMember(n, cc.FilletMode, header);
}

}  // namespace

void Gm3CcAddListCurve(bool isBase) {
  TGm3CcState& cc = Cc();
  const int at = Gm3.Args.Pos;
  const int32_t n = Gm3RoundedAt(at);
  if (Gm3.Args.NumberAt(at) <= 0 || !CurveDefined(n)) return StatementFail(err::gm3::CurveUndefined);
  // Bases fill the front of the list and drives follow, so a drive goes at the end and a base at
  // the border between them.
  const int position = isBase ? cc.BaseCount : cc.BaseCount + cc.DriveCount;
  if (position >= 250) return StatementFail(err::gm3::CurveUndefined);
  // With base 7 and drives 9, 8, a new base 5 gives 7, 5, 9, 8. The shift runs from the end down
  // so that no entry is overwritten before it is copied.
  if (isBase) {
    // A base goes after the bases: the drives read so far move up by one.
    for (int i = cc.BaseCount + cc.DriveCount; i > position; --i) cc.CurveList[i] = cc.CurveList[i - 1];
    ++cc.BaseCount;
  } else {
    ++cc.DriveCount;
  }
  cc.CurveList[position] = static_cast<int16_t>(n);
  // Reached only on success; callers continue from this cell.
  Gm3.Args.Pos = static_cast<int16_t>(at + 1);
}

void Gm3CcStatement() {
  TGm3CcState& cc = Cc();
  // Law numbers start at 1, and the method form relies on this value being set here.
  cc.LawCount = 1;
  const int targetCell = Gm3.Args.Word + 1;
  if (!Gm3.Args.HasAt(targetCell) || !Gm3.Args.IsNumberAt(targetCell) || Gm3.Args.NumberAt(targetCell) <= 0)
    return StatementFail(err::gm3::CurveNumberNotPositive);
  const auto n = static_cast<uint16_t>(Gm3RoundedAt(targetCell));
  TGm3CurveHeader header;
  Gm3CcPrepareHeader(n, header);
  cc.ShadeFlag = 0;
  cc.FilletMode = 0;
  // The first operand is two cells after the target number.
  const int at = Gm3.Args.Word + 3;
  if (!Gm3.Args.HasAt(at)) return;
  switch (Word(at)) {
    case gm3word::CC: return DerivedForms(n, at);
    case gm3word::Parall:
    case gm3word::Radial:
    case gm3word::Normal:
    case gm3word::Perpen:
    case gm3word::Connec:
    case gm3word::Projec: return MethodStatement(n, header, at);
    case gm3word::SS: {
      const int32_t s = Gm3RoundedAt(at);
      TGm3IndexEntry e{};
      // The index is read only for a number in range; e starts zeroed, and State 0 counts as
      // undefined.
      if (s > 0 && s <= 250) Gm3GetObject(gm3kind::SurfaceIndex, static_cast<uint16_t>(s), &e);
      if (s <= 0 || s > 250 || e.State == 0) return StatementFail(err::gm3::SurfaceUndefined);
      // SS s, K: the contour projected onto the surface.
      if (Gm3.Args.HasAt(at + 1) && Word(at + 1) == gm3word::K) {
        const int k = at + 1;
        // The cells are laid out as for a contour law: K, first record, last record, marker.
        if (!Gm3.Args.HasAt(k + 3) || Gm3.Args.NumberAt(k + 3) >= UndefinedValue) return StatementFail(err::gm3::ContourUndefined);
        return Gm3CcSurfaceContour(n, static_cast<int16_t>(s), static_cast<int32_t>(Gm3.Args.NumberAt(k + 1)), header,
                                   static_cast<int32_t>(Gm3.Args.NumberAt(k + 2)));
      }
      // SS s, PROFILE, K: the contour in the surface's parameter square.
      if (!Gm3.Args.HasAt(at + 1) || Word(at + 1) != gm3word::Profile) return;
      const int k = at + 3;
      if (!Gm3.Args.HasAt(k) || Word(k) != gm3word::K) return StatementFail(err::gm3::WrongOperands);
      if (!Gm3.Args.HasAt(k + 3) || Gm3.Args.NumberAt(k + 3) >= UndefinedValue) return StatementFail(err::gm3::ContourUndefined);
      return Gm3CcSurfaceProfile(n, static_cast<int16_t>(s), static_cast<int32_t>(Gm3.Args.NumberAt(k + 1)), header,
                                 static_cast<int32_t>(Gm3.Args.NumberAt(k + 2)));
    }
    // The word SPLINE has a cell of its own, so the points start one further on; in the polyline
    // form this cell is already the first point.
    case gm3word::Spline: return SplineForm(n, header, at + 1);
    case gm3word::P3D: return PolylineForm(n, header, at);
    default: return;
  }
}

}  // namespace kv
