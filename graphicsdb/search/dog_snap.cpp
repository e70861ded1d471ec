/*
 * Turns a pick position into a snap point by running one search for each enabled kind until one
 * catches. The searches over elements share a filtered walk, which leaves its best distance, point
 * and address in the global DogFind; the request and the caught point live in DogSnap. Since that
 * state and the store position are global, a completed search puts the position and the found
 * address back as it found them. The exports fill DogSnap, start a search, interrupt a running one
 * or impose a point from outside.
 */
#include "graphicsdb/search/dog_snap.h"

#include <cmath>
#include <cstring>

#include "core/unaligned.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/kinds/dog_kind.h"
#include "graphicsdb/search/dog_crossing_snap.h"
#include "graphicsdb/search/dog_find_element.h"
#include "graphicsdb/search/dog_find_probe.h"
#include "graphicsdb/search/dog_find_point.h"
#include "graphicsdb/search/dog_hit_tests.h"
#include "graphicsdb/search/dog_pick_index.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {

TDogSnapState DogSnap;

namespace {

using Ext = long double;

const TDogCodeSet& SnapCodes() {
  static const TDogCodeSet codes = TDogCodeSet::Of({4, 5, 6, 7, 8, 10, 11, 13, 14, 15, 16, 17, 19, 20, 35});
  return codes;
}

// The shift binds tighter than the mask. With Set[0] = 0x22, bits 1 and 5 are on: Bit(5) is 0x22
// >> 5 = 1 and gives true, Bit(2) is 0x22 >> 2 = 8, whose lowest bit is 0, and gives false.
bool Bit(int n) { return (DogSnap.Set[0] >> n & 1) != 0; }

// The record passes the attribute filters, and lines, circles, arcs, boxes and contours the
// line filter.
bool PassesFilters(uint8_t code) {
  const TDogFindFilters& f = DogFindFilters();
  const uint8_t* r = DogRecordPtr();
  if (!f.Type.Has(code) || !f.Colour.Has(TDogElementHeadView(r).Color()) ||
      !f.Layer.Has(TDogElementHeadView(r).Layer()))
    return false;
  const TDogKind* kind = DogKind(code);
  // A code without a kind, or a kind without line types, passes here without the line filter being
  // asked.
  return !(kind && kind->LineTyped()) || f.Line.Has(TDogElementHeadView(r).LineType());
}

// A negative page in RangeEnd means no limit. Otherwise the walk stops on exactly this record and
// does not visit it.
bool AtRangeEnd() {
  return DogSnap.RangeEnd.Page >= 0 && Dog.CurrentPage == DogSnap.RangeEnd.Page && Dog.Offset == DogSnap.RangeEnd.Offset;
}

// The walk of a snap kind over the filtered records; false when an interrupt stopped it.
// Work that does nothing with a record outside the pick box (boxed) goes through the pick
// index unless the walk is to stop at a record.
template <typename Fn>
bool SnapWalk(Fn fn, bool boxed) {
  TDogFindState& f = DogFind;
  // Reset for each walk, so that Within afterwards judges this walk's catches alone. The code set
  // is written again too, since DogFindPointInMiddle puts its caller's codes in the same field.
  f.FindBestDist = kDogFar;
  f.FindCodes = SnapCodes();
  FindStartSegmentWalk(false);
  int32_t polls = 0;
  bool interrupted = false;
  auto visit = [&](uint8_t code) {
    // The comma sets the flag and returns false, the only false visit gives. Records that are
    // filtered out return true, so the walk goes on past them.
    if (FindPollBreak(polls)) return interrupted = true, false;
    if (!FindRecordTakesPart(code) || !PassesFilters(code)) return true;
    if (DogSnap.SkipActiveSet && DogFind.CatchHighlightMode != 3 && DogInActiveSet(Dog.CurrentPage, Dog.Offset))
      return true;
    fn(code);
    return true;
  };
  // The candidate walk has no way to stop at a given record, so a range end forces the plain walk.
  // It returns nothing either, which is why the interrupt is carried out in a flag.
  if (boxed && DogSnap.RangeEnd.Page < 0) {
    FindEachCandidate(visit);
    return !interrupted;
  }
  for (;;) {
    const uint8_t code = DogStep();
    if (code == kDogEnd || AtRangeEnd()) break;
    const TDogAddress at{Dog.CurrentPage, Dog.Offset};
    if (!visit(code)) return false;
    // Testing a record may move the store position, and the next DogStep goes on from where the
    // store stands, so the walk's own place is put back first.
    if (Dog.CurrentPage != at.Page || Dog.Offset != at.Offset) DogSetPointer(at.Page, at.Offset);
  }
  return true;
}

bool Within() { return DogFind.FindBestDist < DogFind.Diag(); }

void CharPoints(uint8_t code) {
  // The reference points go first; when they answer true, the kind's own characteristic points are
  // not tried.
  if (FindTryReferencePoints(code)) return;
  if (const TDogKind* kind = DogKind(code); kind && kind->CharPoints)
    kind->CharPoints(DogRecordPtr(), DogFindProbe(), TDogCharSearch::kSnap);
}

// The nearest point on lines, circles, arcs, boxes and contours touching the pick square.
void NearestPoint(uint8_t code) {
  // The box test in front is what lets this run as a boxed walk: a record outside the pick box
  // causes no work at all.
  if (ElementInFindBox()) FindNearestOnRecord(code);
}

// The filtered nearest-point walk; false when nothing lies within the catch radius or an
// interrupt stopped it.
bool NearestWalk(bool& interrupted) {
  // Cleared first, so that a negative page afterwards means no element was found and MiddleOfFound
  // refuses.
  DogFind.FindedAdr = {-1, 0};
  interrupted = !SnapWalk(NearestPoint, true);
  return !interrupted && Within();
}

// The middle of the element at the found address: a line's midpoint, the middle of an arc's
// sweep, a contour span's middle; circles and arcs enter the caught-circle table.
bool MiddleOfFound(double& x, double& y) {
  if (DogFind.FindedAdr.Page < 0 || !DogSetPointer(DogFind.FindedAdr.Page, DogFind.FindedAdr.Offset)) return false;
  const uint8_t* r = DogRecordPtr();
  const TDogKind* kind = DogKind(DogCode());
  if (kind && kind->Middle) {
    kind->Middle(r, x, y);
  } else {
    x = Real48Decode(DogFind.FindedPoint[0]);
    y = Real48Decode(DogFind.FindedPoint[1]);
  }
  // The centre is noted before the caller decides about the middle point, so a circle enters the
  // table even when its middle is then rejected.
  if (kind && kind->Centre) {
    double cx, cy;
    kind->Centre(r, cx, cy);
    DogCatchCircle(cx, cy);
  }
  return true;
}

}  // namespace

