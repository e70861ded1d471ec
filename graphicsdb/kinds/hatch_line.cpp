// Hatch line (34): a piece of a hatch's lines; the XML exchange gives it no node of its own
// and the picking search answers for the hatch it belongs to.
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_list.h"

namespace kv {

namespace {

bool HatchLineInBox(const uint8_t* record, TDogFindProbe& probe) {
  const TDogHatchLineView r(record);
  return probe.SegmentInBox(r.X1(), r.Y1(), r.X2(), r.Y2());
}

void HatchLineOutline(const uint8_t* record, TDogOutlineSink& out) {
  const TDogHatchLineView r(record);
  out.Line(r.X1(), r.Y1(), r.X2(), r.Y2());
}

// The line's ends.
void HatchLinePoints(const uint8_t* record, TDogPoints& p) {
  const TDogHatchLineView r(record);
  p = {{r.X1(), r.Y1()}, {r.X2(), r.Y2()}};
}

// What the transformations move: the two ends.
TDogRecordFields HatchLineFields(uint8_t*) {
  return TDogFieldList()
      .P(KV_DOG_PLACE(TDogHatchLine, X1), KV_DOG_PLACE(TDogHatchLine, Y1))
      .P(KV_DOG_PLACE(TDogHatchLine, X2), KV_DOG_PLACE(TDogHatchLine, Y2));
}

}  // namespace

const TDogKind kDogHatchLineKind = {
    .Code = kDogHatchLine, .Points = HatchLinePoints, .InBox = HatchLineInBox, .Outline = HatchLineOutline, .ExportFlag = 17,
    .Fields = HatchLineFields};

}  // namespace kv
