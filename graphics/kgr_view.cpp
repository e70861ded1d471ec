/*
 * Draws lines, circles, arcs, fills, bitmaps and text on the screen canvas and on a back buffer
 * that may be recording a metafile. The world window, viewport fractions and client size give a
 * scale and offset; world-coordinate routines apply these and pass pixels on to routines that clip
 * to the pixel viewport. The window and viewport setters therefore refresh the transform before
 * anything is drawn. Pen settings go to both canvases so that the two pictures agree, and Paint
 * copies the buffer to the screen. A routine that got true from ClipToViewport must call
 * RestoreClip; nested calls get false and leave the clip alone.
 */
#include "graphics/kgr_view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>

#include "core/kt_defs.h"
#include "graphics/gradient_painters.h"
#include "graphics/vector_font.h"
#include "graphics/vector_font_manager.h"
#include "platform/colors.h"

namespace kv {

using platform::TCanvas;
using platform::TColor;
using platform::TPenMode;
using platform::TPenStyle;
using platform::TBrushStyle;

namespace {

// Applied to colours above index 8 in XOR mode; a channel of 255 becomes 118.
constexpr TColor kViewDimMask = 0x76767676;

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. The
// value must fit an int32, which callers have to make sure of before the cast.
std::int32_t RoundEven(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

// A pixel coordinate from a computed value: clamped to the drawing limit; an overflow gives
// the largest int32, anything else that is not a number 0.
std::int32_t ToPixel(double v) {
  // Infinity of either sign ends here. DrawCrossMarker tests for this end of the range before it
  // adds to a coordinate.
  if (std::isinf(v)) return 2147483647;
  if (std::isnan(v)) return 0;
  const double limit = kDrawingCoordinateLimit;
  if (v > limit) return kDrawingCoordinateLimit;
  if (v < -limit) return -kDrawingCoordinateLimit;
  return RoundEven(v);
}

// Each channel is halved before the sum, so no carry reaches the next channel: 200 over 101 gives
// 100 + 50 = 150.
TColor HalfTone(TColor c, TColor back) {
  TColor out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    out |= ((((c >> shift) & 0xFF) >> 1) + (((back >> shift) & 0xFF) >> 1)) << shift;
  return out;
}

}  // namespace

TKGRView::TKGRView(void*) {
  SetOpaque(true);
  eraseBackground = true;
  viewFont = Font();
  // Shades of the eight base hues, dark to bright; the bright half starts lighter.
  for (int i = 0; i < 16; ++i) {
    // Rows i and i + 8 share a base hue and differ in the amount added and in the starting factor.
    const TColor base = KgrPaletteColor(i % 8);
    for (int j = 0; j < 125; ++j) {
      TColor out = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        // The added amount keeps a channel of 0 from staying black at every shade.
        int c = static_cast<int>((base >> shift) & 0xFF), k;
        if (i == 0) {
          c = 32;
          k = j + 5;
        } else if (i < 8) {
          c += 20;
          k = j + 5;
        } else {
          c += 60;
          k = j + 10;
        }
        // The factor is k / 64. Row 0 starts at 32 * 5 / 64 = 2 and ends at 32 * 129 / 64 = 64.
        // The cap at 255 keeps a bright channel from spilling into its neighbour.
        const int v = std::min((c * k) >> 6, 255);
        out |= static_cast<TColor>(v) << shift;
      }
      shadeTable[i][j] = out;
    }
  }
  savedClip = nullptr;
  clipped = false;
  screenLocked = false;
  quarterTurn = false;
  colorOutput = true;
  backBuffer = std::make_unique<TWMFBITMAP>();
  // The text pens keep this function and ask for pixels while they draw, so a later change of
  // window or viewport reaches them without rebuilding. It captures the view's address, so the
  // pens must not outlive the view.
  auto map = [this](double x, double y, std::int32_t& px, std::int32_t& py) { WorldToPixel(px, py, x, y); };
  screenPen = std::make_unique<TFont2ViewCanvasStub>(&Canvas(), map);
  bufferPen = std::make_unique<TFont2ViewCanvasStub>(&BufferCanvas(), map);
  systemFontChoice = true;
}

TKGRView::~TKGRView() {
  FreeSavedClip();
  // The vector font belongs to the font manager.
}

platform::TColor TKGRView::ControlColor() const { return platform::ColorToRGB(Color()); }

void TKGRView::BothPens(const std::function<void(platform::TPen&)>& f) {
  f(Canvas().Pen());
  f(BufferCanvas().Pen());
}

void TKGRView::Loaded() {
  backBuffer->SetHeight(Height());
  backBuffer->SetWidth(Width());
  Canvas().Font() = Font();
  BufferCanvas().Font() = Font();
  ResetWindowState({0, 0, ClientWidth(), ClientHeight()});
  // SetWindowKeepAspect reads the viewport fractions, so the viewport is set first. The window
  // asked for has a ratio of 1.6; on a client of another shape one direction is widened about the
  // centre.
  SetViewport(0, 0, 1, 1);
  SetWindowKeepAspect(-160, -100, 160, 100);
  ClearView();
  SetCopyMode();
  SetBackColorIndex(0);
  SetPenColorIndex(15);
  Canvas().Font() = Font();
  SetLineStyle(1);
  SetCursor(platform::crArrow);
  DrawCursor();
}

// ---- transform ----

double TKGRView::GetAspect() {
  // Measured in steps between pixels, not in pixels: a client of 321 by 201 gives 320 / 200 = 1.6.
  return static_cast<double>(ClientWidth() - 1) / static_cast<double>(ClientHeight() - 1);
}

void TKGRView::UpdateViewportPixels() { ViewportPixelsFor(ClientWidth(), ClientHeight()); }

void TKGRView::UpdateTransform() { TransformFor(ClientWidth(), ClientHeight()); }

void TKGRView::ViewportPixelsFor(int width, int height) {
  const int w1 = width - 1, h1 = height - 1;
  pixelViewport.left = RoundEven(fracLeft * w1);
  // Fractions count up from the bottom and pixels down from the top. With h1 = 200, a top fraction
  // of 0.75 gives 200 - 150 = 50.
  pixelViewport.top = h1 - RoundEven(h1 * fracTop);
  pixelViewport.right = RoundEven(w1 * fracRight);
  pixelViewport.bottom = h1 - RoundEven(h1 * fracBottom);
  UpdateTransform();
}

void TKGRView::TransformFor(int width, int height) {
  // An empty window would divide by zero, so the previous scale and offset stay in force.
  if (xMax_ - xMin_ == 0 || yMax_ - yMin_ == 0) return;
  const double w1 = width - 1, h1 = height - 1;
  // A client 641 wide with a full viewport and x from -160 to 160 gives scaleX = 640 / 320 = 2 and
  // offsetX = 320, so x = 0 lands on pixel 320.
  scaleX = w1 * (fracRight - fracLeft) / (xMax_ - xMin_);
  scaleY = h1 * (fracTop - fracBottom) / (yMax_ - yMin_);
  offsetX = w1 * fracLeft - scaleX * xMin_;
  // The y value still grows upwards here; WorldToPixelY mirrors it. The offset makes yMin come out
  // as the distance of the viewport's top edge from the top, which the mirror turns into the
  // bottom edge.
  offsetY = h1 - h1 * fracTop - scaleY * yMin_;
}

// Changes the mapping only; what is already drawn stays where it is until the caller draws it
// again.
void TKGRView::SetWindow(double xMin, double yMin, double xMax, double yMax) {
  xMin_ = xMin;
  yMin_ = yMin;
  xMax_ = xMax;
  yMax_ = yMax;
  UpdateTransform();
}

void TKGRView::SetWindowKeepAspect(double xMin, double yMin, double xMax, double yMax) {
  // f is the width to height ratio of the viewport in pixels, and g below is that of the requested
  // window. The direction that is too short for f is extended about its centre, so nothing
  // requested is cut off.
  const double f = GetAspect() * (fracRight - fracLeft) / (fracTop - fracBottom);
  const double h = yMax - yMin;
  // A flat or reversed height counts as an extremely wide window, so the height is then derived
  // from the width.
  const double g = h < 0.0001 ? 1e37 : (xMax - xMin) / h;
  if (g >= f) {
    const double n = (xMax - xMin) / f;
    // With f = 1.6, x from 0 to 320 and y from 0 to 100, n is 200 and y becomes -50 to 150. The
    // upper bound is built from the new lower one, so the order of the two lines matters.
    yMin = yMin + (h - n) / 2;
    yMax = yMin + n;
  } else {
    const double n = h * f;
    xMin = xMin + ((xMax - xMin) - n) / 2;
    xMax = xMin + n;
  }
  SetWindow(xMin, yMin, xMax, yMax);
}

void TKGRView::SetViewport(double left, double bottom, double right, double top) {
  SetViewportFor(left, bottom, right, top, ClientWidth(), ClientHeight());
}

void TKGRView::SetViewportFor(double left, double bottom, double right, double top, int width, int height) {
  fracLeft = left;
  fracBottom = bottom;
  fracRight = right;
  fracTop = top;
  UpdateViewportPixels();
  // The copy is taken before the clip area cuts the viewport. WorldToPixelY and PixelToWorld
  // mirror about it, so a clip area hides parts of the picture without moving it.
  savedViewport = pixelViewport;
  const int w1 = width - 1, h1 = height - 1;
  // A client one pixel wide or high cannot give fractions back; those keep the given values.
  if (w1 != 0) {
    // The fractions are read back from the rounded pixels, so they match real pixel edges: with w1
    // = 100, 0.333 becomes pixel 33 and then 0.33.
    fracLeft = static_cast<double>(pixelViewport.left) / w1;
    fracRight = static_cast<double>(pixelViewport.right) / w1;
    if (h1 != 0) {
      fracBottom = static_cast<double>(height - pixelViewport.bottom - 1) / h1;
      fracTop = static_cast<double>(height - pixelViewport.top - 1) / h1;
    }
  }
  // The limit set by the clip area also applies to every viewport chosen later, until it is
  // changed or reset.
  pixelViewport.left = std::max(pixelViewport.left, viewportLimit.left);
  pixelViewport.top = std::max(pixelViewport.top, viewportLimit.top);
  pixelViewport.right = std::min(pixelViewport.right, viewportLimit.right);
  pixelViewport.bottom = std::min(pixelViewport.bottom, viewportLimit.bottom);
}

void TKGRView::GetViewport(double& left, double& bottom, double& right, double& top) {
  left = fracLeft;
  bottom = fracBottom;
  right = fracRight;
  top = fracTop;
}

// The window moves the opposite way, so the picture moves by dx and dy: x from 0 to 100 shifted by
// 10 becomes -10 to 90.
void TKGRView::ShiftWindow(double dx, double dy) { SetWindow(xMin_ - dx, yMin_ - dy, xMax_ - dx, yMax_ - dy); }

// Dividing the bounds enlarges the picture: a factor of 2 turns -160 to 160 into -80 to 80. The
// fixed point is the world origin, not the centre of the window. Neither factor may be zero.
void TKGRView::ScaleWindow(double kx, double ky) { SetWindow(xMin_ / kx, yMin_ / ky, xMax_ / kx, yMax_ / ky); }

void TKGRView::ResetViewport() {
  currentX = currentY = 0;
  // The limit is widened before SetViewport, which would otherwise cut the new viewport to the old
  // clip area.
  pixelViewport = savedViewport = viewportLimit = {0, 0, ClientWidth() - 1, ClientHeight() - 1};
  SetViewport(0, 0, 1, 1);
  // The y range handed on is reversed, so SetWindowKeepAspect keeps the x range and derives the
  // height from it about the same centre. For y from -100 to 100, h is 20000 and the range passed
  // runs from 19900 to -19900, whose centre is still 0.
  const double h = (yMax_ - yMin_) * 100;
  SetWindowKeepAspect(xMin_, yMin_ + h, xMax_, yMax_ - h);
}

// Writes the fields directly; scale and offset keep their values until the next UpdateTransform.
void TKGRView::ResetWindowState(const TPixelRect& viewport) {
  currentX = currentY = 0;
  pixelViewport = savedViewport = viewportLimit = viewport;
  fracLeft = 0;
  fracRight = 1;
  fracBottom = 0;
  fracTop = 1;
  xMin_ = -160;
  xMax_ = 160;
  yMin_ = -100;
  yMax_ = 100;
}

void TKGRView::ReinitBuffers() {
  backBuffer->SetHeight(Height());
  backBuffer->SetWidth(Width());
  BufferCanvas().Font() = Font();
  ResetWindowState({0, 0, ClientWidth() - 1, ClientHeight() - 1});
  Canvas().Font() = Font();
  SetLineStyle(1);
  SetCursor(platform::crArrow);
}

void TKGRView::ResetDevice() {
  ReinitBuffers();
  // If this font is not found, the font in use stays selected.
  SelectVectorFont("FONT.FNT");
  SetLineStyle(1);
}

std::int32_t TKGRView::WorldToPixelX(double x) { return ToPixel(x * scaleX + offsetX); }

std::int32_t TKGRView::WorldToPixelY(double y) {
  // The sum of the viewport's top and bottom mirrors y, so larger values land higher on the
  // screen. The uncut viewport is used to keep the mapping independent of the clip area.
  return ToPixel((static_cast<double>(savedViewport.top) + savedViewport.bottom) - (y * scaleY + offsetY));
}

void TKGRView::WorldToPixel(std::int32_t& px, std::int32_t& py, double x, double y) {
  if (quarterTurn) {
    // A quarter turn counterclockwise about the pivot, in world units: a point one unit to the
    // right of the pivot moves to one unit above it. WorldToPixelX and WorldToPixelY used singly
    // do not turn.
    const double tx = pivotX - (y - pivotY), ty = pivotY + (x - pivotX);
    x = tx;
    y = ty;
  }
  px = WorldToPixelX(x);
  py = WorldToPixelY(y);
}

// The inverse of the two one-axis functions; it does not undo a quarter turn. A scale of zero,
// which has no inverse, gives 0.
void TKGRView::PixelToWorld(std::int32_t px, std::int32_t py, double& x, double& y) {
  x = scaleX == 0 ? 0 : (px - offsetX) / scaleX;
  y = scaleY == 0 ? 0 : (static_cast<double>(savedViewport.top) + savedViewport.bottom - py - offsetY) / scaleY;
}

void TKGRView::GetWorldWindow(double& xMin, double& xMax, double& yMin, double& yMax) const {
  xMin = xMin_;
  xMax = xMax_;
  yMin = yMin_;
  yMax = yMax_;
}

void TKGRView::GetViewportFractions(double& left, double& right, double& bottom, double& top) const {
  left = fracLeft;
  right = fracRight;
  bottom = fracBottom;
  top = fracTop;
}

void TKGRView::GetViewportRect(std::int32_t& left, std::int32_t& top, std::int32_t& right, std::int32_t& bottom) {
  left = pixelViewport.left;
  top = pixelViewport.top;
  right = pixelViewport.right;
  bottom = pixelViewport.bottom;
}

// Changes only where drawing is allowed. The fractions, the uncut viewport and the transform stay,
// so the picture does not move, and the next SetViewport replaces the rectangle.
void TKGRView::SetViewportRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  pixelViewport = {left, top, right, bottom};
}

