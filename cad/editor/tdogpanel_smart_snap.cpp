// The drawing panel's part in smart snapping: the smart-snap timer that takes the element the
// mouse rests on (or anchors the snapped point), the leave timer that fades the near tracking
// lines in four steps and then ends the smart snap, and the cursor tracked on every move.
#include <algorithm>

#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_smart_snap_link.h"
#include "cad/editor/tdogpanel.h"
#include "platform/timer.h"

namespace kv::cad {

namespace {

// Each id is paired with the panel's address, so the two timers run and are stopped independently.
constexpr std::uintptr_t kSnapTimer = 2, kLeaveTimer = 3;

// The configured delay, but no less than `least`: with a setting of 0, a caught element waits 1 ms
// and an empty spot 200 ms.
int SnapDelay(int least) { return std::max<int>(KcadSetUp().SnapDelay, least); }

}  // namespace

// Returned by reference so that the client can be installed by assignment. It starts as null,
// hence the null check in each handler.
TSmartSnapClient*& KcadSmartSnapClient() {
  static TSmartSnapClient* client = nullptr;
  return client;
}

bool TDogPanel::SnapTimerRunning() const { return platform::TimerActive(this, kSnapTimer); }
bool TDogPanel::LeaveTimerRunning() const { return platform::TimerActive(this, kLeaveTimer); }

void TDogPanel::StopSnapTimers() {
  platform::KillTimer(this, kSnapTimer);
  platform::KillTimer(this, kLeaveTimer);
}

void TDogPanel::StartSnapTimer(int ms) {
  platform::SetTimer(this, kSnapTimer, ms, [this] { SmartSnapTimerTimer(); });
}

// Stopping both timers first makes the snap timer fire once per rest and ends a running fade
// before the client anchors or takes anything.
void TDogPanel::SmartSnapTimerTimer() {
  StopSnapTimers();
  TSmartSnapClient* snap = KcadSmartSnapClient();
  if (!snap || !snap->On()) return;
  if (!snapCaught_) snap->Anchor();
  else snap->TakeElement(caught_);
}

// Steps 1 to 3 only fade; step 4 also stops the timer and resets the client. At a delay of 200 ms
// the ticks are 50 ms apart. The count goes on without a client, so the timer still ends.
void TDogPanel::SmartSnapLeaveTimerTimer() {
  TSmartSnapClient* snap = KcadSmartSnapClient();
  ++fadeStep_;
  if (snap) snap->FadeRelations(fadeStep_);
  if (fadeStep_ < 4) return;
  platform::KillTimer(this, kLeaveTimer);
  if (snap) snap->Reset();
}

// The snap timer is stopped before the client is checked, so the rest is measured from the last
// move and nothing stays pending once snapping is off.
void TDogPanel::SmartSnapMove(unsigned shift, bool caught, const TSnapCaught& found) {
  TSmartSnapClient* snap = KcadSmartSnapClient();
  platform::KillTimer(this, kSnapTimer);
  if (!snap || !snap->On()) return;
  // Kept in the panel because SmartSnapTimerTimer runs later and gets no arguments.
  snapCaught_ = caught;
  caught_ = found;
  // Only a smart snap under way has drawn on the picture.
  const bool drawn = snap->HasObjects();
  if (snapCaught_) {
    const bool crossable = !caught_.Geometric && (caught_.Code == 14 || caught_.Code == 15 || caught_.Code == 16 ||
                                                  caught_.Code == 17 || caught_.Code == 20);
    if (drawn && crossable) {
      // The picture is restored before the client works on it again. A found intersection returns
      // with the snap timer stopped, so resting there does not take the element.
      RestoreScreenBitmap();
      if (snap->IntersectWith(caught_, worldX_, worldY_)) return;
    }
    StartSnapTimer(SnapDelay(1));
  } else {
    if (drawn) RestoreScreenBitmap();
    if (snap->Track(shift & platform::ssShift, worldX_, worldY_)) {
      platform::KillTimer(this, kLeaveTimer);
    } else if (drawn && !LeaveTimerRunning()) {
      // Reached only when no fade is running, so further moves away from the lines don't restart
      // the count.
      fadeStep_ = 0;
      snap->FadeRelations(0);
      platform::SetTimer(this, kLeaveTimer, SnapDelay(200) / 4, [this] { SmartSnapLeaveTimerTimer(); });
      platform::KillTimer(this, kSnapTimer);
    }
  }
  // A running fade holds the snap timer back; in the caught branch it has already been started.
  if (!SnapTimerRunning() && !LeaveTimerRunning()) StartSnapTimer(SnapDelay(200));
}

// Result 1, also used when there is no client, starts panning and is stored as 0, which tells
// SmartSnapMiddleUp to end the pan. Only result 2 returns true.
bool TDogPanel::SmartSnapMiddleDown() {
  TSmartSnapClient* snap = KcadSmartSnapClient();
  takeState_ = snap ? snap->TakeResult() : 1;
  if (takeState_ == 1) {
    if (Hooks.SetButton) Hooks.SetButton("MoveButton", true);
    panning_ = true;
    takeState_ = 0;
  }
  return takeState_ == 2;
}

void TDogPanel::SmartSnapMiddleUp() {
  TSmartSnapClient* snap = KcadSmartSnapClient();
  if (takeState_ == 0) {
    panning_ = false;
    if (Hooks.SetButton) Hooks.SetButton("MoveButton", false);
    if (snap) snap->Redraw();
    return;
  }
  if (snap) snap->MarkPreviousUsed();
  takeState_ = 1;
}

// The timers go first, so no late tick reaches the client after its reset.
void TDogPanel::SmartSnapLeave() {
  StopSnapTimers();
  if (TSmartSnapClient* snap = KcadSmartSnapClient()) snap->Reset();
}

}  // namespace kv::cad
