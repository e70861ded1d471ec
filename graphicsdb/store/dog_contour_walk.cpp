/*
 * Turns a chain of contour elements into spans by pairing the point of each element with that of
 * the next.
 */
#include "graphicsdb/store/dog_contour_walk.h"

#include <cstddef>
#include <cstring>

#include "core/real48.h"
#include "core/unaligned.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {

namespace {

bool IsWalkedElement(uint8_t code) { return code >= kDogContourLast && code <= kDogContourArc; }

}  // namespace

void DogWalkContourSpans(uint16_t count, const std::function<void(const TDogContourSpan&)>& visit) {
  uint8_t e[sizeof(TDogContourElement)];
  DogStep();
  // A chain of n elements has n - 1 spans, so a count of 4 gives at most three visits and a count
  // of 0 or 1 none.
  for (int i = 1; i < count; ++i) {
    const uint8_t c = DogCode();
    if (!IsWalkedElement(c)) break;
    // Copied out before the step, because a span needs this element and the next one together.
    std::memcpy(e, DogRecordPtr(), sizeof e);
    if (!IsWalkedElement(DogStep())) break;
    if (c != kDogContourLine && c != kDogContourArc) continue;
    const uint8_t* f = DogRecordPtr();
    visit({c, TDogContourElementView(e).X(), TDogContourElementView(e).Y(),
           TDogContourElementView(f).X(), TDogContourElementView(f).Y(),
           TDogContourElementView(e).A(), TDogContourElementView(e).B(),
           TDogContourElementView(e).C()});
  }
}

}  // namespace kv
