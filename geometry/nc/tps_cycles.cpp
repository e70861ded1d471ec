// The drill cycles (DRILL, FACE, TAP, BORE5 ... BORE9, BRKCHP, DEEP), CYCLE, GOIN and SAFPLAN.
// A cycle is a record 1054 for the post-processor, or with the PARTNO option CYCLE only its
// seven parameters, which every point passes to the program's "tps_cycl".
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/error_byte.h"
#include "errors/tps.h"
#include "geometry/nc/cl_store_records.h"
#include "geometry/nc/tps_display.h"
#include "geometry/nc/tps_graphics.h"
#include "geometry/nc/tps_modifiers.h"
#include "geometry/nc/tps_motion.h"
#include "geometry/nc/tps_output.h"
#include "geometry/nc/tps_point_operands.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"

namespace kv::tps {

namespace {

constexpr double kPerMinute = 315, kPerRevolution = 316, kDwellWord = 279;

struct TCycleKind {
  double Word;
  bool Deep;   // DEEP and BRKCHP: four Z values after the depth
  bool Dwell;  // the dwell word and its value close the record
};

// Codes 81 ... 90.
constexpr TCycleKind kCycles[] = {
    {163, false, false}, {81, false, true},   {288, true, true},    {168, false, false}, {209, false, false},
    {210, false, false}, {211, false, false}, {212, false, true},   {213, false, true},  {153, true, false},
};

bool CycleFail(int error = err::tps::BadOperand) {
  ErrorByte = static_cast<uint8_t>(error);
  return false;
}

// The record and the store record, unless the program carries the cycles out itself.
void WriteCycle() {
  TTpsState& s = Tps();
  if (s.OptionCycle) return;
  if (s.Store) TcldWriteCycle(*s.Store, s.Buffer.W);
  TpsWriteRecord();
}

// A straight move displayed and output.
void Move(double x, double y, double z) {
  const TTpsState& s = Tps();
  TpsShowMove(s.Current.X.Get(), s.Current.Y.Get(), s.Current.Z.Get(), x, y, z);
  TpsMoveTo(x, y, z);
}

}  // namespace

void TpsDrillCycle(TTpsStatement& st, int code) {
  // The table is indexed by the distance from kCodeDrill, so its rows must stay in the order of
  // the codes.
  const TCycleKind& kind = kCycles[code - kCodeDrill];
  const int zValues = kind.Deep ? 5 : 3;  // the depth and the Z values after it
  double w[12] = {0, 1054, kind.Word, 0, kPerRevolution, 0, 0, 0, 0, 0, 0, 0};
  // The length is 8 for a plain cycle, 10 with either a dwell or the extra Z values, and 12 with
  // both, which just fills w. The dwell pair takes the last two places.
  const int n = (kind.Deep ? 10 : 8) + (kind.Dwell ? 2 : 0);
  w[0] = n;
  if (kind.Dwell) w[n - 2] = kDwellWord;
  double z[5] = {};
  int zCount = 0;
  double dwell = 0;
  const double speed = Tps().SpindleSpeed;
  for (; st.Has(); ++st.Pos) {
    const TOperandCell& c = st.Cell(st.Pos);
    // A bare number is a feed per minute, MMPR one per revolution; the last one read wins, and
    // with neither the record says per revolution with 0.
    if (st.AtNumber()) {
      w[4] = kPerMinute, w[5] = std::abs(c.Number());
      continue;
    }
    switch (std::abs(c.Tag)) {
      case kZ:
        if (zCount == zValues) return (void)CycleFail(err::tps::TooManyZ);
        z[zCount] = zCount == 0 ? std::abs(c.Number()) : TpsSignedValue(c);
        ++zCount;
        break;
      case kWordMmpr:
        if (speed == 0) return (void)CycleFail(err::tps::NoSpindleSpeed);
        w[4] = kPerRevolution, w[5] = std::abs(c.Number());
        break;
      case kWordDwell:
        if (code == kCodeDeep) return (void)CycleFail();
        if (kind.Dwell) dwell = std::abs(c.Number());
        break;
      default: return (void)CycleFail();
    }
  }
  // Reached only when all operands were accepted, so a refused statement leaves the former cycle's
  // parameters as they were.
  double* p = Tps().CycleParameters;
  w[3] = z[0];
  if (kind.Deep) {
    // Left out or 0, the last Z takes the value of the first one after the depth: Z20, Z2 give
    // w[6] to w[9] = 2, 0, 0, 2. The parameters use another order, with z[4] ahead of z[2] and
    // z[3].
    if (z[4] == 0) z[4] = z[1];
    for (int i = 1; i < 5; ++i) w[5 + i] = z[i];
    const double parameters[kTpsCycleParameters] = {kind.Word, z[0], z[1], z[4], z[2], z[3], dwell};
    std::copy(std::begin(parameters), std::end(parameters), p);
  } else {
    // Z20, Z2 put 2 in both w[6] and w[7]; a third Z of 0 counts as left out.
    if (z[2] == 0) z[2] = z[1];
    w[6] = z[1], w[7] = z[2];
    const double parameters[kTpsCycleParameters] = {kind.Word, z[0], z[1], z[2], 0, 0, dwell};
    std::copy(std::begin(parameters), std::end(parameters), p);
  }
  if (kind.Dwell) w[n - 1] = dwell;
  std::copy(w, w + n, Tps().Buffer.W);
  WriteCycle();
}

void TpsCycle(TTpsStatement& st) {
  double minor = 71;
  if (st.Operands() > 1) return (void)CycleFail();
  if (st.Operands() == 1) {
    if (std::abs(st.Tag()) != kOff) return (void)CycleFail();
    minor = 72;
  }
  double& p0 = Tps().CycleParameters[0];
  // Only the sign changes, so OFF keeps the cycle and a later CYCLE brings it back: 163 becomes
  // -163 and then 163 again. TpsCallCycle runs nothing unless the value is above 0.
  p0 = minor == 71 ? std::abs(p0) : -std::abs(p0);
  double* w = Tps().Buffer.W;
  w[0] = 3, w[1] = 1054, w[2] = minor;
  WriteCycle();
}

// The operands are steps from the current position, added into t. Meanwhile code collects a digit
// per axis, 5 for X, 6 for Y and 9 for Z, and is checked against the allowed sequences before the
// tool moves.
void TpsGoIn(TTpsStatement& st) {
  TTpsState& s = Tps();
  double t[3] = {s.Current.X.Get(), s.Current.Y.Get(), s.Current.Z.Get()};
  double feed = 0;
  int code = 0;
  while (st.Has()) {
    if (st.AtNumber()) {
      // A run of numbers must come before the axis words; it stands for X, then Y, then Z, so two
      // numbers give 56.
      if (code != 0) return (void)CycleFail();
      static constexpr int kRunCodes[] = {5, 56, 569};
      int n = 0;
      for (; n < 3 && st.AtNumber(); ++n) t[n] += st.Cell(st.Pos++).Number();
      code = kRunCodes[n - 1];
      continue;
    }
    const TOperandCell& c = st.Cell(st.Pos);
    switch (std::abs(c.Tag)) {
      case kX: t[0] += TpsSignedValue(c), code = code * 10 + 5; break;
      case kY: t[1] += TpsSignedValue(c), code = code * 10 + 6; break;
      case kZ: t[2] += TpsSignedValue(c), code = code * 10 + 9; break;
      case kWordFr: feed = std::abs(c.Number()); break;
      case kWordSpindl:
        if (!TpsAxisModifier(c)) return;
        break;
      case kWordSph:
        if (!TpsLimitModifier(c)) return;
        break;
      case kWordOut: s.Reg.Sphere.Side = 1; break;
      default: return (void)CycleFail();
    }
    ++st.Pos;
  }
  static constexpr int kCodes[] = {0, 5, 6, 9, 56, 65, 69, 96, 59, 95, 569, 659, 695, 965, 596, 956};
  // X twice gives 55, which is not listed and so refused; no axis at all gives 0, which is
  // allowed.
  if (std::find(std::begin(kCodes), std::end(kCodes), code) == std::end(kCodes)) return (void)CycleFail();
  TpsSetFeed(feed);
  if (s.PlaneFlag || s.SphereFlag) Move(s.Current.X.Get(), s.Current.Y.Get(), s.Current.Z.Get());
  Move(t[0], t[1], t[2]);
  TpsGraphicsEnd();
}

void TpsSafPlan(TTpsStatement& st) {
  TTpsState& s = Tps();
  double feed = 0;
  for (; st.Has(); ++st.Pos) {
    const TOperandCell& c = st.Cell(st.Pos);
    if (st.AtNumber()) s.SafePlane.Set(c.Number());
    else if (std::abs(c.Tag) == kZ) s.SafePlane.Set(TpsSignedValue(c));
    else if (std::abs(c.Tag) == kWordFr) feed = std::abs(c.Number());
    else return (void)CycleFail();
  }
  TpsSetFeed(feed == 0 ? s.RapidThreshold.Get() : feed);
  // With no plane given now or earlier, the home height is used and also kept, and
  // TpsTraverseWorkingContour will then take it as its clearance.
  if (TpsIsUndefined(s.SafePlane.Get())) s.SafePlane = s.Home.Z;
  Move(s.Current.X.Get(), s.Current.Y.Get(), s.SafePlane.Get());
  TpsGraphicsEnd();
}

}  // namespace kv::tps
