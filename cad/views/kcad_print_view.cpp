/*
 * Draws lines, arcs, curves, fills and texts on a printer canvas in place of the screen view's own
 * output. World drawing is cut into dashes or flattened here, turned into page pixels with
 * WorldToPixel, and ends in canvas calls. Dash lengths and the curve tolerance come from the
 * shared PrintPatterns record, and are clamped on each use because anyone may change it. Pen
 * style, width and colour live in the canvas's pen, which the drawing methods read back. Once
 * OutputCancelled is set, the output methods return early and the dash loops stop.
 */
#include "cad/views/kcad_print_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/arc_geometry.h"
#include "graphics/vector_font.h"

namespace kv::cad {

using platform::TBrushStyle;
using platform::TColor;
using platform::TPenStyle;

namespace {

constexpr double kPrintTwoPi = 2 * std::numbers::pi;

double AtLeast(double v, double least) { return v >= least ? v : least; }  // NaN too

// Direction of (dx, dy) in 0..2 pi; a direction within 0.0001 of 2 pi counts as 0.
double Direction(double dx, double dy, double length) {
  // Rounding can push the ratio just past 1, where acos gives NaN; hence the clamp.
  double a = std::acos(std::clamp(dx / length, -1.0, 1.0));
  // acos covers only the upper half turn. Straight down gives pi/2 first and becomes 3 pi/2 here.
  if (dy < 0) a = kPrintTwoPi - a;
  if (std::abs(a - kPrintTwoPi) < 0.0001) a = 0;
  return a;
}

}  // namespace

TPrintPatterns ClampedPatterns(const TPrintPatterns& p) {
  TPrintPatterns c;
  c.Dash_0 = AtLeast(p.Dash_0, kMinPatternMm);
  c.Dash_1 = AtLeast(p.Dash_1, kMinPatternMm);
  c.DashDot_0 = AtLeast(p.DashDot_0, kMinPatternMm);
  c.DashDot_1 = AtLeast(p.DashDot_1, kMinPatternMm);
  c.DashDot_2 = AtLeast(p.DashDot_2, kMinPatternMm);
  c.kIterpolate = AtLeast(p.kIterpolate, kMinInterpolate);
  return c;
}

// One record for the whole process, handed out by reference: a change shows in the next line or
// curve drawn by any surface.
TPrintPatterns& PrintPatterns() {
  static TPrintPatterns patterns;
  return patterns;
}

TKGRViewPr::TKGRViewPr(platform::TCanvas& printer) : printer_(printer) {
  // The control itself stays one pixel: a page-sized image behind it or in its back buffer
  // would cost a hundred megabytes at 600 dpi. Geometry takes the page's size.
  SetSize(1, 1);
  Loaded();
  BackBuffer().keepSize = true;
  // The vector font draws through this stub, whose callback captures the view and maps world
  // points to page pixels with the view's current transform.
  printerPen_ = std::make_unique<TFont2ViewCanvasStub>(
      &printer_, [this](double x, double y, std::int32_t& px, std::int32_t& py) { WorldToPixel(px, py, x, y); });
  viewportLimit = {0, 0, PageWidth(), PageHeight()};
}

TKGRViewPr::~TKGRViewPr() = default;

void TKGRViewPr::SetLineWidths(std::int32_t main, std::int32_t thin, std::int32_t dashed, std::int32_t dashDotted) {
  LineWidths[0] = main;
  LineWidths[1] = thin;
  LineWidths[2] = dashed;
  LineWidths[3] = dashDotted;
}

double TKGRViewPr::GetAspect() {
  // Pixel extents are counted between first and last pixel, hence the minus 1. A page one pixel
  // high would divide by zero and gets the aspect 1.
  const int h = printer_.Height() - 1;
  return h == 0 ? 1 : static_cast<double>(printer_.Width() - 1) / h;
}

// This and the next two overrides pass the page's size, since the control itself is only one pixel
// large.
void TKGRViewPr::UpdateViewportPixels() { ViewportPixelsFor(PageWidth(), PageHeight()); }

void TKGRViewPr::UpdateTransform() { TransformFor(PageWidth(), PageHeight()); }

void TKGRViewPr::SetViewport(double left, double bottom, double right, double top) {
  SetViewportFor(left, bottom, right, top, PageWidth(), PageHeight());
}

// The text setters write each value twice, to the base view and to the font pen, because
// VectorTextOut draws with the pen's copy. A setter that updated only one would leave the two out
// of step.
void TKGRViewPr::SetTextDirection(double angle) {
  TKGRView::SetTextDirection(angle);
  printerPen_->direction = angle;
}

void TKGRViewPr::SetTextHeight(double height) {
  TKGRView::SetTextHeight(height);
  printerPen_->height = height;
}

void TKGRViewPr::SetTextSlant(double angle) {
  TKGRView::SetTextSlant(angle);
  printerPen_->slant = angle;
}

void TKGRViewPr::SetTextPos(double x, double y) {
  TKGRView::SetTextPos(x, y);
  printerPen_->posX = x;
  printerPen_->posY = y;
}

void TKGRViewPr::VectorTextOut(std::string_view text) {
  if (OutputCancelled || !HaveVectorFont()) return;
  vectorFont->DrawText(text, *printerPen_);
  // The pen's position after the text goes back to the view, so that both agree on where the next
  // text starts.
  SetTextPosX(printerPen_->posX);
  SetTextPosY(printerPen_->posY);
}

void TKGRViewPr::ReinitBuffers() {
  // Back to the whole page and a world window of 320 by 200 around the origin. The viewport, its
  // fractions and the window are set before UpdateTransform is called.
  currentX = currentY = 0;
  pixelViewport = savedViewport = viewportLimit = {0, 0, PageWidth(), PageHeight()};
  fracLeft = 0, fracRight = 1, fracBottom = 0, fracTop = 1;
  xMin_ = -160, xMax_ = 160, yMin_ = -100, yMax_ = 100;
  UpdateTransform();
  printer_.Font() = viewFont;
  SelectVectorFont("FONT.FNT");
  SetLineStyle(1);
}

// ---- pens ----

void TKGRViewPr::SetLineStyle(std::int32_t t) {
  const TPenStyle style = t == 3 ? TPenStyle::psDash : t == 4 ? TPenStyle::psDashDot : TPenStyle::psSolid;
  // Line types 1 to 4 use slots 0 to 3; any other type is drawn solid with slot 0. Type 4 takes
  // LineWidths[3], type 9 takes LineWidths[0], yet lineType keeps the 9.
  const std::int32_t width = LineWidths[(t >= 1 && t <= 4 ? t : 1) - 1];
  platform::TPen& pen = printer_.Pen();
  if (pen.style != style) pen.style = style;
  if (pen.width != width) pen.width = width;
  lineType = t;
}

// With colour output off, pen and brush become black and the stored index is left as it was. The
// test is against the pen's actual colour, since HSpanColor may have changed it in between.
void TKGRViewPr::SetPenColorIndex(std::int32_t index) {
  platform::TPen& pen = printer_.Pen();
  if (ColorOutput) {
    penColorIndex = static_cast<std::uint8_t>(index & 15);
    penColor = KgrPaletteColor(penColorIndex);
    if (penColor != pen.color) {
      pen.color = penColor;
      printer_.Brush().color = Color();
    }
  } else if (pen.color != 0) {
    pen.color = 0;
    printer_.Brush().color = 0;
  }
}

void TKGRViewPr::SetPenWidth(std::int32_t width) {
  if (printer_.Pen().width != width) printer_.Pen().width = width;
}

// ---- pixels ----

void TKGRViewPr::PixelLineRaw(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (OutputCancelled) return;
  printer_.MoveTo(x1, y1);
  printer_.LineTo(x2, y2);
}

void TKGRViewPr::PixelLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (OutputCancelled) return;
  printer_.MoveTo(x1, y1);
  printer_.LineTo(x2, y2);
  // LineTo stops short of its end point, as in GDI, so the last pixel is set by hand. A line whose
  // two ends coincide still leaves a dot this way. PixelLineRaw does without this pixel.
  printer_.SetPixel(x2, y2, printer_.Pen().color);
}

