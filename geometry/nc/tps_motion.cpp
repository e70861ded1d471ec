/*
 * Turns tool moves into CL records. TpsMoveTo and TpsArcTo add the machining time, update the
 * current position and map it by origin, mirror and working plane before handing it to the
 * emitters. Points gather in the shared buffer until TpsFlushMotion ends the record, while circles
 * and feeds flush it and write records of their own. With MultiAxis set, TpsEmitAxis has to follow
 * each emitted point to complete its six words.
 */
#include "geometry/nc/tps_motion.h"

#include <cmath>
#include <utility>

#include "geometry/nc/cl_store_records.h"
#include "geometry/nc/tps_cycle_call.h"
#include "geometry/nc/tps_geometry.h"
#include "geometry/nc/tps_graphics.h"
#include "geometry/nc/tps_output.h"
#include "geometry/nc/tps_state.h"

namespace kv {

namespace {

TTpsXyz Output(double x, double y, double z) {
  TTpsXyz p{x, y, z};
  TpsApplyMirrorOrigin(p);
  TpsPlaneOrder(p);
  return p;
}

// The height of the plane modifier's plane under (x, y), the tool's rise included.
double MotionPlaneHeight(double x, double y) {
  const TTpsPlaneModifier& m = Tps().Reg.Plane;
  const double c = m.C;
  const double s = c < 0 ? -1 : 1;
  // Solves the plane equation for z. With A 0.8, B 0, C 0.6, D -6 and correction 7.2, x 3 gives
  // 10.8 / 0.6 = 18; without the correction it would be 6.
  return -(m.A * x + m.B * y + m.D - s * m.Correction) / c;
}

void AppendWords(double a, double b, double c) {
  TTpsState& s = Tps();
  // NextFree counts from 1: at 3, the words go to W[2] to W[4] behind length and type, and it
  // becomes 6.
  const int p = s.NextFree;
  s.Buffer.W[p - 1] = a;
  s.Buffer.W[p] = b;
  s.Buffer.W[p + 1] = c;
  s.NextFree = p + 3;
}

}  // namespace

void TpsApplyMirrorOrigin(TTpsXyz& p) {
  const TTpsState& s = Tps();
  if (!s.OriginByPost) {
    p.x -= s.Origin.X.Get();
    p.y -= s.Origin.Y.Get();
    p.z -= s.Origin.Z.Get();
  }
  // Mirrored after the shift, so the mirror runs through the origin: x 30 with origin 10 and
  // factor -1 gives -20.
  p.x *= s.MirrorX;
  p.y *= s.MirrorY;
}

void TpsPlaneOrder(TTpsXyz& p) {
  const TTpsXyz q = p;
  switch (Tps().WorkingPlane) {
    case 1: p = {q.x, q.z, q.y}; break;
    case 2: p = {q.y, q.x, q.z}; break;
    case 3: p = {q.z, q.x, q.y}; break;
    case 4: p = {q.y, q.z, q.x}; break;
    case 5: p = {q.z, q.y, q.x}; break;
    default: break;
  }
}

bool TpsPlaneReversesCircles() {
  const uint8_t plane = Tps().WorkingPlane;
  // These orders swap two axes, which reverses the sense of a circle; orders 3 and 4 are cyclic
  // and keep it.
  return plane == 1 || plane == 2 || plane == 5;
}

void TpsPlaneSwap(TTpsXyz& p) {
  const TTpsState& s = Tps();
  p.x *= s.MirrorX;
  p.y *= s.MirrorY;
  TpsPlaneOrder(p);
}

void TpsMoveTo(double x, double y, double z) {
  TTpsState& s = Tps();
  // Works once: this move is dropped without record, time or change of position, and the next one
  // counts again.
  if (s.MoveDone) {
    s.MoveDone = 0;
    return;
  }
  if (s.PlaneFlag) z = MotionPlaneHeight(x, y);
  const double px = s.Current.X.Get(), py = s.Current.Y.Get(), pz = s.Current.Z.Get();
  const double feed = s.Feed.Get();
  if (feed > 0) s.MachiningTime += std::sqrt(TpsDistanceSquared(px, py, x, y) + (z - pz) * (z - pz)) / feed;
  s.Current.Set(x, y, z);
  TpsEmitPoint(Output(px, py, pz), Output(s.Current.X.Get(), s.Current.Y.Get(), s.Current.Z.Get()));
}

void TpsEmitPoint(const TTpsXyz& previous, const TTpsXyz& next) {
  TTpsState& s = Tps();
  const bool still = std::abs(next.x - previous.x) < kTpsEpsilon && std::abs(next.y - previous.y) < kTpsEpsilon &&
                     std::abs(next.z - previous.z) < kTpsEpsilon;
  // A move of no length is dropped, except where the point itself matters: TpsEmitAxis adds its
  // axis to it, or a cycle is to run there.
  if (still && !s.MultiAxis && !s.OptionCycle) return;
  const bool absolute = s.Absolute != 0;
  const TTpsXyz w = absolute ? next : TTpsXyz{next.x - previous.x, next.y - previous.y, next.z - previous.z};
  if (s.MultiAxis) {
    if (s.NextFree == 3) s.Buffer.W[1] = absolute ? 9005 : 9004;
    AppendWords(w.x, w.y, w.z);
    // The store record follows with the axis.
  } else {
    TpsAppendPoint(w.x, w.y, w.z, !absolute);
  }
  if (s.MultiAxis) TpsFlushMotion(kTpsMotionLimit);
  TpsCallCycle();
}

void TpsEmitAxis(double i, double j, double k) {
  TTpsState& s = Tps();
  s.ToolAxis[0] = i;
  s.ToolAxis[1] = j;
  s.ToolAxis[2] = k;
  if (s.NextFree == 3) s.Buffer.W[1] = s.Absolute ? 9005 : 9004;
  AppendWords(i, j, k);
  // True when a point and its axis are complete: at NextFree 9 the copy takes W[2] to W[7].
  if (s.Absolute && s.Store && (s.NextFree - 3) % 6 == 0 && s.NextFree >= 9) {
    double w[8] = {8, 9005};
    for (int n = 0; n < 6; ++n) w[2 + n] = s.Buffer.W[s.NextFree - 7 + n];
    TcldWriteWords(*s.Store, w);
  }
  TpsFlushMotion(kTpsMotionLimit);
}

void TpsArcTo(double r, double cx, double cy, double ex, double ey) {
  TTpsState& s = Tps();
  if (s.MoveDone) {
    s.MoveDone = 0;
    return;
  }
  const double x = s.Current.X.Get(), y = s.Current.Y.Get(), z = s.Current.Z.Get();
  const double feed = s.Feed.Get();
  if (feed > 0) {
    double sweep = 0;
    TpsArcSweep(sweep, cx, cy, r, x, y, ex, ey);
    s.MachiningTime += std::abs(r) * sweep / feed;
  }
  s.Current.X.Set(ex);
  s.Current.Y.Set(ey);
  TTpsXyz centre{cx, cy, z}, end{ex, ey, z};
  TpsApplyMirrorOrigin(centre);
  TpsApplyMirrorOrigin(end);
  // The sign of the radius carries the sense of the arc. One mirror factor of -1 turns 5 into -5,
  // two cancel out, and a reversing plane flips it again.
  double radius = r * s.MirrorX * s.MirrorY;
  TpsPlaneOrder(centre);
  TpsPlaneOrder(end);
  if (TpsPlaneReversesCircles()) radius = -radius;
  TpsEmitCircle(centre.x, centre.y, centre.z, radius, end.x, end.y, end.z);
}

void TpsEmitCircle(double cx, double cy, double cz, double r, double ex, double ey, double ez) {
  TTpsState& s = Tps();
  TpsFlushMotion(3);
  // The colour rides in the hundredths of the type, colour 7 giving 15000.07; the store gets the
  // plain 15000.
  const double w[] = {9, 15000 + s.PathColour / 100.0, cx, cy, cz, r, ex, ey, ez};
  std::copy(std::begin(w), std::end(w), s.Buffer.W);
  if (s.Store) {
    double stored[9];
    std::copy(std::begin(w), std::end(w), stored);
    stored[1] = 15000;
    TcldWriteWords(*s.Store, stored);
  }
  TpsWriteRecord();
}

void TpsSetFeed(double f) {
  if (f == 0) return;
  TpsFlushMotion(3);
  TTpsState& s = Tps();
  // A feed equal to the threshold already counts as rapid, which MoveToSafePosition relies on.
  // Rapid leaves LastCuttingFeed as it was.
  if (f < s.RapidThreshold.Get()) {
    const double w[] = {5, 1009, f, static_cast<double>(s.FeedUnits), 315};
    std::copy(std::begin(w), std::end(w), s.Buffer.W);
    s.LastCuttingFeed.Set(f);
    s.PathColour = s.CuttingColour;
    if (s.Store) TcldWriteFeed(*s.Store, w, s.PathColour);
  } else {
    const double w[] = {4, 2005, f, static_cast<double>(s.RapidColour)};
    std::copy(std::begin(w), std::end(w), s.Buffer.W);
    s.PathColour = s.RapidColour;
    if (s.Store) TcldWriteWords(*s.Store, w);
  }
  TpsPenToPathColour();
  s.Feed.Set(f);
  TpsWriteRecord();
}

}  // namespace kv
