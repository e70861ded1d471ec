// The segment and arc statements: GCUT builds or trims a segment variable, TRIM trims two
// pieces against each other, GARC builds, trims or fillets an arc variable. They store their
// results themselves; a piece written before a later failure stays written.
//
// A plain operand keeps its start and is cut on its end side, a negated one keeps its end.
// N picks the crossing: 1 on side +1, 2 on side -1, 3 both.
#include <cmath>
#include <numbers>

#include "core/error_byte.h"
#include "core/plane_geometry.h"
#include "errors/gps.h"
#include "geometry/gps/geo48.h"
#include "geometry/gps/gps_handlers.h"
#include "geometry/gps/gps_segment_arc.h"
#include "runtime/vm/opcodes_inline.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {

namespace {

// One tolerance serves lengths and radians alike: coordinates closer than 1e-5 count as equal, and
// a sweep below 1e-5 counts as none.
constexpr double kSegmentArcEps = 1e-5;
constexpr double kSegmentArcTwoPi = 2 * std::numbers::pi;

struct TPoint {
  double X, Y;
};

// Meaningful only for operands and their local copies, where the defined byte is the direction
// flag; in a stored variable the same byte says something else.
bool Plain(const TGpsSegment& s) { return s.Defined != 0; }
bool Plain(const TGpsArc& a) { return a.Defined != 0; }

double Radius(const TGpsArc& a) { return GpsArcRadius(a); }
int32_t SolutionNumber() { return GpsSolutionNumber(); }
// Direction of p seen from the arc's centre; the far point goes first and the point looked from
// second, so swapping the pairs would turn the angle by pi.
double AngleFrom(const TGpsArc& a, TPoint p) { return Geo48DirectionAngle2Pi(p.X, p.Y, a.V[0], a.V[1]); }

// Operand cells hold reals, so a variable number is rounded to an integer before use.
int32_t VariableAt(int cell) { return QelRoundInt(OperandBus.Cells[cell].Number()); }

// Compares each coordinate by itself, not the length: with differences of 0.000008 in both x and y
// the segment is degenerate although it is about 0.0000113 long.
bool Degenerate(const TGpsSegment& s) {
  return std::fabs(s.V[0] - s.V[2]) < kSegmentArcEps && std::fabs(s.V[1] - s.V[3]) < kSegmentArcEps;
}

// Stores a segment unless it is degenerate (error 35).
void StoreSegment(int32_t number, const TGpsSegment& s) {
  if (Degenerate(s)) {
    ErrorByte = err::gps::BadSegment;
    return;
  }
  QelPutTwoPointElement(number, s);
}

// Stores an arc unless its radius or sweep is below eps (error 36).
void StoreArc(int32_t number, TGpsArc a) {
  if (Radius(a) < kSegmentArcEps || std::fabs(a.V[4]) < kSegmentArcEps) {
    ErrorByte = err::gps::BadArc;
    return;
  }
  // The copy may still carry an operand's direction flag, 0 for a negated arc; a stored variable
  // needs 1 here.
  a.Defined = 1;
  QelPutFiveValueElement(number, a);
}

// Runs from the stored start to the stored end whatever the direction flag says. It overwrites
// GpsRes[1] to GpsRes[3], so anything a caller needs from there must be read first, and the line
// counts only if ErrorByte is still 0.
void LineThrough(const TGpsSegment& s, TGpsLine& l) {
  Geo48LineThroughPoints(s.V[0], s.V[1], s.V[2], s.V[3]);
  l = TGpsLine{GpsRes[1], GpsRes[2], GpsRes[3]};
}

// Overwrites the slot's point and radius operands, so a caller that still needs such an operand,
// for example a fillet radius in GpsR[1], copies it beforehand.
void SetCircle(int slot, double cx, double cy, double r) {
  GpsX[slot] = cx;
  GpsY[slot] = cy;
  GpsR[slot] = r;
}
void SetCircle(int slot, const TGpsArc& a) { SetCircle(slot, a.V[0], a.V[1], Radius(a)); }

// The crossings on sides +1 and -1 of circle 1 with GpsLine[1] (or with circle 2); false
// when the first fails (its error set).
bool BothCrossings(bool circles, TPoint& plus, TPoint& minus) {
  auto cross = [&](int side, TPoint& p) {
    GpsSide = side;
    if (circles) Geo48CrossCircles();
    else Geo48CrossLineCircle();
    // Both sides deliver into the same result slots, so each crossing is copied out before the
    // next call.
    p = {GpsRes[1], GpsRes[2]};
  };
  const TGpsLine line = GpsLine[1];
  cross(1, plus);
  if (ErrorByte != 0) return false;
  GpsLine[1] = line;  // the circle crossing leaves its radical line there
  cross(-1, minus);
  return ErrorByte == 0;
}

// An arc trimmed at the crossings by N: a plain one keeps its start, a negated one its end.
bool TrimArc(TGpsArc& a, TPoint plus, double aPlus, TPoint minus, double aMinus, double a0, int32_t n) {
  // The old sweep is needed to find the end that a negated arc keeps, since the arc stores only
  // its start and sweep.
  const double w = a.V[4];
  switch (n) {
    case 1:
    case 2: {
      const TPoint x = n == 1 ? plus : minus;
      const double ax = n == 1 ? aPlus : aMinus;
      if (Plain(a)) {
        // The start stays and the sweep now ends at the crossing: start angle 0.5 and crossing 2.0
        // give 1.5.
        a.V[4] = ax - a0;
      } else {
        a.V[2] = x.X, a.V[3] = x.Y;
        // The old end lies at a0 + |w|, so this is what remains from the crossing to it: start
        // 0.5, sweep 3 and crossing 2.0 leave 1.5.
        a.V[4] = std::fabs(w) + a0 - ax;
      }
      return true;
    }
    case 3:
      if (Plain(a)) {
        a.V[2] = plus.X, a.V[3] = plus.Y;
        // Negative when the minus crossing has the smaller angle; callers either order the
        // crossings beforehand or add a full turn afterwards.
        a.V[4] = aMinus - aPlus;
      } else {
        a.V[2] = minus.X, a.V[3] = minus.Y;
        // The complementary piece, from minus on through the old start to plus: angles 1 for plus
        // and 4 for minus give 1 - 4 + 6.283 = 3.283.
        a.V[4] = aPlus - aMinus + kSegmentArcTwoPi;
      }
      return true;
    default:
      // Any other N, including -1 for all solutions, is refused with the arc unchanged.
      ErrorByte = err::gps::BadCombination;
      return false;
  }
}

// Moves the segment's cut end (its end when plain, its start when negated) to x.
void CutSegment(TGpsSegment& s, TPoint x) {
  if (Plain(s)) s.V[2] = x.X, s.V[3] = x.Y;
  else s.V[0] = x.X, s.V[1] = x.Y;
}

// The angles of the crossings and of the start seen from the arc's centre, the crossings
// raised above the start.
void CrossingAngles(const TGpsArc& a, TPoint plus, TPoint minus, double& aPlus, double& aMinus, double& a0) {
  aPlus = AngleFrom(a, plus);
  aMinus = AngleFrom(a, minus);
  a0 = AngleFrom(a, {a.V[2], a.V[3]});
  // Makes crossing minus start a counter-clockwise sweep: with the start at 5.0, a crossing at 1.0
  // becomes 7.283 and lies 2.283 after the start.
  if (aPlus < a0) aPlus += kSegmentArcTwoPi;
  if (aMinus < a0) aMinus += kSegmentArcTwoPi;
}

}  // namespace

