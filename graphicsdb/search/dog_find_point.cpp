/*
 * Answers three snapping questions about the current segment from the pick position and filters
 * held in DogFind. The two point searches share one walk: it resets the best distance, builds the
 * box, and lets each record kind offer candidates through the probe, which leaves the winner in
 * DogFind. The circle search steps through the records itself and gathers its winner in a local
 * sink. The exports copy their arguments into DogFind first, because the searches read the pick
 * from there, and turn exceptions into 0.
 */
#include "graphicsdb/search/dog_find_point.h"

#include <cmath>

#include "core/unaligned.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/kinds/dog_kind.h"
#include "graphicsdb/search/dog_find_probe.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/search/dog_hit_tests.h"
#include "graphicsdb/search/dog_pick_index.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {
namespace {

// The common frame: every record of the current segment that takes part and touches the box
// gets fn; true when the best candidate lies strictly within the catch radius.
template <typename Fn>
bool Walk(Fn fn) {
  // FindX, FindY and FindCodes must be set by now: the box is built round the pick, while the
  // layer filter is taken from the segment header.
  TDogFindState& f = DogFind;
  f.FindBestDist = kDogFar;
  FindPrepareZone();
  FindStartSegmentWalk(false);
  // A contour's elements are stepped over by fn; the walk goes on behind them from its record.
  FindEachCandidate([&](uint8_t code) {
    if (FindRecordTakesPart(code) && ElementInFindBox()) fn(code);
    return true;
  });
  // The comparison is strict, so a candidate exactly at the catch radius is refused. With a zone
  // of 10 the radius is about 14.14, the distance to a box corner. On failure the pick stays as it
  // was, though FindedPoint and FindedAdr may hold a candidate that was too far.
  if (!(f.Diag() > f.FindBestDist)) return false;
  f.FindX = Real48Decode(f.FindedPoint[0]);
  f.FindY = Real48Decode(f.FindedPoint[1]);
  return true;
}

}  // namespace

bool FindNearestCharPoint() {
  return Walk([](uint8_t code) {
    if (const TDogKind* kind = DogKind(code); kind && kind->CharPoints)
      kind->CharPoints(DogRecordPtr(), DogFindProbe(), TDogCharSearch::kNearest);
  });
}

void FindNearestOnRecord(uint8_t code) {
  if (const TDogKind* kind = DogKind(code); kind && kind->Nearest) kind->Nearest(DogRecordPtr(), DogFindProbe());
}

bool FindNearestOnElement() { return Walk(FindNearestOnRecord); }

bool DogFindCircle(double x, double y, double& xc, double& yc, double& r) {
  TDogFindState& f = DogFind;
  f.FindX = x;
  f.FindY = y;
  // The caller's code filter is replaced by the codes whose kind can offer circles.
  f.FindCodes = TDogCodeSet{};
  for (int code = 0; code < kDogCodeCount; ++code)
    if (const TDogKind* kind = DogKind(static_cast<uint8_t>(code)); kind && kind->Circles) f.FindCodes.Add(code);
  f.FindBestDist = kDogFar;
  FindPrepareZone();
  FindStartSegmentWalk(false);
  // A clockwise arc is stored with a negative radius: its distance is from |R|, the radius
  // handed back keeps the sign.
  struct TBest : TDogCircleSink {
    TDogFindState& f;
    double x = 0, y = 0, r = 0;
    explicit TBest(TDogFindState& state) : f(state) {}
    void Circle(double cx, double cy, double rad, long double d) override {
      // Strictly nearer wins, so the first of two equal circles is kept, unlike the point
      // candidates, where the later one is.
      if (d < f.FindBestDist) {
        f.FindBestDist = static_cast<double>(d);
        x = cx;
        y = cy;
        r = rad;
      }
    }
  } best(f);
  for (;;) {
    const uint8_t code = DogStep();
    if (code == kDogEnd) break;
    // No box test here: circles compete by distance alone, and the radius check after the loop
    // refuses far ones.
    if (!FindRecordTakesPart(code)) continue;
    if (const TDogKind* kind = DogKind(code); kind && kind->Circles) kind->Circles(DogRecordPtr(), x, y, best);
  }
  if (!(f.Diag() > f.FindBestDist)) return false;
  xc = best.x;
  yc = best.y;
  r = best.r;
  return true;
}

}  // namespace kv

KV_EXPORT kv::TDogBool FindPoint(double* x, double* y, const kv::TDogCodeSet* codes) {
  try {
    if (!x || !y || !codes) return 0;
    kv::DogFind.FindX = *x;
    kv::DogFind.FindY = *y;
    kv::DogFind.FindCodes = *codes;
    // Returning here leaves the caller's *x and *y untouched.
    if (!kv::FindNearestCharPoint()) return 0;
    *x = kv::DogFind.FindX;
    *y = kv::DogFind.FindY;
    return 1;
  } catch (...) {
    return 0;
  }
}

KV_EXPORT kv::TDogBool FindPointInElement(double* x, double* y, const kv::TDogCodeSet* codes) {
  try {
    if (!x || !y || !codes) return 0;
    kv::DogFind.FindX = *x;
    kv::DogFind.FindY = *y;
    kv::DogFind.FindCodes = *codes;
    if (!kv::FindNearestOnElement()) return 0;
    *x = kv::DogFind.FindX;
    *y = kv::DogFind.FindY;
    return 1;
  } catch (...) {
    return 0;
  }
}

KV_EXPORT kv::TDogBool FindCircle(double x, double y, double* xc, double* yc, double* r) {
  try {
    double cx = 0, cy = 0, rad = 0;
    if (!kv::DogFindCircle(x, y, cx, cy, rad)) return 0;
    // Each output is optional, and none is written when no circle is found.
    if (xc) *xc = cx;
    if (yc) *yc = cy;
    if (r) *r = rad;
    return 1;
  } catch (...) {
    return 0;
  }
}