double TKGRView::NiceStepForPixels(float n) {
  std::int32_t px1, py1, px2, py2;
  WorldToPixel(px1, py1, xMin_, yMin_);
  WorldToPixel(px2, py2, xMax_, yMax_);
  // A window squeezed into one pixel column gives no scale to work from and would divide by zero
  // below.
  if (px2 == px1) return 0.001;
  const double d = (xMax_ - xMin_) / (px2 - px1) * n;
  double step = 0.001;
  while (step < d) step *= 10;
  // d is the world width of n pixels, and step is now a power of ten not below it. For d = 1.5 the
  // step is 10, and 10 / 5 = 2 is still above d, so 2 is taken; for d = 3 the second test gives 5;
  // for d = 7 the step stays 10.
  if (step > 1) {
    if (step / 5 > d) {
      step /= 5;
    } else if (step / 2 > d) {
      step /= 2;
    }
  } else if (step / 5 > d) {
    step /= 10;
  }
  return step;
}

void TKGRView::SnapToPixelStep(double& xOut, double& yOut, double x, double y, float n) {
  // A spacing of 0 turns snapping off. Otherwise both coordinates use the same step, which is
  // derived from the x scale.
  if (n == 0) {
    xOut = x;
    yOut = y;
    return;
  }
  const double step = NiceStepForPixels(n);
  xOut = RoundToStep(x, step);
  yOut = RoundToStep(y, step);
}

// ---- colours, pens, modes ----

void TKGRView::SetPenColorIndex(std::int32_t n) {
  // The low four bits choose the colour, so 17 selects 1 and no number can leave the palette.
  penColorIndex = static_cast<std::uint8_t>(n & 15);
  penColor = KgrPaletteColor(penColorIndex);
  if (!colorOutput) penColor = 0;
  TColor apply;
  if (xorFlag && penColorIndex > 8) {
    // penColor keeps the full colour while the pens get the dimmed one, so SetCopyMode can bring
    // the full colour back.
    apply = penColor & kViewDimMask;
  } else {
    apply = penColor;
    // Line types other than 1 are mixed half and half with the background on the screen, but not
    // in a metafile. The mix starts from the palette colour each time, so repeated calls do not
    // fade it further.
    if (lineType != 1 && !backBuffer->recording) apply = HalfTone(apply, ControlColor());
    penColor = apply;
  }
  // In a recorded picture colour 15 is drawn black, as are all colours when it is monochrome. The
  // number is compared as given, so 31, which also selects entry 15, is not turned black by this
  // test.
  if (backBuffer->recording && (backBuffer->monochrome || n == 15)) apply = 0;
  if (apply != Canvas().Pen().color) BothPens([&](platform::TPen& p) { p.color = apply; });
}

