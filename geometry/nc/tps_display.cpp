/*
 * Draws NC moves in the 3-D view with the tool image at both ends, then waits as the animation
 * delay asks. Points take the mirror and origin first and the axis permutation second. Drawing and
 * waiting both happen between TpsGraphicsBegin and TpsGraphicsEnd, and are skipped when the former
 * fails. Sphere mode, and plane mode for arcs, hand the move to other routines instead. Modes,
 * colours and delays are shared through Tps().
 */
#include "geometry/nc/tps_display.h"

#include <cmath>

#include "core/string_helpers.h"
#include "core/view3d.h"
#include "core/view3d_curves.h"
#include "geometry/nc/tps_graphics.h"
#include "geometry/nc/tps_motion.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_surface_moves.h"
#include "geometry/nc/tps_tool_image.h"
#include "platform/application.h"
#include "platform/scripted_input.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"

namespace kv {

namespace {

constexpr uint8_t kKindCharacter = 0, kKindEsc = 1, kKindExtended = 3;
constexpr uint8_t kScanPgDn = 81, kScanPgUp = 73;

// Program coordinates to those of the 3-D view.
TTpsXyz ToView(double x, double y, double z) {
  TTpsXyz p{x, y, z};
  // Mirror and origin act on the program's own axes, so they come before the permutation.
  TpsApplyMirrorOrigin(p);
  TpsPermuteAxes(p.x, p.y, p.z);
  return p;
}

// Solves A·x + B·y + C·z + D = ±Correction for z; the sign follows C, so a positive correction
// raises z either way. With A = B = 0 and Correction 2, both C = 1, D = -10 and C = -1, D = 10
// give 12. C is the divisor and must not be 0.
double DisplayPlaneHeight(double x, double y) {
  const TTpsPlaneModifier& m = Tps().Reg.Plane;
  const double c = m.C;
  return -(m.A * x + m.B * y + m.D - (c < 0 ? -1 : 1) * m.Correction) / c;
}

// One key read: true when the pause is over for this move (a character pauses the next).
bool TakeKey(TTpsState& s) {
  ApIReadKey();
  switch (ApIKeyKind) {
    case kKindCharacter:
      s.AnimationDelay = kTpsPaused;
      return true;
    case kKindEsc:
      s.AnimationDelay = 0;
      return false;
    case kKindExtended:
      // Any extended key goes back to the saved pace, since the current delay may be the pause
      // mark or the 0 left by Esc. From a saved 200 with step 50, PgDn gives 250 and PgUp 150; a
      // saved 30 stays 30 on PgUp, so the delay never drops below zero.
      s.AnimationDelay = s.SavedDelay;
      if (ApIKeyCode == kScanPgDn && s.AnimationDelay < kTpsLongestDelay) s.AnimationDelay += s.AnimationStep;
      if (ApIKeyCode == kScanPgUp && s.AnimationDelay >= s.AnimationStep) s.AnimationDelay -= s.AnimationStep;
      s.SavedDelay = s.AnimationDelay;
      return false;
    default:
      return false;
  }
}

// A key is there to read. Unlike ApIKeyPressed this never counts as a wait for a key: the
// path runs on when nobody is at the screen.
bool KeyArrived() {
  TKeyboard& k = Keyboard();
  if (k.KeyWaiting) return true;
  if (platform::ScriptedInputMayCome()) ConsolePump();
  else platform::ProcessMessages();
  return k.KeyWaiting;
}

}  // namespace

void TpsPermuteAxes(double& x, double& y, double& z) {
  // Copies are needed because the arguments are overwritten in place: order 3 turns (1, 2, 3) into
  // (2, 3, 1).
  const double a = x, b = y, c = z;
  switch (Tps().AxisOrder) {
    case 1: x = b, y = a, z = c; break;
    case 2: x = a, y = c, z = b; break;
    case 3: x = b, y = c, z = a; break;
    case 4: x = c, y = a, z = b; break;
    case 5: x = c, y = b, z = a; break;
    default: break;
  }
}

void TpsAnimationPause() {
  TTpsState& s = Tps();
  for (;;) {
    while (!EndOfWork && (s.AnimationDelay == kTpsPaused || KeyArrived())) {
      if (TakeKey(s)) return;
      // Paused with no key to come: the run goes on rather than waiting for nobody.
      if (s.AnimationDelay == kTpsPaused && ApIInputExhausted()) s.AnimationDelay = 0;
    }
    const uint16_t step = s.AnimationStep == 0 ? 1 : s.AnimationStep;
    bool key = false;
    // Sleeps in whole steps so that a key or EndOfWork can cut the wait short. A delay of 250 with
    // step 100 sleeps twice, and the remainder is dropped.
    for (int n = s.AnimationDelay / step; n > 0 && !EndOfWork && !key; --n) {
      SleepMs(step);
      key = KeyArrived();
    }
    // A key restarts the loop, so it is handled at once and the delay it sets is then served in
    // full.
    if (!key) return;
  }
}

bool TpsEscPressed() {
  if (!KeyArrived()) return false;
  ApIReadKey();
  return ApIKeyKind == kKindEsc;
}

TTpsXyz TpsToolViewPoint() {
  const TTpsState& s = Tps();
  return ToView(s.Current.X.Get(), s.Current.Y.Get(), s.Current.Z.Get());
}

void TpsShowToolAt(int32_t colour, const TTpsXyz& view) {
  if (!Tps().ToolDisplay || !TpsGraphicsBegin()) return;
  TpsDrawTool(colour, view.x, view.y, view.z);
  TpsGraphicsEnd();
}

void TpsShowMove(double ax, double ay, double az, double bx, double by, double bz) {
  TTpsState& s = Tps();
  if (s.SphereFlag) {
    TpsSphereMove(bx, by);
    s.MoveDone = 1;
    return;
  }
  // Only the drawn end is lowered or raised to the plane; TpsStraightMove still passes its own z
  // to TpsMoveTo.
  if (s.PlaneFlag) bz = DisplayPlaneHeight(bx, by);
  if (!TpsGraphicsBegin()) return;
  const TTpsXyz a = ToView(ax, ay, az), b = ToView(bx, by, bz);
  TpsDrawTool(s.SecondToolColour, a.x, a.y, a.z);
  View3DMoveTo(a.x, a.y, a.z);
  View3DLineTo(b.x, b.y, b.z);
  TpsDrawTool(s.ToolColour, b.x, b.y, b.z);
  TpsAnimationPause();
  TpsGraphicsEnd();
}

void TpsShowArc(double r, double cx, double cy, double ex, double ey) {
  TTpsState& s = Tps();
  if (s.SphereFlag || s.PlaneFlag) {
    if (s.SphereFlag) TpsSphereArc(r, cx, cy, ex, ey);
    else TpsPlaneArc(r, cx, cy, ex, ey);
    s.MoveDone = 1;
    return;
  }
  if (!TpsGraphicsBegin()) return;
  const double z = s.Current.Z.Get();
  TTpsXyz start{s.Current.X.Get(), s.Current.Y.Get(), z}, centre{cx, cy, z}, end{ex, ey, z};
  TpsApplyMirrorOrigin(start);
  TpsApplyMirrorOrigin(centre);
  TpsApplyMirrorOrigin(end);
  // The radius sign carries the direction, and mirroring one axis reverses it: r = 5 with MirrorX
  // -1 and MirrorY 1 becomes -5, while two mirrors cancel.
  const double radius = r * s.MirrorX * s.MirrorY;
  // The arc lies in the base plane of the standard view of the axis order, at height z.
  static constexpr uint8_t kStandardView[] = {0, 0, 0, 4, 3, 0};
  TMat4 m;
  Mat4StandardView(m, kStandardView[s.AxisOrder % 6], start.z);
  // The pen and tool need permuted points, but the arc keeps unpermuted ones because the pushed
  // matrix places its plane.
  TTpsXyz viewStart = start, viewEnd = end;
  TpsPermuteAxes(viewStart.x, viewStart.y, viewStart.z);
  TpsPermuteAxes(viewEnd.x, viewEnd.y, viewEnd.z);
  TpsDrawTool(s.SecondToolColour, viewStart.x, viewStart.y, viewStart.z);
  View3DMoveTo(viewStart.x, viewStart.y, viewStart.z);
  View3DPushMatrix(m);
  View3DArc(centre.x, centre.y, start.x, start.y, end.x, end.y, radius);
  View3DPopMatrix();
  TpsDrawTool(s.ToolColour, viewEnd.x, viewEnd.y, viewEnd.z);
  TpsAnimationPause();
  TpsGraphicsEnd();
}

void TpsStraightMove(double x, double y, double z) {
  const TTpsPoint& c = Tps().Current;
  TpsShowMove(c.X.Get(), c.Y.Get(), c.Z.Get(), x, y, z);
  TpsMoveTo(x, y, z);
}

}  // namespace kv
