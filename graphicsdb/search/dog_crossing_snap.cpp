/*
 * Finds the crossing of elements nearest to a point, and keeps a table of up to five caught
 * circles that the editor is told to show or dim. DogPointOfCrossing asks the editor's own
 * geometry first; only without a hit there does it collect the elements near the point with
 * DogFindInArr and measure their crossings. The search works on the shared DogFind state and moves
 * the store's current record, so callers must not count on either being unchanged. The exports at
 * the end wrap these functions for the editor.
 */
#include "graphicsdb/search/dog_crossing_snap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/dyn_array.h"
#include "core/short_string.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/search/dog_crossings.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/search/dog_hit_tests.h"
#include "graphicsdb/search/dog_pick_index.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/local_clock.h"

namespace kv {

// Slots are 0 to 4 here but 1 to 5 for the editor. Their order says nothing about age; Time does.
TDogCaughtCircle DogCaughtCircles[5] = {};

namespace {

// The editor's geometric object under the cursor: its point, record range, index, kind, name.
using TKcadSubsPointFn = TDogBool (*)(double x, double y, double* outX, double* outY, int32_t* page1,
                                      int32_t* offset1, int32_t* page2, int32_t* offset2, int32_t* index,
                                      int32_t* kind, ShortString* name);
using TKcadCircleFn = void (*)(TDogCaughtCircle slot, int32_t number);

// Does nothing when the editor does not supply the function. The circle goes over by value, so the
// slot must be filled, or still be filled, at the time of the call.
void Tell(TKcadFn fn, int slot) {
  if (auto f = KcadFunction<TKcadCircleFn>(fn)) f(DogCaughtCircles[slot], slot + 1);
}

}  // namespace

// Appends to `out` without clearing it. The corners may come in any order.
void DogFindInArr(double x1, double y1, double x2, double y2, std::vector<TDogAddress>& out) {
  TDogFindState& f = DogFind;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const Real48 saved[4] = {f.FindBox[0], f.FindBox[1], f.FindBox[2], f.FindBox[3]};
  const TKGRView* view = GR();
  const double scale = view ? view->scaleX : 0;
  // A box less than 2 pixels wide is searched as a point: 0.1 units at scaleX 10 are 1 pixel, so
  // the zone around its centre is used instead.
  if (scale > 0 && (x2 - x1) * scale < 2) {
    f.FindX = (x1 + x2) / 2;
    f.FindY = (y1 + y2) / 2;
    FindPrepareZone();
  } else {
    f.FindBox[0] = Real48Encode(x1);
    f.FindBox[1] = Real48Encode(y1);
    f.FindBox[2] = Real48Encode(x2);
    f.FindBox[3] = Real48Encode(y2);
  }
  FindStartSegmentWalk(true);
  int32_t polls = 0;
  const TDogPickList* upTo = nullptr;
  // Three ways to walk: with no range bound every candidate is visited, with only the right bound
  // a prepared pick list is used, and with a left bound or without such a list the records are
  // stepped through one by one.
  if (!f.FindRangeL.Active && f.FindRangeR.Active)
    upTo = DogPickCandidatesUpTo({f.FindRangeR.Page, f.FindRangeR.Offset});
  if (!f.FindRangeL.Active && !f.FindRangeR.Active) {
    FindEachCandidate([&](uint8_t code) {
      if (FindPollBreak(polls)) return false;
      if (FindRecordTakesPart(code) && ElementInFindBox()) out.push_back({Dog.CurrentPage, Dog.Offset});
      return true;
    });
  } else if (upTo) {
    // The walk's stop is where the list ends it.
    bool broke = false;
    for (const TDogPickRecord& r : upTo->Records) {
      if (!DogSetPointer(r.At.Page, r.At.Offset)) continue;
      if (FindPollBreak(polls)) {
        broke = true;
        break;
      }
      if (FindRecordTakesPart(DogCode()) && ElementInFindBox()) out.push_back(r.At);
    }
    if (!broke) DogSetPointer(upTo->End.Page, upTo->End.Offset);
  } else {
    for (;;) {
      const uint8_t code = DogStep();
      if (code == kDogEnd || FindBeyondRange() || FindPollBreak(polls)) break;
      if (!FindRecordTakesPart(code)) continue;
      // The address is kept before the test and the pointer set back after it, so the next DogStep
      // goes on from this record wherever the test left the pointer.
      const TDogAddress at{Dog.CurrentPage, Dog.Offset};
      if (ElementInFindBox()) out.push_back(at);
      DogSetPointer(at.Page, at.Offset);
    }
  }
  // All three walks end here, a broken-off one too, so the caller's find box comes back after each
  // of them.
  std::copy(std::begin(saved), std::end(saved), f.FindBox);
}

// x and y change only when the result is true.
bool DogPointOfCrossing(double& x, double& y) {
  TDogFindState& f = DogFind;
  if (auto subs = KcadFunction<TKcadSubsPointFn>(TKcadFn::GetKcadSubsPoint)) {
    double ox = x, oy = y;
    int32_t p1 = 0, o1 = 0, p2 = 0, o2 = 0, index = 0, kind = 0;
    TShortStr<255> name;
    if (subs(x, y, &ox, &oy, &p1, &o1, &p2, &o2, &index, &kind, reinterpret_cast<ShortString*>(&name))) {
      x = ox;
      y = oy;
      return true;
    }
  }
  f.FindX = x;
  f.FindY = y;
  FindPrepareZone();
  std::vector<TDogAddress> near;
  DogFindInArr(f.BoxXMin(), f.BoxYMin(), f.BoxXMax(), f.BoxYMax(), near);
  if (near.empty()) return false;
  std::vector<TDogCrossPoint> pts;
  CrossElements(near, pts);
  // The start value lies far beyond a search zone, so without a crossing in the box the test after
  // the loop fails.
  long double best = 1e37L;
  double bx = x, by = y;
  for (const TDogCrossPoint& p : pts) {
    const double px = Real48Decode(p.X), py = Real48Decode(p.Y);
    if (!PointInFindBox(px, py)) continue;
    const long double d = std::hypot(static_cast<long double>(px) - f.FindX, static_cast<long double>(py) - f.FindY);
    // Of crossings at the same distance the later one wins.
    if (d <= best) {
      best = d;
      bx = px;
      by = py;
    }
  }
  // Lying in the box is not enough: the distance itself must be within the zone.
  if (!(best <= f.Zone())) return false;
  x = bx;
  y = by;
  return true;
}

// Catching exactly the same point again only renews its time and shows it again, so a point never
// takes two slots.
void DogCatchCircle(double x, double y) {
  if (!KcadAttached()) return;
  const double now = platform::LocalNow();
  for (int i = 0; i < 5; ++i)
    if (DogCaughtCircles[i].InUse && DogCaughtCircles[i].X == x && DogCaughtCircles[i].Y == y) {
      DogCaughtCircles[i].Time = now;
      Tell(TKcadFn::kcadShineCatchedCircle, i);
      return;
    }
  int slot = -1;
  for (int i = 0; i < 5 && slot < 0; ++i)
    if (!DogCaughtCircles[i].InUse) slot = i;
  if (slot < 0) {
    // With all slots taken the oldest gives way; at equal times it is the one with the lowest
    // index.
    slot = 0;
    for (int i = 1; i < 5; ++i)
      if (DogCaughtCircles[i].Time < DogCaughtCircles[slot].Time) slot = i;
    // The editor must be told before the slot is overwritten, as it receives the old circle's data
    // with the call.
    Tell(TKcadFn::kcadDimDownCatchedCircle, slot);
    DogCaughtCircles[slot].InUse = 0;
  }
  TDogCaughtCircle& c = DogCaughtCircles[slot];
  c = {};
  c.InUse = 1;
  c.X = x;
  c.Y = y;
  c.Time = now;
  Tell(TKcadFn::kcadShineCatchedCircle, slot);
}

}  // namespace kv

