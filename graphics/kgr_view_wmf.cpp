/*
 * Records drawing into a metafile instead of showing it on a window. SwitchToMetafile with a name
 * opens a recording canvas, the primitives draw on that canvas alone, and an empty name closes the
 * recording and writes its file. While no canvas is open the primitives do nothing. The canvas pen
 * stays solid: SetLineStyle only picks a dash pattern, and DrawSegment and DrawArc cut their lines
 * into pieces from it. The text pens hold a pointer to the canvas, so they have to be rebuilt
 * whenever it is replaced.
 */
#include "graphics/kgr_view_wmf.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/vector_font.h"
#include "platform/colors.h"

namespace kv {

using platform::TBrushStyle;
using platform::TCanvas;
using platform::TColor;
using platform::TPenMode;
using platform::TPenStyle;

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr TColor kWmfDimMask = 0x76767676;

// Angle of (dx, dy) in 0..2pi; 0 next to the centre and just below a full turn.
double PolarOfPoint(double dx, double dy) {
  const double d = std::hypot(dx, dy);
  // Next to the centre the direction is meaningless and the division below could be by zero.
  if (d <= 0.0001) return 0;
  // The arc cosine of |dx| / d gives the first-quadrant angle, which the branches below unfold:
  // (-1, -1) gives pi/4 and then 5pi/4. The minimum keeps a rounding excess over 1 from producing
  // a NaN.
  double a = std::acos(std::min(1.0, std::abs(dx) / d));
  if (dx < 0 && dy >= 0) a = std::numbers::pi - a;
  else if (dx < 0 && dy < 0) a = std::numbers::pi + a;
  else if (dx >= 0 && dy < 0) a = kTwoPi - a;
  if (std::abs(a - kTwoPi) < 0.0001) a = 0;
  return a;
}

// Drawn and gap lengths in turn.
struct Pattern {
  // The count is even, so a loop that steps by two can read the gap at i + 1.
  const double* steps;
  int count;
};
// Lengths are in world units once divided by dashScale: at scale 1 a dash covers 5 units and the
// gap after it 1.5.
constexpr double kDash[] = {5.0, 1.5};
constexpr double kDashDot[] = {15.0, 1.5, 1.0, 1.5};

Pattern PatternOf(std::uint8_t style) {
  return style == 3 ? Pattern{kDashDot, 4} : Pattern{kDash, 2};
}

}  // namespace

TKGRViewWMF::TKGRViewWMF(void* owner) : TKGRView(owner) {
  // Without colour output SetPenColorIndex turns every index into black.
  colorOutput = false;
  dashStyle = 0;
  dashScale = 1.0;
  // No canvas exists yet, but the text setters dereference screenPen without a check, so the pens
  // must exist from the start.
  MakePens();
}

TKGRViewWMF::~TKGRViewWMF() {
  // The canvas was built on the metafile and is released before it.
  recordingCanvas.reset();
  metafile.reset();
}

// Nothing is carried over from the old pens, so text direction, height, slant and position have to
// be set again afterwards. The mapping calls WorldToPixel at drawing time and so follows later
// changes of the window or viewport.
void TKGRViewWMF::MakePens() {
  auto map = [this](double x, double y, std::int32_t& px, std::int32_t& py) { WorldToPixel(px, py, x, y); };
  screenPen = std::make_unique<TFont2ViewCanvasStub>(recordingCanvas.get(), map);
  bufferPen = std::make_unique<TFont2ViewCanvasStub>(recordingCanvas.get(), map);
}

void TKGRViewWMF::RebindBufferPen() { MakePens(); }

bool TKGRViewWMF::SaveRecording() {
  // The canvas is closed before the metafile is saved, so no drawing can follow the save.
  recordingCanvas.reset();
  // Having nothing to write counts as success; false means that the save itself failed.
  if (!metafile || fileName.empty()) return true;
  return metafile->SaveToFile(fileName);
}

