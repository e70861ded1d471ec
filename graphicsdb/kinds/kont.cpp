// Contour "kont" (20): a count and its elements behind it, contour element records 1, 2 and 3
// (a point, the straight span from it, the arc span from it).
#include <cmath>
#include <cstring>
#include <string>

#include "geometry/kernel/plane/intersections.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_drawing.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/store/dog_contour_walk.h"
#include "graphicsdb/store/dog_page_reader.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {

namespace {

using TElementPoint = TDogContourPoint;
TElementPoint ElementAt(const uint8_t* e) { return DogContourPointAt(e); }

bool IsElement(uint8_t code) { return code >= kDogContourLast && code <= kDogContourArc; }

bool KontInBox(const uint8_t*, TDogFindProbe& probe) { return probe.ContourInBox(); }

void KontNearest(const uint8_t*, TDogFindProbe& probe) { probe.TryContour(true); }

// The vertices; the snap asks only of a contour that touches the box.
void KontCharPoints(const uint8_t*, TDogFindProbe& probe, TDogCharSearch search) {
  if (search == TDogCharSearch::kSnap && !probe.ContourInBox()) return;
  probe.TryContour(false);
}

// The spans that touch the box; a clockwise arc span runs counter-clockwise from its end.
void KontPieces(const uint8_t* record, TDogFindProbe& probe, TDogPieceSink& out) {
  const uint16_t n = TDogKontView(record).Count();
  TDogContourElement prev{};
  for (uint16_t i = 0; i < n; ++i) {
    const uint8_t code = DogStep();
    if (code < kDogContourLast || code > kDogContourArc) break;
    TDogContourElement cur;
    std::memcpy(&cur, DogRecordPtr(), sizeof cur);
    const TDogContourElementView p(reinterpret_cast<const uint8_t*>(&prev));
    const TDogContourElementView c(reinterpret_cast<const uint8_t*>(&cur));
    if (i > 0 && prev.Code == kDogContourLine && probe.SegmentInBox(p.X(), p.Y(), c.X(), c.Y())) {
      out.Line(p.X(), p.Y(), c.X(), c.Y());
    } else if (i > 0 && prev.Code == kDogContourArc) {
      const double rad = p.C();
      if (rad > 0 && probe.ArcInBox(p.A(), p.B(), p.X(), p.Y(), c.X(), c.Y(), rad))
        out.Arc(p.X(), p.Y(), c.X(), c.Y(), p.A(), p.B(), rad);
      else if (rad <= 0 && probe.ArcInBox(p.A(), p.B(), c.X(), c.Y(), p.X(), p.Y(), std::fabs(rad)))
        out.Arc(c.X(), c.Y(), p.X(), p.Y(), p.A(), p.B(), std::fabs(rad));
    }
    prev = cur;
  }
}

// The circles of the arc spans, each measured to its span's nearest point.
void KontCircles(const uint8_t* record, double x, double y, TDogCircleSink& out) {
  const int32_t page = Dog.CurrentPage, offset = Dog.Offset;
  const uint16_t n = TDogKontView(record).Count();
  TDogContourElement prev{};
  for (uint16_t i = 0; i < n; ++i) {
    if (!IsElement(DogStep())) break;
    TDogContourElement cur;
    std::memcpy(&cur, DogRecordPtr(), sizeof cur);
    if (i > 0 && prev.Code == kDogContourArc) {
      double px, py, d;
      ArcNearestPoint(prev.A, prev.B, prev.X, prev.Y, cur.X, cur.Y, prev.C, Real48Encode(x), Real48Encode(y), px,
                      py, d);
      out.Circle(Real48Decode(prev.A), Real48Decode(prev.B), Real48Decode(prev.C), d);
    }
    prev = cur;
  }
  DogSetPointer(page, offset);
}

std::string KontDescribe(const uint8_t* record, const TDogInfo&) {
  const TDogKontView r(record);
  std::string s = "\xCA\xEE\xED\xF2\xF3\xF0";  // "Контур"
  s += kDogCrLf;
  s += "\xDD\xEB\xE5\xEC\xE5\xED\xF2\xEE\xE2: " + std::to_string(static_cast<int16_t>(r.Count()));  // "Элементов: "
  return s;
}

void KontOutline(const uint8_t* record, TDogOutlineSink& out) {
  const TDogSavedPosition at = DogSavePositionState();
  DogWalkContourSpans(TDogKontView(record).Count(), [&](const TDogContourSpan& p) {
    if (p.Code == kDogContourLine) out.Line(p.X1, p.Y1, p.X2, p.Y2);
    else out.Arc(p.A, p.B, p.X1, p.Y1, p.X2, p.Y2, p.C);
  });
  DogRestorePositionState(at);
}

// The elements' points, read behind the record (the store's position moves on to them).
void KontPoints(const uint8_t* record, TDogPoints& p) {
  const uint16_t n = TDogKontView(record).Count();
  for (uint16_t k = 0; k < n; ++k) {
    const uint8_t code = DogStep();
    if (code < kDogContourLast || code > kDogContourArc) break;
    const TDogContourElementView e(DogRecordPtr());
    p.emplace_back(e.X(), e.Y());
  }
}

// The node's attributes in the XML exchange; the elements follow as their own nodes.
void KontXml(const uint8_t* record, TDogAttributes& f) { f.Int("lineType", TDogKontView(record).LineType()); }

}  // namespace

TDogContourPoint DogContourPointAt(const uint8_t* element) {
  const TDogContourElementView v(element);
  return {v.Code(), v.X(), v.Y(), v.A(), v.B(), v.C()};
}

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

// A contour's element records: each holds its point, an arc span its centre and radius too
// (the radius's sign, the sweep's sense, changes under a mirror), a straight span the normal
// form of its line, which is turned and put through the moved point.
TDogRecordFields DogContourElementFields(uint8_t code) {
  TDogFieldList f;
  f.P(KV_DOG_PLACE(TDogContourElement, X), KV_DOG_PLACE(TDogContourElement, Y));
  if (code == kDogContourLine) f.ContourNormal();
  if (code == kDogContourArc)
    f.P(KV_DOG_PLACE(TDogContourElement, A), KV_DOG_PLACE(TDogContourElement, B))
        .L(KV_DOG_PLACE(TDogContourElement, C))
        .NegateMirrored(KV_DOG_PLACE(TDogContourElement, C));
  return f;
}

namespace {

// The contour at the store's current record, which the record is.
void Draw(const uint8_t* record, uint8_t mode, int32_t colour) {
  DogDrawKontRef(mode, colour, TDogElementHeadView(record).Layer());
}

void DrawFromReader(TDogPageReader& reader, int32_t colour) {
  DogDrawMode(0, colour);
  DogDrawKontFromReader(0, colour, TDogElementHeadView(reader.Record()).Layer(), reader);
}

}  // namespace

const TDogKind kDogKontKind = {.Code = kDogKont,
                               .Name = "kont",
                               .Draw = Draw,
                               .DrawFromReader = DrawFromReader,
                               .DrawsBehind = true,
                               .Points = KontPoints,
                               .Xml = KontXml,
                               .InBox = KontInBox,
                               .Nearest = KontNearest,
                               .CharPoints = KontCharPoints,
                               .Pieces = KontPieces,
                               .Outline = KontOutline,
                               .Circles = KontCircles,
                               .Describe = KontDescribe,
                               .ExportFlag = 1,
                               .BlockExtent = true,
                               .Settings = kDogSetsLayer | kDogSetsColour};

}  // namespace kv