void TKGRView::SetBackColorIndex(std::uint8_t n) {
  backIndex = n & 15;
  backColor = KgrPaletteColor(backIndex);
  // When the control already has this colour, the brushes are left as they are.
  if (backColor == Color()) return;
  SetColor(backColor);
  Canvas().Brush().color = backColor;
  BufferCanvas().Brush().color = backColor;
}

// Sets backColor, which ClearView and ClearViewportBack use. backIndex, which ClearViewport uses,
// keeps its value.
void TKGRView::SetBackColorRGB(TColor color) {
  backColor = color;
  SetColor(color);
}

void TKGRView::SetPenColorRGB(TColor color) {
  if (color == Canvas().Pen().color) return;
  BothPens([&](platform::TPen& p) { p.color = color; });
  Canvas().Brush().color = ControlColor();
  // 254 marks a pen set by RGB. SetPenColorIndex cannot produce it, and SetLineStyle tests for it
  // so as not to replace the colour with a palette entry.
  penColorIndex = 254;
}

void TKGRView::SetPenWidth(std::int32_t width) {
  if (width != Canvas().Pen().width) BothPens([&](platform::TPen& p) { p.width = width; });
}

void TKGRView::SetXorMode() {
  if (Canvas().Pen().mode == TPenMode::pmXor) return;
  BothPens([](platform::TPen& p) { p.mode = TPenMode::pmXor; });
  xorFlag = 1;
  // The same split as in SetPenColorIndex: indices up to 8 are drawn in full colour and those
  // above are dimmed.
  if (penColorIndex <= 8) {
    if (penColor != Canvas().Pen().color) BothPens([&](platform::TPen& p) { p.color = penColor; });
  } else {
    BothPens([&](platform::TPen& p) { p.color = penColor & kViewDimMask; });
  }
}

void TKGRView::SetCopyMode() {
  if (Canvas().Pen().mode == TPenMode::pmCopy) return;
  BothPens([](platform::TPen& p) { p.mode = TPenMode::pmCopy; });
  xorFlag = 0;
  // Restores the colour that XOR mode may have dimmed. The early return above means that a pen
  // already in copy mode keeps its colour.
  BothPens([&](platform::TPen& p) { p.color = penColor; });
}

void TKGRView::SetLineStyle(std::int32_t t) {
  // Lines in XOR mode are drawn solid whatever type is asked for.
  if (Canvas().Pen().mode == TPenMode::pmXor) t = 1;
  const TPenStyle style = t == 3   ? TPenStyle::psDash
                          : t == 4 ? TPenStyle::psDashDot
                          : t == 5 ? TPenStyle::psDot
                                   : TPenStyle::psSolid;
  if (style != Canvas().Pen().style) {
    BothPens([&](platform::TPen& p) { p.style = style; });
    // The gaps of dashes stay transparent.
    if ((t == 3 || t == 4) && Canvas().Brush().style != TBrushStyle::bsClear) {
      Canvas().Brush().style = TBrushStyle::bsClear;
      BufferCanvas().Brush().style = TBrushStyle::bsClear;
    }
  }
  // Stored before the colour is set again, because SetPenColorIndex reads it to decide on the half
  // tone.
  lineType = t;
  if (penColorIndex != 254 && Canvas().Pen().color != ControlColor()) SetPenColorIndex(penColorIndex);
  if (backBuffer->recording) {
    // Type 2 looks like type 1 on the screen but has its own width in a metafile. Types outside 1
    // to 4 use the first width, which also keeps the index inside the table.
    const std::int32_t w = metafilePenWidths[(t >= 1 && t <= 4 ? t : 1) - 1];
    if (w != Canvas().Pen().width) BothPens([&](platform::TPen& p) { p.width = w; });
  }
}

// A plain flag and not a counter, so a single unlock ends any number of locks.
void TKGRView::LockScreen() { screenLocked = true; }
void TKGRView::UnlockScreen() { screenLocked = false; }

// ---- clipping ----

bool TKGRView::ClipToViewport() {
  // False tells a nested caller that an outer one has set the clip and will take it off. Without
  // this, an inner routine would remove the clip halfway through the outer drawing.
  if (clipped) return false;
  // Starting again from the saved region means the viewport is cut against that region, not
  // against whatever clip was selected last.
  if (savedClip) {
    Canvas().SelectClipRgn(savedClip);
    BufferCanvas().SelectClipRgn(savedClip);
  }
  const TPixelRect& v = pixelViewport;
  // Viewport edges are inclusive while a clip rectangle leaves out its right and bottom edge,
  // hence the + 1. The result records whether anything of the viewport is left on the screen
  // canvas.
  screenVisible = Canvas().IntersectClipRect(v.left, v.top, v.right + 1, v.bottom + 1) != platform::NULLREGION;
  BufferCanvas().IntersectClipRect(v.left, v.top, v.right + 1, v.bottom + 1);
  clipped = true;
  return true;
}

void TKGRView::RestoreClip() {
  if (!clipped) return;
  // Goes back to savedClip and not to the region that was active before ClipToViewport.
  Canvas().SelectClipRgn(savedClip);
  BufferCanvas().SelectClipRgn(savedClip);
  clipped = false;
}

void TKGRView::FreeSavedClip() {
  platform::DeleteObject(savedClip);
  // Cleared so that the region is not deleted twice and SaveClip can take a new one.
  savedClip = nullptr;
}

void TKGRView::SaveClip() {
  // The first saved region stays until FreeSavedClip. It is read from the buffer canvas and later
  // applied to both.
  if (savedClip) return;
  platform::TRegion r;
  if (BufferCanvas().GetClipRgn(r) == 1) savedClip = new platform::TRegion(r);
}

bool TKGRView::ExcludeClipRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  Canvas().ExcludeClipRect(left, top, right, bottom);
  // The result speaks for the buffer canvas alone, as it does in the other functions that change
  // both clips.
  return BufferCanvas().ExcludeClipRect(left, top, right, bottom) != platform::NULLREGION;
}

bool TKGRView::IntersectClipRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  Canvas().IntersectClipRect(left, top, right, bottom);
  return BufferCanvas().IntersectClipRect(left, top, right, bottom) != platform::NULLREGION;
}

void TKGRView::GetClipRegions(TClipRegions& pair) {
  // The caller owns the new regions and hands them back through RestoreClipRegions, which deletes
  // them. A canvas without a region leaves null in the pair. Any regions the pair held before are
  // forgotten here, not deleted.
  pair = {};
  platform::TRegion r;
  if (Canvas().GetClipRgn(r) == 1) pair.screen = new platform::TRegion(r);
  if (BufferCanvas().GetClipRgn(r) == 1) pair.buffer = new platform::TRegion(r);
}

// A canvas without a clip region is unclipped: it combines as its whole area.
bool TKGRView::CombineInto(TCanvas& canvas, const platform::TRegion* start, std::int32_t x1, std::int32_t y1,
                           std::int32_t x2, std::int32_t y2, int mode) {
  platform::TRegion base;
  if (start) {
    base = *start;
  } else if (canvas.GetClipRgn(base) != 1) {
    base = platform::TRegion::Rect(0, 0, canvas.Width(), canvas.Height());
  }
  platform::TRegion result;
  // If combining fails, the canvas keeps its clip. False is also returned when the combined region
  // is empty, so the caller cannot tell the two apart.
  if (result.Combine(base, platform::TRegion::Rect(x1, y1, x2, y2), mode) == platform::RGN_ERROR) return false;
  return canvas.SelectClipRgn(&result) != platform::NULLREGION;
}

bool TKGRView::CombineClipRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, int mode) {
  CombineInto(Canvas(), nullptr, x1, y1, x2, y2, mode);
  return CombineInto(BufferCanvas(), nullptr, x1, y1, x2, y2, mode);
}

bool TKGRView::CombineSavedClipRect(const TClipRegions& pair, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                    std::int32_t y2, int mode) {
  // Starts from the stored regions on every call, so repeated calls do not add up, and the pair
  // stays the caller's. Where a stored region is null, the canvas's current clip is used instead.
  CombineInto(Canvas(), pair.screen, x1, y1, x2, y2, mode);
  return CombineInto(BufferCanvas(), pair.buffer, x1, y1, x2, y2, mode);
}

bool TKGRView::SelectClipRegions(const TClipRegions& pair, bool deleteRegions) {
  Canvas().SelectClipRgn(pair.screen);
  const bool result = BufferCanvas().SelectClipRgn(pair.buffer) != platform::NULLREGION;
  if (deleteRegions) {
    platform::DeleteObject(pair.screen);
    // Both members may point to the same region, which must be deleted once.
    if (pair.buffer != pair.screen) platform::DeleteObject(pair.buffer);
  }
  return result;
}