void TKGRViewPr::PutPixel(std::int32_t x, std::int32_t y) {
  if (OutputCancelled) return;
  // The viewport's right and bottom edges belong to it, so a point on them is drawn.
  if (x < pixelViewport.left || x > pixelViewport.right || y < pixelViewport.top || y > pixelViewport.bottom) return;
  printer_.SetPixel(x, y, printer_.Pen().color);
}

void TKGRViewPr::FillRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, TColor color,
                          bool clip) {
  if (OutputCancelled) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // The corners are put in order before clipping. The raw variant passes false and may fill
  // outside the viewport.
  if (clip && !ClampToViewport(x1, y1, x2, y2)) return;
  const platform::TBrush keep = printer_.Brush();
  printer_.Brush() = {color, TBrushStyle::bsSolid};
  // The corners given are inclusive, while the canvas leaves out the right and bottom edge, hence
  // the plus 1. From 3 to 5 fills three pixels.
  printer_.FillRect({x1, y1, x2 + 1, y2 + 1});
  printer_.Brush() = keep;
}

void TKGRViewPr::PixelFillRectIndexRaw(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                       std::uint8_t index) {
  FillRect(x1, y1, x2, y2, KgrPaletteColor(index & 15), false);
}

void TKGRViewPr::PixelFillRectIndex(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                    std::uint8_t index) {
  FillRect(x1, y1, x2, y2, KgrPaletteColor(index & 15), true);
}

