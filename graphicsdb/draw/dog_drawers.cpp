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
#include "graphicsdb/store/dog_page_reader.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {
namespace {

struct TElementPoint {
  uint8_t Kind;
  double X, Y, CX, CY, R;
};

TElementPoint ElementAt(const uint8_t* e) {
  const TDogContourElementView v(e);
  return {v.Code(), v.X(), v.Y(), v.A(), v.B(), v.C()};
}

bool IsElement(uint8_t code) { return code >= kDogContourLast && code <= kDogContourArc; }

}  // namespace

void DogDrawKontRef(uint8_t mode, int32_t colour, int32_t layer) {
  const uint8_t* head = DogRecordPtr();
  DogHandToXml(head);
  DogDrawMode(mode, colour);
  DogSetLineStyle(TDogKontView(head).LineType());
  const uint16_t n = TDogKontView(head).Count();
  DogStep();
  bool polyline = false, fullCircle = false;
  uint8_t copy[sizeof(TDogContourElement)];
  for (int i = 1; i < n; ++i) {
    if (!IsElement(DogCode())) break;
    std::memcpy(copy, DogRecordPtr(), sizeof copy);
    if (!IsElement(DogStep())) break;
    const TElementPoint e = ElementAt(copy);
    const TElementPoint next = ElementAt(DogRecordPtr());
    if (e.Kind == kDogContourLine) {
      if (DogOut.ExportMode == 1) {
        if (!polyline && DogExport.PolylineHead) DogExport.PolylineHead(colour, layer);
        polyline = true;
        if (DogExport.Vertex) DogExport.Vertex(e.X, e.Y);
      } else {
        DogOutLine(layer, e.X, e.Y, next.X, next.Y);
      }
    } else if (e.Kind == kDogContourArc) {
      if (DogOut.ExportMode == 1) {
        if (n == 2 && next.X == e.X && next.Y == e.Y) {
          fullCircle = true;
          if (DogExport.Circle) DogExport.Circle(e.CX, e.CY, std::fabs(e.R), layer, colour);
        } else {
          if (!polyline && DogExport.PolylineHead) DogExport.PolylineHead(colour, layer);
          polyline = true;
          if (DogExport.ArcVertex) DogExport.ArcVertex(e.X, e.Y, e.R, e.CX, e.CY, next.X, next.Y);
        }
      } else if (DogOut.ExportMode == 2) {
        if (DogExport.XmlArc) DogExport.XmlArc(e.CX, e.CY, e.X, e.Y, next.X, next.Y, e.R);
      } else {
        DogOutArcShell(e.CX, e.CY, e.X, e.Y, next.X, next.Y, e.R);
      }
    }
  }
  if (DogOut.ExportMode == 1 && !fullCircle && polyline) {
    const TElementPoint last = ElementAt(DogRecordPtr());
    if (DogExport.Vertex) DogExport.Vertex(last.X, last.Y);
    if (DogExport.EndSequence) DogExport.EndSequence();
  }
}

void DogDrawKontFromReader(uint8_t mode, int32_t colour, int32_t layer, const TDogPageReader& source) {
  (void)mode;
  (void)colour;
  // A reader of our own over the same file, so the caller's stays where it is.
  TDogPageReader r;
  try {
    r.OpenCopyOf(source);
    const uint16_t n = TDogKontView(r.Record()).Count();
    r.StepRecord();
    uint8_t copy[sizeof(TDogContourElement)];
    for (int i = 1; i < n; ++i) {
      if (!IsElement(r.Code())) break;
      std::memcpy(copy, r.Record(), sizeof copy);
      if (!IsElement(r.StepRecord())) break;
      const TElementPoint e = ElementAt(copy), next = ElementAt(r.Record());
      if (e.Kind == kDogContourLine) DogOutLine(layer, e.X, e.Y, next.X, next.Y);
      else if (e.Kind == kDogContourArc) DogOutArcShell(e.CX, e.CY, e.X, e.Y, next.X, next.Y, e.R);
    }
  } catch (const EDogIoError&) {
  }
}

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
