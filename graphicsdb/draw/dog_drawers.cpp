#include "graphicsdb/draw/dog_drawers.h"

#include <cmath>
#include <cstring>

#include "core/unaligned.h"
#include "core/view3d.h"
#include "core/view3d_curves.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_drawing.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {
namespace {

using TElementPoint = TDogContourPoint;
TElementPoint ElementAt(const uint8_t* e) { return DogContourPointAt(e); }

bool IsElement(uint8_t code) { return code >= kDogContourLast && code <= kDogContourArc; }

}  // namespace

void DogDraw3DSegment(const uint8_t* record, uint8_t mode, int32_t colour) {
  const TDogSegment3DView r(record);
  DogDrawMode(mode, colour);
  DogLineStyleIfChanged(r.LineType());
  View3DLine(r.X1(), r.Y1(), r.Z1(), r.X2(), r.Y2(), r.Z2());
}

void DogDrawMatrixRecord(uint8_t mode, int32_t colour) {
  const TDogKont3DView head(DogRecordPtr());
  TMat4 m;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = head.Matrix(i, j);
  Mat4StandardView(View3DMatrix, 0, 0);
  View3DPushMatrix(m);
  DogDrawMode(mode, colour);
  DogSetLineStyle(colour == 0 ? 1 : head.LineType());
  const uint16_t n = head.Count();
  DogStep();
  uint8_t copy[sizeof(TDogContourElement)];
  for (int i = 1; i < n; ++i) {
    if (!IsElement(DogCode())) break;
    std::memcpy(copy, DogRecordPtr(), sizeof copy);
    if (!IsElement(DogStep())) break;
    const TElementPoint e = ElementAt(copy), next = ElementAt(DogRecordPtr());
    if (e.Kind == kDogContourLine) View3DLine(e.X, e.Y, 0, next.X, next.Y, 0);
    else if (e.Kind == kDogContourArc) View3DArc(e.CX, e.CY, e.X, e.Y, next.X, next.Y, e.R);
  }
}

void DogDrawHatchCuts(const uint8_t* record, uint8_t mode, int32_t colour) {
  const TDogHatchLineView r(record);
  DogHandToXml(record);
  DogDrawMode(mode, colour);
  DogSetLineStyle(2);
  DogOutLine(r.Layer(), r.X1(), r.Y1(), r.X2(), r.Y2());
}

}  // namespace kv