void TKGRViewPr::PixelFillRectMixed(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                    std::uint8_t index1, std::uint8_t index2, std::uint8_t index3) {
  FillRect(x1, y1, x2, y2, MixedColor(index1, index2, index3), true);
}

// Span ends are inclusive. A span in another colour than the pen's is set point by point up to 8
// pixels, which spares a pen change: 10 to 17 goes by points, 10 to 18 by a line. The longer span
// leaves its colour in the pen.
void TKGRViewPr::HSpanColor(std::int32_t x1, std::int32_t x2, std::int32_t y, TColor color) {
  if (OutputCancelled || !ClampSpan(x1, x2, y)) return;
  if (x1 == x2) {
    printer_.SetPixel(x1, y, color);
    return;
  }
  if (color != printer_.Pen().color) {
    if (x2 - x1 < 8) {
      for (std::int32_t x = x1; x <= x2; ++x) printer_.SetPixel(x, y, color);
      return;
    }
    printer_.Pen().color = color;
  }
  printer_.MoveTo(x1, y);
  // One past x2, because LineTo does not draw its end point.
  printer_.LineTo(x2 + 1, y);
}

void TKGRViewPr::HSpanIndex(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t index,
                            std::uint8_t shade) {
  HSpanColor(x1, x2, y, ShadeColor(index, shade));
}

void TKGRViewPr::HSpanRGB(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t r, std::uint8_t g,
                          std::uint8_t b, std::uint8_t shade) {
  HSpanColor(x1, x2, y, ShadedRGB(r, g, b, shade));
}

// True only when the box lies wholly beyond one side of the page. A box that merely crosses an
// edge is kept and left to the canvas to clip.
static bool OffPage(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, int w, int h) {
  return (x1 < 0 && x2 < 0) || (x1 > w && x2 > w) || (y1 < 0 && y2 < 0) || (y1 > h && y2 > h);
}

void TKGRViewPr::PixelArc(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                          std::int32_t y3, std::int32_t x4, std::int32_t y4) {
  if (OutputCancelled || OffPage(x1, y1, x2, y2, PageWidth(), PageHeight())) return;
  printer_.Arc(x1, y1, x2, y2, x3, y3, x4, y4);
}

