// Free texts (19) and position designations (10).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/annotations/annotation_record.h"
#include "graphicsdb/annotations/dog_annotation_drawers.h"
#include "graphicsdb/output/dog_output.h"

namespace kv {

using namespace annotation;

// The radius is in pixels, so the marker keeps its size at any zoom. Without a current view
// nothing is drawn.
void DogDrawPointMarker(uint8_t xorMode, int32_t colour, double x, double y) {
  TKGRView* v = GR();
  if (!v) return;
  int32_t px = 0, py = 0;
  v->WorldToPixel(px, py, x, y);
  if (xorMode == 1) v->SetXorMode();
  else v->SetCopyMode();
  v->SetPenColorIndex(colour);
  v->PixelCircle(px, py, 2);
}

void DogDrawTextRecord(const uint8_t* r, uint8_t mode, int32_t colour) {
  HandToXml(r);
  Mode(mode, colour);
  const double x = TDogStringView(r).X(), y = TDogStringView(r).Y();
  if (mode == 1) DogDrawPointMarker(1, 12, x, y);
  TextFrames(mode);
  OutText(r, TDogStringView(r).Text().Str(), TDogStringView(r).Height(),
          TDogStringView(r).Angle(), x, y, colour);
}

void DogDrawPosition(const uint8_t* record, uint8_t mode, int32_t colour) {
  TDogPoz p;
  // A local copy lets the fields be read through the struct whatever the alignment of the record's
  // bytes.
  std::memcpy(&p, record, sizeof p);
  const uint8_t* r = reinterpret_cast<const uint8_t*>(&p);
  HandToXml(record);
  const double h = Real48Decode(p.Height), step = 2 * h;
  const int n = std::min<int>(p.Count, 6);
  const double dir = p.Right ? 1 : -1;
  double w = 0;
  // All shelves share the length of the widest text plus 6, so this must run before any line is
  // drawn.
  for (int k = 0; k < n; ++k) w = std::max(w, Width(p.Text[k].View(), p.Head.FontSlot, h));
  w += 6;
  Mode(mode, colour);
  DogSetLineStyle(2);
  const uint8_t layer = p.Head.Layer;
  const double x0 = Real48Decode(p.X1), y0 = Real48Decode(p.Y1), x1 = Real48Decode(p.X2), y1 = Real48Decode(p.Y2);
  DogOutCircle(layer, colour, x0, y0, 0.5);
  DogOutLine(layer, x0, y0, x1, y1);
  // The lowest shelf: three texts with h = 5 are 10 apart, which puts it 20 below y1.
  const double yb = y1 - (n - 1) * step;
  if (n > 1) DogOutLine(layer, x1, y1, x1, yb);
  for (int k = 0; k < n; ++k) {
    const double y = yb + k * step;
    DogOutLine(layer, x1, y, x1 + dir * w, y);
  }
  // On the left side the text starts near the shelf's far end, since it still reads left to right.
  const double xt = dir > 0 ? x1 + 2 : x1 - w + 1;
  double yt = y1 + h / 3;
  // Texts go from the top down, so the first one stands on the shelf at y1, although the shelves
  // were drawn from the bottom up.
  for (int k = 0; k < n; ++k) {
    OutText(r, p.Text[k].View(), h, 0, xt, yt, colour);
    yt -= step;
  }
}

}  // namespace kv