// The result tells about the recording being finished, not the one being started: if writing the
// earlier file fails, the new recording still begins and false is returned. An empty name with no
// recording running also returns false.
bool TKGRViewWMF::SwitchToMetafile(const std::string& name, std::int32_t height, std::int32_t width) {
  bool ok = true;
  if (!name.empty()) {
    // A recording still running is finished and written before the new one starts.
    if (metafile) ok = SaveRecording();
    recordingCanvas.reset();
    metafile = std::make_unique<platform::TMetafile>();
    metafile->SetEnhanced(true);
    metafile->SetHeight(height);
    metafile->SetWidth(width);
    recordingCanvas = std::make_unique<platform::TMetafileCanvas>(*metafile);
    fileName = name;
  } else {
    // Nothing records: the file written by the last end stays as it is.
    if (!metafile) return false;
    ok = SaveRecording();
    metafile.reset();
  }
  // The text pens drew on the canvas just replaced.
  MakePens();
  return ok;
}

// ---- geometry on the surface's own size ----

void TKGRViewWMF::UpdateViewportPixels() { ViewportPixelsFor(Width(), Height()); }

void TKGRViewWMF::UpdateTransform() { TransformFor(Width(), Height()); }

void TKGRViewWMF::SetViewport(double left, double bottom, double right, double top) {
  SetViewportFor(left, bottom, right, top, Width(), Height());
}

void TKGRViewWMF::ReinitBuffers() {
  ResetWindowState({0, 0, Width(), Height()});
  if (recordingCanvas) recordingCanvas->Font() = Font();
  SelectVectorFont("FONT.FNT");
  // Without a recording canvas this call has no effect, so the line type is then left as it was.
  SetLineStyle(1);
}

// ---- pens: the recording canvas's only ----

void TKGRViewWMF::SetPenColorIndex(std::int32_t n) {
  TCanvas* rc = recordingCanvas.get();
  if (!rc) return;
  if (colorOutput) {
    // Indexes wrap round the 16 palette entries: 17 selects entry 1.
    penColorIndex = static_cast<std::uint8_t>(n & 15);
    penColor = KgrPaletteColor(penColorIndex);
    // Compared with the canvas pen and not the former penColor, because SpanColor may have left
    // another colour in the pen.
    if (penColor != rc->Pen().color) {
      rc->Pen().color = penColor;
      rc->Brush().color = platform::ColorToRGB(Color());
    }
  } else if (rc->Pen().color != 0) {
    rc->Pen().color = 0;
    rc->Brush().color = 0;
  }
}

void TKGRViewWMF::SetPenWidth(std::int32_t width) {
  if (recordingCanvas && width != recordingCanvas->Pen().width) recordingCanvas->Pen().width = width;
}

void TKGRViewWMF::SetXorMode() {
  TCanvas* rc = recordingCanvas.get();
  if (!rc || rc->Pen().mode == TPenMode::pmXor) return;
  rc->Pen().mode = TPenMode::pmXor;
  xorFlag = 1;
  // The mask applies to indexes above 8 only and clears bits in each channel: 0xFFFFFF becomes
  // 0x767676. penColor itself is unchanged, so SetCopyMode can put the full colour back.
  rc->Pen().color = penColorIndex <= 8 ? penColor : (penColor & kWmfDimMask);
}

void TKGRViewWMF::SetCopyMode() {
  TCanvas* rc = recordingCanvas.get();
  if (!rc || rc->Pen().mode == TPenMode::pmCopy) return;
  rc->Pen().mode = TPenMode::pmCopy;
  xorFlag = 0;
  rc->Pen().color = penColor;
}

void TKGRViewWMF::SetLineStyle(std::int32_t t) {
  TCanvas* rc = recordingCanvas.get();
  if (!rc) return;
  // Dotted lines are drawn solid; dashes are cut by the drawing operations.
  dashStyle = t == 3 ? 1 : t == 4 ? 3 : 0;
  lineType = t;
  rc->Pen().style = TPenStyle::psSolid;
  // Types outside 1..4 take the width of type 1. With the default table type 1 is 4 wide and type
  // 4 is 2 wide.
  const std::int32_t w = metafilePenWidths[(t >= 1 && t <= 4 ? t : 1) - 1];
  if (w != rc->Pen().width) rc->Pen().width = w;
}

// ---- primitives ----