// An arc stores no radius, so code that moves the start must put it on the same circle or the
// radius changes with it.
double GpsArcRadius(const TGpsArc& a) { return std::hypot(a.V[2] - a.V[0], a.V[3] - a.V[1]); }

double GpsArcStartAngle(const TGpsArc& a) { return Geo48DirectionAngle2Pi(a.V[2], a.V[3], a.V[0], a.V[1]); }

bool GpsArcPoint(const TGpsArc& a, int32_t n, double& x, double& y) {
  switch (n) {
    case 1: x = a.V[0], y = a.V[1]; return true;
    case 2: x = a.V[2], y = a.V[3]; return true;
    case 3: {
      // The end is not stored but follows from start angle plus sweep: centre (0, 0), start (2, 0)
      // and sweep pi/2 give (0, 2).
      const double r = GpsArcRadius(a), t = GpsArcStartAngle(a) + a.V[4];
      x = a.V[0] + r * std::cos(t);
      y = a.V[1] + r * std::sin(t);
      return true;
    }
    default: ErrorByte = err::gps::BadCombination; return false;
  }
}

// GpsN can still hold the number of an earlier statement, so the count decides whether it applies.
int32_t GpsSolutionNumber() { return GpsCount.N ? GpsN : 1; }

// Builds the result in a local segment and writes the target variable only at the end, so a
// failure on the way leaves the target as it was.
void GpsCutStatement() {
  const int w0 = OperandBus.ArgBase();
  const int32_t target = VariableAt(w0 + 1);
  TGpsSegment s{};
  const TGpsSegment& s1 = GpsSegmentArg[1];
  switch (GpsVariantCode) {
    case 60: s = TGpsSegment{{GpsX[1], GpsY[1], GpsX[2], GpsY[2]}, 0}; break;
    case 354: {
      double sn, cs;
      Geo48AngleSinCos(GpsA[1], sn, cs);
      // The end lies M away from the point in direction A: point (1, 2), angle 0 and M = 5 give
      // the end (6, 2).
      s = TGpsSegment{{GpsX[1], GpsY[1], GpsX[1] + GpsM * cs, GpsY[1] + GpsM * sn}, 0};
      break;
    }
    case 295245: {
      LineThrough(s1, GpsLine[1]);
      // Each step runs only while the byte is 0, because the operations never clear it and a
      // failed one leaves no usable line for the next.
      if (ErrorByte == 0) LineThrough(GpsSegmentArg[2], GpsLine[2]);
      if (ErrorByte == 0) Geo48CrossLines();
      if (ErrorByte != 0) return;
      s = s1;
      // The second segment contributes only its line; the first is lengthened or shortened to the
      // crossing.
      CutSegment(s, {GpsRes[1], GpsRes[2]});
      break;
    }
    case 255879:
    case 262440: {
      SetCircle(1, GpsArcArg[1]);
      LineThrough(s1, GpsLine[1]);
      TPoint plus{}, minus{};
      if (ErrorByte != 0 || !BothCrossings(false, plus, minus)) return;
      const int32_t n = SolutionNumber();
      s = s1;
      if (n == 1 || n == 2) {
        CutSegment(s, n == 1 ? plus : minus);
      } else if (n == 3) {
        // N 3 keeps neither old end: the result is the chord from the plus crossing to the minus
        // crossing, whatever the direction flag.
        s.V[0] = plus.X, s.V[1] = plus.Y, s.V[2] = minus.X, s.V[3] = minus.Y;
      } else {
        ErrorByte = err::gps::BadCombination;
        return;
      }
      // In this variant the result must run towards larger x, or not downwards when the x values
      // differ by at most 1e-5. From (0, 0) to (4, 1) passes; from (4, 1) to (0, 0), dx is -4 and
      // error 35 follows.
      const double dx = s.V[2] - s.V[0];
      if (dx < -kSegmentArcEps || (std::fabs(dx) <= kSegmentArcEps && s.V[3] < s.V[1])) {
        ErrorByte = err::gps::BadSegment;
        return;
      }
      break;
    }
    default: ErrorByte = err::gps::BadCombination; return;
  }
  if (ErrorByte == 0) StoreSegment(target, s);
}

