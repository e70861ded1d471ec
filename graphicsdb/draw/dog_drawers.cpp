#include "graphicsdb/draw/dog_drawers.h"

#include <cmath>
#include <cstring>

#include "core/unaligned.h"
#include "core/view3d.h"
#include "core/view3d_curves.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/store/dog_page_reader.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {
namespace {

double D(const uint8_t* r, size_t at) { return Real48Decode(LoadUnaligned<Real48>(r + at)); }
uint8_t Layer(const uint8_t* r) { return r[offsetof(TDogElementHeader, Layer)]; }
uint8_t LineType(const uint8_t* r) { return r[offsetof(TDogElementHeader, LineType)]; }

void HandToXml(const uint8_t* record) {
  if (DogOut.ExportMode == 2 && DogExport.XmlRecord) DogExport.XmlRecord(record);
}

// Only a line style that differs from the view's is set.
void LineStyleIfChanged(uint8_t style) {
  if (TKGRView* v = GR(); v && v->lineType != style) DogSetLineStyle(style);
}

struct TElementPoint {
  uint8_t Kind;
  double X, Y, CX, CY, R;
};

TElementPoint ElementAt(const uint8_t* e) {
  return {e[0],
          D(e, offsetof(TDogContourElement, X)),
          D(e, offsetof(TDogContourElement, Y)),
          D(e, offsetof(TDogContourElement, A)),
          D(e, offsetof(TDogContourElement, B)),
          D(e, offsetof(TDogContourElement, C))};
}

bool IsElement(uint8_t code) { return code >= kDogContourLast && code <= kDogContourArc; }

}  // namespace

void DogDrawMode(uint8_t mode, int32_t colour) {
  if (TKGRView* v = GR()) {
    if (mode == 1) v->SetXorMode();
    else v->SetCopyMode();
  }
  DogSetColor(colour);
}

void DogDrawCut(const uint8_t* r, uint8_t mode, int32_t colour) {
  HandToXml(r);
  DogDrawMode(mode, colour);
  DogSetLineStyle(LineType(r));
  DogOutLine(Layer(r), D(r, offsetof(TDogCut, X1)), D(r, offsetof(TDogCut, Y1)), D(r, offsetof(TDogCut, X2)),
             D(r, offsetof(TDogCut, Y2)));
}

void DogDrawCircle(const uint8_t* r, uint8_t mode, int32_t colour) {
  HandToXml(r);
  DogDrawMode(mode, colour);
  const double cx = D(r, offsetof(TDogCrk, CX)), cy = D(r, offsetof(TDogCrk, CY)), rad = D(r, offsetof(TDogCrk, Radius));
  if (r[offsetof(TDogCrk, Axis)]) {
    DogSetLineStyle(4);
    DogOutLine(Layer(r), cx - rad - 2, cy, cx + rad + 2, cy);
    DogOutLine(Layer(r), cx, cy - rad - 2, cx, cy + rad + 2);
  }
  DogSetLineStyle(LineType(r));
  DogOutCircle(Layer(r), colour, cx, cy, rad);
}

void DogDrawArc(const uint8_t* r, uint8_t mode, int32_t colour) {
  HandToXml(r);
  DogDrawMode(mode, colour);
  LineStyleIfChanged(LineType(r));
  DogOutArc(Layer(r), D(r, offsetof(TDogArc, CX)), D(r, offsetof(TDogArc, CY)), D(r, offsetof(TDogArc, StartAngle)),
            D(r, offsetof(TDogArc, EndAngle)), D(r, offsetof(TDogArc, Radius)));
}

void DogDrawBox(const uint8_t* r, uint8_t mode, int32_t colour) {
  HandToXml(r);
  DogDrawMode(mode, colour);
  const double w = D(r, offsetof(TDogBox, Width)), h = D(r, offsetof(TDogBox, Height));
  const double t = D(r, offsetof(TDogBox, Angle)), x0 = D(r, offsetof(TDogBox, X)), y0 = D(r, offsetof(TDogBox, Y));
  const double a = w > 0 ? -2 : 2, b = h > 0 ? 2 : -2;
  const double u[9] = {0, w, w, 0, 0, a, w - a, w / 2, w / 2};
  const double v[9] = {0, 0, h, h, 0, h / 2, h / 2, h + b, -b};
  double X[9], Y[9];
  const double c = std::cos(t), s = std::sin(t);
  for (int k = 0; k < 9; ++k) {
    X[k] = x0 + u[k] * c - v[k] * s;
    Y[k] = y0 + u[k] * s + v[k] * c;
  }
  const uint8_t layer = Layer(r);
  DogSetLineStyle(LineType(r));
  for (int k = 0; k < 4; ++k) DogOutLine(layer, X[k], Y[k], X[k + 1], Y[k + 1]);
  const bool lx = r[offsetof(TDogBox, AxisX)] != 0, ly = r[offsetof(TDogBox, AxisY)] != 0;
  if (lx || ly) {
    DogSetLineStyle(4);
    if (lx) DogOutLine(layer, X[5], Y[5], X[6], Y[6]);
    if (ly) DogOutLine(layer, X[7], Y[7], X[8], Y[8]);
  }
}

void DogDrawKontRef(uint8_t mode, int32_t colour, int32_t layer) {
  const uint8_t* head = DogRecordPtr();
  HandToXml(head);
  DogDrawMode(mode, colour);
  DogSetLineStyle(LineType(head));
  const uint16_t n = LoadUnaligned<uint16_t>(head + offsetof(TDogKont, Count));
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
    const uint16_t n = LoadUnaligned<uint16_t>(r.Record() + offsetof(TDogKont, Count));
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

void DogDraw3DSegment(const uint8_t* r, uint8_t mode, int32_t colour) {
  DogDrawMode(mode, colour);
  LineStyleIfChanged(LineType(r));
  View3DLine(D(r, offsetof(TDogSegment3D, X1)), D(r, offsetof(TDogSegment3D, Y1)), D(r, offsetof(TDogSegment3D, Z1)),
             D(r, offsetof(TDogSegment3D, X2)), D(r, offsetof(TDogSegment3D, Y2)), D(r, offsetof(TDogSegment3D, Z2)));
}

void DogDrawMatrixRecord(uint8_t mode, int32_t colour) {
  const uint8_t* head = DogRecordPtr();
  TMat4 m;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = D(head, offsetof(TDogKont3D, Matrix) + 24 * i + 6 * j);
  Mat4StandardView(View3DMatrix, 0, 0);
  View3DPushMatrix(m);
  DogDrawMode(mode, colour);
  DogSetLineStyle(colour == 0 ? 1 : LineType(head));
  const uint16_t n = LoadUnaligned<uint16_t>(head + offsetof(TDogKont3D, Count));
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

void DogDrawHatchCuts(const uint8_t* r, uint8_t mode, int32_t colour) {
  HandToXml(r);
  DogDrawMode(mode, colour);
  DogSetLineStyle(2);
  DogOutLine(r[offsetof(TDogHatchLine, Layer)], D(r, offsetof(TDogHatchLine, X1)), D(r, offsetof(TDogHatchLine, Y1)),
             D(r, offsetof(TDogHatchLine, X2)), D(r, offsetof(TDogHatchLine, Y2)));
}

}  // namespace kv