void TKGRViewWMF::PutPixel(std::int32_t x, std::int32_t y) {
  TCanvas* rc = recordingCanvas.get();
  if (!rc) return;
  // Both edges belong to the viewport, so a pixel at right or bottom is still drawn.
  if (x < pixelViewport.left || x > pixelViewport.right || y < pixelViewport.top || y > pixelViewport.bottom) return;
  rc->SetPixel(x, y, rc->Pen().color);
}

void TKGRViewWMF::PixelLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  TCanvas* rc = recordingCanvas.get();
  if (!rc) return;
  rc->MoveTo(x1, y1);
  rc->LineTo(x2, y2);
  // LineTo stops short of its end point, so the last pixel is set separately; PixelLineRaw leaves
  // it out.
  rc->SetPixel(x2, y2, rc->Pen().color);
}

void TKGRViewWMF::PixelLineRaw(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  TCanvas* rc = recordingCanvas.get();
  if (!rc) return;
  rc->MoveTo(x1, y1);
  rc->LineTo(x2, y2);
}

void TKGRViewWMF::SpanColor(std::int32_t x1, std::int32_t x2, std::int32_t y, TColor color) {
  TCanvas* rc = recordingCanvas.get();
  if (!rc) return;
  if (!ClampSpan(x1, x2, y)) return;
  if (x1 == x2) {
    rc->SetPixel(x1, y, color);
    return;
  }
  if (color != rc->Pen().color) {
    // A short span in another colour is set pixel by pixel, which leaves the pen alone: 10 to 17
    // becomes eight pixels. From 10 to 18 the pen is recoloured instead, and it keeps that colour
    // afterwards.
    if (x2 - x1 < 8) {
      for (std::int32_t x = x1; x <= x2; ++x) rc->SetPixel(x, y, color);
      return;
    }
    rc->Pen().color = color;
  }
  rc->MoveTo(x1, y);
  // One past x2, since the line's end point is not drawn.
  rc->LineTo(x2 + 1, y);
}

void TKGRViewWMF::HSpanIndex(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t index,
                             std::uint8_t shade) {
  SpanColor(x1, x2, y, ShadeColor(index, shade));
}

void TKGRViewWMF::HSpanRGB(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t r, std::uint8_t g,
                           std::uint8_t b, std::uint8_t shade) {
  SpanColor(x1, x2, y, ShadedRGB(r, g, b, shade));
}

void TKGRViewWMF::PixelFillRectIndexRaw(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                        std::uint8_t index) {
  TCanvas* rc = recordingCanvas.get();
  if (!rc) return;
  // The corners may come in any order, but unlike FillClamped this does not cut the rectangle to
  // the viewport.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  rc->Brush() = {KgrPaletteColor(index), TBrushStyle::bsSolid};
  // FillRect leaves out the right and bottom edges, so columns 3 to 5 need a right edge of 6.
  rc->FillRect({x1, y1, x2 + 1, y2 + 1});
}

void TKGRViewWMF::FillClamped(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, TColor color) {
  TCanvas* rc = recordingCanvas.get();
  if (!rc) return;
  if (!ClampToViewport(x1, y1, x2, y2)) return;
  rc->Brush() = {color, TBrushStyle::bsSolid};
  rc->FillRect({x1, y1, x2 + 1, y2 + 1});
}

void TKGRViewWMF::PixelFillRectIndex(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                     std::uint8_t index) {
  FillClamped(x1, y1, x2, y2, KgrPaletteColor(index));
}

void TKGRViewWMF::PixelFillRectMixed(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                     std::uint8_t index1, std::uint8_t index2, std::uint8_t index3) {
  FillClamped(x1, y1, x2, y2, MixedColor(index1, index2, index3));
}

void TKGRViewWMF::PixelCircle(std::int32_t cx, std::int32_t cy, std::int32_t r) {
  TCanvas* rc = recordingCanvas.get();
  if (!rc) return;
  if (CircleOffSurface(cx, cy, r)) return;
  if (CircleBeyondDrawingLimit(cx, cy, r)) {
    TCutArray cuts;
    // Only the pieces of the circle that cross the surface are drawn; when the cut finds none,
    // nothing is recorded.
    if (GdiClipCircleToRect({0, 0, Width() - 1, Height() - 1}, cx, cy, cuts, r))
      DrawCutArcs(nullptr, rc, cx, cy, r, cuts);
  } else {
    // Equal start and end points make Arc draw the full circle, and an arc has no interior for the
    // brush to fill.
    rc->Arc(cx - r, cy - r, cx + r, cy + r, cx + r, cy, cx + r, cy);
  }
}