// Works on copies of the operands and writes the trimmed pieces back to the variables they came
// from. Two segments have a single crossing, so N plays no part there.
void GpsTrimStatement() {
  const int w0 = OperandBus.ArgBase();
  const int32_t n = SolutionNumber();
  switch (GpsVariantCode) {
    case 118098: {
      TGpsSegment s1 = GpsSegmentArg[1], s2 = GpsSegmentArg[2];
      LineThrough(s1, GpsLine[1]);
      if (ErrorByte == 0) LineThrough(s2, GpsLine[2]);
      if (ErrorByte == 0) Geo48CrossLines();
      if (ErrorByte != 0) return;
      const TPoint x{GpsRes[1], GpsRes[2]};
      CutSegment(s1, x);
      CutSegment(s2, x);
      StoreSegment(VariableAt(w0 + 1), s1);
      // The first error is set aside so that the second piece gets its own attempt even when the
      // first was refused; it is reported afterwards unless the second store set an error itself.
      const uint8_t first = ErrorByte;
      ErrorByte = 0;
      StoreSegment(VariableAt(w0 + 2), s2);
      if (ErrorByte == 0) ErrorByte = first;
      return;
    }
    case 78732:
    case 85293: {
      // The two variable numbers arrive in GpsRes and must be read before LineThrough puts a line
      // there.
      const int32_t segment = QelRoundInt(GpsRes[1]), arc = QelRoundInt(GpsRes[2]);
      TGpsSegment s = GpsSegmentArg[1];
      TGpsArc a = GpsArcArg[1];
      SetCircle(1, a);
      LineThrough(s, GpsLine[1]);
      TPoint plus{}, minus{};
      if (ErrorByte != 0 || !BothCrossings(false, plus, minus)) return;
      double aPlus, aMinus, a0;
      CrossingAngles(a, plus, minus, aPlus, aMinus, a0);
      if (!TrimArc(a, plus, aPlus, minus, aMinus, a0, n)) return;
      // TrimArc has already refused any N but 1, 2 and 3, so the other branch sees only 1 or 2.
      if (n == 3) s.V[0] = plus.X, s.V[1] = plus.Y, s.V[2] = minus.X, s.V[3] = minus.Y;
      else CutSegment(s, n == 1 ? plus : minus);
      // Unlike with two segments, a refused arc here also keeps the segment from being written.
      StoreArc(arc, a);
      if (ErrorByte == 0) StoreSegment(segment, s);
      return;
    }
    case 39366:
    case 45927: {
      TGpsArc a1 = GpsArcArg[1], a2 = GpsArcArg[2];
      SetCircle(1, a1);
      SetCircle(2, a2);
      TPoint plus{}, minus{};
      GpsSide = 1;
      Geo48CrossCircles();
      if (ErrorByte != 0) return;
      plus = {GpsRes[1], GpsRes[2]};
      GpsSide = -1;
      Geo48CrossCircles();
      minus = {GpsRes[1], GpsRes[2]};
      double aPlus, aMinus, a0;
      CrossingAngles(a1, plus, minus, aPlus, aMinus, a0);
      if (!TrimArc(a1, plus, aPlus, minus, aMinus, a0, n)) return;
      // With N 3 the minus crossing can come before the plus one: angles 5 and 2 give -3, and the
      // added turn makes it 3.283.
      if (a1.V[4] < 0) a1.V[4] += kSegmentArcTwoPi;
      if (ErrorByte == 0) StoreArc(VariableAt(w0 + 1), a1);
      const uint8_t first = ErrorByte;
      ErrorByte = 0;
      // The same two crossings are measured again around the second arc's centre. They are not
      // raised above its start here, only minus above plus, so the sweep can come out negative:
      // start 5 and plus crossing 1 give -4, which the added turn below makes 2.283.
      aPlus = AngleFrom(a2, plus);
      aMinus = AngleFrom(a2, minus);
      a0 = AngleFrom(a2, {a2.V[2], a2.V[3]});
      if (aMinus < aPlus) aMinus += kSegmentArcTwoPi;
      if (!TrimArc(a2, plus, aPlus, minus, aMinus, a0, n)) return;
      if (a2.V[4] < 0) a2.V[4] += kSegmentArcTwoPi;
      StoreArc(VariableAt(w0 + 2), a2);
      if (ErrorByte == 0) ErrorByte = first;
      return;
    }
    default: ErrorByte = err::gps::BadCombination; return;
  }
}

