#include "graphicsdb/search/dog_find_point.h"

#include <cmath>
#include <cstring>

#include "core/unaligned.h"
#include "geometry/kernel/intersections.h"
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

using Ext = long double;

// The common frame: every record of the current segment that takes part and touches the box
// gets fn; true when the best candidate lies strictly within the catch radius.
template <typename Fn>
bool Walk(Fn fn) {
  TDogFindState& f = DogFind;
  f.FindBestDist = kDogFar;
  FindPrepareZone();
  FindStartSegmentWalk(false);
  // A contour's elements are stepped over by fn; the walk goes on behind them from its record.
  FindEachCandidate([&](uint8_t code) {
    if (FindRecordTakesPart(code) && ElementInFindBox()) fn(code);
    return true;
  });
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
  f.FindCodes = TDogCodeSet::Of({kDogCrk, kDogArc, kDogKont});
  f.FindBestDist = kDogFar;
  FindPrepareZone();
  FindStartSegmentWalk(false);
  double bx = 0, by = 0, br = 0;
  // A clockwise arc is stored with a negative radius: its distance is from |R|, the radius
  // handed back keeps the sign.
  auto offer = [&](double cx, double cy, double rad, Ext d) {
    if (d < f.FindBestDist) {
      f.FindBestDist = static_cast<double>(d);
      bx = cx;
      by = cy;
      br = rad;
    }
  };
  for (;;) {
    const uint8_t code = DogStep();
    if (code == kDogEnd) break;
    if (!FindRecordTakesPart(code)) continue;
    const uint8_t* rec = DogRecordPtr();
    if (code == kDogCrk || code == kDogArc) {
      const bool circle = code == kDogCrk;
      const double cx = circle ? TDogCrkView(rec).CX() : TDogArcView(rec).CX();
      const double cy = circle ? TDogCrkView(rec).CY() : TDogArcView(rec).CY();
      const double rad = circle ? TDogCrkView(rec).Radius() : TDogArcView(rec).Radius();
      offer(cx, cy, rad, std::fabs(std::hypot(static_cast<Ext>(cx) - x, static_cast<Ext>(cy) - y) - std::fabs(rad)));
    } else if (code == kDogKont) {
      const int32_t page = Dog.CurrentPage, offset = Dog.Offset;
      const uint16_t n = TDogKontView(rec).Count();
      TDogContourElement prev{};
      for (uint16_t i = 0; i < n; ++i) {
        const uint8_t c = DogStep();
        if (c < 1 || c > 3) break;
        TDogContourElement cur;
        std::memcpy(&cur, DogRecordPtr(), sizeof cur);
        if (i > 0 && prev.Code == 3) {
          double px, py, d;
          ArcNearestPoint(prev.A, prev.B, prev.X, prev.Y, cur.X, cur.Y, prev.C, Real48Encode(x), Real48Encode(y),
                          px, py, d);
          offer(Real48Decode(prev.A), Real48Decode(prev.B), Real48Decode(prev.C), d);
        }
        prev = cur;
      }
      DogSetPointer(page, offset);
    }
  }
  if (!(f.Diag() > f.FindBestDist)) return false;
  xc = bx;
  yc = by;
  r = br;
  return true;
}

}  // namespace kv

KV_EXPORT kv::TDogBool FindPoint(double* x, double* y, const kv::TDogCodeSet* codes) {
  try {
    if (!x || !y || !codes) return 0;
    kv::DogFind.FindX = *x;
    kv::DogFind.FindY = *y;
    kv::DogFind.FindCodes = *codes;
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
    if (xc) *xc = cx;
    if (yc) *yc = cy;
    if (r) *r = rad;
    return 1;
  } catch (...) {
    return 0;
  }
}