void TKGRView::RestoreClipRegions(const TClipRegions& pair) { SelectClipRegions(pair, true); }

// ---- window behaviour ----

void TKGRView::Paint() {
  // Drawing made while the screen is locked appears with the first repaint after the unlock.
  if (screenLocked) return;
  backBuffer->GetGraphic().Draw(Canvas());
}

bool TKGRView::EraseBackground() {
  if (!eraseBackground) return false;
  return TCanvasControl::EraseBackground();
}

void TKGRView::Resize() {
  // keepSize is set for a recorded picture, whose size must not follow the control.
  if (backBuffer->keepSize) return;
  backBuffer->SetWidth(Width());
  backBuffer->SetHeight(Height());
}

void TKGRView::DoFontChanged() {
  BufferCanvas().Font() = Font();
  Canvas().Font() = Font();
}

void TKGRView::DrawCursor() {
  // The same call serves to show and to hide the cursor, so the handler has to draw in a way that
  // a second call at the same place undoes.
  if (OnDrawCursor) OnDrawCursor(*this, mouseX, mouseY);
}

void TKGRView::SetShowCursor(bool value) {
  if (value == cursorShown) return;
  // Called before the flag changes: it draws a cursor that was hidden or removes one that was
  // shown.
  DrawCursor();
  cursorShown = value;
}

void TKGRView::MouseMove(unsigned shift, int x, int y) {
  const bool wasShown = cursorShown;
  if (cursorShown) {
    // Removes the cursor at its old place, so it has to run before mouseX and mouseY change. With
    // the flag down, drawing done in the handler does not touch the cursor.
    DrawCursor();
    cursorShown = false;
  }
  mouseX = x;
  mouseY = y;
  if (OnMouseMove) OnMouseMove(*this, shift, x, y);
  // If the handler has shown the cursor itself, drawing it again would remove it.
  if (wasShown && !cursorShown) {
    cursorShown = true;
    DrawCursor();
  }
}

void TKGRView::MouseDown(platform::TMouseButton button, unsigned, int, int) {
  // Capture keeps the moves and the release coming to this control when a drag leaves it.
  if (button == platform::mbMiddle) SetCapture();
}

void TKGRView::MouseUp(platform::TMouseButton button, unsigned, int, int) {
  if (button == platform::mbMiddle) ReleaseCapture();
}

bool TKGRView::ClickButton(platform::TMouseButton button) const {
  return button == platform::mbLeft || button == platform::mbMiddle;
}

void TKGRView::RebindBufferPen() {
  auto map = [this](double x, double y, std::int32_t& px, std::int32_t& py) { WorldToPixel(px, py, x, y); };
  // The pen is tied to the canvas it was made with, so this must run after the buffer changes its
  // canvas. The old pen's text height, direction, slant and position go with it.
  bufferPen = std::make_unique<TFont2ViewCanvasStub>(&BufferCanvas(), map);
}

// ---- pixel operations ----

bool TKGRView::ClampToViewport(std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2) const {
  // Corners may come in any order and are sorted before the cut. Edges are inclusive; false means
  // that nothing is left, and the arguments have been changed by then too.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, pixelViewport.left);
  y1 = std::max(y1, pixelViewport.top);
  x2 = std::min(x2, pixelViewport.right);
  y2 = std::min(y2, pixelViewport.bottom);
  return x1 <= x2 && y1 <= y2;
}

bool TKGRView::ClampSpan(std::int32_t& x1, std::int32_t& x2, std::int32_t y) const {
  if (y < pixelViewport.top || y > pixelViewport.bottom) return false;
  if (x1 > x2) std::swap(x1, x2);
  // The test for no overlap comes before the clamp, which would otherwise turn an outside span
  // into one pixel on the edge.
  if (x1 > pixelViewport.right || x2 < pixelViewport.left) return false;
  x1 = std::clamp(x1, pixelViewport.left, pixelViewport.right);
  x2 = std::clamp(x2, pixelViewport.left, pixelViewport.right);
  return true;
}

bool TKGRView::BoxOffSurface(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) const {
  // True only if both corners lie beyond the same side. A box that passes may still miss the
  // surface, which the clip then takes care of.
  return (x1 < 0 && x2 < 0) || (x1 > Width() && x2 > Width()) || (y1 < 0 && y2 < 0) ||
         (y1 > Height() && y2 > Height());
}

bool TKGRView::CircleOffSurface(std::int32_t cx, std::int32_t cy, std::int32_t r) const {
  // 64 bits, because centre plus radius can pass the int32 range for a greatly enlarged circle.
  const std::int64_t x = cx, y = cy, rr = r;
  return x + rr < 0 || x - rr > Width() || y + rr < 0 || y - rr > Height();
}

bool TKGRView::CircleBeyondDrawingLimit(std::int32_t cx, std::int32_t cy, std::int32_t r) {
  const std::int64_t x = cx, y = cy, rr = r;
  const std::int64_t limit = kDrawingCoordinateLimit;
  // A true result makes PixelCircle cut the circle to the surface and draw the remaining arcs
  // itself instead of calling the platform's Arc.
  return 2 * (x + y) > limit || (x + y) - 2 * rr > limit || (x + y) + 2 * rr > limit;
}

TColor TKGRView::MixedColor(std::uint8_t index1, std::uint8_t index2, std::uint8_t index3) {
  const TColor a = KgrPaletteColor(index1), b = KgrPaletteColor(index2), c = KgrPaletteColor(index3);
  TColor mix = 0;
  for (int shift = 0; shift < 24; shift += 8)
    mix |= (((2 * ((a >> shift) & 0xFF)) + ((b >> shift) & 0xFF) + ((c >> shift) & 0xFF)) >> 2) << shift;
  return mix;
}

TColor TKGRView::ShadedRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t shade) {
  // The factor is (shade + 1) / 64, so 31 halves a channel, 63 leaves it unchanged and 127 doubles
  // it up to the cap of 255.
  const int k = (shade + 1) % 256;
  auto ch = [k](int c) { return std::min(255, (c * k) >> 6); };
  return platform::RGB(ch(r), ch(g), ch(b));
}

void TKGRView::PutPixel(std::int32_t x, std::int32_t y) {
  // Tests the viewport itself, so callers need not set a clip for it.
  if (x < pixelViewport.left || x > pixelViewport.right || y < pixelViewport.top || y > pixelViewport.bottom) return;
  const TColor c = Canvas().Pen().color;
  OnBoth(false, [&](TCanvas& cv) { cv.SetPixel(x, y, c); });
}

// Neither clips nor adds the last pixel, which the platform's LineTo leaves out; PixelLine does
// both.
void TKGRView::PixelLineRaw(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  OnBoth(false, [&](TCanvas& cv) {
    cv.MoveTo(x1, y1);
    cv.LineTo(x2, y2);
  });
}

void TKGRView::PixelLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const bool c = ClipToViewport();
  const TColor color = Canvas().Pen().color;
  OnBoth(true, [&](TCanvas& cv) {
    cv.MoveTo(x1, y1);
    cv.LineTo(x2, y2);
    // The platform's line leaves its last pixel out; this one has it, in the pen's raster mode.
    if (cv.Pen().mode == TPenMode::pmXor) {
      // Drawing the same line a second time in XOR mode thus restores its last pixel as well.
      cv.SetPixel(x2, y2, cv.GetPixel(x2, y2) ^ color);
    } else {
      cv.SetPixel(x2, y2, color);
    }
  });
  if (c) RestoreClip();
}

void TKGRView::PixelCircle(std::int32_t cx, std::int32_t cy, std::int32_t r) {
  if (CircleOffSurface(cx, cy, r)) return;
  const bool c = ClipToViewport();
  if (CircleBeyondDrawingLimit(cx, cy, r)) {
    TCutArray cuts;
    // The circle is cut against the whole surface, while the clip set above limits it to the
    // viewport. If no part crosses the surface, nothing is drawn.
    if (GdiClipCircleToRect({0, 0, Width() - 1, Height() - 1}, cx, cy, cuts, r))
      DrawCutArcs(ScreenTarget(true), &BufferCanvas(), cx, cy, r, cuts);
  } else {
    // Equal start and end points make Arc draw the full circle.
    OnBoth(true, [&](TCanvas& cv) { cv.Arc(cx - r, cy - r, cx + r, cy + r, cx + r, cy, cx + r, cy); });
  }
  if (c) RestoreClip();
}

void TKGRView::PixelArc(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                        std::int32_t y3, std::int32_t x4, std::int32_t y4) {
  if (BoxOffSurface(x1, y1, x2, y2)) return;
  const bool c = ClipToViewport();
  OnBoth(true, [&](TCanvas& cv) { cv.Arc(x1, y1, x2, y2, x3, y3, x4, y4); });
  if (c) RestoreClip();
}