bool DogFindPointInMiddle(double& x, double& y, const TDogCodeSet& codes) {
  DogFind.FindX = x;
  DogFind.FindY = y;
  DogFind.FindCodes = codes;
  DogFind.FindedAdr = {-1, 0};
  // A false from the search is still accepted when the best distance is below kDogFar. The store
  // position then stays on the found element; unlike DogSnapSearch, nothing here puts it back.
  if (!FindNearestOnElement() && DogFind.FindBestDist >= kDogFar) return false;
  return MiddleOfFound(x, y);
}

int32_t DogSnapSearch() {
  TDogFindState& f = DogFind;
  TDogSnapState& s = DogSnap;
  const TDogAddress before{Dog.CurrentPage, Dog.Offset};
  const TDogAddress found = f.FindedAdr;
  // Read before Caught.Kind is overwritten at the end, because a previous kind 7 decides below
  // whether the old caught point is kept.
  const int32_t previousKind = f.Caught.Kind;
  f.SearchActive = 1;
  f.FindX = s.X;
  f.FindY = s.Y;
  FindPrepareZone();
  // The editor is handed the snap set itself and can rewrite it, so this has to come before the
  // first Bit test.
  if (KcadAttached())
    if (auto catches = KcadFunction<void (*)(uint8_t*)>(TKcadFn::kcadGetCatches)) catches(s.Set);
  int32_t kind = 0;
  double x = s.X, y = s.Y;
  auto finish = [&] {
    f.SearchActive = 0;
    f.InterruptRequest = 0;
  };
  // 1: characteristic points.
  if (Bit(1)) {
    // An interrupted search returns the kind still stored from before, and does not write a new
    // caught point.
    if (!SnapWalk(CharPoints, false)) return finish(), f.Caught.Kind;
    if (Within()) {
      kind = 1;
      x = Real48Decode(f.FindedPoint[0]);
      y = Real48Decode(f.FindedPoint[1]);
    }
  }
  // 5: middle points.
  if (kind == 0 && Bit(5)) {
    f.FindX = s.X;
    f.FindY = s.Y;
    double mx = s.X, my = s.Y;
    bool interrupted = false;
    // The middle must itself lie in the pick box. A line from 0 to 100 picked at 2 with a box a
    // few units wide is found, but its middle at 50 is refused, and the later kinds get their
    // turn.
    if (NearestWalk(interrupted) && MiddleOfFound(mx, my) && PointInFindBox(mx, my)) {
      kind = 5;
      x = mx;
      y = my;
    }
    if (interrupted || f.InterruptRequest) return finish(), f.Caught.Kind;
  }
  // 6: crossings.
  if (kind == 0 && Bit(6)) {
    double cx = s.X, cy = s.Y;
    f.FindCodes = SnapCodes();
    if (DogPointOfCrossing(cx, cy)) {
      kind = 6;
      x = cx;
      y = cy;
      if (f.InterruptRequest) return finish(), f.Caught.Kind;
    }
  }
  // 2: nearest points on elements.
  if (kind == 0 && Bit(2)) {
    f.FindX = s.X;
    f.FindY = s.Y;
    bool interrupted = false;
    if (NearestWalk(interrupted)) {
      kind = 2;
      x = Real48Decode(f.FindedPoint[0]);
      y = Real48Decode(f.FindedPoint[1]);
    }
    if (interrupted || f.InterruptRequest) return finish(), f.Caught.Kind;
  }
  // 3: a point of the editor's geometry.
  if (kind == 0 && Bit(3))
    if (auto find = KcadFunction<TKcadFindFn>(TKcadFn::KCADFind)) {
      // The editor works on copies of the pick point, so a failed find leaves x and y untouched
      // for the kinds that follow.
      double ex = s.X, ey = s.Y, third = 0;
      int32_t index = 0, page = -1, offset = -1, line = 0;
      if (find(1, &ex, &ey, &third, &index, &page, &offset, &line)) {
        kind = 3;
        x = ex;
        y = ey;
      }
    }
  // 4: the editor's grid, halves to even.
  if (kind == 0 && Bit(4) && KcadAttached())
    if (auto step = KcadFunction<TKcadDoubleFn>(TKcadFn::KCADGetGridStep)) {
      const double g = step();
      // A step of zero or less would make the division meaningless, so it counts as no grid. With
      // g = 5 and the default rounding mode, 12.5 gives 2.5, rounded to 2, so 10; 17.5 gives 3.5,
      // rounded to 4, so 20.
      if (g > 0) {
        x = std::nearbyint(s.X / g) * g;
        y = std::nearbyint(s.Y / g) * g;
        kind = 4;
      }
    }
  // 7: the segment's base point, in the editor.
  if (kind == 0 && KcadAttached()) {
    TDogSegmentHeader h;
    if (DogGetSegmHeader(Dog.Segment, h)) {
      const double bx = Real48Decode(h.BaseX), by = Real48Decode(h.BaseY);
      // The point must pass both the box and the round zone: with a zone of 10, a base point 8
      // away in x and 8 in y is about 11.3 away and is refused.
      if (PointInFindBox(bx, by) && std::hypot(bx - s.X, by - s.Y) <= f.Zone()) {
        kind = 7;
        x = bx;
        y = by;
      }
    }
  }
  // When nothing catches after a kind 7, such as a point set by kcadSetSnapPoint, that point stays
  // in CaughtX and CaughtY while the kind becomes 0. The next miss therefore gives the pick point
  // again.
  if (kind == 0 && previousKind == 7) {
    x = s.CaughtX;
    y = s.CaughtY;
  }
  s.CaughtX = x;
  s.CaughtY = y;
  f.Caught.Kind = kind;
  DogSetPointer(before.Page, before.Offset);
  f.FindedAdr = found;
  finish();
  return kind;
}

}  // namespace kv

