// HEAD, COOLNT, ROTABL, STOP, OPSTOP, OPSKIP and DELAY: one record each for the
// post-processor. A statement that fails writes nothing.
#include <cmath>
#include <cstdlib>

#include "core/error_byte.h"
#include "errors/tps.h"
#include "geometry/nc/cl_store_records.h"
#include "geometry/nc/tps_output.h"
#include "geometry/nc/tps_point_operands.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"

namespace kv::tps {

namespace {

constexpr double kWordsMinorOn = 71, kWordsMinorOff = 72;

// The record: CL store and CL file.
void Write(std::initializer_list<double> words) {
  TTpsState& s = Tps();
  double* w = s.Buffer.W;
  // The first word of a list is the record's length and must match it: {3, 1002, 83} has three
  // words. Words beyond the list keep what an earlier record left there.
  for (double v : words) *w++ = v;
  if (s.Store) TcldWriteWords(*s.Store, s.Buffer.W);
  TpsWriteRecord();
}

// Lets a handler set the error and leave in one statement; the callers drop the false by a cast to
// void.
bool WordsFail() {
  ErrorByte = err::tps::BadOperand;
  return false;
}

}  // namespace

void TpsHead(TTpsStatement& st) {
  double value = 83;
  // HEAD alone and HEAD with the word BOTH give 83; a number replaces it.
  if (st.Operands() == 1) {
    if (st.AtNumber()) value = st.Cell(st.Pos).Number();
    else if (std::abs(st.Tag()) != kWordBoth) return (void)WordsFail();
  }
  Write({3, 1002, value});
}

void TpsCoolnt(TTpsStatement& st) {
  double minor = kWordsMinorOn, value = 0;
  for (; st.Has(); ++st.Pos) {
    if (st.AtNumber()) {
      value = st.Cell(st.Pos).Number();
    } else if (std::abs(st.Tag()) == kOff) {
      minor = kWordsMinorOff;
      // Operands act in order, so a number after OFF replaces this value while the minor word
      // stays 72.
      value = st.Cell(st.Pos).Number();
    } else {
      return (void)WordsFail();
    }
  }
  Write({4, 1030, minor, value});
}

void TpsRotabl(TTpsStatement& st) {
  double mode = 0, angle = 0, direction = 60, axis = 33;
  bool angleGiven = false;
  for (; st.Has(); ++st.Pos) {
    const TOperandCell& c = st.Cell(st.Pos);
    const int t = std::abs(c.Tag);
    if (t == kA || t == kWordIncr) {
      // A and INCR share one angle, so a second of either kind ends the statement before a record
      // is written.
      if (angleGiven) {
        ErrorByte = err::tps::AngleTwice;
        return;
      }
      angleGiven = true;
      angle = t == kA ? TpsSignedValue(c) : c.Number();
      if (t == kWordIncr) mode = 66;
      // The sign picks the direction: INCR with -90 ends as {6, 1026, 66, -90, 60, 33}. A later
      // CCLW still overrides it.
      direction = angle >= 0 ? 59 : 60;
    } else if (t == kWordXY) {
      axis = 33;
    } else if (t == kWordXZ) {
      axis = 37;
    } else if (t == kWordYZ) {
      axis = 41;
    } else if (t == kWordCclw) {
      direction = 59;
    } else {
      return (void)WordsFail();
    }
  }
  Write({6, 1026, mode, angle, direction, axis});
}

void TpsStopWord(TTpsStatement& st, int code) {
  if (st.Has()) return (void)WordsFail();
  Write({2, code == kCodeStop ? 2002.0 : 2003.0});
}

void TpsOpSkip(TTpsStatement& st) {
  double minor = kWordsMinorOn;
  if (st.Operands() > 1) return (void)WordsFail();
  if (st.Has()) {
    if (std::abs(st.Tag()) != kOff) return (void)WordsFail();
    minor = kWordsMinorOff;
  }
  Write({3, 1012, minor});
}

void TpsDelay(TTpsStatement& st) {
  double seconds = 0;
  for (; st.Has(); ++st.Pos) {
    const TOperandCell& c = st.Cell(st.Pos);
    if (std::abs(c.Tag) == kWordRev) {
      const double speed = Tps().SpindleSpeed;
      // Checked before the division below. 10 revolutions at speed 600 give 10 * 60 / 600 = 1
      // second, and the sign of either number is dropped.
      if (speed == 0) {
        ErrorByte = err::tps::NoSpindleSpeed;
        return;
      }
      seconds = std::abs(c.Number() * 60 / speed);
    } else if (st.AtNumber()) {
      seconds = std::abs(c.Number());
    } else {
      return (void)WordsFail();
    }
  }
  // Without operands the delay is 0; with several the last one counts.
  Write({3, 1010, seconds});
}

}  // namespace kv::tps