void TKGRView::PixelEllipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (BoxOffSurface(x1, y1, x2, y2)) return;
  // A clear brush makes Ellipse draw the outline without filling it. The brush stays clear
  // afterwards, which is why the fills here switch it back to solid.
  for (TCanvas* cv : {&Canvas(), &BufferCanvas()})
    if (cv->Brush().style != TBrushStyle::bsClear) cv->Brush().style = TBrushStyle::bsClear;
  const bool c = ClipToViewport();
  OnBoth(true, [&](TCanvas& cv) { cv.Ellipse(x1, y1, x2, y2); });
  if (c) RestoreClip();
}

void TKGRView::HSpanColor(std::int32_t x1, std::int32_t x2, std::int32_t y, TColor color) {
  if (!ClampSpan(x1, x2, y)) return;
  if (x1 == x2) {
    OnBoth(false, [&](TCanvas& cv) { cv.SetPixel(x1, y, color); });
    return;
  }
  if (color != Canvas().Pen().color) {
    // Spans of up to eight pixels are set one by one and leave the pen as it was. A longer span
    // changes the pen colour and leaves it changed, so following spans of that colour need no
    // switch, but a caller must set its own pen colour again.
    if (x2 - x1 < 8) {
      OnBoth(false, [&](TCanvas& cv) {
        for (std::int32_t x = x1; x <= x2; ++x) cv.SetPixel(x, y, color);
      });
      return;
    }
    BothPens([&](platform::TPen& p) { p.color = color; });
  }
  OnBoth(false, [&](TCanvas& cv) {
    cv.MoveTo(x1, y);
    // LineTo leaves out its end point, so the line runs one pixel further.
    cv.LineTo(x2 + 1, y);
  });
}

void TKGRView::HSpanIndex(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t index, std::uint8_t shade) {
  HSpanColor(x1, x2, y, ShadeColor(index, shade));
}

void TKGRView::HSpanRGB(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t r, std::uint8_t g,
                        std::uint8_t b, std::uint8_t shade) {
  HSpanColor(x1, x2, y, ShadedRGB(r, g, b, shade));
}

void TKGRView::PixelFillRectRaw(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, TColor color) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  OnBoth(false, [&](TCanvas& cv) {
    cv.Brush().color = color;
    // A text drawn on a clear background leaves the brush clear; a fill is solid.
    if (cv.Brush().style == TBrushStyle::bsClear) cv.Brush().style = TBrushStyle::bsSolid;
    // FillRect leaves out the right and bottom edge: columns 10 to 19 are passed as 10 and 20.
    cv.FillRect({x1, y1, x2 + 1, y2 + 1});
  });
}

void TKGRView::PixelFillRectIndexRaw(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                     std::uint8_t index) {
  PixelFillRectRaw(x1, y1, x2, y2, KgrPaletteColor(index));
}

void TKGRView::PixelFillRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, TColor color) {
  // The clamp already keeps the rectangle inside the viewport; the clip set next adds the limits
  // of savedClip.
  if (!ClampToViewport(x1, y1, x2, y2)) return;
  const bool c = ClipToViewport();
  OnBoth(false, [&](TCanvas& cv) {
    cv.Brush().color = color;
    if (cv.Brush().style == TBrushStyle::bsClear) cv.Brush().style = TBrushStyle::bsSolid;
    cv.FillRect({x1, y1, x2 + 1, y2 + 1});
  });
  if (c) RestoreClip();
}

void TKGRView::PixelFillRectClipped(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                    TColor color) {
  PixelFillRect(x1, y1, x2, y2, color);
}

void TKGRView::PixelFillRectIndex(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                  std::uint8_t index) {
  PixelFillRect(x1, y1, x2, y2, KgrPaletteColor(index));
}

void TKGRView::PixelFillRectMixed(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                  std::uint8_t index1, std::uint8_t index2, std::uint8_t index3) {
  PixelFillRect(x1, y1, x2, y2, MixedColor(index1, index2, index3));
}

void TKGRView::ClearView() {
  OnBoth(false, [&](TCanvas& cv) {
    cv.Brush().color = backColor;
    if (cv.Brush().style == TBrushStyle::bsClear) cv.Brush().style = TBrushStyle::bsSolid;
    // Covers the whole client area whatever the viewport is, and leaves both brushes solid in the
    // background colour.
    cv.FillRect({0, 0, ClientWidth() + 1, ClientHeight() + 1});
  });
  // The fill has wiped out the cursor, so one call draws it again.
  if (cursorShown) DrawCursor();
}

// The viewport's edges from its fractions, one pixel wider to the right and bottom; the
// fills' own clamp to the pixel viewport cuts the extra pixel. False on an arithmetic error.
static bool FractionFillRect(double fl, double fr, double fb, double ft, int w, int h, TPixelRect& out) {
  const double w1 = w - 1, h1 = h - 1;
  // Order: left, top, right, bottom. The y fractions are turned round because pixels count from
  // the top.
  const double v[4] = {w1 * fl, h1 * (1 - ft), w1 * fr, (1 - fb) * h1};
  for (double d : v)
    if (!std::isfinite(d) || std::abs(d) > 2e9) return false;
  out = {RoundEven(v[0]), RoundEven(v[1]), RoundEven(v[2]) + 1, RoundEven(v[3]) + 1};
  return true;
}

void TKGRView::FillViewportIndex(std::uint8_t index) {
  TPixelRect e;
  if (FractionFillRect(fracLeft, fracRight, fracBottom, fracTop, ClientWidth(), ClientHeight(), e))
    PixelFillRectIndex(e.left, e.top, e.right, e.bottom, index);
}

void TKGRView::ClearViewport() {
  FillViewportIndex(backIndex);
  if (cursorShown) DrawCursor();
}

void TKGRView::FillViewportRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  TPixelRect e;
  if (FractionFillRect(fracLeft, fracRight, fracBottom, fracTop, ClientWidth(), ClientHeight(), e))
    PixelFillRect(e.left, e.top, e.right, e.bottom, platform::RGB(r, g, b));
}

void TKGRView::FillViewportColor(TColor color) {
  TPixelRect e;
  if (FractionFillRect(fracLeft, fracRight, fracBottom, fracTop, ClientWidth(), ClientHeight(), e))
    PixelFillRectClipped(e.left, e.top, e.right, e.bottom, color);
}

void TKGRView::ClearViewportBack() { FillViewportColor(backColor); }

void TKGRView::FillViewportGradient(std::uint8_t r1, std::uint8_t g1, std::uint8_t b1, std::uint8_t r2,
                                    std::uint8_t g2, std::uint8_t b2, std::uint8_t style) {
  TPixelRect e;
  if (FractionFillRect(fracLeft, fracRight, fracBottom, fracTop, ClientWidth(), ClientHeight(), e))
    FillRectGradient(e.left, e.top, e.right, e.bottom, platform::RGB(r1, g1, b1), platform::RGB(r2, g2, b2), style);
}

void TKGRView::FillRectGradient(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, TColor c1,
                                TColor c2, std::uint8_t style) {
  if (!ClampToViewport(x1, y1, x2, y2)) return;
  const bool c = ClipToViewport();
  // Built after the clamp, so a gradient runs over the part inside the viewport and not over the
  // rectangle first asked for.
  const platform::TRect rect{x1, y1, x2 + 1, y2 + 1};
  OnBoth(false, [&](TCanvas& cv) {
    switch (style) {
      case 1: DrawGradientHorizontal(cv, c1, c2, rect, rect, x2 - x1 + 1); break;
      case 2: DrawGradientVertical(cv, c1, c2, rect, rect, y2 - y1 + 1); break;
      case 3: DrawGradientQip(cv, c1, c2, rect, rect); break;
      case 4: DrawGradientKt2006(cv, c1, c2, rect, rect); break;
      case 5: DrawGradientMac(cv, c1, c2, rect, rect); break;
      // An unknown style gives a plain fill in the first colour.
      default:
        cv.Brush() = {c1, TBrushStyle::bsSolid};
        cv.FillRect(rect);
        break;
    }
  });
  if (c) RestoreClip();
}

void TKGRView::SetBrushClear() { Canvas().Brush().style = TBrushStyle::bsClear; }

platform::TBitmap TKGRView::QuarterTurned(const platform::TBitmap& bitmap, std::int32_t& x, std::int32_t& y) {
  const int w = bitmap.Width(), h = bitmap.Height();
  const std::int32_t bx = WorldToPixelX(pivotX), by = WorldToPixelY(pivotY);
  // Pixel (x + i, y + j) goes to (bx + (y + j - by), by - (x + i - bx)).
  platform::TBitmap turned(h, w);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) turned.SetPixel(j, w - 1 - i, bitmap.Pixel(i, j));
  turned.SetTransparent(bitmap.Transparent());
  turned.SetTransparentColor(bitmap.TransparentColor());
  // The turned bitmap's top left corner comes from the source's top right one, i = w - 1 and j =
  // 0. Both values use the old x and y, so they are computed before either is overwritten.
  const std::int32_t left = bx + (y - by), top = by - (x + w - 1 - bx);
  x = left;
  y = top;
  return turned;
}