KV_EXPORT kv::TDogBool callFindInBase(const uint8_t* set, double x, double y, double* outX, double* outY,
                                      uint8_t skipActive, int32_t rangePage, int32_t rangeOffset) {
  try {
    kv::TDogSnapState& s = kv::DogSnap;
    // A null set keeps the switches of the previous call; otherwise 32 bytes are read.
    if (set) std::memcpy(s.Set, set, sizeof s.Set);
    s.X = x;
    s.Y = y;
    s.SkipActiveSet = skipActive != 0;
    s.RangeEnd = {rangePage, rangeOffset};
    const int32_t kind = kv::DogSnapSearch();
    // Written for kind 0 as well: the caller then gets the pick point, or the point kept from a
    // previous kind 7.
    if (outX) *outX = s.CaughtX;
    if (outY) *outY = s.CaughtY;
    return kind > 0;
  } catch (...) {
    return 0;
  }
}

KV_EXPORT void fibInterrupt(uint8_t request, int32_t a, int32_t b, int32_t c, int32_t d) {
  // A request made between searches is dropped, because DogSnapSearch does not clear the field on
  // entry and would stop on it.
  if (!kv::DogFind.SearchActive) return;
  kv::DogFind.InterruptRequest = request;
  const int32_t values[4] = {a, b, c, d};
  std::memcpy(kv::DogSnap.InterruptValues, values, sizeof values);
}

KV_EXPORT uint8_t getBlockMoveFlag(uint8_t* pumping, uint8_t* active) {
  if (pumping) *pumping = kv::DogFind.PumpMessages;
  if (active) *active = kv::DogFind.SearchActive;
  return kv::DogFind.SearchActive;
}

KV_EXPORT kv::TDogBool FindPointInMiddle(double* x, double* y, const kv::TDogCodeSet* codes) {
  try {
    if (!x || !y || !codes) return 0;
    return kv::DogFindPointInMiddle(*x, *y, *codes);
  } catch (...) {
    return 0;
  }
}

// The editor imposes a snap point: the doubles come as their low and high 32-bit halves.
KV_EXPORT void kcadSetSnapPoint(int32_t xLow, int32_t xHigh, int32_t yLow, int32_t yHigh) {
  auto join = [](int32_t low, int32_t high) {
    // The low half goes through uint32_t first; a negative value would otherwise be sign-extended
    // and overwrite the high half with ones. For 1.0 the halves are low 0 and high 0x3FF00000.
    const uint64_t bits = static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32 | static_cast<uint32_t>(low);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  };
  kv::DogSnap.CaughtX = join(xLow, xHigh);
  kv::DogSnap.CaughtY = join(yLow, yHigh);
  kv::DogFind.Caught.Kind = 7;
}