void TKGRViewWMF::PixelArc(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                           std::int32_t y3, std::int32_t x4, std::int32_t y4) {
  TCanvas* rc = recordingCanvas.get();
  if (!rc) return;
  if (BoxOffSurface(x1, y1, x2, y2)) return;
  rc->Arc(x1, y1, x2, y2, x3, y3, x4, y4);
}

void TKGRViewWMF::PixelEllipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  TCanvas* rc = recordingCanvas.get();
  if (!rc) return;
  if (BoxOffSurface(x1, y1, x2, y2)) return;
  // Ellipse fills its interior with the current brush; a clear one leaves only the outline.
  rc->Brush().style = TBrushStyle::bsClear;
  rc->Ellipse(x1, y1, x2, y2);
}

// ---- text ----

void TKGRViewWMF::SystemTextOutAt(std::string_view text, std::int32_t x, std::int32_t y, TColor back, TColor color) {
  TCanvas* rc = recordingCanvas.get();
  if (!rc) return;
  // The font is assigned first because the assignment would overwrite a colour set earlier.
  rc->Font() = Font();
  rc->Brush() = {back, TBrushStyle::bsSolid};
  rc->Font().color = color;
  rc->TextOut(x, y, text);
}

void TKGRViewWMF::SystemTextOutColored(std::string_view text, std::int32_t x, std::int32_t y, TColor back,
                                       TColor color) {
  SystemTextOutAt(text, x, y, back, color);
}

void TKGRViewWMF::InvertTextBar(std::int32_t x, std::int32_t y, std::int32_t width, TColor color) {
  TCanvas* rc = recordingCanvas.get();
  if (!rc) return;
  // The bar is as high as the font now on the canvas, so it fits the text drawn last.
  const int h = rc->TextHeight("A");
  if (width <= 0 || h <= 0) return;
  platform::TBitmap bar(width, h);
  bar.Canvas().Brush() = {color, TBrushStyle::bsSolid};
  bar.Canvas().FillRect({0, 0, width, h});
  rc->Brush().style = TBrushStyle::bsSolid;
  // SRCINVERT combines by exclusive or, so the same bar drawn a second time restores what was
  // there.
  rc->BitBlt(x, y, width, h, bar, 0, 0, platform::SRCINVERT);
}

void TKGRViewWMF::ViewFontTextOut(std::string_view text, std::int32_t x, std::int32_t y, TColor color) {
  TCanvas* rc = recordingCanvas.get();
  if (!rc) return;
  rc->Font() = viewFont;
  rc->Font().color = color;
  rc->Brush().style = TBrushStyle::bsClear;
  rc->TextOut(x, y, text);
}

// Only screenPen receives the text settings, because VectorTextOut draws with that pen alone.
void TKGRViewWMF::SetTextDirection(double angle) { screenPen->direction = angle; }
void TKGRViewWMF::SetTextHeight(double height) { screenPen->height = height; }
void TKGRViewWMF::SetTextSlant(double angle) { screenPen->slant = angle; }

void TKGRViewWMF::SetTextPos(double x, double y) {
  screenPen->posX = x;
  screenPen->posY = y;
}

void TKGRViewWMF::VectorTextOut(std::string_view text) {
  // The font is checked first, so a missing one is reported even while nothing records.
  if (!HaveVectorFont() || !recordingCanvas) return;
  vectorFont->DrawText(text, *screenPen);
}

// ---- lines and arcs ----

void TKGRViewWMF::DrawCurveSegment(bool first, TExtPoint (&points)[2], double cx, double cy, double r,
                                   double eps) {
  // A recorded picture keeps its curves finer than the screen: a tenth of a pixel.
  DrawFlattenedSegment(first, points, cx, cy, r, eps, 0.1L);
}

