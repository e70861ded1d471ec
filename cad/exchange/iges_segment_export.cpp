/*
 * Runs the export from opening the writer to closing it. Contours from the editor's tables and
 * from the paged base are first turned into the same list of elements, so one routine writes both.
 * That routine writes the lines and arcs first and collects their directory pointers, because the
 * composite curve after them refers to its members by pointer. The counts in the result grow as
 * entities are written.
 */
#include "cad/exchange/iges_segment_export.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/exchange/iges_writer.h"
#include "core/real48.h"
#include "graphicsdb/format/dog_records.h"

namespace kv::cad {

namespace {

// One element of a contour: its kind (+-2 straight, +-3 an arc turning by its sign), start
// point, and an arc's centre.
struct TElement {
  int Kind = 0;
  double X = 0, Y = 0, CX = 0, CY = 0;
};

// An index outside 0..9 gives colour 1, so the table is not read past its ends; index 2 gives 5.
int ColourOf(int index) { return index >= 0 && index < 10 ? IgesColourTable[static_cast<size_t>(index)] : 1; }

// The elements (each ending at the next one's start, the last entry the end point) as one
// composite curve.
void WriteContour(const std::vector<TElement>& elements, TIgesExportResult& r) {
  std::vector<int32_t> members;
  // The last entry serves as an end point, so four entries give at most three curves, and a list
  // of one or none gives none.
  for (size_t i = 0; i + 1 < elements.size(); ++i) {
    const TElement& e = elements[i];
    const TElement& next = elements[i + 1];
    const int kind = std::abs(e.Kind);
    if (kind == kGeo2dLineElem) {
      members.push_back(IgesLine({e.X, e.Y, 0}, {next.X, next.Y, 0}, "00010000"));
      ++r.Lines;
    } else if (kind == kGeo2dArcElem) {
      members.push_back(IgesArc(e.Kind < 0 ? -1 : 1, {e.CX, e.CY, 0}, {e.X, e.Y, 0}, "00010000", {next.X, next.Y, 0}, 0));
      ++r.Arcs;
    }
  }
  if (members.empty()) return;
  IgesCompositeCurve(members, "00000000");
  ++r.Composites;
}

void GeometryContours(const TIgesSegmentExport& e, TIgesExportResult& r) {
  if (!KigiKontElemTable || !KigiKontList) return;
  for (int32_t n = kGeo2dFirstUserNumber; n <= KigiKontElemTable->Last; ++n) {
    TGeo2dContourHead h;
    std::memcpy(&h, KigiKontElemTable->ItemPtr(n), sizeof h);
    // The range check must come before the test: std::bitset::test throws for a position of 256 or
    // more.
    if (h.Head.State == kGeo2dEntryFree || h.Head.Layer < 0 || h.Head.Layer > 255 || !e.Layers.test(h.Head.Layer))
      continue;
    if (h.First < 0 || h.Last < h.First || h.Last > KigiKontList->Last) continue;
    std::vector<TElement> elements;
    for (int32_t i = h.First; i <= h.Last; ++i) {
      const TGeo2dContourElem c = Geo2dGetRecord(i);
      elements.push_back({c.Kind, c.X, c.Y, c.A, c.B});
    }
    WriteContour(elements, r);
  }
}

// Decodes the 6-byte real at a byte offset; a field that would run past the end of the record
// reads as 0.
double RealAt(const std::vector<uint8_t>& b, size_t at) {
  if (at + 6 > b.size()) return 0;
  Real48 v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return Real48Decode(v);
}

std::vector<uint8_t> Current(const TKcadRuntime& rt) {
  const int32_t n = rt.SizeRecord ? rt.SizeRecord() : 0;
  std::vector<uint8_t> b(static_cast<size_t>(std::max(n, 0)));
  if (n > 0) rt.GetBuff(b.data());
  return b;
}

// The contour records of the segment's page up to its end record.
void GraphicsContours(const TIgesSegmentExport& e, TIgesExportResult& r) {
  const TKcadRuntime& rt = KcadRuntime();
  if (!rt.GetData1 || !rt.GetBuff || !rt.SetNextRecord || !rt.GetBaseAdr || !rt.SizeRecord) return;
  rt.GetData1(e.SegmentPage);
  int32_t page = 0, offset = 0;
  uint8_t code = kDogEnd;
  rt.GetBaseAdr(&page, &offset, &code);
  while (code != kDogEnd) {
    if (code != kDogKont) {
      code = rt.SetNextRecord();
      continue;
    }
    const std::vector<uint8_t> head = Current(rt);
    // A head shorter than its structure ends the walk, since the count and layer are read from
    // fixed offsets in it.
    if (head.size() < sizeof(TDogKont)) break;
    uint16_t count = 0;
    std::memcpy(&count, head.data() + offsetof(TDogKont, Count), sizeof count);
    // The elements of an unwanted layer are still read below, because that moves the cursor past
    // them to the next contour.
    const bool wanted = e.Layers.test(head[offsetof(TDogElementHeader, Layer)]);
    std::vector<TElement> elements;
    for (uint16_t k = 0; k < count; ++k) {
      code = rt.SetNextRecord();
      if (code == kDogEnd) break;
      const std::vector<uint8_t> b = Current(rt);
      if (b.empty()) break;
      // The signed radius gives an arc's direction.
      const int kind = b[0] == kGeo2dArcElem ? (RealAt(b, 31) < 0 ? -3 : 3) : b[0];
      // The reals follow each other in steps of 6 bytes: start x at 7 and y at 13, centre at 19
      // and 25, signed radius at 31.
      elements.push_back({kind, RealAt(b, 7), RealAt(b, 13), RealAt(b, 19), RealAt(b, 25)});
    }
    if (wanted) WriteContour(elements, r);
    // When the page ended inside the contour, the cursor stays on the end record and the outer
    // loop stops.
    if (code != kDogEnd) code = rt.SetNextRecord();
  }
}

}  // namespace

TIgesExportResult KcadExportSegmentIges(const TIgesSegmentExport& e) {
  TIgesExportResult r;
  if (IgesBegin(e.File) != 0) {
    r.Result = 137;
    return r;
  }
  // Each entity takes its colour at the moment it is written, so the colours must be set before
  // the first contour.
  IgesColours() = {ColourOf(e.LineColour), ColourOf(e.ArcColour), ColourOf(e.CompositeColour)};
  IgesWriteGlobal();
  GeometryContours(e, r);
  if (e.GraphicsContours && e.SegmentPage >= 0) GraphicsContours(e, r);
  if (IgesEnd() != 0) r.Result = 137;
  return r;
}

}  // namespace kv::cad