void TKGRView::DrawBitmap(platform::TBitmap& bitmap, std::int32_t x, std::int32_t y) {
  if (quarterTurn && !bitmap.Empty()) {
    platform::TBitmap turned = QuarterTurned(bitmap, x, y);
    const bool c = ClipToViewport();
    OnBoth(true, [&](TCanvas& cv) { cv.Draw(x, y, turned); });
    if (c) RestoreClip();
    return;
  }
  const bool c = ClipToViewport();
  OnBoth(true, [&](TCanvas& cv) { cv.Draw(x, y, bitmap); });
  if (c) RestoreClip();
}

// ---- raster text ----

void TKGRView::DrawSystemText(std::string_view text, std::int32_t x, std::int32_t y, TColor back, TColor color) {
  TCanvas& buf = BufferCanvas();
  buf.Font() = Font();
  // The buffer's brush colour is taken before drawing and put back on both canvases, so the text's
  // background does not leak into later fills.
  const TColor saved = buf.Brush().color;
  auto draw = [&](TCanvas& cv) {
    cv.Brush().color = back;
    cv.Brush().style = TBrushStyle::bsSolid;
    cv.Font().color = color;
    cv.TextOut(x, y, text);
    cv.Brush().color = saved;
  };
  draw(buf);
  // While the screen is locked the text goes to the buffer alone and appears with the next
  // repaint.
  if (!screenLocked) {
    Canvas().Font() = Font();
    draw(Canvas());
  }
}

void TKGRView::SystemTextOutAt(std::string_view text, std::int32_t x, std::int32_t y, TColor back, TColor color) {
  const char* name = systemFontChoice ? "KT_SYSTEM16" : "KTW_SYSTEM16";
  if (Font().name != name) Font().name = name;
  DrawSystemText(text, x, y, back, color);
}

void TKGRView::SystemTextOutColored(std::string_view text, std::int32_t x, std::int32_t y, TColor back,
                                    TColor color) {
  Font().name = systemFontChoice ? "KT_SYSTEM16" : "KTW_SYSTEM16";
  Canvas().Font() = Font();
  BufferCanvas().Font() = Font();
  const bool c = ClipToViewport();
  OnBoth(true, [&](TCanvas& cv) {
    cv.Font().color = color;
    cv.Brush() = {back, TBrushStyle::bsSolid};
    cv.TextOut(x, y, text);
  });
  if (c) RestoreClip();
}

void TKGRView::FontTextOut(std::string_view text, std::int32_t x, std::int32_t y, std::int32_t width, TColor back,
                           TColor color, const platform::TFont& font) {
  Canvas().Font() = font;
  BufferCanvas().Font() = font;
  const std::int32_t left = pixelViewport.left, right = pixelViewport.right;
  // The viewport is narrowed to the text's own column, so long text is cut at x + width - 1. This
  // must come before ClipToViewport, and it works only if no clip is active yet, since a nested
  // call keeps the outer clip.
  pixelViewport.left = std::max(left, x + 1);
  pixelViewport.right = std::min(right, x + width - 1);
  const bool c = ClipToViewport();
  OnBoth(true, [&](TCanvas& cv) {
    cv.Font().color = color;
    cv.Brush() = {back, TBrushStyle::bsSolid};
    cv.TextOut(x, y, text);
  });
  if (c) RestoreClip();
  pixelViewport.left = left;
  pixelViewport.right = right;
}

void TKGRView::InvertTextBar(std::int32_t x, std::int32_t y, std::int32_t width, TColor color) {
  const int h = Canvas().TextHeight("A");
  // The height comes from the font now selected on the screen canvas; a bar without area needs no
  // bitmap.
  if (width <= 0 || h <= 0) return;
  platform::TBitmap bar(width, h);
  bar.Canvas().Brush() = {color, TBrushStyle::bsSolid};
  bar.Canvas().FillRect({0, 0, width, h});
  // SRCINVERT combines the bar with the picture by XOR, so the same call a second time restores
  // the picture.
  for (TCanvas* cv : {&Canvas(), &BufferCanvas()}) cv->BitBlt(x, y, width, h, bar, 0, 0, platform::SRCINVERT);
}

void TKGRView::ViewFontTextOut(std::string_view text, std::int32_t x, std::int32_t y, TColor color) {
  for (TCanvas* cv : {&Canvas(), &BufferCanvas()}) {
    cv->Font() = viewFont;
    cv->Font().color = color;
    // With a clear brush the text is drawn over the picture without a background box.
    cv->Brush().style = TBrushStyle::bsClear;
  }
  const bool c = ClipToViewport();
  OnBoth(true, [&](TCanvas& cv) { cv.TextOut(x, y, text); });
  if (c) RestoreClip();
}

// ---- vector text ----

void TKGRView::SetTextDirection(double angle) {
  // Both pens get the same settings, so the two pictures agree, and measuring with the screen pen
  // holds for the buffer too.
  screenPen->direction = angle;
  bufferPen->direction = angle;
}

void TKGRView::SetTextHeight(double height) {
  screenPen->height = height;
  bufferPen->height = height;
}

void TKGRView::SetTextSlant(double angle) {
  screenPen->slant = angle;
  bufferPen->slant = angle;
}

void TKGRView::SetTextPos(double x, double y) {
  screenPen->posX = bufferPen->posX = x;
  screenPen->posY = bufferPen->posY = y;
}

bool TKGRView::SelectVectorFont(std::string_view name) {
  TVectorFont* font = FontManager().GetFont(name);
  // On failure the font selected before stays in use, and the caller learns of it from the result.
  if (!font) return false;
  vectorFont = font;
  return true;
}

bool TKGRView::HaveVectorFont() {
  if (vectorFont) return true;
  if (!missingFontReported) {
    // Set before the handler runs, so a handler that itself tries to write vector text does not
    // report again. The message comes once in the view's life, not once per text.
    missingFontReported = true;
    if (OnMissingVectorFont) {
      OnMissingVectorFont(*this);
    } else {
      std::fputs("KGR: no vector font is loaded; vector text is not drawn\n", stderr);
    }
  }
  return false;
}

void TKGRView::VectorTextOut(std::string_view text) {
  if (!HaveVectorFont()) return;
  const bool c = ClipToViewport();
  // The screen copy is drawn when ScreenTarget gives a canvas; the buffer gets the text in either
  // case.
  if (ScreenTarget(true)) vectorFont->DrawText(text, *screenPen);
  vectorFont->DrawText(text, *bufferPen);
  if (c) RestoreClip();
}

void TKGRView::MeasureVectorText(std::string_view text, Real48& width, Real48& widthNoSlant, Real48& height) {
  if (!HaveVectorFont()) {
    width = widthNoSlant = height = Real48Encode(0.0);
    return;
  }
  vectorFont->MeasureText(text, *screenPen, width, height);
  if (screenPen->slant != 0) {
    const double slant = screenPen->slant;
    // The second measurement gives the width without slant, and the height returned is also taken
    // from it. It moves both pens to 0, 0, so the caller has to set the text position again. The
    // slant itself is put back.
    screenPen->slant = 0;
    SetTextPos(0, 0);
    vectorFont->MeasureText(text, *screenPen, widthNoSlant, height);
    screenPen->slant = slant;
  } else {
    widthNoSlant = width;
  }
}

double TKGRView::VectorTextWidth(std::string_view text) {
  return HaveVectorFont() ? vectorFont->TextWidth(text, *screenPen) : 0;
}

// ---- world-coordinate drawing ----

void TKGRView::MoveTo(double x, double y) {
  // The current point is kept in pixels, so a change of window between MoveTo and LineTo does not
  // move the start of the line.
  currentX = WorldToPixelX(x);
  currentY = WorldToPixelY(y);
}

void TKGRView::LineTo(double x, double y) {
  const std::int32_t px = WorldToPixelX(x), py = WorldToPixelY(y);
  PixelLine(currentX, currentY, px, py);
  currentX = px;
  currentY = py;
}

void TKGRView::DrawSegment(double x1, double y1, double x2, double y2) {
  // Drops a segment whose ends both lie beyond the same side of the window. One that passes a
  // corner outside gets through and is left to the clip.
  if ((x1 < xMin_ && x2 < xMin_) || (x1 > xMax_ && x2 > xMax_) || (y1 < yMin_ && y2 < yMin_) ||
      (y1 > yMax_ && y2 > yMax_))
    return;
  const bool hide = OnDrawCursor && Canvas().Pen().mode == TPenMode::pmXor;
  const platform::TCursor cursor = Cursor();
  if (hide) SetCursor(platform::crNone);
  std::int32_t ax, ay, bx, by;
  WorldToPixel(ax, ay, x1, y1);
  WorldToPixel(bx, by, x2, y2);
  PixelLine(ax, ay, bx, by);
  if (hide) SetCursor(cursor);
}