namespace {

// Angles brought within pi of each other (the smaller raised by 2 pi).
void WithinPi(double& a, double& b) {
  // For angles 0.2 and 6.0 the gap is 5.8, so 0.2 becomes 6.483 and the gap 0.483. Angles exactly
  // pi apart stay as they are.
  if (std::fabs(a - b) <= std::numbers::pi) return;
  if (a < b) a += kSegmentArcTwoPi;
  else b += kSegmentArcTwoPi;
}

// Cuts an arc at the tangent point t: a plain one ends there, a negated one starts there.
void CutArcAt(TGpsArc& a, TPoint t) {
  double t0 = AngleFrom(a, {a.V[2], a.V[3]}), t1 = AngleFrom(a, t);
  // From here t1 - t0 is the shorter way from start to tangent point: start 6.0 and tangent 0.5
  // give 6.783 - 6.0 = 0.783.
  WithinPi(t0, t1);
  if (Plain(a)) {
    a.V[4] = t1 - t0;
    return;
  }
  a.V[2] = t.X, a.V[3] = t.Y;
  // The end stays put, so the sweep loses the part before the tangent point: 2 with the tangent
  // 0.5 after the start leaves 1.5. A negative rest means the tangent point lies beyond the end.
  a.V[4] = a.V[4] - (t1 - t0);
  if (a.V[4] < 0) ErrorByte = err::gps::BadArc;
}

// The tangent point of the fillet circle (F, r) with circle 1.
TPoint TouchCircle(double cx, double cy, double r, TPoint f, double rf) {
  SetCircle(1, cx, cy, r);
  SetCircle(2, f.X, f.Y, rf);
  // The circles touch, so their crossing is the tangent point. The call takes GpsSide as the
  // caller left it and overwrites GpsRes, which is why callers copy the fillet centre out first.
  Geo48CrossCircles();
  return {GpsRes[1], GpsRes[2]};
}

// The fillet about F from T1 to T2 (or back), counter-clockwise.
TGpsArc FilletArc(TPoint f, TPoint t1, TPoint t2) {
  double u1 = Geo48DirectionAngle2Pi(t1.X, t1.Y, f.X, f.Y), u2 = Geo48DirectionAngle2Pi(t2.X, t2.Y, f.X, f.Y);
  WithinPi(u1, u2);
  // The fillet starts at whichever point has the smaller angle, so its sweep is not negative and
  // is at most pi, in either order of the points. Angles 0.5 and 6.0 become 6.783 and 6.0: it
  // starts at T2 with sweep 0.783.
  if (u2 > u1) return TGpsArc{{f.X, f.Y, t1.X, t1.Y, u2 - u1}, 0};
  return TGpsArc{{f.X, f.Y, t2.X, t2.Y, u1 - u2}, 0};
}

// The line through the segment from its kept end towards its cut end, or the other way.
void DirectedLine(const TGpsSegment& s, bool towardsCut, TGpsLine& l) {
  TPoint kept = Plain(s) ? TPoint{s.V[0], s.V[1]} : TPoint{s.V[2], s.V[3]};
  TPoint cut = Plain(s) ? TPoint{s.V[2], s.V[3]} : TPoint{s.V[0], s.V[1]};
  // Reversing the direction flips the normal and with it the sign of the distances, which the
  // offset crossing depends on.
  if (!towardsCut) std::swap(kept, cut);
  Geo48LineThroughPoints(kept.X, kept.Y, cut.X, cut.Y);
  l = TGpsLine{GpsRes[1], GpsRes[2], GpsRes[3]};
}

// Kept end to cut end, as a direction angle.
double KeptToCut(const TGpsSegment& s) {
  if (Plain(s)) return Geo48DirectionAngle2Pi(s.V[2], s.V[3], s.V[0], s.V[1]);
  return Geo48DirectionAngle2Pi(s.V[0], s.V[1], s.V[2], s.V[3]);
}

// The point to test is handed over in GpsRes, so the previous results there are lost.
bool TangentOnSegment(const TGpsSegment& s, TPoint t) {
  GpsRes[1] = t.X;
  GpsRes[2] = t.Y;
  return Geo48PointInSegment(s.V[0], s.V[1], s.V[2], s.V[3]);
}

// Finds the fillet centre as that of a circle touching both arcs' circles, cuts copies of the arcs
// at the touching points, and stores them only when both cuts succeed. The fillet itself goes back
// to the caller.
bool FilletTwoArcs(TGpsArc& result, int w0) {
  const int32_t n = SolutionNumber();
  TGpsArc a1 = GpsArcArg[1], a2 = GpsArcArg[2];
  const double rf = GpsR[1];
  double r1 = Radius(a1), r2 = Radius(a2);
  // Radius signs select how the fillet touches each circle, and each sign depends on the other
  // arc's flag. With both arcs plain, N 1 negates r1 and N 2 negates r2.
  if ((n == 1 && Plain(a2)) || (n == 2 && !Plain(a2))) r1 = -r1;
  if ((n == 1 && !Plain(a1)) || (n == 2 && Plain(a1))) r2 = -r2;
  SetCircle(1, a1.V[0], a1.V[1], r1);
  SetCircle(2, a2.V[0], a2.V[1], r2);
  GpsR[3] = rf;
  GpsSide = n == 1 ? 1 : -1;
  Geo48TangentCircleTwoCircles();
  if (ErrorByte != 0) return false;
  const TPoint f{GpsRes[1], GpsRes[2]};
  // The signed radii serve only the search for the centre; the touching points are computed with
  // the unsigned ones.
  const TPoint t1 = TouchCircle(a1.V[0], a1.V[1], Radius(a1), f, rf);
  CutArcAt(a1, t1);
  const TPoint t2 = TouchCircle(a2.V[0], a2.V[1], Radius(a2), f, rf);
  CutArcAt(a2, t2);
  if (ErrorByte != 0) return false;
  result = FilletArc(f, t1, t2);
  StoreArc(VariableAt(w0 + 4), a1);
  if (ErrorByte == 0) StoreArc(VariableAt(w0 + 5), a2);
  return ErrorByte == 0;
}

// Same plan as for two arcs, with the segment's line in place of one circle; the segment must also
// contain its tangent point, or nothing is written.
bool FilletSegmentArc(TGpsArc& result) {
  const int32_t n = SolutionNumber();
  const int32_t segment = QelRoundInt(GpsRes[1]), arc = QelRoundInt(GpsRes[2]);
  TGpsSegment s = GpsSegmentArg[1];
  TGpsArc a = GpsArcArg[1];
  const double rf = GpsR[1];
  double r1 = Radius(a);
  if ((n == 1 && Plain(s)) || (n == 2 && !Plain(s))) r1 = -r1;
  TGpsLine l;
  LineThrough(s, l);
  if (ErrorByte != 0) return false;
  // The same line in the opposite direction, so distances change sign: for (0, 1, -2) the point
  // (0, 5) is at 3, for (0, -1, 2) at -3.
  if ((n == 1 && !Plain(a)) || (n == 2 && Plain(a))) l = TGpsLine{-l.A, -l.B, -l.C};
  GpsLine[1] = l;
  SetCircle(1, a.V[0], a.V[1], r1);
  GpsR[2] = rf;
  GpsSide = n == 1 ? 1 : -1;
  Geo48TangentCircleLineCircle(-1);
  if (ErrorByte != 0) return false;
  const TPoint f{GpsRes[1], GpsRes[2]};
  const TPoint t1 = TouchCircle(a.V[0], a.V[1], Radius(a), f, rf);
  CutArcAt(a, t1);
  if (ErrorByte != 0) return false;
  // TouchCircle crossed two circles, which leaves another line in this slot, so the segment's line
  // is put back before the crossing.
  GpsLine[1] = l;
  SetCircle(1, f.X, f.Y, rf);
  Geo48CrossLineCircle();
  const TPoint t2{GpsRes[1], GpsRes[2]};
  if (ErrorByte != 0) return false;
  if (!TangentOnSegment(s, t2)) {
    ErrorByte = err::gps::BadArc;
    return false;
  }
  CutSegment(s, t2);
  result = FilletArc(f, t1, t2);
  StoreArc(arc, a);
  if (ErrorByte == 0) StoreSegment(segment, s);
  return ErrorByte == 0;
}

bool FilletTwoSegments(TGpsArc& result, int w0) {
  TGpsSegment s1 = GpsSegmentArg[1], s2 = GpsSegmentArg[2];
  // Line 1 runs towards its cut end and line 2 away from it, so that the centre at one
  // signed distance from both lies inside the corner the segments meet at.
  DirectedLine(s1, true, GpsLine[1]);
  if (ErrorByte == 0) DirectedLine(s2, false, GpsLine[2]);
  if (ErrorByte != 0) return false;
  // Kept as copies because touch loads each line in turn into GpsLine[1].
  const TGpsLine l1 = GpsLine[1], l2 = GpsLine[2];
  double m1 = KeptToCut(s1), m2 = KeptToCut(s2);
  WithinPi(m1, m2);
  // The sign puts the centre on the inner side of the corner. Take segments from (0, 0) and (10,
  // -10), both cut at (10, 0): the directions are 0 and pi/2, so a radius of 2 becomes -2 and the
  // centre (8, -2), right of both directed lines.
  const double rf = m1 < m2 ? -std::fabs(GpsR[1]) : GpsR[1];
  GpsR[1] = rf;
  Geo48CrossOffsetLines();
  if (ErrorByte != 0) return false;
  const TPoint f{GpsRes[1], GpsRes[2]};
  auto touch = [&](const TGpsLine& l, TGpsSegment& s, TPoint& t) {
    GpsLine[1] = l;
    SetCircle(1, f.X, f.Y, rf);
    GpsSide = 1;
    Geo48CrossLineCircle();
    if (ErrorByte != 0) return false;
    t = {GpsRes[1], GpsRes[2]};
    if (!TangentOnSegment(s, t)) {
      ErrorByte = err::gps::BadArc;
      return false;
    }
    CutSegment(s, t);
    return true;
  };
  TPoint t1{}, t2{};
  // Both tangent points must lie on their segments before either segment is stored.
  if (!touch(l1, s1, t1) || !touch(l2, s2, t2)) return false;
  result = FilletArc(f, t1, t2);
  StoreSegment(VariableAt(w0 + 4), s1);
  const uint8_t first = ErrorByte;
  ErrorByte = 0;
  StoreSegment(VariableAt(w0 + 5), s2);
  if (ErrorByte == 0) ErrorByte = first;
  // If either segment was refused the fillet is not written, though the other segment may already
  // be.
  return ErrorByte == 0;
}

// The first arc trimmed by the second arc's circle or the segment's line.
bool TrimmedArc(TGpsArc& result, bool bySegment) {
  TGpsArc a = GpsArcArg[1];
  SetCircle(1, a);
  if (bySegment) {
    LineThrough(GpsSegmentArg[1], GpsLine[1]);
    if (ErrorByte != 0) return false;
  } else {
    SetCircle(2, GpsArcArg[2]);
  }
  TPoint plus{}, minus{};
  if (!BothCrossings(!bySegment, plus, minus)) return false;
  double aPlus, aMinus, a0;
  CrossingAngles(a, plus, minus, aPlus, aMinus, a0);
  // Orders the crossings counter-clockwise from the arc's start, so here N 1 means the first one
  // met, whatever its side. With the start at 0, plus at 4 and minus at 1, N 1 cuts a plain arc to
  // sweep 1 and N 3 keeps 1 to 4.
  if (aMinus < aPlus) {
    std::swap(aPlus, aMinus);
    std::swap(plus, minus);
  }
  if (!TrimArc(a, plus, aPlus, minus, aMinus, a0, SolutionNumber())) return false;
  if (Radius(a) < kSegmentArcEps || std::fabs(a.V[4]) < kSegmentArcEps) {
    ErrorByte = err::gps::BadArc;
    return false;
  }
  result = a;
  return true;
}

}  // namespace

