// FROM, ORIGIN, SAFPOS, GOHOME and the sphere table (code 70): positions of the module state
// and their CL records.
#include <cmath>
#include <cstdlib>

#include "core/error_byte.h"
#include "errors/tps.h"
#include "geometry/nc/cl_store_records.h"
#include "geometry/nc/tps_display.h"
#include "geometry/nc/tps_motion.h"
#include "geometry/nc/tps_output.h"
#include "geometry/nc/tps_point_operands.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"

namespace kv::tps {

namespace {

// The record buffer := the words given.
void PositionsSetRecord(std::initializer_list<double> words) {
  // The first word is the record's own length; words beyond the list keep what an earlier record
  // left there.
  double* w = Tps().Buffer.W;
  for (double v : words) *w++ = v;
}

// The point at words 2 .. 4 in output coordinates: origin, mirror signs and plane order.
void PointToOutput(bool subtractOrigin) {
  double* w = Tps().Buffer.W;
  TTpsXyz p{w[2], w[3], w[4]};
  // While OriginByPost is set the origin stays in the coordinates.
  if (subtractOrigin && !Tps().OriginByPost) {
    p.x -= Tps().Origin.X.Get();
    p.y -= Tps().Origin.Y.Get();
    p.z -= Tps().Origin.Z.Get();
  }
  TpsPlaneSwap(p);
  w[2] = p.x;
  w[3] = p.y;
  w[4] = p.z;
}

void StoreWords() {
  TTpsState& s = Tps();
  if (s.Store) TcldWriteWords(*s.Store, s.Buffer.W);
}

}  // namespace

// Home is cleared before the read, so a refused statement leaves Home at zero and Current as it
// was. Axes not written count as 0. Only the buffer is converted to output coordinates; Current
// and Home keep the programmed ones.
void TpsFrom(TTpsStatement& st) {
  TTpsState& s = Tps();
  s.Home.Set(0, 0, 0);
  TTpsPointOperand p;
  if (!TpsReadPoint(st, p)) {
    ErrorByte = err::tps::BadOperand;
    return;
  }
  s.Current.Set(p.V[0], p.V[1], p.V[2]);
  s.Home = s.Current;
  PositionsSetRecord({5, 5003, s.Current.X.Get(), s.Current.Y.Get(), s.Current.Z.Get()});
  PointToOutput(true);
  StoreWords();
  TpsWriteRecord();
}

// The old origin is dropped before the operands are read, so a refused statement leaves a zero
// origin with OriginByPost off.
void TpsOrigin(TTpsStatement& st) {
  TTpsState& s = Tps();
  s.OriginByPost = 0;
  s.Origin.Set(0, 0, 0);
  s.OriginNumber = 0;
  double word5 = 0;
  bool byPost = false;
  TTpsPointOperand p;
  const bool read = TpsReadPoint(st, p, [&](const TOperandCell& c) {
    const int t = std::abs(c.Tag);
    if (t == kN) word5 = c.Number();
    else if (t == kWordPpFun) word5 = 1079;
    else return false;
    byPost = true;
    return true;
  });
  if (!read) {
    ErrorByte = err::tps::BadOperand;
    return;
  }
  if (byPost) {
    s.OriginByPost = 1;
    s.OriginNumber = static_cast<int32_t>(std::trunc(word5));
  }
  s.Origin.Set(p.V[0], p.V[1], p.V[2]);
  // Current is shifted by the new origin: current x 10 with origin x 100 becomes 110, and
  // PointToOutput(true) then takes the 100 off again before the plane swap.
  s.Current.Set(s.Current.X.Get() + p.V[0], s.Current.Y.Get() + p.V[1], s.Current.Z.Get() + p.V[2]);
  PositionsSetRecord({6, 1027, s.Origin.X.Get(), s.Origin.Y.Get(), s.Origin.Z.Get(), word5});
  // The point is the origin itself, so subtracting the origin would turn it into zero.
  PointToOutput(false);
  if (s.Store) TcldWriteOrigin(*s.Store, s.Buffer.W);
  TpsWriteRecord();
}

void TpsSafPos(TTpsStatement& st) {
  TTpsState& s = Tps();
  s.SafePosWithoutN = 1;
  double word5 = 0;
  TTpsPointOperand p;
  const bool read = TpsReadPoint(st, p, [&](const TOperandCell& c) {
    if (std::abs(c.Tag) != kN) return false;
    word5 = c.Number();
    s.SafePosWithoutN = 0;
    return true;
  });
  if (!read) {
    ErrorByte = err::tps::BadOperand;
    return;
  }
  TTpsLength* stored[] = {&s.SafePos.X, &s.SafePos.Y, &s.SafePos.Z};
  const TTpsLength* home[] = {&s.Home.X, &s.Home.Y, &s.Home.Z};
  double v[3];
  // On each axis a given value wins and is stored; without one the stored value stays, and an axis
  // with nothing stored takes Home's value and stores it. With z stored as 50, X 10 alone sets x
  // to 10 and leaves z at 50.
  for (int axis = 0; axis < 3; ++axis) {
    double given = p.Given[axis] ? p.V[axis] : kTpsUndefined;
    if (TpsIsUndefined(stored[axis]->Get()) && TpsIsUndefined(given)) given = home[axis]->Get();
    if (TpsIsUndefined(given)) given = stored[axis]->Get();
    else stored[axis]->Set(given);
    v[axis] = stored[axis]->Get();
  }
  PositionsSetRecord({6, 1094, v[0], v[1], v[2], word5});
  PointToOutput(true);
  s.SafePosNumber = static_cast<int32_t>(std::trunc(word5));
  StoreWords();
  TpsWriteRecord();
}

void TpsGoHome(TTpsStatement& st) {
  TTpsState& s = Tps();
  double feed = 0;
  // Several feed words may follow and the last one counts; an operand of another kind ends the
  // statement before the feed or the position changes.
  for (; st.Has(); ++st.Pos) {
    if (std::abs(st.Tag()) != kWordFr) {
      ErrorByte = err::tps::BadOperand;
      return;
    }
    feed = std::abs(st.Cell(st.Pos).Number());
  }
  if (feed == 0) feed = s.RapidThreshold.Get();
  TpsSetFeed(feed);
  // The move is shown before Current is overwritten, because it starts there.
  TpsShowMove(s.Current.X.Get(), s.Current.Y.Get(), s.Current.Z.Get(), s.Home.X.Get(), s.Home.Y.Get(), s.Home.Z.Get());
  s.Current = s.Home;
  PositionsSetRecord({2, 17});
  StoreWords();
  TpsWriteRecord();
}

void TpsSphereEntry(TTpsStatement& st) {
  int64_t n = 0;
  if (!st.AtNumber() || !RoundedIn(st.Cell(st.Pos).Number(), 1, kTpsSpheres, n)) {
    ErrorByte = err::tps::SphereNumberRange;
    return;
  }
  st.Pos += 2;  // n and the operand after it
  TTpsPointOperand p;
  double r = kTpsUndefined;
  const bool read = TpsReadPoint(st, p, [&](const TOperandCell& c) {
    if (std::abs(c.Tag) != kR) return false;
    r = c.Number();
    return true;
  });
  // The entry is written even when the read failed: it is marked defined with what was read so
  // far, and the error is set afterwards.
  TTpsSphere& sphere = Tps().Spheres[n - 1];
  sphere.Defined = 1;
  // A coordinate not given is stored as undefined, so it can be told from a real 0.
  sphere.Centre.Set(p.Given[0] ? p.V[0] : kTpsUndefined, p.Given[1] ? p.V[1] : kTpsUndefined,
                    p.Given[2] ? p.V[2] : kTpsUndefined);
  sphere.Radius.Set(r);
  if (!read) ErrorByte = err::tps::BadOperand;
}

}  // namespace kv::tps