void TKGRViewPr::PixelEllipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (OutputCancelled || OffPage(x1, y1, x2, y2, PageWidth(), PageHeight())) return;
  // A clear brush leaves the inside of the ellipse unpainted; the brush stays clear afterwards.
  printer_.Brush().style = TBrushStyle::bsClear;
  printer_.Ellipse(x1, y1, x2, y2);
}

void TKGRViewPr::PixelCircle(std::int32_t cx, std::int32_t cy, std::int32_t r) {
  if (OutputCancelled) return;
  if (cx + r < 0 || cx - r > PageWidth() || cy + r < 0 || cy - r > PageHeight()) return;
  if (!CircleBeyondDrawingLimit(cx, cy, r)) {
    // Equal start and end points make Arc draw the full circle.
    printer_.Arc(cx - r, cy - r, cx + r, cy + r, cx + r, cy, cx + r, cy);
    return;
  }
  // A circle beyond the drawing limit is not given to the canvas whole. It is cut against the page
  // rectangle, and only the resulting arcs are drawn.
  TCutArray cuts;
  if (GdiClipCircleToRect({0, 0, PageWidth() - 1, PageHeight() - 1}, cx, cy, cuts, r))
    DrawCutArcs(nullptr, &printer_, cx, cy, r, cuts);
}

void TKGRViewPr::DrawBitmap(platform::TBitmap& bitmap, std::int32_t x, std::int32_t y) {
  if (OutputCancelled || bitmap.Empty()) return;
  if (quarterTurn) {
    // A turned drawing's bitmap turns with it.
    const platform::TBitmap turned = QuarterTurned(bitmap, x, y);
    printer_.StretchDraw({x, y, x + turned.Width(), y + turned.Height()}, turned);
    return;
  }
  // The target has the bitmap's own size, so one image pixel covers one printer pixel, whatever
  // the resolution.
  printer_.StretchDraw({x, y, x + bitmap.Width(), y + bitmap.Height()}, bitmap);
}

// ---- texts ----

void TKGRViewPr::SystemTextOutAt(std::string_view text, std::int32_t x, std::int32_t y, TColor back, TColor color) {
  if (OutputCancelled) return;
  // The font is assigned first because the assignment brings its own colour along; the text colour
  // has to follow it.
  printer_.Font() = viewFont;
  printer_.Brush() = {back, TBrushStyle::bsSolid};
  printer_.Font().color = color;
  printer_.TextOut(x, y, text);
}

void TKGRViewPr::SystemTextOutColored(std::string_view text, std::int32_t x, std::int32_t y, TColor back,
                                      TColor color) {
  if (OutputCancelled) return;
  printer_.Font() = viewFont;
  printer_.Font().color = color;
  printer_.Brush() = {back, TBrushStyle::bsSolid};
  printer_.TextOut(x, y, text);
}

void TKGRViewPr::InvertTextBar(std::int32_t x, std::int32_t y, std::int32_t width, TColor color) {
  if (OutputCancelled || width <= 0) return;
  const int h = printer_.TextHeight("A");
  if (h <= 0) return;
  platform::TBitmap band(width, h);
  band.Canvas().Brush() = {color, TBrushStyle::bsSolid};
  band.Canvas().FillRect({0, 0, width, h});
  printer_.Brush().style = TBrushStyle::bsSolid;
  // SRCINVERT combines the band with the page by exclusive or: black changes nothing, and the same
  // bar drawn twice restores what was there.
  printer_.BitBlt(x, y, width, h, band, 0, 0, platform::SRCINVERT);
}

void TKGRViewPr::ViewFontTextOut(std::string_view text, std::int32_t x, std::int32_t y, TColor color) {
  if (OutputCancelled) return;
  printer_.Font() = Font();
  if (printer_.Font().color != color) printer_.Font().color = color;
  // The clear brush keeps what lies behind the letters, unlike the two system text methods, which
  // paint the background colour.
  printer_.Brush().style = TBrushStyle::bsClear;
  printer_.TextOut(x, y, text);
}

// ---- world drawing ----