void TKGRView::DrawLineEquation(double a, double b, double c) {
  const bool hide = OnDrawCursor && Canvas().Pen().mode == TPenMode::pmXor;
  const platform::TCursor cursor = Cursor();
  if (hide) SetCursor(platform::crNone);
  // The line is a * x + b * y + c = 0 with a and b of unit length together. When a is near 0, b is
  // 1 or -1, so -b * c equals -c / b: b = -1 and c = 5 give y = 5.
  if (std::abs(a) < 0.0001) {
    const std::int32_t py = WorldToPixelY(-b * c);
    PixelLine(pixelViewport.left, py, pixelViewport.right, py);
  } else if (std::abs(b) < 0.0001) {
    const std::int32_t px = WorldToPixelX(-a * c);
    PixelLine(px, pixelViewport.top, px, pixelViewport.bottom);
  } else {
    // The heights at the window's sides are clamped and x is worked out again from them, so both
    // ends stay on the line. For y = 2x in a window from -1 to 1, the left end moves from (-1, -2)
    // to (-0.5, -1).
    const double y0 = std::clamp((-a * xMin_ - c) / b, std::min(yMin_, yMax_), std::max(yMin_, yMax_));
    const double y1 = std::clamp((-a * xMax_ - c) / b, std::min(yMin_, yMax_), std::max(yMin_, yMax_));
    const double x0 = (-b * y0 - c) / a, x1 = (-b * y1 - c) / a;
    PixelLine(WorldToPixelX(x0), WorldToPixelY(y0), WorldToPixelX(x1), WorldToPixelY(y1));
  }
  if (hide) SetCursor(cursor);
}

void TKGRView::DrawCircle(double x, double y, double r) {
  r = std::abs(r);
  if (x + r < xMin_ || x - r > xMax_ || y + r < yMin_ || y - r > yMax_) return;
  // Half the side of the square that fits inside the circle, about 70.7 for a radius of 100. If
  // the window lies within that square, the outline passes outside it and nothing needs drawing.
  const double k = 0.7071067812 * r;
  if (x + k > xMax_ && x - k < xMin_ && y + k > yMax_ && y - k < yMin_) return;
  std::int32_t px, py;
  WorldToPixel(px, py, x, y);
  const double frx = std::abs(scaleX * r), fry = std::abs(scaleY * r);
  // Radii too large for an int32 are caught before the cast and go straight to the arc routine.
  bool large = !std::isfinite(frx) || !std::isfinite(fry) || frx > 2e9 || fry > 2e9;
  const std::int64_t rx = large ? 0 : RoundEven(frx), ry = large ? 0 : RoundEven(fry);
  if (!large) {
    if (rx == 0 && ry == 0) {
      const TColor c = Canvas().Pen().color;
      OnBoth(false, [&](TCanvas& cv) { cv.SetPixel(px, py, c); });
      return;
    }
    // An ellipse flattened to one pixel row or column is drawn as a line.
    if (ry == 0) {
      PixelLine(px - rx, py, px + rx, py);
      return;
    }
    if (rx == 0) {
      PixelLine(px, py - ry, px, py + ry);
      return;
    }
    // Large circles that reach far off the surface are drawn as arcs. For px = 300 and rx = 2000,
    // sx is 1700 + 2300 = 4000, above the joint limit of 3000.
    const std::int64_t sx = std::abs(px - rx) + std::abs(px + rx), sy = std::abs(py - ry) + std::abs(py + ry);
    large = (rx > 100 || ry > 100) && (sx > 5000 || sy > 5000 || sx + sy > 3000);
  }
  if (large) {
    // Equal start and end points stand for the whole circle.
    DrawArc(x, y, x + r, y, x + r, y, r);
  } else {
    // The box handed to Ellipse leaves out its right and bottom edge, hence the + 1.
    PixelEllipse(static_cast<std::int32_t>(px - rx), static_cast<std::int32_t>(py - ry),
                 static_cast<std::int32_t>(px + rx + 1), static_cast<std::int32_t>(py + ry + 1));
  }
}

void TKGRView::DrawCrossMarker(double x, double y) {
  const bool c = ClipToViewport();
  const std::int32_t px = WorldToPixelX(x), py = WorldToPixelY(y);
  // A point that maps to the ends of the pixel range (a 3-D line seen end-on far away) lies
  // off any screen; its marker's pixels would leave the range.
  constexpr std::int32_t kReach = 2;
  // Leaves room for the arms of two pixels, so the sums below cannot overflow.
  const auto inside = [](std::int32_t p) {
    return p > std::numeric_limits<std::int32_t>::min() + kReach && p < std::numeric_limits<std::int32_t>::max() - kReach;
  };
  if (inside(px) && inside(py)) {
    for (int d : {-2, -1, 0, 1, 2}) PutPixel(px + d, py + d);
    // The second stroke leaves out the centre, which the first one has already set, so the cross
    // has nine pixels.
    for (int d : {-2, -1, 1, 2}) PutPixel(px + d, py - d);
  }
  if (c) RestoreClip();
}

