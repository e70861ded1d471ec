// GOTO, GOON and GOPAST: a target computed from points, lines, circles, coordinate words and
// distances, reached by a straight or circular move. The check element is met TO (the tool
// centre Rt short of it, on the side it comes from), ON, or PAST (Rt beyond): k = -1, 0, +1.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/error_byte.h"
#include "core/view3d_curves.h"
#include "errors/tps.h"
#include "geometry/nc/tps_display.h"
#include "geometry/nc/tps_geometry.h"
#include "geometry/nc/tps_goto.h"
#include "geometry/nc/tps_graphics.h"
#include "geometry/nc/tps_modifiers.h"
#include "geometry/nc/tps_motion.h"
#include "geometry/nc/tps_output.h"
#include "geometry/nc/tps_point_operands.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"

namespace kv::tps {

namespace {

// A words are given in degrees; the sine and cosine calls need radians.
constexpr double kGotoDegree = 3.14159265358979323846 / 180;

TTpsRegisters& GotoReg() { return Tps().Reg; }
double GotoCurX() { return Tps().Current.X.Get(); }
double GotoCurY() { return Tps().Current.Y.Get(); }

void Digit(TGoOperands& o, int d) { o.Code = o.Code * 10 + d; }

bool GotoFail(int error) {
  ErrorByte = static_cast<uint8_t>(error);
  return false;
}

// One element operand: its tag cell and three value cells.
bool ElementValues(TTpsStatement& st, double v[3]) {
  // Checking the last of the four cells first means a truncated operand fails with Pos unmoved.
  if (!st.HasAt(st.Pos + 3)) return false;
  for (int i = 0; i < 3; ++i) v[i] = st.Cell(st.Pos + 1 + i).Number();
  st.Pos += 4;
  return true;
}

// Given lines fill L2, then L3. L1 stays free because the variants build their construction line
// there.
bool NextLine(TGoOperands& o, double a, double b, double c) {
  if (o.Lines == 2) return GotoFail(err::tps::BadOperand);
  TpsSetLine(2 + o.Lines++, a, b, c);
  Digit(o, 2);
  return true;
}

// Works left to right and writes straight into the shared registers, so a statement that fails
// halfway has already overwritten some of them. Elements and coordinate words add a digit to the
// code; modifiers only set fields.
bool TpsGoOperands(TTpsStatement& st, TGoOperands& o) {
  TTpsRegisters& g = GotoReg();
  while (st.Has()) {
    if (st.AtNumber()) {
      // A run of plain numbers: x, then y, then the height; it replaces the code so far.
      static constexpr int kRunCodes[] = {5, 56, 569};
      int n = 0;
      for (; n < 3 && st.AtNumber(); ++n) {
        const double v = st.Cell(st.Pos++).Number();
        if (n == 0) g.K[2].X = v;
        else if (n == 1) g.K[2].Y = v;
        else o.TargetZ = v;
      }
      // After a line operand, the numbers 10 20 leave 56, not 256: the move goes to point (10, 20)
      // and the line plays no part.
      o.Code = kRunCodes[n - 1];
      continue;
    }
    const TOperandCell& c = st.Cell(st.Pos);
    const int t = std::abs(c.Tag);
    const int sigma = c.Tag < 0 ? -1 : 1;
    double v[3];
    switch (t) {
      case kPoint:
        if (!ElementValues(st, v)) return GotoFail(err::tps::BadOperand);
        g.K[2].X = v[0];
        g.K[2].Y = v[1];
        Digit(o, 1);
        continue;
      case kLine:
        // Negating all three coefficients keeps the same line but turns its direction (B, -A)
        // round, which decides which way a distance along it runs.
        if (!ElementValues(st, v) || !NextLine(o, sigma * v[0], sigma * v[1], sigma * v[2]))
          return GotoFail(err::tps::BadOperand);
        continue;
      case kAxisX:
      case kAxisY:
        // The X axis is y = 0 with direction (1, 0), the Y axis is -x = 0 with direction (0, 1); a
        // minus sign reverses either.
        if (!(t == kAxisX ? NextLine(o, 0, sigma, 0) : NextLine(o, -sigma, 0, 0))) return false;
        ++st.Pos;
        continue;
      case kCircle:
        if (!ElementValues(st, v) || o.Circles == 2) return GotoFail(err::tps::BadOperand);
        // Circles go to K1 and K3 because K2 holds the target point.
        TpsSetCircle(o.Circles++ == 0 ? 1 : 3, v[0], v[1], v[2]);
        // With two circles the later sign wins, which is that of the drive circle.
        o.CircleSign = sigma;
        Digit(o, 3);
        continue;
      case kContour:
        if (!ElementValues(st, v) || o.Contours == 2) return GotoFail(err::tps::BadOperand);
        o.K[o.Contours++] = {static_cast<int32_t>(std::lrint(v[0])), static_cast<int32_t>(std::lrint(v[1])), sigma < 0};
        Digit(o, 8);
        continue;
      default:
        break;
    }
    const double value = TpsSignedValue(c);
    switch (t) {
      case kX: g.K[2].X = value, Digit(o, 5); break;
      case kY: g.K[2].Y = value, Digit(o, 6); break;
      case kZ: o.TargetZ = value, Digit(o, 9); break;
      case kA: o.Alpha = value * kGotoDegree, Digit(o, 7); break;
      case kM: o.M = value, Digit(o, 4); break;
      case kN:
        // N is kept as a count for the contour forms, while 1 and 2 also choose between the two
        // roots of a circle intersection. Other values leave Side at 1.
        o.Number = static_cast<int>(std::lrint(c.Number()));
        if (o.Number == 1) o.Side = 1;
        if (o.Number == 2) o.Side = -1;
        break;
      // The modifier places the tool against the drive element: less 2, it gives the same -1, 0,
      // +1 as the statement does for the check element. 0 means none was given.
      case kWordGoTo: o.Modifier = 1; break;
      case kWordGoOn: o.Modifier = 2; break;
      case kWordGoPast: o.Modifier = 3; break;
      case kWordMultAx:
        o.MultiAxis = true;
        o.Axis[0] = c.Number();
        // One or two further numbers are optional, and absent ones keep the default axis (0, 0,
        // 1). Pos is left on the last number taken, since the common step below moves past it.
        for (int i = 1; i < 3 && st.IsNumberAt(st.Pos + 1); ++i) o.Axis[i] = st.Cell(++st.Pos).Number();
        break;
      case kWordSpindl:
        if (!TpsAxisModifier(c)) return false;
        o.AxisGiven = true;
        break;
      case kWordOvs: o.Allowance = value; break;
      case kWordFr: o.Feed = std::abs(c.Number()); break;
      case kWordSph:
        if (!TpsLimitModifier(c)) return false;
        o.LimitGiven = true;
        break;
      case kWordOut: g.Sphere.Side = 1; break;
      default: return GotoFail(err::tps::BadOperand);
    }
    ++st.Pos;
  }
  return true;
}

// Tests over the registers at the current point.
bool TpsOnLine(int k) {
  const TTpsLineRegister& l = GotoReg().L[k];
  // This is a true distance only while (A, B) has unit length, and so is the shift made by adding
  // to C.
  return std::abs(l.A * GotoCurX() + l.B * GotoCurY() + l.C) < kTpsEpsilon;
}
double CentreDistance(int k) { return Distance2D(GotoCurX(), GotoCurY(), GotoReg().K[k].X, GotoReg().K[k].Y); }
bool TpsOnCircle(int k) { return std::abs(CentreDistance(k) - GotoReg().K[k].R) < kTpsEpsilon; }
int TpsLineSide(int k) {
  const TTpsLineRegister& l = GotoReg().L[k];
  return TpsSign(l.A * GotoCurX() + l.B * GotoCurY() + l.C);
}
int TpsCircleSide(int k) { return TpsSign(CentreDistance(k) - GotoReg().K[k].R); }

// Adding to C moves the line against its normal. For y = 0 with the tool at y = 20 and Rt 5, GOTO
// adds -5 and gives y = 5, GOPAST adds 5 and gives y = -5.
void ShiftLine(int k, double by) { GotoReg().L[k].C = GotoReg().L[k].C + by; }
// Callers pass minus the side times Rt k. For R 30 and Rt 5, a tool outside gets 35 for GOTO and
// 25 for GOPAST; a tool inside gets the reverse.
void ShiftRadius(int k, double by) { GotoReg().K[k].R = GotoReg().K[k].R + by; }

// The line through the current point parallel to Lk.
void ParallelThroughCurrent(int k) { TpsSetLineAtAngle(TpsLineDirection(GotoReg().L[k].A, GotoReg().L[k].B)); }

}  // namespace

// The check elements are shown while the trace is on, shifted like the path.
void TpsDrawCheckLine(int k) {
  TTpsState& s = Tps();
  if (!s.Trace || !TpsGraphicsBegin()) return;
  const TTpsLineRegister& l = GotoReg().L[k];
  const double ox = s.OriginByPost ? 0 : s.Origin.X.Get(), oy = s.OriginByPost ? 0 : s.Origin.Y.Get();
  GR()->SetPenColorIndex(s.CheckColour);
  // Raising C by A ox + B oy draws the line at x - ox, y - oy: x = 100 with an origin of 30
  // appears at x = 70.
  View3DLineByEquation(l.A, l.B, l.C + l.A * ox + l.B * oy);
  GR()->SetPenColorIndex(s.PathColour);
  TpsGraphicsEnd();
}

void TpsDrawCheckCircle(int k) {
  TTpsState& s = Tps();
  if (!s.Trace || !TpsGraphicsBegin()) return;
  const TTpsCircleRegister& c = GotoReg().K[k];
  const double ox = s.OriginByPost ? 0 : s.Origin.X.Get(), oy = s.OriginByPost ? 0 : s.Origin.Y.Get();
  GR()->SetPenColorIndex(s.CheckColour);
  // A shift by Rt can take a small radius below zero, so its size is drawn.
  View3DCircle(c.X - ox, c.Y - oy, std::abs(c.R));
  GR()->SetPenColorIndex(s.PathColour);
  TpsGraphicsEnd();
}

void TpsModifierMove(const TGoOperands& o) {
  if (!o.AxisGiven && !o.LimitGiven) return;
  const TTpsState& s = Tps();
  const double x = s.Current.X.Get(), y = s.Current.Y.Get(), z = s.Current.Z.Get();
  TpsShowMove(x, y, z, x, y, z);
  TpsMoveTo(x, y, z);
}

namespace {

// GOTO stops Rt short of the point, GOPAST goes Rt beyond it, along the motion.
void TpsGoPointRule(double rtk) {
  TTpsRegisters& g = GotoReg();
  const double px = g.K[2].X, py = g.K[2].Y;
  const double d = Distance2D(GotoCurX(), GotoCurY(), px, py);
  // With no distance there is no direction to offset along, and the division below would be by
  // zero.
  if (d < kTpsEpsilon) {
    g.K[2].X = GotoCurX();
    g.K[2].Y = GotoCurY();
    return;
  }
  // From (0, 0) to (30, 40) with Rt 5, d is 50: GOTO ends at (27, 36), GOPAST at (33, 44).
  g.K[2].X = px + rtk / d * (px - GotoCurX());
  g.K[2].Y = py + rtk / d * (py - GotoCurY());
}

bool Is(int code, std::initializer_list<int> codes) {
  for (int c : codes)
    if (c == code) return true;
  return false;
}

// The target of the variant in P2; the arc flag; false (error set) when it fails.
bool Variant(const TGoOperands& o, int statement, double rt, bool& arc) {
  TTpsRegisters& g = GotoReg();
  const int k = statement - 2;
  const double rtk = rt * k;
  const bool on = statement == kCodeGoOn;
  const int code = o.Code;
  const int m = o.Modifier;
  // The intersection routines report through ErrorByte alone, so it must be clear on entry or a
  // good target would be rejected.
  auto ok = [] { return ErrorByte == 0; };
  auto final27 = [&] {
    if (ErrorByte != 0) ErrorByte = err::tps::NoIntersection;
    return ok();
  };
  // A 9 in the code changes nothing here: the height travels in TargetZ and the caller adds it to
  // the move.
  if (Is(code, {1, 56, 65, 19, 91, 569, 596, 659, 695, 956, 965})) {
    TpsGoPointRule(rtk);
  } else if (Is(code, {5, 59, 95})) {
    g.K[2].Y = GotoCurY();
    TpsGoPointRule(rtk);
  } else if (Is(code, {6, 69, 96})) {
    g.K[2].X = GotoCurX();
    TpsGoPointRule(rtk);
  } else if (code == 9) {
    g.K[2].X = GotoCurX();
    g.K[2].Y = GotoCurY();
  } else if (Is(code, {2, 29, 21, 219, 27, 72, 279, 729})) {  // steps A: to the check line L2
    // A tool already on the line has no side to come from, so TO and PAST are undefined; ON still
    // is.
    if (TpsOnLine(2) && !on) return GotoFail(err::tps::AlreadyOnLine);
    const double a2 = g.L[2].A, b2 = g.L[2].B;
    // L1 is the path: square to L2 through the tool, through the given point, or at the given
    // angle. For line y = 0, point (40, 10), tool at y = 20 and Rt 5, GOTO ends at (40, 5).
    if (Is(code, {2, 29})) TpsSetLine(1, -b2, a2, b2 * GotoCurX() - a2 * GotoCurY());
    else if (Is(code, {21, 219})) TpsSetLine(1, -b2, a2, b2 * g.K[2].X - a2 * g.K[2].Y);
    else TpsSetLineAtAngle(o.Alpha);
    ShiftLine(2, TpsLineSide(2) * rtk);
    TpsIntersectLines();
    if (!ok()) return false;
    TpsDrawCheckLine(2);
  } else if (Is(code, {12, 129, 17, 179})) {  // steps B: abreast of the point
    if (Is(code, {12, 129})) {
      // The given line supplies only a direction; L2 is moved to run through the tool and becomes
      // the path.
      g.L[2].C = -g.L[2].A * GotoCurX() - g.L[2].B * GotoCurY();
    } else {
      TpsSetLineAtAngle(o.Alpha);
      // The path must be saved in L2, because L1 is about to take the line square to it.
      g.L[2] = g.L[1];
    }
    const double a1 = -g.L[2].B, b1 = g.L[2].A;
    TpsSetLine(1, a1, b1, -a1 * g.K[2].X - b1 * g.K[2].Y);
    TpsDrawCheckLine(1);
    ShiftLine(1, TpsLineSide(1) * rtk);
    TpsIntersectLines();
    if (!ok()) return false;
  } else if (Is(code, {13, 139})) {  // steps C: about the circle until abreast of the point
    g.Root = o.Side;
    // The operand's own radius is dropped: the tool keeps its present distance from the centre.
    g.K[1].R = CentreDistance(1);
    TpsSetLineThroughPoints(g.K[2].X, g.K[2].Y, g.K[1].X, g.K[1].Y);
    if (!ok()) return false;
    TpsDrawCheckLine(1);
    ShiftLine(1, TpsLineSide(1) * rtk);
    TpsIntersectLineCircle();
    if (!ok()) return false;
    arc = true;
  } else if (Is(code, {3, 39, 31, 319, 32, 329, 37, 73, 379, 739})) {  // steps D: to the circle K1
    if (TpsOnCircle(1) && !on) return GotoFail(err::tps::AlreadyOnCircle);
    g.Root = o.Side;
    if (Is(code, {3, 39})) {
      TpsSetLineThroughPoints(GotoCurX(), GotoCurY(), g.K[1].X, g.K[1].Y);
    } else if (Is(code, {31, 319})) {
      TpsSetLineThroughPoints(g.K[2].X, g.K[2].Y, g.K[1].X, g.K[1].Y);
      if (ok()) TpsDrawCheckLine(1);
    } else if (Is(code, {37, 73, 379, 739})) {
      TpsSetLineAtAngle(o.Alpha);
      // From inside, one crossing lies on each side of the tool, so the root is fixed here and N
      // has no say.
      if (g.K[1].R > CentreDistance(1)) g.Root = -1;
    } else if (m != 0) {
      if (TpsOnLine(2) && m != 2) return GotoFail(err::tps::AlreadyOnLine);
      // The path runs beside L2, offset by Rt on the tool's side, on it, or on the far side.
      // Without a modifier it is merely parallel to L2 through the tool.
      TpsSetLine(1, g.L[2].A, g.L[2].B, g.L[2].C + TpsLineSide(2) * rt * (m - 2));
      TpsDrawCheckLine(1);
    } else {
      ParallelThroughCurrent(2);
    }
    // Catches two coincident points, such as a tool at the circle's centre, before L1 is used.
    if (!ok()) return false;
    ShiftRadius(1, -TpsCircleSide(1) * rtk);
    TpsIntersectLineCircle();
    if (!final27()) return false;
    TpsDrawCheckCircle(1);
  } else if (Is(code, {22, 229})) {  // steps E: check line L2 along the drive line L3
    if (TpsOnLine(2) && !on) return GotoFail(err::tps::AlreadyOnLine);
    if (m != 0) {
      if (TpsOnLine(3) && m != 2) return GotoFail(err::tps::AlreadyOnLine);
      TpsSetLine(1, g.L[3].A, g.L[3].B, g.L[3].C + TpsLineSide(3) * rt * (m - 2));
      TpsDrawCheckLine(1);
    } else {
      ParallelThroughCurrent(3);
    }
    ShiftLine(2, TpsLineSide(2) * rtk);
    TpsIntersectLines();
    if (!final27()) return false;
    TpsDrawCheckLine(2);
  } else if (Is(code, {23, 239})) {  // steps F: check line L2 along the drive circle K1
    if (TpsOnLine(2) && !on) return GotoFail(err::tps::AlreadyOnLine);
    if (m != 0) {
      if (TpsOnCircle(1) && m != 2) return GotoFail(err::tps::AlreadyOnCircle);
      ShiftRadius(1, -TpsCircleSide(1) * rt * (m - 2));
    } else {
      g.K[1].R = CentreDistance(1);
    }
    // The shifted check line goes into L1, which the line and circle intersection reads together
    // with K1.
    TpsSetLine(1, g.L[2].A, g.L[2].B, g.L[2].C + TpsLineSide(2) * rtk);
    g.Root = o.Side;
    TpsIntersectLineCircle();
    if (!final27()) return false;
    arc = true;
    TpsDrawCheckCircle(1);
    TpsDrawCheckLine(1);
  } else if (Is(code, {33, 339})) {  // steps G: check circle K1 along the drive circle K3
    if (TpsOnCircle(1) && !on) return GotoFail(err::tps::AlreadyOnCircle);
    if (m != 0) {
      if (TpsOnCircle(3) && m != 2) return GotoFail(err::tps::AlreadyOnCircle);
      ShiftRadius(1, -TpsCircleSide(1) * rtk);
      // K2 serves as the second circle until the intersection overwrites its centre with the
      // target point.
      TpsSetCircle(2, g.K[3].X, g.K[3].Y, g.K[3].R - TpsCircleSide(3) * rt * (m - 2));
      TpsDrawCheckCircle(1);
      TpsDrawCheckCircle(2);
    } else {
      // The order matters: the check circle must reach K2 before K1 is replaced. K1 has to end up
      // as the drive circle, since the caller takes the arc's centre and radius from it.
      TpsSetCircle(2, g.K[1].X, g.K[1].Y, g.K[1].R - TpsCircleSide(1) * rtk);
      TpsSetCircle(1, g.K[3].X, g.K[3].Y, CentreDistance(3));
      TpsDrawCheckCircle(2);
    }
    g.Root = o.Side;
    TpsIntersectCircles();
    if (!final27()) return false;
    arc = true;
  } else if (Is(code, {24, 42, 249, 429, 47, 74, 479, 749})) {  // steps H: a distance
    // Rt is applied once, in the distance; the point rule would apply it a second time.
    double md = TpsSign(o.M) * (std::abs(o.M) + rtk);
    if (Is(code, {24, 42, 249, 429})) {
      g.K[2].X = GotoCurX() + md * g.L[2].B;
      g.K[2].Y = GotoCurY() - md * g.L[2].A;
    } else {
      // The angle alone sets the direction here, so the sign of M is dropped.
      md = std::abs(md);
      g.K[2].X = GotoCurX() + md * std::cos(o.Alpha);
      g.K[2].Y = GotoCurY() + md * std::sin(o.Alpha);
    }
  } else if (Is(code, {34, 43, 349, 439})) {  // steps J: a distance along the circle
    const double md = TpsSign(o.M) * (std::abs(o.M) + rtk);
    const double cx = g.K[1].X, cy = g.K[1].Y;
    g.K[1].R = CentreDistance(1);
    // Arc length over radius gives the turn, counterclockwise when positive. At distance 40 from
    // the centre, M 25 with Rt 5 under GOTO turns 20 / 40 = 0.5 radians.
    const double theta = md / (g.K[1].R * o.CircleSign);
    const double dx = GotoCurX() - cx, dy = GotoCurY() - cy;
    g.K[2].X = cx + dx * std::cos(theta) - dy * std::sin(theta);
    g.K[2].Y = cy + dx * std::sin(theta) + dy * std::cos(theta);
    arc = true;
  } else if (TpsIsContourTarget(code)) {
    return TpsContourTarget(o, statement, rt, arc);
  } else {
    // Also reached with code 0, when the statement held only modifiers or nothing.
    return GotoFail(err::tps::NoVariant);
  }
  return ok();
}

}  // namespace

// Operands are read first, then the target is computed into P2, and only then are feed, modifier
// move and motion written, so a failed variant leaves no move behind. Contour drives branch off
// and write their own.
void TpsGoTo(TTpsStatement& st, int statement) {
  TTpsState& s = Tps();
  TGoOperands o;
  // Without a height operand the move stays level.
  o.TargetZ = s.Current.Z.Get();
  s.Reg.NearestDistance = 1e37;
  s.Reg.Distance = 1e37;
  const uint8_t multiAxisBefore = s.MultiAxis;
  if (!TpsGoOperands(st, o)) return;
  // Multi-axis mode lasts for one statement: a later one without the word switches it off, and a
  // change either way flushes the motion.
  s.MultiAxis = o.MultiAxis;
  if (s.MultiAxis != multiAxisBefore) TpsFlushMotion(3);
  // The tool is drawn on the axis of the move it makes.
  if (s.MultiAxis) std::copy(std::begin(o.Axis), std::end(o.Axis), s.ToolAxis);
  // The allowance widens the tool for the whole computation: radius 5 with 0.5 stops 5.5 short.
  const double rt = s.ToolRadius.Get() + o.Allowance;
  if (TpsIsContourDrive(o.Code)) {
    TpsDriveAlongContour(o, statement, rt);
    return;
  }
  bool arc = false;
  if (!Variant(o, statement, rt, arc)) return;
  // Steps J turn the arc with the sign of the distance.
  const bool alongCircle = Is(o.Code, {34, 43, 349, 439});
  // A negative distance runs backwards round the circle, so both signs are needed to match the
  // turn already computed.
  const int arcSign = alongCircle ? o.CircleSign * TpsSign(o.M) : o.CircleSign;

  TpsSetFeed(o.Feed);
  TpsModifierMove(o);
  const double x = s.Current.X.Get(), y = s.Current.Y.Get(), z = s.Current.Z.Get();
  const double px = s.Reg.K[2].X, py = s.Reg.K[2].Y;
  // With a drive modifier, the target of an arc variant is reached in a straight line.
  if (arc && o.Modifier == 0) {
    // The sign of the radius carries the arc's direction.
    const double radius = s.Reg.K[1].R * arcSign;
    const double cx = s.Reg.K[1].X, cy = s.Reg.K[1].Y;
    TpsShowArc(radius, cx, cy, px, py);
    TpsArcTo(radius, cx, cy, px, py);
  } else {
    // With x and y unchanged the move is purely vertical, and its end height is remembered.
    if (std::abs(px - x) < kTpsEpsilon && std::abs(py - y) < kTpsEpsilon) s.Reg.Sphere.SavedZ = o.TargetZ;
    TpsShowMove(x, y, z, px, py, o.TargetZ);
    TpsMoveTo(px, py, o.TargetZ);
  }
  if (ErrorByte == 0 && s.MultiAxis) TpsEmitAxis(o.Axis[0], o.Axis[1], o.Axis[2]);
}

}  // namespace kv::tps
