/*
 * Forwards the drawing panel's snapping calls to one shared tSmartSnap controller. Actions go
 * through Smart(), which creates the controller if there is none and renews its aperture, so a
 * changed catch tolerance counts from the next call; the two queries, On and HasObjects, go past
 * it. Track and IntersectWith return false when no point results, and otherwise hand the point to
 * Snapped or, when that is empty, to the run-time.
 */
#include "cad/snap/snap_panel_link.h"

#include <cstring>

#include "cad/editor/kigi_tables.h"
#include "cad/snap/smart_snap.h"
#include "cad/snap/snap_set.h"
#include "graphicsdb/format/dog_exports.h"
#include "platform/export.h"

// The run-time's snap point, set by the editor (the doubles as their 32-bit halves).
KV_EXPORT void kcadSetSnapPoint(int32_t xLow, int32_t xHigh, int32_t yLow, int32_t yHigh);

namespace kv::cad {

namespace {

void RunTimeSnapPoint(double x, double y) {
  // Copies the bits instead of converting the value: 1.0 is 0x3FF0000000000000, so low becomes 0
  // and high 0x3FF00000.
  auto halves = [](double v, int32_t& low, int32_t& high) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    low = static_cast<int32_t>(static_cast<uint32_t>(bits));
    high = static_cast<int32_t>(static_cast<uint32_t>(bits >> 32));
  };
  int32_t xl, xh, yl, yh;
  halves(x, xl, xh);
  halves(y, yl, yh);
  kcadSetSnapPoint(xl, xh, yl, yh);
  DrawActiveSet();
}

// The controller, made with the first panel that attaches; its tolerance follows the panel's
// catch zone.
tSmartSnap& Smart() {
  if (!SmartSnap()) CreateSmartSnap();
  tSmartSnap& s = *SmartSnap();
  s.SetAperture(KigiCatchTolerance());
  return s;
}

[[maybe_unused]] const bool kRegistered = (KcadSmartSnapClient() = &SmartSnapPanelLink(), true);

}  // namespace

// The function-local static is built on first call, so the registration above gets a constructed
// object even during static initialisation.
TSmartSnapPanelLink& SmartSnapPanelLink() {
  static TSmartSnapPanelLink link;
  return link;
}

void TSmartSnapPanelLink::Attach(TKGRView* view, std::function<void()> restorePicture) {
  tSmartSnap& s = Smart();
  s.SetView(view);
  s.RestorePicture = std::move(restorePicture);
}

bool TSmartSnapPanelLink::On() const { return SmartSnapOn(); }
// Asks SmartSnap() directly, because Smart() would create a controller just to answer the
// question.
bool TSmartSnapPanelLink::HasObjects() const { return SmartSnap() && SmartSnap()->ObjectHigh() >= 0; }

void TSmartSnapPanelLink::TakeElement(const TSnapCaught& c) {
  Smart().TakeElement(c.Geometric ? kSnapGeometric : c.Kind, c.Code, c.X, c.Y, c.RecA, c.Geometric ? -1 : c.RecB);
}

void TSmartSnapPanelLink::Anchor() { Smart().Anchor(); }

bool TSmartSnapPanelLink::Track(bool shift, double x, double y) {
  double px, py;
  if (!Smart().Track(shift ? 1 : 0, x, y, px, py)) return false;
  if (Snapped) Snapped(px, py);
  else RunTimeSnapPoint(px, py);
  return true;
}

bool TSmartSnapPanelLink::IntersectWith(const TSnapCaught& c, double x, double y) {
  tSmartSnap& s = Smart();
  // Turned away before any crossing is computed; without a Current element the controller decides.
  if (s.Current && !s.Current->IsOtherElement(c.Code, c.RecA, c.RecB)) return false;
  double px, py;
  if (!s.IntersectWith(c.Code, c.RecA, c.RecB, x, y, px, py)) return false;
  if (Snapped) Snapped(px, py);
  else RunTimeSnapPoint(px, py);
  return true;
}

void TSmartSnapPanelLink::FadeRelations(int step) { Smart().FadeRelations(step); }
void TSmartSnapPanelLink::Reset() { Smart().Reset(); }
uint8_t TSmartSnapPanelLink::TakeResult() { return Smart().TakeResult(); }
void TSmartSnapPanelLink::HoldTaken() { Smart().HoldTaken(); }
void TSmartSnapPanelLink::MarkPreviousUsed() { Smart().MarkPreviousUsed(); }
void TSmartSnapPanelLink::Redraw() { Smart().Redraw(); }

}  // namespace kv::cad