void TKGRView::DrawArc(double cx, double cy, double x1, double y1, double x2, double y2, double r) {
  // A negative radius stands for the arc run in the other direction, which is the same as
  // exchanging its ends.
  if (r < 0) {
    r = std::abs(r);
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (cx + r < xMin_ || cx - r > xMax_ || cy + r < yMin_ || cy - r > yMax_) return;
  const double mirror = static_cast<double>(savedViewport.top) + savedViewport.bottom;
  const double pcx = cx * scaleX + offsetX, pcy = mirror - cy * scaleY - offsetY;
  const double prx = scaleX * r, pry = scaleY * r;
  const double sum = pcx + prx + pcy + pry;
  // A sum that is not finite, or an arc far off the screen, goes to the routine that cuts the arc
  // before it converts anything to pixels. The conversions below rely on this, as they round
  // without a clamp.
  const bool large = !std::isfinite(sum) || pcx + pcy > 5000 || prx + pry > 5000 || sum > 3000;
  if (!large) {
    std::int32_t left = RoundEven(pcx - prx), right = RoundEven(pcx + prx);
    std::int32_t top = static_cast<std::int32_t>(mirror) - RoundEven(cy * scaleY + pry + offsetY);
    std::int32_t bottom = static_cast<std::int32_t>(mirror) + RoundEven(pry - cy * scaleY - offsetY);
    std::int32_t sx = RoundEven(x1 * scaleX + offsetX), sy = static_cast<std::int32_t>(mirror) - RoundEven(y1 * scaleY + offsetY);
    std::int32_t ex = RoundEven(x2 * scaleX + offsetX), ey = static_cast<std::int32_t>(mirror) - RoundEven(y2 * scaleY + offsetY);
    // The box and the end points were computed without WorldToPixel, so the quarter turn about the
    // pivot is made here in pixels.
    if (quarterTurn) {
      const std::int32_t bx = WorldToPixelX(pivotX), by = WorldToPixelY(pivotY);
      auto turn = [&](std::int32_t& x, std::int32_t& y) {
        const std::int32_t nx = bx + (y - by), ny = by - (x - bx);
        x = nx;
        y = ny;
      };
      turn(left, top);
      turn(right, bottom);
      turn(sx, sy);
      turn(ex, ey);
    }
    // Ends that are equal in world units ask for a full circle. Ends that differ but fall on the
    // same pixel are a tiny arc, which is skipped because Arc would draw a full circle for it.
    if (std::abs(x1 - x2) < 1e-7 && std::abs(y1 - y2) < 1e-7) {
      PixelArc(left, top, right + 1, bottom + 1, sx, sy, ex, ey);
    } else if (!(sx == ex && sy == ey)) {
      PixelArc(left, top, right + 1, bottom + 1, sx, sy, ex, ey);
    }
    return;
  }
  DrawArcThroughWindow(cx, cy, x1, y1, x2, y2, r);
}

void TKGRView::DrawArcThroughWindow(double cx, double cy, double x1, double y1, double x2, double y2, double r) {
  // Clip the circle against the circle round the window.
  const double wcx = (xMin_ + xMax_) / 2, wcy = (yMin_ + yMax_) / 2;
  // Half the window's diagonal, so this circle passes through the window's four corners.
  const double R = std::hypot(xMax_ - xMin_, yMax_ - yMin_) / 2;
  // A tiny fraction of a pixel in world units, so the precision follows the zoom.
  const double eps = std::min(1 / scaleX, 1 / scaleY) * 0.0001 * 0.0001;
  TExtPoint q[2];
  // Crossings seen from the arc's centre: Q0 is then the end of the visible piece that the
  // clockwise run from Q0 to Q1 starts at. Seen from the window's centre the two swap and the
  // piece inside the window is the one left out.
  const int n = CircleCircleCrossing(q, cx, cy, r, wcx, wcy, R, eps);
  const TExtPoint S{x1, y1}, E{x2, y2};
  auto draw = [&](const TExtPoint& a, const TExtPoint& b) {
    TExtPoint pts[2] = {a, b};
    DrawCurveSegment(true, pts, cx, cy, r, eps);
  };
  auto toD = [](const TExtPoint& p) { return TDoublePoint{static_cast<double>(p.x), static_cast<double>(p.y)}; };
  auto throughCrossings = [&](const TExtPoint& q0, const TExtPoint& q1) {
    TExtPoint m;
    // m is a point on the arc between its ends. Its side of the line through the two crossings
    // decides whether one piece between them is drawn or two pieces, each from a crossing to an
    // end of the arc.
    CurveFlatness(E, S, m, cx, cy, r, eps);
    if (!ChordSideTest(1, toD(q1), toD(q0), toD(m), 0.0001)) {
      draw(q0, q1);
    } else {
      draw(E, q1);
      draw(q0, S);
    }
  };
  if (n < 2) {
    // Without two crossings, a circle at least as large as the window's own has no part in view. A
    // smaller one may lie wholly inside, so its arc is drawn from end to end.
    if (R <= r) return;
    throughCrossings(E, S);
    return;
  }
  // Tests which crossings fall on the arc itself. With both, the arc is cut at them; with one, it
  // is drawn whole and the clip cuts it; with none, it lies wholly inside or wholly outside, and
  // its start point tells which.
  const bool a = ChordSideTest(1, toD(S), toD(E), toD(q[0]), 0.0001);
  const bool b = ChordSideTest(1, toD(S), toD(E), toD(q[1]), 0.0001);
  if (a && b) {
    throughCrossings(q[0], q[1]);
  } else if (a || b) {
    draw(E, S);
  } else if ((x1 - wcx) * (x1 - wcx) + (y1 - wcy) * (y1 - wcy) <= R * R) {
    draw(E, S);
  }
}

void TKGRView::DrawCurveSegment(bool first, TExtPoint (&points)[2], double cx, double cy, double r, double eps) {
  const bool hide = first && OnDrawCursor && Canvas().Pen().mode == TPenMode::pmXor;
  const platform::TCursor cursor = Cursor();
  if (hide) SetCursor(platform::crNone);
  // The cursor is handled here, outside the recursion, so it is hidden and shown once for the
  // whole arc. The tolerance is one pixel.
  DrawFlattenedSegment(first, points, cx, cy, r, eps, 1.0L);
  if (hide) SetCursor(cursor);
}

void TKGRView::DrawFlattenedSegment(bool first, TExtPoint (&points)[2], double cx, double cy, double r, double eps,
                                    long double tolerance) {
  // The larger of the two scales turns the height of the arc over its chord into pixels, so the
  // tolerance holds in both directions.
  const double s = std::max(scaleX, scaleY);
  TExtPoint m;
  const long double h = CurveFlatness(points[1], points[0], m, cx, cy, r, eps);
  auto pix = [&](const TExtPoint& p, std::int32_t& x, std::int32_t& y) {
    WorldToPixel(x, y, static_cast<double>(p.x), static_cast<double>(p.y));
  };
  // A piece that still bulges by a pixel or more is split at m and each half is treated alike; a
  // flatter one is drawn as a chord.
  if (h * s >= tolerance) {
    TExtPoint a[2] = {points[0], m}, b[2] = {m, points[1]};
    DrawFlattenedSegment(false, a, cx, cy, r, eps, tolerance);
    DrawFlattenedSegment(false, b, cx, cy, r, eps, tolerance);
  } else if (first) {
    // An arc that is flat enough at once is drawn as two chords through its middle point, so that
    // a small arc still shows its bend.
    std::int32_t x0, y0, xm, ym, x1, y1;
    pix(points[1], x1, y1);
    pix(m, xm, ym);
    pix(points[0], x0, y0);
    PixelLine(x1, y1, xm, ym);
    PixelLine(xm, ym, x0, y0);
  } else {
    std::int32_t x0, y0, x1, y1;
    pix(points[0], x0, y0);
    pix(points[1], x1, y1);
    PixelLine(x0, y0, x1, y1);
  }
}

// ---- markers, saved rectangles ----

void TKGRView::DrawSquareMarker(double x, double y) {
  const bool c = ClipToViewport();
  const std::int32_t px = WorldToPixelX(x), py = WorldToPixelY(y);
  OnBoth(false, [&](TCanvas& cv) {
    // Two nested outlines make the frame two pixels thick. Each path returns to its start, so the
    // end pixel that LineTo leaves out is already drawn.
    for (int d : {3, 2}) {
      cv.MoveTo(px - d, py - d);
      cv.LineTo(px + d, py - d);
      cv.LineTo(px + d, py + d);
      cv.LineTo(px - d, py + d);
      cv.LineTo(px - d, py - d);
    }
  });
  if (c) RestoreClip();
}

void TKGRView::DrawLockMarker(std::int32_t& left, std::int32_t& top, double x, double y, double angle,
                              std::int32_t& right, std::int32_t& bottom) {
  const bool c = ClipToViewport();
  // The marker's middle lies 17 pixels from the point in the given direction: angle 0 puts it to
  // the right and a quarter turn puts it above, the sine being subtracted because pixels count
  // downwards.
  const std::int32_t px = WorldToPixelX(x) + RoundEven(17 * std::cos(angle));
  const std::int32_t py = WorldToPixelY(y) - RoundEven(17 * std::sin(angle));
  OnBoth(false, [&](TCanvas& cv) {
    // The two rings are drawn with a clear brush; the body then needs a solid one in the pen's
    // colour and covers their lower part.
    cv.Brush() = {cv.Pen().color, TBrushStyle::bsClear};
    cv.Ellipse(px - 4, py - 7, px + 5, py + 2);
    cv.Ellipse(px - 3, py - 6, px + 4, py + 1);
    cv.Brush().style = TBrushStyle::bsSolid;
    cv.FillRect({px - 5, py - 2, px + 6, py + 8});
  });
  if (c) RestoreClip();
  // The bounds returned enclose the rings and the body, with right and bottom one past the last
  // pixel, so a caller can save or restore exactly this area.
  left = px - 5;
  top = py - 7;
  right = px + 6;
  bottom = py + 8;
}

void TKGRView::SystemTextOut(std::string_view text, std::int32_t x, std::int32_t y, TColor back, TColor color) {
  if (Font().name != "KT_SYSTEM16") Font().name = "KT_SYSTEM16";
  DrawSystemText(text, x, y, back, color);
}

void TKGRView::SaveRectToBitmap(platform::TBitmap* bitmap, std::int32_t x, std::int32_t y, std::int32_t height,
                                std::int32_t width) {
  // Height comes before width in the parameters. The pixels are read from the back buffer, so
  // whatever covers the control on the screen is not copied.
  if (!bitmap || width < 0 || height < 0) return;
  bitmap->SetSize(width, height);
  bitmap->Canvas().CopyRect({0, 0, width, height}, backBuffer->Bitmap(), {x, y, x + width, y + height});
}

void TKGRView::RestoreRectFromBitmap(platform::TBitmap* bitmap, std::int32_t x, std::int32_t y,
                                     std::int32_t height, std::int32_t width) {
  if (!bitmap) return;
  // Cut to the bitmap's size, so the copy does not read past it. Both canvases are written without
  // setting the viewport clip.
  width = std::min(width, bitmap->Width());
  height = std::min(height, bitmap->Height());
  if (width <= 0 || height <= 0) return;
  const platform::TRect dest{x, y, x + width, y + height}, src{0, 0, width, height};
  BufferCanvas().CopyRect(dest, *bitmap, src);
  Canvas().CopyRect(dest, *bitmap, src);
}

void TKGRView::CopyPixelRect(std::int32_t sx, std::int32_t sy, std::int32_t tx, std::int32_t ty,
                             std::int32_t height, std::int32_t width) {
  if (width <= 0 || height <= 0) return;
  // The source is read before either copy, so overlapping rectangles move as a whole.
  platform::TBitmap part(width, height);
  part.Canvas().CopyRect({0, 0, width, height}, backBuffer->Bitmap(), {sx, sy, sx + width, sy + height});
  const platform::TRect dest{tx, ty, tx + width, ty + height}, src{0, 0, width, height};
  Canvas().CopyRect(dest, part, src);
  BufferCanvas().CopyRect(dest, part, src);
}

// Gives an empty string as long as no font has been selected.
std::string TKGRView::GetVectorFontName() const { return vectorFont ? vectorFont->GetName() : std::string(); }

}  // namespace kv