// Each variant yields an arc in a local, and the common tail checks it and writes the target. The
// fillet variants have stored their trimmed operands by then, so a refusal in the tail does not
// undo those.
void GpsArcStatement() {
  const int w0 = OperandBus.ArgBase();
  const int32_t target = VariableAt(w0 + 1);
  TGpsArc a{};
  bool built = true;
  const double x1 = GpsX[1], y1 = GpsY[1], r1 = GpsR[1], a1 = GpsA[1];
  switch (GpsVariantCode) {
    case 921: {
      double w = GpsA[2] - a1;
      // The arc runs counter-clockwise from the first angle to the second: from 5 to 1 is -4,
      // raised to 2.283.
      if (w < 0) w += kSegmentArcTwoPi;
      a = TGpsArc{{x1, y1, x1 + r1 * std::cos(a1), y1 + r1 * std::sin(a1), w}, 0};
      break;
    }
    case 90: {
      const double t2 = Geo48DirectionAngle2Pi(GpsX[2], GpsY[2], x1, y1);
      const double t3 = Geo48DirectionAngle2Pi(GpsX[3], GpsY[3], x1, y1);
      // The radius comes from P2; P3 gives only the direction of the end and need not lie on the
      // circle.
      a = TGpsArc{{x1, y1, GpsX[2], GpsY[2], t3 - t2}, 0};
      break;
    }
    case 819: {
      const double t2 = Geo48DirectionAngle2Pi(GpsX[2], GpsY[2], x1, y1);
      const double t3 = Geo48DirectionAngle2Pi(GpsX[3], GpsY[3], x1, y1);
      // With the radius given, both points serve only as directions from the centre, and the start
      // is placed on the circle towards P2.
      a = TGpsArc{{x1, y1, x1 + r1 * std::cos(t2), y1 + r1 * std::sin(t2), t3 - t2}, 0};
      break;
    }
    case 141:  // centre P1, start P2, the sweep given
      a = TGpsArc{{x1, y1, GpsX[2], GpsY[2], a1}, 0};
      break;
    case 216513:
    case 223074: built = TrimmedArc(a, false); break;
    case 255879:
    case 262440: built = TrimmedArc(a, true); break;
    case 217242:
    case 223803: built = FilletTwoArcs(a, w0); break;
    case 256608:
    case 263169: built = FilletSegmentArc(a); break;
    case 295974: built = FilletTwoSegments(a, w0); break;
    default: ErrorByte = err::gps::BadCombination; return;
  }
  if (!built || ErrorByte != 0) return;
  if ((std::fabs(a.V[2] - a.V[0]) < kSegmentArcEps && std::fabs(a.V[3] - a.V[1]) < kSegmentArcEps) || std::fabs(a.V[4]) <= kSegmentArcEps) {
    ErrorByte = err::gps::BadArc;
    return;
  }
  a.Defined = 1;
  QelPutFiveValueElement(target, a);
}

}  // namespace kv
