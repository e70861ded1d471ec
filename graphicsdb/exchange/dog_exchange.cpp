/*
 * Writes the current segment as DXF by having it drawn while the DogExport hooks point at the Send
 * functions here. DogExportDxf opens the writer, swaps the hooks in, turns the graphics output off
 * and runs DogOutSegmToKcad; a primitive that passes Sending goes on to the writer held in gRun.
 * The editor's own points, circles and contours follow, written straight to the writer. Hooks,
 * output switch and gRun are global, so they are put back on the normal way out and on an
 * exception alike.
 */
#include "graphicsdb/exchange/dog_exchange.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

#include "core/library_folder.h"
#include "core/real48.h"
#include "core/unaligned.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/kinds/dog_kind.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/exchange/dog_dxf_writer.h"
#include "graphicsdb/exchange/dog_editor_output.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/codepage.h"
#include "platform/export.h"

namespace kv {
namespace {

// What the hooks need from the running export, kept globally because they are plain functions
// without a context argument. Dxf is null outside an export, and Sending then refuses.
struct TExportRun {
  TDxfWriter* Dxf = nullptr;
  std::array<uint8_t, 17> Kinds{};
};
TExportRun gRun;
uint8_t gSavedGraphicsOutput = 1;

// The piece belongs to a record whose kind is being sent.
bool Sending() {
  if (!gRun.Dxf || DogOut.ExportMode != 1) return false;
  const int kind = DogExportKind(DogCode());
  // Flags count from 1 and the array from 0, so flag 17 reads Kinds[16]. Flag 0 is refused before
  // the index is formed.
  return kind > 0 && gRun.Kinds[static_cast<size_t>(kind - 1)] != 0;
}

int32_t LineType() {
  const TKGRView* v = GR();
  // Types 3 and 4 pass unchanged; other values, and a missing view, give 1.
  const int32_t t = v ? v->lineType : 1;
  return t == 3 || t == 4 ? t : 1;
}

void SendLine(double x1, double y1, double x2, double y2, int32_t layer, int32_t colour) {
  if (Sending()) gRun.Dxf->Line(DogDxfColour(colour), LineType(), layer, x1, y1, x2, y2);
}

void SendArc(double cx, double cy, double a1, double a2, double r, int32_t layer, int32_t colour) {
  if (!Sending()) return;
  // A clockwise arc is the counter-clockwise one from its end to its start.
  if (r < 0) std::swap(a1, a2);
  // For example, radius -5 from 0 to 1.57 goes out as radius 5 from 1.57 to 0, and the writer
  // takes an end below the start once round.
  gRun.Dxf->Arc(DogDxfColour(colour), LineType(), layer, cx, cy, std::fabs(r), a1, a2);
}

void SendCircle(double cx, double cy, double r, int32_t layer, int32_t colour) {
  if (Sending()) gRun.Dxf->Circle(DogDxfColour(colour), LineType(), layer, cx, cy, std::fabs(r));
}

void SendText(bool oem, std::string_view text, double height, double angle, double x, double y, int32_t layer,
              int32_t colour) {
  if (!Sending()) return;
  const std::string ansi = oem ? platform::OemToAnsi(text) : std::string(text);
  // Height and angle change places: the hook receives the height first, the writer takes the angle
  // first.
  gRun.Dxf->Text(ansi, DogDxfColour(colour), layer, x, y, angle, height);
}

void SendPolylineHead(int32_t colour, int32_t) {
  if (Sending()) gRun.Dxf->PolylineHead(DogDxfColour(colour), LineType());
}
void SendVertex(double x, double y) {
  if (Sending()) gRun.Dxf->Vertex(x, y);
}
void SendArcVertex(double x, double y, double r, double cx, double cy, double nx, double ny) {
  // The signed radius serves as the direction, so a positive one turns counter-clockwise. The next
  // vertex is the end of the span.
  if (Sending()) gRun.Dxf->ArcVertex(x, y, nx, ny, cx, cy, r);
}
void SendSeqEnd() {
  if (Sending()) gRun.Dxf->SeqEnd();
}

// Copied bytewise, since a double inside a byte buffer need not be aligned.
double D(const uint8_t* p, size_t offset) {
  double v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

// The entries in use of an editor table, from 11 (below are the editor's own) to its top.
template <typename F>
void EditorEntries(TKcadFn top, TKcadFn get, F take) {
  // Looked up by name at run time; if either function is absent the table is skipped.
  auto topOf = KcadFunction<TKcadInt32Fn>(top);
  auto entry = KcadFunction<void (*)(uint8_t*, int32_t)>(get);
  if (!topOf || !entry) return;
  const int32_t last = topOf();
  for (int32_t i = 11; i <= last; ++i) {
    // Cleared for each entry, so one that the editor leaves unfilled reads as kind 0 and is passed
    // over. The 48 bytes are all the room the editor's function has.
    uint8_t e[48] = {};
    entry(e, i);
    if (LoadUnaligned<int16_t>(e) != 0) take(e);
  }
}

// The editor's geometry after the segment: points, circles, and contours as polylines whose
// arc spans carry their bulge.
void EditorGeometry(TDxfWriter& dxf, const TDogDxfExport& r) {
  if (r.Points)
    EditorEntries(TKcadFn::kcadGetPTopEl, TKcadFn::kcadGetPEl,
                  [&](const uint8_t* e) { dxf.Point(r.PointsColour, D(e, 8), D(e, 16)); });
  if (r.Circles)
    EditorEntries(TKcadFn::kcadGetCTopEl, TKcadFn::kcadGetCEl, [&](const uint8_t* e) {
      dxf.Circle(r.CirclesColour, 1, 0, D(e, 8), D(e, 16), std::fabs(D(e, 24)));
    });
  auto element = KcadFunction<void (*)(uint8_t*, int32_t)>(TKcadFn::kcadGetKont);
  if (!r.Contours || !element) return;
  EditorEntries(TKcadFn::kcadGetKTopEl, TKcadFn::kcadGetKEl, [&](const uint8_t* k) {
    // An inclusive range of element indices. Equal ends mean one element; a negative start or an
    // end below the start drops the contour before a polyline is opened, so no head is left
    // without its SeqEnd.
    const int32_t first = LoadUnaligned<int32_t>(k + 12), last = LoadUnaligned<int32_t>(k + 16);
    if (first < 0 || last < first) return;
    dxf.PolylineHead(r.ContoursColour, 1);
    uint8_t e[48] = {}, next[48] = {};
    element(e, first);
    for (int32_t i = first; i <= last; ++i) {
      // Reads one element ahead, because an arc span ends where the next element starts. With
      // elements 5 to 7, element 6 is fetched while 5 is written; 7 has no successor and goes out
      // as a plain vertex whatever its kind.
      if (i < last) element(next, i + 1);
      const int16_t kind = LoadUnaligned<int16_t>(e);
      if ((kind == 3 || kind == -3) && i < last)
        dxf.ArcVertex(D(e, 8), D(e, 16), D(next, 8), D(next, 16), D(e, 24), D(e, 32), D(e, 40));
      else
        dxf.Vertex(D(e, 8), D(e, 16));
      std::memcpy(e, next, sizeof e);
    }
    dxf.SeqEnd();
  });
}

}  // namespace

int DogExportKind(uint8_t code) {
  // A contour's elements go with it.
  if (code >= kDogContourLast && code <= kDogContourArc) code = kDogKont;
  // A code without a kind gives 0, which Sending treats as not to be sent, while the XML export
  // lets 0 through.
  const TDogKind* kind = DogKind(code);
  return kind ? kind->ExportFlag : 0;
}

// Indices 8 to 15 have a DXF number of their own, such as 12, which becomes 1, the red of the DXF
// palette. The others, 0 to 7 and values out of range alike, give 0.
int32_t DogDxfColour(int32_t colour) {
  switch (colour) {
    case 8: return 250;
    case 9: return 5;
    case 10: return 3;
    case 11: return 4;
    case 12: return 1;
    case 13: return 6;
    case 14: return 2;
    case 15: return 255;
    default: return 0;
  }
}

int32_t DogExportDxf(const TDogDxfExport& request) {
  TDxfWriter dxf;
  const std::string templ = request.Template.empty() ? LibraryFolder() + "stub.dxf" : request.Template;
  const int32_t opened = dxf.Open(templ, request.File);
  // Both failures return before global state is touched, so there is nothing to put back.
  if (opened == -2) return 138;
  if (opened == -1) return 137;
  dxf.SetDecimals(request.Decimals);
  double x1 = request.X1, y1 = request.Y1, x2 = request.X2, y2 = request.Y2;
  if (!request.UseWindow) {
    TDogSegmentHeader h;
    // Without a window the extents come from the segment's header; if that cannot be read, the
    // request's own numbers stand.
    if (DogGetSegmHeader(Dog.Segment, h)) {
      x1 = Real48Decode(h.ShellXMin);
      y1 = Real48Decode(h.ShellYMin);
      x2 = Real48Decode(h.ShellXMax);
      y2 = Real48Decode(h.ShellYMax);
    }
  }
  dxf.WriteHeader(x1, y1, x2, y2);
  // The whole set is kept, not just the hooks replaced below, so that one assignment restores it.
  const TDogExportHooks hooks = DogExport;
  const uint8_t graphics = DogBase.GraphicsOutput;
  gRun = {&dxf, request.Kinds};
  DogExport.Line = SendLine;
  DogExport.Arc = SendArc;
  DogExport.Circle = SendCircle;
  DogExport.Text = SendText;
  DogExport.PolylineHead = SendPolylineHead;
  DogExport.Vertex = SendVertex;
  DogExport.ArcVertex = SendArcVertex;
  DogExport.EndSequence = SendSeqEnd;
  DogOut.ExportMode = 1;
  DogBase.GraphicsOutput = 0;
  const TDogSavedPosition at = DogSavePositionState();
  try {
    TDogWindow window;
    // The corners may come in either order: X1 = 10 with X2 = 0 becomes the range 0 to 10.
    if (request.UseWindow) window = {1, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    DogOutSegmToKcad(false, false, -1, window);
    // Ends the filtering by record kind before the editor's geometry, which calls the writer
    // directly and follows the request's own three flags.
    DogOut.ExportMode = 0;
    if (KcadAttached()) EditorGeometry(dxf, request);
  } catch (...) {
    // The state must be restored before the exception leaves: gRun points at the local writer,
    // which is destroyed on the way out.
    DogOut.ExportMode = 0;
    DogExport = hooks;
    DogBase.GraphicsOutput = graphics;
    gRun = {};
    dxf.Close();
    throw;
  }
  DogRestorePositionState(at);
  DogOut.ExportMode = 0;
  DogExport = hooks;
  DogBase.GraphicsOutput = graphics;
  gRun = {};
  // A failed write shows up here, as the drawing calls return nothing.
  return dxf.Close() ? 0 : 137;
}

// One value is kept, not a stack, so lock and restore have to alternate: a second lock would save
// the 0 set by the first.
void DogLockGraphOutput() {
  gSavedGraphicsOutput = DogBase.GraphicsOutput;
  DogBase.GraphicsOutput = 0;
}

void DogRestoreGraphOutput() { DogBase.GraphicsOutput = gSavedGraphicsOutput; }

}  // namespace kv

KV_EXPORT int32_t doExportDXF(const kv::ShortString* file, const kv::ShortString* templ, uint8_t useWindow, double x1,
                              double y1, double x2, double y2, int32_t decimals, uint8_t points, int32_t pointsLayer,
                              uint8_t circles, int32_t circlesLayer, uint8_t contours, int32_t contoursLayer,
                              const uint8_t* kinds) {
  try {
    kv::TDogDxfExport r;
    // The arguments named as layers are used as the colours of the three geometry kinds.
    r.Points = points != 0, r.PointsColour = pointsLayer;
    r.Circles = circles != 0, r.CirclesColour = circlesLayer;
    r.Contours = contours != 0, r.ContoursColour = contoursLayer;
    r.File = file ? file->Str() : std::string();
    r.Template = templ ? templ->Str() : std::string();
    r.UseWindow = useWindow != 0;
    r.X1 = x1;
    r.Y1 = y1;
    r.X2 = x2;
    r.Y2 = y2;
    r.Decimals = decimals;
    // The array must hold 17 bytes; null leaves every kind switched on.
    if (kinds)
      for (size_t k = 0; k < r.Kinds.size(); ++k) r.Kinds[k] = kinds[k];
    return kv::DogExportDxf(r);
  } catch (...) {
    return 137;
  }
}

KV_EXPORT void LockGraphOutput() { kv::DogLockGraphOutput(); }
KV_EXPORT void RestoreGraphOutput() { kv::DogRestoreGraphOutput(); }