void TKGRViewPr::DrawSegment(double x1, double y1, double x2, double y2) {
  if (OutputCancelled) return;
  platform::TPen& pen = printer_.Pen();
  const TPenStyle style = pen.style;
  // The pieces are cut here in paper millimetres, so the pen has to be solid while they are drawn.
  // The style remembered above chooses the pattern and is put back at the end.
  pen.style = TPenStyle::psSolid;
  const double dx = x2 - x1, dy = y2 - y1;
  double length = std::hypot(dx, dy), angle = 0;
  // Below this length there is no usable direction. A dashed line then has no piece to draw, while
  // a solid one still gives its dot.
  if (length < 0.0001)
    length = 0;
  else
    angle = Direction(dx, dy, length);
  const double ux = std::cos(angle), uy = std::sin(angle);
  auto piece = [&](double t0, double t1) {
    if (t0 >= length) return;
    // The last dash is cut just before the end: with 5 mm dashes, 1.5 mm gaps and a length of 10
    // at scale 1, the pieces are 0 to 5 and 6.5 to 9.999.
    if (t1 > length) t1 = length - 0.001;
    std::int32_t ax, ay, bx, by;
    WorldToPixel(ax, ay, x1 + ux * t0, y1 + uy * t0);
    WorldToPixel(bx, by, x1 + ux * t1, y1 + uy * t1);
    PixelLine(ax, ay, bx, by);
  };
  // Clamping also guarantees that the loops below end, since every step in them is then above
  // zero.
  const TPrintPatterns p = ClampedPatterns(PrintPatterns());
  const double scale = PaperScale > 0 ? PaperScale : 1;
  if (style == TPenStyle::psDash) {
    // Paper millimetres divided by the scale give world units: at a scale of 0.5, a 5 mm dash
    // covers 10 units.
    const double d = p.Dash_0 / scale, g = p.Dash_1 / scale;
    for (double t = 0; t < length && !OutputCancelled; t += d + g) piece(t, t + d);
  } else if (style == TPenStyle::psDashDot) {
    const double a = p.DashDot_0 / scale, g = p.DashDot_1 / scale, b = p.DashDot_2 / scale;
    // One round is long dash, gap, short dash, gap: 1.5 + 1.5 + 1 + 1.5 = 5.5 mm with the default
    // patterns.
    for (double t = 0; t < length && !OutputCancelled;) {
      piece(t, t + a);
      t += a + g;
      piece(t, t + b);
      t += b + g;
    }
  } else {
    std::int32_t ax, ay, bx, by;
    WorldToPixel(ax, ay, x1, y1);
    WorldToPixel(bx, by, x2, y2);
    PixelLine(ax, ay, bx, by);
  }
  pen.style = style;
}

void TKGRViewPr::DrawCircle(double x, double y, double r) {
  // Ends 0.001 radians short of a full turn: DrawArc compares angles, and equal ones would leave
  // it no sweep.
  DrawArc(x, y, x + r, y, x + r * std::cos(kPrintTwoPi - 0.001), y + r * std::sin(kPrintTwoPi - 0.001), r);
}

void TKGRViewPr::SolidArc(double cx, double cy, double r, double a0, double a1) {
  // More than half a turn is split at its middle: a chord alone cannot tell the side.
  if (a1 - a0 > std::numbers::pi) {
    // 270 degrees become two arcs of 135. DrawArc passes no more than a full turn, so the halves
    // need no further split.
    const double m = (a0 + a1) / 2;
    SolidArc(cx, cy, r, a0, m);
    SolidArc(cx, cy, r, m, a1);
    return;
  }
  DrawArcThroughWindow(cx, cy, cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1),
                       cy + r * std::sin(a1), r);
}