KV_EXPORT kv::TDogBool PointOfCrossing(double* x, double* y) {
  try {
    if (!x || !y) return 0;
    return kv::DogPointOfCrossing(*x, *y);
  } catch (...) {
    return 0;
  }
}

KV_EXPORT void FindInArr(double x1, double y1, double x2, double y2, const kv::TDogCodeSet* codes, kv::TAdrArr* out,
                         kv::TDogBool flag) {
  (void)flag;
  try {
    if (!codes || !out) return;
    // The code set stays in DogFind after the call and applies to later searches until it is
    // replaced.
    kv::DogFind.FindCodes = *codes;
    std::vector<kv::TDogAddress> found;
    kv::DogFindInArr(x1, y1, x2, y2, found);
    // The results go behind what the array already holds: 3 entries and 2 finds make 5, the new
    // ones from index 3.
    const int32_t base = kv::DynArrayLength(*out);
    kv::DynArraySetLength(*out, base + static_cast<int32_t>(found.size()), sizeof(kv::TDogAddress));
    if (!found.empty())
      std::memcpy(static_cast<kv::TDogAddress*>(*out) + base, found.data(), found.size() * sizeof(kv::TDogAddress));
  } catch (...) {
  }
}

// `dest` must have room for all five slots; unused ones are copied too, so the reader has to check
// InUse.
KV_EXPORT void getCatchedCircles(kv::TDogCaughtCircle* dest) {
  if (dest) std::memcpy(dest, kv::DogCaughtCircles, sizeof kv::DogCaughtCircles);
}

// Takes the editor's slot number, 1 to 5, and ignores others. Only the flag is cleared, which
// frees the slot for the next catch; the editor is not called back.
KV_EXPORT void qelDimDownCatchedCircle(int32_t slot) {
  if (slot >= 1 && slot <= 5) kv::DogCaughtCircles[slot - 1].InUse = 0;
}