void TKGRViewWMF::DrawArcFlattened(double cx, double cy, double x1, double y1, double x2, double y2, double r) {
  // DrawArcThroughWindow needs a radius of at least 0 and runs counter-clockwise. A negative
  // radius means the opposite sense, which swapping the ends expresses.
  if (r < 0) {
    r = -r;
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  try {
    DrawArcThroughWindow(cx, cy, x1, y1, x2, y2, r);
  } catch (...) {
    // The arc stays incomplete.
  }
}

void TKGRViewWMF::ArcPiece(double cx, double cy, double r, double t, double e, double b) {
  if (t >= b) return;
  // The last piece ends 0.001 radian before the arc's end.
  if (e > b) e = b - 0.001;
  DrawArcFlattened(cx, cy, cx + r * std::cos(t), cy + r * std::sin(t), cx + r * std::cos(e), cy + r * std::sin(e), r);
}

void TKGRViewWMF::DrawArc(double cx, double cy, double x1, double y1, double x2, double y2, double r) {
  double a = PolarOfPoint(x1 - cx, y1 - cy), b = PolarOfPoint(x2 - cx, y2 - cy);
  if (r < 0) {
    std::swap(a, b);
    // Solid arcs keep the negative radius, since DrawArcFlattened swaps the end points itself;
    // making it positive here would lose the direction.
    if (dashStyle != 0) r = -r;
  }
  // An arc that crosses angle 0 gets a negative start so that t can simply run upwards: from 350
  // to 10 degrees becomes -10 to 10.
  if (b < a) a -= kTwoPi;
  if (recordingCanvas) recordingCanvas->Pen().style = TPenStyle::psSolid;
  if (dashStyle == 0) {
    DrawArcFlattened(cx, cy, x1, y1, x2, y2, r);
    return;
  }
  const double ar = std::abs(r);
  // Both values are divisors in the loop below.
  if (ar == 0 || dashScale == 0) return;
  const Pattern p = PatternOf(dashStyle);
  double t = a;
  for (int i = 0; t < b; i = (i + 2) % p.count) {
    // Length over radius gives the angle: at dashScale 1 and radius 10 a dash of 5 spans 0.5
    // radian and its gap of 1.5 spans 0.15.
    const double e = t + p.steps[i] / dashScale / ar;
    ArcPiece(cx, cy, ar, t, e, b);
    t = e + p.steps[i + 1] / dashScale / ar;
  }
}

void TKGRViewWMF::DrawCircle(double x, double y, double r) {
  // Ending 0.001 radian before the full turn keeps the end angle apart from the start.
  // PolarOfPoint snaps to 0 only within 0.0001, so the arc does not collapse to zero length.
  DrawArc(x, y, x + r, y, x + r * std::cos(kTwoPi - 0.001), y + r * std::sin(kTwoPi - 0.001), r);
}

void TKGRViewWMF::DrawSegment(double x1, double y1, double x2, double y2) {
  const double L = std::hypot(x2 - x1, y2 - y1), th = PolarOfPoint(x2 - x1, y2 - y1);
  if (recordingCanvas) recordingCanvas->Pen().style = TPenStyle::psSolid;
  auto line = [&](double ax, double ay, double bx, double by) {
    std::int32_t px1, py1, px2, py2;
    WorldToPixel(px1, py1, ax, ay);
    WorldToPixel(px2, py2, bx, by);
    PixelLine(px1, py1, px2, py2);
  };
  if (dashStyle == 0) {
    line(x1, y1, x2, y2);
    return;
  }
  if (dashScale == 0) return;
  const double c = std::cos(th), s = std::sin(th);
  const Pattern p = PatternOf(dashStyle);
  double t = 0;
  for (int i = 0; t < L; i = (i + 2) % p.count) {
    double e = t + p.steps[i] / dashScale;
    // Taken before e is shortened, so t always moves on by the full dash and gap.
    const double next = e + p.steps[i + 1] / dashScale;
    // A segment of length 10 with plain dashes at scale 1 is drawn from 0 to 5 and from 6.5 to
    // 9.999.
    if (e > L) e = L - 0.001;
    line(x1 + t * c, y1 + t * s, x1 + e * c, y1 + e * s);
    t = next;
  }
}

}  // namespace kv