void TKGRViewPr::DrawArc(double cx, double cy, double x1, double y1, double x2, double y2, double r) {
  if (OutputCancelled || r == 0) return;
  double a0 = std::atan2(y1 - cy, x1 - cx), a1 = std::atan2(y2 - cy, x2 - cx);
  if (a0 < 0) a0 += kPrintTwoPi;
  if (a1 < 0) a1 += kPrintTwoPi;
  platform::TPen& pen = printer_.Pen();
  const TPenStyle style = pen.style;
  // A negative radius means the arc runs the other way: its ends are swapped and the radius is
  // made positive.
  if (r < 0) {
    std::swap(a0, a1);
    r = -r;
  }
  // Keeps the start below the end when the arc crosses angle 0: 350 to 10 degrees becomes -10 to
  // 10.
  if (a1 < a0) a0 -= kPrintTwoPi;
  pen.style = TPenStyle::psSolid;
  const TPrintPatterns p = ClampedPatterns(PrintPatterns());
  // Dividing millimetres by scale times radius gives radians: a 5 mm dash on a radius of 50 at
  // scale 1 spans 0.1.
  const double k = (PaperScale > 0 ? PaperScale : 1) * r;
  auto piece = [&](double t0, double t1) {
    if (t0 >= a1) return;
    if (t1 > a1) t1 = a1 - 0.001;
    // Cutting the last piece 0.001 before the end can leave nothing of it; such a piece is
    // dropped.
    if (t1 > t0) SolidArc(cx, cy, r, t0, t1);
  };
  if (style == TPenStyle::psDash) {
    const double d = p.Dash_0 / k, g = p.Dash_1 / k;
    for (double t = a0; t < a1 && !OutputCancelled; t += d + g) piece(t, t + d);
  } else if (style == TPenStyle::psDashDot) {
    const double a = p.DashDot_0 / k, g = p.DashDot_1 / k, b = p.DashDot_2 / k;
    for (double t = a0; t < a1 && !OutputCancelled;) {
      piece(t, t + a);
      t += a + g;
      piece(t, t + b);
      t += b + g;
    }
  } else {
    SolidArc(cx, cy, r, a0, a1);
  }
  pen.style = style;
}

void TKGRViewPr::DrawCurveSegment(bool first, TExtPoint (&points)[2], double cx, double cy, double r, double eps) {
  if (OutputCancelled) return;
  Flatten(first, points[0], points[1], cx, cy, r, eps, ClampedPatterns(PrintPatterns()).kIterpolate, 0);
}

void TKGRViewPr::Flatten(bool first, const TExtPoint& a, const TExtPoint& b, double cx, double cy, double r,
                         double eps, double tolerance, int depth) {
  TExtPoint m;
  // Yields the curve's deviation h and the point m at which the piece is split; each branch below
  // works with these.
  const long double h = CurveFlatness(b, a, m, cx, cy, r, eps);
  auto pix = [&](const TExtPoint& p, std::int32_t& x, std::int32_t& y) {
    WorldToPixel(x, y, static_cast<double>(p.x), static_cast<double>(p.y));
  };
  // The larger scale turns the deviation into pixels, so the tolerance holds in both directions.
  // The depth limit ends the halving even when the deviation never falls below the tolerance.
  if (h * std::max(scaleX, scaleY) >= tolerance && depth < kMaxFlattenDepth) {
    // The halves pass false, so the two-line form below serves only a curve that is flat enough
    // without any split. They share m, which keeps neighbouring pieces joined.
    Flatten(false, a, m, cx, cy, r, eps, tolerance, depth + 1);
    Flatten(false, m, b, cx, cy, r, eps, tolerance, depth + 1);
  } else if (first) {
    std::int32_t x0, y0, xm, ym, x1, y1;
    pix(b, x1, y1);
    pix(m, xm, ym);
    pix(a, x0, y0);
    // Going through m keeps a slight bend that a single chord would lose. This form runs from b
    // back to a.
    PixelLine(x1, y1, xm, ym);
    PixelLine(xm, ym, x0, y0);
  } else {
    std::int32_t x0, y0, x1, y1;
    pix(a, x0, y0);
    pix(b, x1, y1);
    PixelLine(x0, y0, x1, y1);
  }
}

}  // namespace kv::cad
