/*
 * Draws lines, shapes, text and bitmaps into a 32-bit image. Thin pens and brushes are worked out
 * pixel by pixel and end in Plot or Span, which apply the clip and the raster operation; wide pens
 * and text go through QPainter. The clip lives in clip_, with its visible part cached in
 * clipRects_ and clipBounds_, so whoever changes clip_ must renew that cache before anything is
 * drawn. styleStep_ carries the dash phase from one LineTo to the next, and closed shapes save and
 * restore it.
 */
#include "platform/qt_image_canvas.h"

#include <utility>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <array>
#include <cmath>
#include <cwchar>
#include <numbers>
#include <unordered_set>
#include <vector>

#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/qt_image.h"

namespace kv::platform {

namespace {

// Combines the pen pixel p with the pixel d already there. Only the low 24 bits take part and the
// alpha byte is set again, since an XOR of two opaque pixels would clear it: red FFFF0000 over
// white FFFFFFFF gives FF00FFFF.
std::uint32_t ApplyRop(std::uint32_t d, std::uint32_t p, TPenMode mode) {
  std::uint32_t r;
  switch (mode) {
    case TPenMode::pmCopy: r = p; break;
    case TPenMode::pmXor: r = p ^ d; break;
    case TPenMode::pmNotXor: r = ~(p ^ d); break;
    case TPenMode::pmNot: r = ~d; break;
    case TPenMode::pmBlack: r = 0; break;
    case TPenMode::pmWhite: r = 0xFFFFFF; break;
    case TPenMode::pmMerge: r = p | d; break;
    case TPenMode::pmMask: r = p & d; break;
    case TPenMode::pmNotCopy: r = ~p; break;
    case TPenMode::pmNop:
    default: r = d; break;
  }
  return 0xFF000000u | (r & 0xFFFFFFu);
}

// The same for bitmaps, chosen by the blit code; a code without a case of its own copies the
// source.
std::uint32_t ApplyBlitRop(std::uint32_t d, std::uint32_t s, std::uint32_t rop) {
  std::uint32_t r;
  switch (rop) {
    case SRCINVERT: r = s ^ d; break;
    case SRCAND: r = s & d; break;
    case SRCPAINT: r = s | d; break;
    case NOTSRCCOPY: r = ~s; break;
    case DSTINVERT: r = ~d; break;
    case BLACKNESS: r = 0; break;
    case WHITENESS: r = 0xFFFFFF; break;
    case SRCCOPY:
    default: r = s; break;
  }
  return 0xFF000000u | (r & 0xFFFFFFu);
}

// Cosmetic dash patterns, on and off runs in pixels.
const std::vector<int>& Pattern(TPenStyle style) {
  // An empty pattern means a line without gaps. The others add up to 24, 6, 24 and 24; a new one
  // must divide kPatternCycle too, or the dashes would jump where the step counter wraps.
  static const std::vector<int> solid{};
  static const std::vector<int> dash{18, 6};
  static const std::vector<int> dot{3, 3};
  static const std::vector<int> dashDot{9, 6, 3, 6};
  static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case TPenStyle::psDash: return dash;
    case TPenStyle::psDot: return dot;
    case TPenStyle::psDashDot: return dashDot;
    case TPenStyle::psDashDotDot: return dashDotDot;
    default: return solid;
  }
}

// Every pattern's length divides this, so the step counter is kept below it.
constexpr int kPatternCycle = 24;

// True while step lies in an "on" run of the pattern.
bool PatternOn(const std::vector<int>& pattern, int step) {
  if (pattern.empty()) return true;
  int total = 0;
  for (int v : pattern) total += v;
  // Even entries are "on" runs and odd ones gaps. Step 20 of the dash pattern {18, 6} passes the
  // first run, leaves 2 and falls in the gap.
  int pos = step % total;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pos < pattern[i]) return i % 2 == 0;
    pos -= pattern[i];
  }
  return true;
}

// One set key for a pixel. x goes through an unsigned type so that a negative x does not spread
// its sign bits over y: Key(-1, 2) is 00000002FFFFFFFF.
std::int64_t Key(int x, int y) {
  return (static_cast<std::int64_t>(y) << 32) | static_cast<std::uint32_t>(x);
}

// Wide pens are stroked by QPainter, so they need the raster operation as a composition mode
// instead of through ApplyRop.
QPainter::CompositionMode QtMode(TPenMode mode) {
  switch (mode) {
    case TPenMode::pmXor: return QPainter::RasterOp_SourceXorDestination;
    case TPenMode::pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case TPenMode::pmNot: return QPainter::RasterOp_NotDestination;
    case TPenMode::pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case TPenMode::pmMask: return QPainter::RasterOp_SourceAndDestination;
    case TPenMode::pmNotCopy: return QPainter::RasterOp_NotSource;
    case TPenMode::pmBlack: return QPainter::RasterOp_ClearDestination;
    case TPenMode::pmWhite: return QPainter::RasterOp_SetDestination;
    default: return QPainter::CompositionMode_Source;
  }
}

QColor ToQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

TImageCanvas::~TImageCanvas() = default;
int TImageCanvas::Width() const { return image_->width(); }
int TImageCanvas::Height() const { return image_->height(); }

QFont MakeQtFont(const TFont& font) {
  // The font database must be read before a face is looked up or measured.
  EnsureFontDatabase();
  const TRasterFace* face = FindRasterFace(font.name);
  QFont f(face ? face->family : QString::fromUtf8(font.name.c_str()));
  // Without smoothing a text pixel has either the full text colour or the background, with no
  // mixed shades between.
  f.setStyleStrategy(QFont::NoAntialias);
  f.setBold((font.style & fsBold) != 0);
  f.setItalic((font.style & fsItalic) != 0);
  f.setUnderline((font.style & fsUnderline) != 0);
  f.setStrikeOut((font.style & fsStrikeOut) != 0);
  // Height 0 stands for the default of 13 pixels. A negative height is the size of the characters
  // without the extra space of the cell, so its sign is just dropped.
  int h = font.height == 0 ? -13 : font.height;
  if (face) {
    // A raster face keeps its one measured size, whatever height was asked for.
    f.setPixelSize(face->pixelSize);
  } else if (h < 0) {
    f.setPixelSize(-h);
  } else {
    // A positive height is the whole cell; shrink the size until the cell fits.
    f.setPixelSize(h);
    QFontMetrics fm(f);
    // With h = 16 and a cell that comes out 20 high, the size becomes 16 * 16 / 20 = 12. The lower
    // limit of 1 is there because Qt takes no pixel size of 0.
    if (fm.height() > h) f.setPixelSize(std::max(1, h * h / fm.height()));
  }
  return f;
}

void TCanvas::MoveTo(std::int32_t x, std::int32_t y) {
  pos_ = {x, y};
  // A new start point begins the dash pattern anew; LineTo alone carries it on.
  styleStep_ = 0;
}

// The kind of the clip as far as it lies on the device.
TRegionKind TImageCanvas::VisibleKind() const {
  // A canvas without a clip counts as a simple region, whatever its size.
  if (!hasClip_) return SIMPLEREGION;
  if (clipRects_.empty()) return NULLREGION;
  return clipRects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Renews the rectangles and bounds that the drawing code tests against. They are cut to the
// device, so Span can write inside them without a bounds check of its own, while clip_ keeps its
// full extent.
void TImageCanvas::UpdateClipCache() {
  const QRect device(0, 0, image_->width(), image_->height());
  clipRects_.clear();
  if (!hasClip_) {
    // Without a clip the device itself is the one rectangle, so code that walks clipRects_ needs
    // no special case.
    if (!device.isEmpty()) clipRects_.push_back(device);
    clipBounds_ = device;
    return;
  }
  const QRegion visible = clip_.intersected(device);
  // The rectangles of a QRegion do not overlap, so a span drawn through each of them touches a
  // pixel once, as XOR needs.
  for (const QRect& r : visible) clipRects_.push_back(r);
  clipBounds_ = visible.boundingRect();
}

namespace {
// right() and bottom() of a QRect are the last column and row inside it, hence the <=. An empty
// rectangle has right() below left() and holds no pixel.
bool Inside(const QRect& r, int x, int y) { return x >= r.left() && x <= r.right() && y >= r.top() && y <= r.bottom(); }
}  // namespace

// Inline: every pixel of a line asks it.
inline bool TImageCanvas::Visible(int x, int y) const {
  if (!hasClip_) return x >= 0 && y >= 0 && x < image_->width() && y < image_->height();
  if (!Inside(clipBounds_, x, y)) return false;
  // A single rectangle is equal to the bounds just tested; only a clip of several needs the walk.
  // An empty clip has empty bounds and has already failed.
  return clipRects_.size() == 1 || InClipRects(x, y);
}

bool TImageCanvas::InClipRects(int x, int y) const {
  for (const QRect& r : clipRects_)
    if (Inside(r, x, y)) return true;
  return false;
}

void TImageCanvas::TakeRows(TRows& rows) {
  QImage& target = Target();
  rows.bits = reinterpret_cast<std::uint32_t*>(target.bits());
  // The stride is counted in pixels, not bytes, because rows.bits is indexed by pixel: a row of
  // 400 bytes gives 100.
  rows.stride = target.bytesPerLine() / static_cast<qsizetype>(sizeof(std::uint32_t));
}

// Draws one pixel if the clip lets it through. The caller keeps rows for a series of pixels, so
// the image is asked for its memory once, and not at all when no pixel is visible.
inline void TImageCanvas::Plot(TRows& rows, int x, int y, std::uint32_t qtColor, TPenMode mode) {
  if (!Visible(x, y)) return;
  if (!rows.bits) TakeRows(rows);
  std::uint32_t& pixel = rows.bits[y * rows.stride + x];
  pixel = mode == TPenMode::pmCopy ? 0xFF000000u | qtColor : ApplyRop(pixel, qtColor, mode);
}

// For a lone pixel; a longer series should share one TRows through the other overload.
void TImageCanvas::Plot(int x, int y, std::uint32_t qtColor, TPenMode mode) {
  TRows rows;
  Plot(rows, x, y, qtColor, mode);
}

// Draws the pixels x0 up to but not including x1 of row y. The row test comes first because
// scanLine must not be asked for a row outside the image.
void TImageCanvas::Span(int y, int x0, int x1, std::uint32_t qtColor, TPenMode mode) {
  if (x0 >= x1 || y < clipBounds_.top() || y > clipBounds_.bottom()) return;
  auto* line = reinterpret_cast<std::uint32_t*>(Target().scanLine(y));
  for (const QRect& r : clipRects_) {
    if (y < r.top() || y > r.bottom()) continue;
    // The part of the span in this rectangle, half-open like the span. For a span 5..20 and
    // rectangles over columns 0..9 and 15..30, the parts are 5..10 and 15..20.
    const int a = std::max(x0, r.left());
    const int b = std::min(x1, r.right() + 1);
    if (a >= b) continue;  // a clip rectangle of this row beside the span
    if (mode == TPenMode::pmCopy) {
      // The C library's wide fill: a 32-bit pixel is a wchar_t here, and it fills many at a time.
      static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));
      const int from = std::max(a, 0), to = std::max(b, 0);
      if (to > from)
        std::wmemset(reinterpret_cast<wchar_t*>(line + from), static_cast<wchar_t>(qtColor | 0xFF000000u),
                     static_cast<size_t>(to - from));
    } else {
      for (int x = a; x < b; ++x) line[x] = ApplyRop(line[x], qtColor, mode);
    }
  }
}

// Tells whether a hatch line passes through the pixel. The 8 x 8 tile is fixed to the image's
// origin and not to the shape, so the hatches of shapes side by side join up. Pixel (10, 5) gives
// u = 2 and v = 5, which lies on bsBDiagonal since the sum is 7.
bool TImageCanvas::HatchBit(int x, int y) const {
  // The mask also works left of or above the origin, where % would give a negative remainder: -1 &
  // 7 is 7.
  const int u = x & 7, v = y & 7;
  switch (brush_.style) {
    case TBrushStyle::bsHorizontal: return v == 7;
    case TBrushStyle::bsVertical: return u == 7;
    case TBrushStyle::bsFDiagonal: return u == v;
    case TBrushStyle::bsBDiagonal: return u + v == 7;
    case TBrushStyle::bsCross: return u == 7 || v == 7;
    case TBrushStyle::bsDiagCross: return u == v || u + v == 7;
    default: return brush_.style == TBrushStyle::bsSolid;
  }
}

// The brush of a shape: the pen's raster operation applies to it as well.
void TImageCanvas::BrushSpan(int y, int x0, int x1) {
  if (brush_.style == TBrushStyle::bsClear) return;
  const std::uint32_t c = ToQtPixel(brush_.color);
  if (brush_.style == TBrushStyle::bsSolid) {
    Span(y, x0, x1, c, pen_.mode);
    return;
  }
  // Pixels between the hatch lines are left as they were.
  for (int x = x0; x < x1; ++x)
    if (HatchBit(x, y)) Plot(x, y, c, pen_.mode);
}

// Draws a one-pixel line from the first point up to but not including the last, so joined lines
// draw their common point once. From (0, 0) to (4, 2) it gives (0, 0), (1, 0), (2, 1) and (3, 1).
// With collect the pixels are appended there with their gap flag and nothing is drawn; the caller
// plots them.
void TImageCanvas::CosmeticLine(int x0, int y0, int x1, int y1, std::vector<OutPixel>* collect) {
  const std::int64_t dx = std::abs(std::int64_t{x1} - x0), dy = std::abs(std::int64_t{y1} - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  const std::int64_t steps = std::max(dx, dy);
  const int firstStep = styleStep_;
  // The phase moves on by the whole length before any early return, so the dashes of the next line
  // do not depend on how much of this one was visible. From phase 20 a line of 10 steps leaves 6.
  styleStep_ = static_cast<int>((firstStep + steps) % kPatternCycle);
  if (steps == 0) return;
  // Bresenham over the major axis; the error starts half way so the line is symmetric. The
  // major coordinate moves on every step and the minor one has moved
  // ceil((i * minor - major / 2) / major) times before step i, so the steps outside the
  // visible columns (or rows) are skipped without walking them: a line from far outside the
  // picture costs no more than its visible part.
  const bool xMajor = dx > dy;
  const std::int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  const int start = xMajor ? x0 : y0, dir = xMajor ? sx : sy;
  const QRect visible = hasClip_ ? clipBounds_ : QRect(0, 0, image_->width(), image_->height());
  if (visible.isEmpty()) return;
  const std::int64_t low = xMajor ? visible.left() : visible.top();
  const std::int64_t high = xMajor ? visible.right() : visible.bottom();
  // first and last are step numbers along the major axis. A line that starts at x = -1000 and runs
  // right towards a visible column 0 begins with step 1000.
  std::int64_t first = dir > 0 ? low - start : start - high;
  std::int64_t last = dir > 0 ? high - start : start - low;
  first = std::max<std::int64_t>(first, 0);
  // Step number `steps` would be the end point, which is left out.
  last = std::min(last, steps - 1);
  if (first > last) return;
  {
    // The same for the minor axis: the steps whose minor coordinate is in the visible rows (or
    // columns), from the moves made before each step, so a line that crosses the visible
    // columns above or below the picture is not walked either.
    const std::int64_t minorStart = xMajor ? y0 : x0, minorDir = xMajor ? sy : sx;
    const std::int64_t minorLow = xMajor ? visible.top() : visible.left();
    const std::int64_t minorHigh = xMajor ? visible.bottom() : visible.right();
    // The fewest and the most minor moves that put the line in the visible rows (or columns).
    const std::int64_t fewest = minorDir > 0 ? minorLow - minorStart : minorStart - minorHigh;
    const std::int64_t most = minorDir > 0 ? minorHigh - minorStart : minorStart - minorLow;
    // A level or upright line makes no minor moves: it is visible as a whole or not at all, and
    // the division below would be by zero.
    if (minor == 0) {
      if (fewest > 0 || most < 0) return;
    } else {
      // moved(i) = ceil((i * minor - major / 2) / major): moved(i) >= a from i > ((a - 1) * major
      // + major / 2) / minor on, moved(i) <= b up to i <= (b * major + major / 2) / minor.
      const auto floorDiv = [](__int128 n, __int128 d) { return n >= 0 ? n / d : -((-n + d - 1) / d); };
      const __int128 half = major / 2;
      // For the line (0, 0) to (4, 2) and rows visible from 1 on, fewest is 1 and from = (0 * 4 +
      // 2) / 2 + 1 = 2, the first step with y = 1.
      const __int128 from = floorDiv(static_cast<__int128>(fewest - 1) * major + half, minor) + 1;
      const __int128 to = floorDiv(static_cast<__int128>(most) * major + half, minor);
      // Limiting the values to steps and -1 makes them fit 64 bits again and still leaves first >
      // last when nothing is visible.
      if (from > first) first = static_cast<std::int64_t>(std::min<__int128>(from, steps));
      if (to < last) last = static_cast<std::int64_t>(std::max<__int128>(to, -1));
      if (first > last) return;
    }
  }
  // Where the line stands at step first: moved is the count of minor moves made by then, rounded
  // up as in the formula above.
  const __int128 ahead = static_cast<__int128>(first) * minor - major / 2;
  const std::int64_t moved = static_cast<std::int64_t>(
      ahead <= 0 ? -(-ahead / major) : (ahead + major - 1) / major);
  // The error term the loop would hold had it walked here from step 0, so skipping changes no
  // pixel. In the 4 by 2 line, step 2 has moved = 1 and slack = 2 + 4 - 4 = 2.
  const std::int64_t slack =
      static_cast<std::int64_t>(major / 2 + static_cast<__int128>(moved) * major -
                                static_cast<__int128>(first) * minor);
  // err counts up for y moves and down for x moves, so its sign depends on which of the two is the
  // major axis.
  std::int64_t err = xMajor ? slack : -slack;
  std::int64_t x = x0 + (xMajor ? first : moved) * sx;
  std::int64_t y = y0 + (xMajor ? moved : first) * sy;

  // The pattern's steps and the visibility test once for the line, not per pixel: a pixel is
  // visible where Visible says so, inside `visible` and, for a clip of several rectangles, one of them.
  const auto& pattern = Pattern(pen_.style);
  std::uint32_t onSteps = (1u << kPatternCycle) - 1;  // bit k: step k of the cycle is "on"
  if (!pattern.empty()) {
    onSteps = 0;
    for (int k = 0; k < kPatternCycle; ++k) onSteps |= PatternOn(pattern, k) ? 1u << k : 0u;
  }
  // The skipped steps count for the pattern, so clipping does not shift the dashes.
  int phase = static_cast<int>((firstStep + first) % kPatternCycle);
  const bool severalRects = hasClip_ && clipRects_.size() != 1;
  const TPenMode mode = pen_.mode;
  const bool copy = mode == TPenMode::pmCopy;
  const std::uint32_t penColor = ToQtPixel(pen_.color);
  const std::uint32_t gapColor = ToQtPixel(brush_.color);
  const bool opaqueGaps = BrushOpaque();
  // The rows are taken at the first visible pixel, as Plot takes them.
  TRows rows;
  std::uint32_t* bits = nullptr;
  qsizetype stride = 0;
  for (std::int64_t i = first; i <= last; ++i) {
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    const bool on = (onSteps >> phase) & 1u;
    if (++phase == kPatternCycle) phase = 0;
    if (collect) {
      // Gaps are collected too, because the caller decides how they are drawn and which pixel of a
      // repeated pair counts.
      collect->push_back({px, py, !on});
    } else if ((on || opaqueGaps) && Inside(visible, px, py) && (!severalRects || InClipRects(px, py))) {
      if (!bits) {
        TakeRows(rows);
        bits = rows.bits;
        stride = rows.stride;
      }
      const std::uint32_t color = on ? penColor : gapColor;
      std::uint32_t& pixel = bits[py * stride + px];
      pixel = copy ? 0xFF000000u | color : ApplyRop(pixel, color, mode);
    }
    // Both tests must see the error from before this step; with the value already lowered by the
    // first, the second would move y too early.
    const std::int64_t e2 = err;
    if (e2 > -dx) {
      err -= dy;
      x += sx;
    }
    if (e2 < dy) {
      err += dx;
      y += sy;
    }
  }
}

// Strokes a pen wider than one pixel in a single pass, so with a raster operation the places where
// its segments meet are not drawn twice.
void TImageCanvas::WidePolyline(const std::vector<TPoint>& pts, bool closed) {
  if (pts.empty()) return;
  QPainter p(&Target());
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setCompositionMode(QtMode(pen_.mode));
  if (hasClip_) p.setClipRegion(clip_);
  QPen qpen(ToQColor(pen_.color));
  qpen.setWidth(pen_.width);
  qpen.setCapStyle(Qt::RoundCap);
  qpen.setJoinStyle(Qt::RoundJoin);
  p.setPen(qpen);
  p.setBrush(Qt::NoBrush);
  QPolygon poly;
  for (const TPoint& pt : pts) poly << QPoint(pt.x, pt.y);
  // A single point becomes a round dot as wide as the pen, thanks to the round cap.
  if (pts.size() == 1) {
    p.drawPoint(poly[0]);
  } else if (closed) {
    p.drawPolygon(poly);
  } else {
    p.drawPolyline(poly);
  }
}

void TImageCanvas::LineTo(std::int32_t x, std::int32_t y) {
  if (pen_.style != TPenStyle::psClear) {
    if (pen_.width > 1) {
      WidePolyline({pos_, {x, y}}, false);
    } else {
      CosmeticLine(pos_.x, pos_.y, x, y, nullptr);
    }
  }
  // The position moves even when the clear pen draws nothing, so the next line starts in the right
  // place.
  pos_ = {x, y};
}

// Thin pens collect all their pixels first and draw them afterwards; wide ones go to WidePolyline.
// An open outline leaves out its last point, as CosmeticLine does.
void TImageCanvas::Outline(const std::vector<TPoint>& pts, bool closed) {
  if (pen_.style == TPenStyle::psClear || pts.empty()) return;
  if (pen_.width > 1) {
    WidePolyline(pts, closed);
    return;
  }
  std::vector<OutPixel> pixels;
  const int saved = styleStep_;
  // An outline starts its own dash pattern and gives the old phase back afterwards, so a shape
  // drawn between two LineTo calls does not disturb theirs.
  styleStep_ = 0;
  for (size_t i = 1; i < pts.size(); ++i)
    CosmeticLine(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, &pixels);
  if (closed && pts.size() > 1) CosmeticLine(pts.back().x, pts.back().y, pts[0].x, pts[0].y, &pixels);
  styleStep_ = saved;
  // A pixel that two pieces of the outline share is drawn once, so XOR leaves no holes.
  std::unordered_set<std::int64_t> seen;
  const std::uint32_t penColor = ToQtPixel(pen_.color);
  const std::uint32_t gapColor = ToQtPixel(brush_.color);
  TRows rows;
  for (const OutPixel& px : pixels) {
    // The first visit decides, also when it was a gap: a later dash over the same pixel is
    // ignored.
    if (!seen.insert(Key(px.x, px.y)).second) continue;
    if (!px.gap) {
      Plot(rows, px.x, px.y, penColor, pen_.mode);
    } else if (BrushOpaque()) {
      Plot(rows, px.x, px.y, gapColor, pen_.mode);
    }
  }
}

void TImageCanvas::Polyline(const std::vector<TPoint>& points) {
  if (points.size() < 2) return;
  Outline(points, false);
}

// Fills a polygon and then draws its outline. The fill works on the exact corners, the outline on
// corners rounded to pixels. With a thin pen the fill skips the outline's pixels, so a raster
// operation such as XOR does not hit them twice.
void TImageCanvas::Shape(const std::vector<PointF>& verts, bool closed, bool fill) {
  if (verts.empty()) return;
  std::vector<TPoint> rounded;
  rounded.reserve(verts.size());
  for (const PointF& v : verts) {
    const TPoint p{static_cast<std::int32_t>(std::lround(v.x)), static_cast<std::int32_t>(std::lround(v.y))};
    // Points of a finely divided curve often round to the same pixel; repeats in a row add
    // nothing.
    if (rounded.empty() || !(rounded.back() == p)) rounded.push_back(p);
  }
  std::unordered_set<std::int64_t> outline;
  // Only a thin pen's pixels are kept out of the fill. Under a wide pen the set stays empty, the
  // brush runs below the stroke and the stroke is drawn over it.
  if (pen_.style != TPenStyle::psClear && pen_.width <= 1) {
    std::vector<OutPixel> pixels;
    const int saved = styleStep_;
    styleStep_ = 0;
    for (size_t i = 1; i < rounded.size(); ++i)
      CosmeticLine(rounded[i - 1].x, rounded[i - 1].y, rounded[i].x, rounded[i].y, &pixels);
    if (closed && rounded.size() > 1)
      CosmeticLine(rounded.back().x, rounded.back().y, rounded[0].x, rounded[0].y, &pixels);
    if (rounded.size() == 1) pixels.push_back({rounded[0].x, rounded[0].y, false});
    styleStep_ = saved;
    for (const OutPixel& px : pixels) outline.insert(Key(px.x, px.y));
  }
  if (fill && brush_.style != TBrushStyle::bsClear && verts.size() > 2) {
    // Even-odd scan of pixel centres, half-open on each row so right and bottom edges stay out.
    double minY = verts[0].y, maxY = verts[0].y;
    for (const PointF& v : verts) {
      minY = std::min(minY, v.y);
      maxY = std::max(maxY, v.y);
    }
    // Only rows inside the clip are scanned. A square with corners at 0 and 4 fills rows 0 to 3,
    // because the last row is ceil(4) - 1.
    const int y0 = std::max(static_cast<int>(std::ceil(minY)), clipBounds_.top());
    const int y1 = std::min(static_cast<int>(std::ceil(maxY)) - 1, clipBounds_.bottom());
    std::vector<double> xs;
    const std::uint32_t c = ToQtPixel(brush_.color);
    for (int y = y0; y <= y1; ++y) {
      xs.clear();
      for (size_t i = 0; i < verts.size(); ++i) {
        const PointF& a = verts[i];
        const PointF& b = verts[(i + 1) % verts.size()];
        // Each edge holds its upper end but not its lower one, so a corner between two edges
        // counts once and level edges not at all. That keeps the crossings in pairs and the
        // division below away from zero.
        if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y))
          xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
      }
      std::sort(xs.begin(), xs.end());
      // After sorting, the inside lies between crossings 0 and 1, 2 and 3, and so on.
      for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        const int xa = std::max(static_cast<int>(std::ceil(xs[i])), clipBounds_.left());
        const int xb = std::min(static_cast<int>(std::ceil(xs[i + 1])), clipBounds_.right() + 1);
        // Whole rows can be filled only when there is no outline to leave out and no hatch to
        // test.
        if (outline.empty() && brush_.style == TBrushStyle::bsSolid) {
          Span(y, xa, xb, c, pen_.mode);
          continue;
        }
        for (int x = xa; x < xb; ++x)
          if (!outline.count(Key(x, y)) && HatchBit(x, y)) Plot(x, y, c, pen_.mode);
      }
    }
  }
  if (pen_.style == TPenStyle::psClear) return;
  // Outline makes no pixel from a single point with a thin pen, since its lines have no length, so
  // the pixel is set here.
  if (rounded.size() == 1 && pen_.width <= 1) {
    Plot(rounded[0].x, rounded[0].y, ToQtPixel(pen_.color), pen_.mode);
  } else {
    Outline(rounded, closed);
  }
}

void TImageCanvas::Polygon(const std::vector<TPoint>& points) {
  std::vector<PointF> v;
  for (const TPoint& p : points) v.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
  Shape(v, true, true);
}

void TImageCanvas::SetPixel(std::int32_t x, std::int32_t y, TColor color) {
  // A set pixel replaces the old one whatever the pen's mode is, but still respects the clip.
  Plot(x, y, ToQtPixel(color), TPenMode::pmCopy);
}

TColor TImageCanvas::GetPixel(std::int32_t x, std::int32_t y) const {
  // Outside the image the answer is FFFFFFFF, which no pixel can give, as FromQtPixel leaves the
  // top byte 0. The clip plays no part in reading.
  if (x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return 0xFFFFFFFFu;
  // as_const picks the overload that only reads, so a QImage sharing its data is not copied for
  // it.
  return FromQtPixel(reinterpret_cast<const std::uint32_t*>(std::as_const(*image_).Pixels().constScanLine(y))[x]);
}

void TImageCanvas::FillRect(const TRect& rect) {
  if (brush_.style == TBrushStyle::bsClear) return;
  const std::uint32_t c = ToQtPixel(brush_.color);
  // The corners may come in either order. Columns are not cut here, because Span and Plot do that;
  // rows are, to keep the loop short.
  const int l = std::min(rect.left, rect.right), r = std::max(rect.left, rect.right);
  const int t = std::max(std::min(rect.top, rect.bottom), clipBounds_.top());
  const int b = std::min(std::max(rect.top, rect.bottom), clipBounds_.bottom() + 1);
  // A solid fill of the whole picture leaves one colour: the image writes it when next used.
  const QRect device(0, 0, image_->width(), image_->height());
  if (brush_.style == TBrushStyle::bsSolid && clipRects_.size() == 1 && clipRects_[0] == device && l <= 0 &&
      r >= device.width() && t <= 0 && b >= device.height()) {
    Touch();
    image_->Fill(c);
    return;
  }
  for (int y = t; y < b; ++y) {
    if (brush_.style == TBrushStyle::bsSolid) {
      Span(y, l, r, c, TPenMode::pmCopy);
    } else {
      for (int x = l; x < r; ++x)
        if (HatchBit(x, y)) Plot(x, y, c, TPenMode::pmCopy);
    }
  }
}

void TImageCanvas::InvertRect(const TRect& rect) {
  const int t = std::max(rect.top, clipBounds_.top()), b = std::min(rect.bottom, clipBounds_.bottom() + 1);
  // pmNot looks only at the pixel already there, so the colour 0 is never used, and inverting the
  // same rectangle twice restores the picture.
  for (int y = t; y < b; ++y) Span(y, rect.left, rect.right, 0, TPenMode::pmNot);
}

// Draws a frame one pixel wide in the brush colour, without the pen. For the rectangle 0, 0, 4, 3,
// rows 0 and 2 are drawn whole and row 1 gets columns 0 and 3.
void TImageCanvas::FrameRect(const TRect& rect) {
  if (rect.IsEmpty()) return;
  const std::uint32_t c = ToQtPixel(brush_.color);
  Span(rect.top, rect.left, rect.right, c, TPenMode::pmCopy);
  if (rect.bottom - 1 > rect.top) Span(rect.bottom - 1, rect.left, rect.right, c, TPenMode::pmCopy);
  for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
    Plot(rect.left, y, c, TPenMode::pmCopy);
    if (rect.right - 1 > rect.left) Plot(rect.right - 1, y, c, TPenMode::pmCopy);
  }
}

void TImageCanvas::Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  int l = std::min(left, right), r = std::max(left, right);
  int t = std::min(top, bottom), b = std::max(top, bottom);
  if (pen_.style == TPenStyle::psClear) {
    // Without a pen the filled area is one pixel smaller on the right and at the bottom.
    for (int y = std::max(t, clipBounds_.top()); y < std::min(b - 1, clipBounds_.bottom() + 1); ++y)
      BrushSpan(y, l, r - 1);
    return;
  }
  if (r - l < 1 || b - t < 1) return;
  // A thin pen takes the outermost pixels for itself, so the brush stays inside them. For (0, 0,
  // 10, 5) the brush covers columns 1 to 8 of rows 1 to 3 and the outline runs through column 9
  // and row 4.
  if (pen_.width <= 1) {
    for (int y = std::max(t + 1, clipBounds_.top()); y < std::min(b - 1, clipBounds_.bottom() + 1); ++y)
      BrushSpan(y, l + 1, r - 1);
  } else {
    // A wide pen reaches to both sides of its line, so the brush fills the whole box and the
    // stroke goes on top.
    for (int y = std::max(t, clipBounds_.top()); y < std::min(b, clipBounds_.bottom() + 1); ++y)
      BrushSpan(y, l, r);
  }
  Outline({{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}}, true);
}

// Draws everything elliptical: kind 0 is an arc, 1 a chord, 2 a pie and 3 a full ellipse, which
// ignores the last two points. Those points give only the directions where the curve starts and
// ends, counter-clockwise on the screen. A thin pen is built from rows of pixels, a wide one from
// a polyline through Shape.
void TImageCanvas::Curve(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int kind) {
  const int l = std::min(x1, x2), r = std::max(x1, x2);
  const int t = std::min(y1, y2), b = std::max(y1, y2);
  if (r - l < 1 || b - t < 1) return;
  // Pixel-centre geometry of the box with its right and bottom edges left out.
  const double cx = (l + r - 1) / 2.0, cy = (t + b - 1) / 2.0;
  const double rx = (r - l - 1) / 2.0, ry = (b - t - 1) / 2.0;
  // The angle in the ellipse's own parameter, so that pointAt(param(p)) lies in the direction of p
  // even when the radii differ. The tiny lower limit keeps a box one pixel wide or high from
  // losing its direction.
  auto param = [&](double px, double py) {
    return std::atan2((cy - py) * std::max(rx, 1e-9), (px - cx) * std::max(ry, 1e-9));
  };
  constexpr double kTwoPi = 2 * std::numbers::pi;
  double a0 = 0, sweep = kTwoPi;
  if (kind != 3) {
    a0 = param(x3, y3);
    // The loops bring the sweep above 0 and up to a full turn: a start at 90 degrees and an end at
    // 0 give 270. Equal directions give the whole ellipse.
    sweep = param(x4, y4) - a0;
    while (sweep <= 1e-12) sweep += kTwoPi;
    while (sweep > kTwoPi) sweep -= kTwoPi;
  }
  auto pointAt = [&](double a) { return PointF{cx + rx * std::cos(a), cy - ry * std::sin(a)}; };
  auto offset = [&](double a) {  // angle past the start, 0..2pi
    double d = std::fmod(a - a0, kTwoPi);
    return d < 0 ? d + kTwoPi : d;
  };
  const bool fill = kind != 0 && brush_.style != TBrushStyle::bsClear;

  if (pen_.width > 1 && pen_.style != TPenStyle::psClear) {
    // Geometric pens: the brush over the inside, then a stroked polyline.
    const double radius = std::max({rx, ry, 0.5});
    // An angle step at which the chord strays at most a quarter pixel from a circle of this
    // radius. Radius 100 gives about 0.141, so 45 pieces for a full turn.
    const double step = 2 * std::acos(std::max(0.0, 1 - 0.25 / radius));
    const int n = std::clamp(static_cast<int>(std::ceil(sweep / std::max(step, 1e-6))), 4, 20000);
    std::vector<PointF> v;
    for (int i = 0; i <= n; ++i) {
      // The last point of a full ellipse would repeat the first.
      if (kind == 3 && i == n) break;
      v.push_back(pointAt(a0 + sweep * i / n));
    }
    // The centre as last point gives the pie its two straight sides when Shape closes the figure.
    if (kind == 2) v.push_back({cx, cy});
    Shape(v, kind != 0, fill);
    return;
  }

  // Rows of the ellipse: the pixel centres inside it on row y run from lo(y) to hi(y).
  auto range = [&](int y, int& lo, int& hi) {
    // Half a pixel beyond the centres of the edge pixels, as far as the box reaches.
    const double ex = rx + 0.5 - 1e-9, ey = ry + 0.5 - 1e-9;
    const double dy = y - cy;
    if (std::abs(dy) > ey) return false;
    const double q = dy / ey;
    const double half = ex * std::sqrt(std::max(0.0, 1 - q * q));
    // In a box of 10 by 10, row 0 has a half width of about 2.18 around 4.5 and so runs from
    // column 3 to 6.
    lo = static_cast<int>(std::ceil(cx - half));
    hi = static_cast<int>(std::floor(cx + half));
    return lo <= hi;
  };
  // The outline is the inside pixels with a neighbour outside; the rest is the interior.
  struct Pix {
    int x, y;
    double key;
  };
  std::vector<Pix> outline;
  std::vector<std::array<int, 3>> interior;  // y, x0, x1 inclusive
  // Rows and columns far outside the clip are not worked out, so a huge ellipse costs no more than
  // its visible part. The one pixel of margin is dropped again when plotting.
  const int yTop = std::max(t, clipBounds_.top() - 1), yBottom = std::min(b - 1, clipBounds_.bottom() + 1);
  const int xLeft = clipBounds_.left() - 1, xRight = clipBounds_.right() + 1;
  const bool wantOutline = pen_.style != TPenStyle::psClear;
  const bool full = kind == 3 || sweep >= kTwoPi - 1e-12;
  const bool styled = pen_.style != TPenStyle::psSolid;
  // Whether a pixel lies in the swept angle, by cross products in the ellipse's own scaling.
  const double su = std::cos(a0), sv = std::sin(a0), eu = std::cos(a0 + sweep), ev = std::sin(a0 + sweep);
  auto inSweep = [&](double x, double y) {
    const double u = (x - cx) * std::max(ry, 1e-9), v = (cy - y) * std::max(rx, 1e-9);
    // Up to half a turn a pixel must lie past the start and before the end. Beyond that the two
    // tests would shut out valid pixels, so it must instead not lie in the smaller wedge left
    // over. The two end directions count as inside.
    if (sweep <= std::numbers::pi) return su * v - sv * u >= 0 && u * ev - v * eu >= 0;
    return !(eu * v - ev * u > 0 && u * sv - v * su > 0);
  };
  for (int y = yTop; y <= yBottom; ++y) {
    int lo, hi, lu = 0, hu = -1, ld = 0, hd = -1;
    if (!range(y, lo, hi)) continue;
    // range can leave numbers behind when it returns false, so a missing neighbour row is marked
    // empty by hand.
    if (!range(y - 1, lu, hu)) {
      lu = 1;
      hu = 0;
    }
    if (!range(y + 1, ld, hd)) {
      ld = 1;
      hd = 0;
    }
    // An inside pixel needs all four neighbours in the ellipse. In the 10 by 10 box, row 1 runs
    // from 1 to 8 and its neighbours from 3 to 6 and 1 to 8, which leaves 3 to 6 as interior and
    // 1, 2, 7, 8 as outline.
    int in0 = std::max({lo + 1, lu, ld}), in1 = std::min({hi - 1, hu, hd});
    // The top and bottom rows have no interior, so the whole row becomes outline.
    if (hu < lu || hd < ld) {
      in0 = hi + 1;
      in1 = hi;
    }
    auto addOutline = [&](int x) {
      if (x < xLeft || x > xRight) return;
      if (!full && !inSweep(x, y)) return;
      // The angle is needed only to put a dashed outline in order, so a solid pen is spared the
      // atan2.
      outline.push_back({x, y, styled ? offset(param(x, y)) : 0.0});
    };
    if (wantOutline) {
      if (in0 > in1) {
        for (int x = std::max(lo, xLeft); x <= std::min(hi, xRight); ++x) addOutline(x);
      } else {
        for (int x = std::max(lo, xLeft); x < std::min(in0, xRight + 1); ++x) addOutline(x);
        for (int x = std::max(in1 + 1, xLeft); x <= std::min(hi, xRight); ++x) addOutline(x);
      }
    }
    if (fill) {
      // Without a pen the brush covers the outline pixels too.
      const int f0 = wantOutline ? in0 : lo, f1 = wantOutline ? in1 : hi;
      if (f0 <= f1) interior.push_back({y, f0, f1});
    }
  }

  const PointF p0 = pointAt(a0), p1 = pointAt(a0 + sweep), mid = pointAt(a0 + sweep / 2);
  auto side = [](const PointF& a, const PointF& bb, double x, double y) {
    return (bb.x - a.x) * (y - a.y) - (bb.y - a.y) * (x - a.x);
  };
  // The middle of the arc shows which side of the chord belongs to the figure.
  const double midSide = side(p0, p1, mid.x, mid.y);
  auto filled = [&](int x, int y) {
    if (full) return true;
    // A pixel is in the chord when it lies on the arc's side of the line p0 to p1, or on the line
    // itself.
    if (kind == 1) {
      const double s = side(p0, p1, x, y);
      return s == 0 || (s > 0) == (midSide > 0);
    }
    return inSweep(x, y);  // pie
  };

  if (fill) {
    const std::uint32_t c = ToQtPixel(brush_.color);
    for (const auto& row : interior) {
      const int y = row[0];
      const int x0 = std::max(row[1], clipBounds_.left()), x1 = std::min(row[2], clipBounds_.right());
      // Only a full ellipse with a solid brush can be filled by rows; everything else is tested
      // pixel by pixel.
      if (full && brush_.style == TBrushStyle::bsSolid) {
        Span(y, x0, x1 + 1, c, pen_.mode);
        continue;
      }
      for (int x = x0; x <= x1; ++x)
        if (filled(x, y) && HatchBit(x, y)) Plot(x, y, c, pen_.mode);
    }
  }
  if (!wantOutline) return;

  std::vector<Pix>& arc = outline;
  // The pixels were found row by row, but dashes have to follow the curve, so they are sorted by
  // their angle from the start.
  if (styled) std::sort(arc.begin(), arc.end(), [](const Pix& u, const Pix& v) { return u.key < v.key; });
  std::vector<OutPixel> pixels;
  const int saved = styleStep_;
  styleStep_ = 0;
  const auto& pattern = Pattern(pen_.style);
  for (const Pix& p : arc) pixels.push_back({p.x, p.y, !PatternOn(pattern, styleStep_++)});
  auto roundPt = [](const PointF& p) { return TPoint{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))}; };
  // The closing line runs from the end of the arc back to its start and takes up the dash pattern
  // where the arc left it, as styleStep_ has counted the arc's pixels.
  if (!full && kind == 1) {
    const TPoint e = roundPt(p1), s0 = roundPt(p0);
    CosmeticLine(e.x, e.y, s0.x, s0.y, &pixels);
  } else if (!full && kind == 2) {
    const TPoint e = roundPt(p1), s0 = roundPt(p0), c0 = roundPt({cx, cy});
    CosmeticLine(e.x, e.y, c0.x, c0.y, &pixels);
    CosmeticLine(c0.x, c0.y, s0.x, s0.y, &pixels);
  }
  styleStep_ = saved;
  // The outline pixels of the ellipse are distinct; only the closing lines can meet them.
  const bool closing = !full && kind != 0;
  std::unordered_set<std::int64_t> seen;
  const std::uint32_t penColor = ToQtPixel(pen_.color);
  const std::uint32_t gapColor = ToQtPixel(brush_.color);
  for (const OutPixel& px : pixels) {
    if (closing && !seen.insert(Key(px.x, px.y)).second) continue;
    if (!px.gap) {
      Plot(px.x, px.y, penColor, pen_.mode);
    } else if (BrushOpaque()) {
      Plot(px.x, px.y, gapColor, pen_.mode);
    }
  }
}

void TImageCanvas::Ellipse(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  Curve(left, top, right, bottom, 0, 0, 0, 0, 3);
}

void TImageCanvas::RoundRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                             std::int32_t cornerW, std::int32_t cornerH) {
  const double l = std::min(left, right), r = std::max(left, right) - 1;
  const double t = std::min(top, bottom), b = std::max(top, bottom) - 1;
  // cornerW and cornerH are full widths of the corner ellipse, so half of each is the radius,
  // limited to half the box.
  const double rx = std::clamp(cornerW / 2.0, 0.0, (r - l) / 2), ry = std::clamp(cornerH / 2.0, 0.0, (b - t) / 2);
  // Corners this small cannot be seen, so a plain rectangle is drawn.
  if (rx < 0.5 || ry < 0.5) {
    Rectangle(left, top, right, bottom);
    return;
  }
  std::vector<PointF> v;
  // The centre of each corner and the number of its quarter turn, counter-clockwise from the top
  // right. In this order the last point of one corner and the first of the next form the straight
  // side between them.
  const double corners[4][3] = {{r - rx, t + ry, 0}, {l + rx, t + ry, 1}, {l + rx, b - ry, 2}, {r - rx, b - ry, 3}};
  const int per = std::clamp(static_cast<int>(std::max(rx, ry)), 2, 64);
  for (const auto& c : corners) {
    for (int i = 0; i <= per; ++i) {
      const double a = (c[2] + static_cast<double>(i) / per) * std::numbers::pi / 2;
      v.push_back({c[0] + rx * std::cos(a), c[1] - ry * std::sin(a)});
    }
  }
  Shape(v, true, true);
}

void TImageCanvas::Arc(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                       std::int32_t y3, std::int32_t x4, std::int32_t y4) {
  // The arc has no closing line and is never filled.
  Curve(x1, y1, x2, y2, x3, y3, x4, y4, 0);
}

void TImageCanvas::Chord(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                         std::int32_t y3, std::int32_t x4, std::int32_t y4) {
  Curve(x1, y1, x2, y2, x3, y3, x4, y4, 1);
}

void TImageCanvas::Pie(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                       std::int32_t y3, std::int32_t x4, std::int32_t y4) {
  Curve(x1, y1, x2, y2, x3, y3, x4, y4, 2);
}

namespace {

// Text laid out as the font would: a raster face puts every character in a cell of its own.
struct TextLine {
  QFont font;
  int ascent = 0, width = 0, height = 0;
  const TRasterFace* face = nullptr;
  QString s;
};

TextLine Layout(const TFont& font, std::string_view text) {
  TextLine t;
  t.font = MakeQtFont(font);
  const QFontMetrics fm(t.font);
  t.s = QString::fromUtf8(ToUtf8(text).c_str());
  // Callers give the top of the text but QPainter places its baseline, so the ascent is kept to
  // move from one to the other.
  t.ascent = fm.ascent();
  t.face = FindRasterFace(font.name);
  // One byte is one character in Windows-1251.
  t.width = t.face ? static_cast<int>(text.size()) * t.face->cellWidth : fm.horizontalAdvance(t.s);
  t.height = t.face ? t.face->cellHeight : fm.height();
  return t;
}

void DrawLine(QPainter& p, const TextLine& t, int x, int y) {
  if (!t.face) {
    p.drawText(x, y + t.ascent, t.s);
    return;
  }
  // Characters are placed one by one, because the outline font's own advance need not match the
  // cell and the columns would drift.
  for (qsizetype i = 0; i < t.s.size(); ++i)
    p.drawText(x + static_cast<int>(i) * t.face->cellWidth, y + t.ascent, QString(t.s[i]));
}

}  // namespace

// Draws text at (x, y) but shows only what falls in rect. An opaque background fills the whole
// rect, not just the text's box as in TextOut, and the position stays where it was.
void TImageCanvas::TextRect(const TRect& rect, std::int32_t x, std::int32_t y, std::string_view text) {
  const TextLine t = Layout(font_, text);
  QPainter p(&Target());
  p.setRenderHint(QPainter::TextAntialiasing, false);
  QRegion clip(rect.left, rect.top, rect.Width(), rect.Height());
  if (hasClip_) clip = clip.intersected(clip_);
  p.setClipRegion(clip);
  if (BrushOpaque()) p.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ToQColor(brush_.color));
  p.setFont(t.font);
  p.setPen(ToQColor(font_.color));
  DrawLine(p, t, x, y);
}

void TImageCanvas::TextOut(std::int32_t x, std::int32_t y, std::string_view text) {
  const TextLine t = Layout(font_, text);
  QPainter p(&Target());
  p.setRenderHint(QPainter::TextAntialiasing, false);
  if (hasClip_) p.setClipRegion(clip_);
  if (BrushOpaque()) p.fillRect(QRect(x, y, t.width, t.height), ToQColor(brush_.color));
  p.setFont(t.font);
  p.setPen(ToQColor(font_.color));
  DrawLine(p, t, x, y);
  // The position moves to the end of the text, so the next output can follow on.
  pos_ = {x + t.width, y};
}

// Measuring uses the same layout as drawing, so the width is exactly how far TextOut moves.
int TImageCanvas::TextWidth(std::string_view text) const { return Layout(font_, text).width; }

int TImageCanvas::TextHeight(std::string_view text) const { return Layout(font_, text).height; }

TRegionKind TImageCanvas::SelectClipRgn(const TRegion* region) {
  // A null region removes the clip; an empty one stays a clip that lets nothing through.
  hasClip_ = region != nullptr;
  clip_ = region ? region->impl().region : QRegion();
  UpdateClipCache();
  return VisibleKind();
}

int TImageCanvas::GetClipRgn(TRegion& out) const {
  // Without a clip the result is 0 and out is left as it was.
  if (!hasClip_) return 0;
  out.impl().region = clip_;
  return 1;
}

TRegionKind TImageCanvas::IntersectClipRect(std::int32_t left, std::int32_t top, std::int32_t right,
                                            std::int32_t bottom) {
  if (!hasClip_) {
    // Remembers the last rectangle set on an unclipped canvas, so setting the same one again skips
    // the region work. The image size belongs to the match because the stored rectangles were cut
    // to it.
    TRectClip& m = rectClip_;
    const int width = image_->width(), height = image_->height();
    hasClip_ = true;
    if (m.valid && m.left == left && m.top == top && m.right == right && m.bottom == bottom && m.width == width &&
        m.height == height) {
      clip_ = m.clip;
      clipRects_ = m.rects;
      clipBounds_ = m.bounds;
      return VisibleKind();
    }
    clip_ = TRegion::Rect(left, top, right, bottom).impl().region;
    UpdateClipCache();
    m = {true, left, top, right, bottom, width, height, clip_, clipRects_, clipBounds_};
    return VisibleKind();
  }
  // A clip already set can only become smaller here and is not looked up in the memory.
  clip_ = clip_.intersected(TRegion::Rect(left, top, right, bottom).impl().region);
  UpdateClipCache();
  return VisibleKind();
}

TRegionKind TImageCanvas::ExcludeClipRect(std::int32_t left, std::int32_t top, std::int32_t right,
                                          std::int32_t bottom) {
  const QRegion r = TRegion::Rect(left, top, right, bottom).impl().region;
  // An unclipped canvas is clipped to its device first.
  const QRegion base = hasClip_ ? clip_ : QRegion(0, 0, image_->width(), image_->height());
  clip_ = base.subtracted(r);
  hasClip_ = true;
  UpdateClipCache();
  return VisibleKind();
}

// how: 0 copy with rop, 1 colour key, 2 constant alpha. Scaled by nearest pixel.
void TImageCanvas::BlitPixels(const TRect& dest, const TBitmap& src, const TRect& srcRect, int how, TColor key,
                              std::uint8_t alpha, std::uint32_t rop) {
  const int dw = dest.Width(), dh = dest.Height(), sw = srcRect.Width(), sh = srcRect.Height();
  // Sizes of zero or below draw nothing; there is no mirroring.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const QImage& s = std::as_const(src.impl().image).Pixels();
  const std::uint32_t keyPixel = ToQtPixel(key) & 0xFFFFFFu;
  const int y0 = std::max(dest.top, clipBounds_.top()), y1 = std::min(dest.bottom, clipBounds_.bottom() + 1);
  const int x0 = std::max(dest.left, clipBounds_.left()), x1 = std::min(dest.right, clipBounds_.right() + 1);
  if (x1 <= x0) return;
  // The source column of each target column, once for all rows (-1: outside the source).
  const int sourceWidth = s.width(), sourceHeight = s.height();
  std::vector<int> columns(static_cast<size_t>(x1 - x0));
  for (int x = x0; x < x1; ++x) {
    // Two source columns stretched to four give 0, 0, 1, 1. The product is taken in 64 bits
    // because offset times width can pass 32.
    const int sx = srcRect.left + static_cast<int>(static_cast<std::int64_t>(x - dest.left) * sw / dw);
    columns[static_cast<size_t>(x - x0)] = sx < 0 || sx >= sourceWidth ? -1 : sx;
  }
  for (int y = y0; y < y1; ++y) {
    const int sy = srcRect.top + static_cast<int>(static_cast<std::int64_t>(y - dest.top) * sh / dh);
    // Target rows that fall outside the source keep their pixels, as the columns marked -1 do.
    if (sy < 0 || sy >= sourceHeight) continue;
    const auto* sline = reinterpret_cast<const std::uint32_t*>(s.constScanLine(sy));
    auto* dline = reinterpret_cast<std::uint32_t*>(Target().scanLine(y));
    for (int x = x0; x < x1; ++x) {
      const int sx = columns[static_cast<size_t>(x - x0)];
      if (sx < 0 || !Visible(x, y)) continue;
      const std::uint32_t sp = sline[sx];
      if (how == 1) {
        // The key is compared without the alpha byte, and pixels equal to it leave the target as
        // it is.
        if ((sp & 0xFFFFFFu) != keyPixel) dline[x] = sp | 0xFF000000u;
      } else if (how == 2) {
        const std::uint32_t dp = dline[x];
        std::uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
          const std::uint32_t sc = (sp >> shift) & 0xFF, dc = (dp >> shift) & 0xFF;
          // Each channel is mixed by itself, and the 127 rounds to the nearest value. Source 200
          // over 100 with alpha 128 gives 38427 / 255 = 150.
          out |= ((sc * alpha + dc * (255 - alpha) + 127) / 255) << shift;
        }
        dline[x] = out;
      } else {
        dline[x] = ApplyBlitRop(dline[x], sp, rop);
      }
    }
  }
}

void TImageCanvas::Draw(std::int32_t x, std::int32_t y, const TBitmap& bitmap) {
  const TRect dest{x, y, x + bitmap.Width(), y + bitmap.Height()};
  const TRect srcRect{0, 0, bitmap.Width(), bitmap.Height()};
  // A transparent bitmap leaves out the pixels of its key colour; the others are copied whole.
  if (bitmap.Transparent()) {
    BlitPixels(dest, bitmap, srcRect, 1, bitmap.TransparentColor(), 255, SRCCOPY);
  } else {
    BlitPixels(dest, bitmap, srcRect, 0, 0, 255, SRCCOPY);
  }
}

void TImageCanvas::BitBlt(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, const TBitmap& src,
                          std::int32_t sx, std::int32_t sy, std::uint32_t rop) {
  BlitPixels({x, y, x + w, y + h}, src, {sx, sy, sx + w, sy + h}, 0, 0, 255, rop);
}

void TImageCanvas::StretchDraw(const TRect& dest, const TBitmap& src) {
  BlitPixels(dest, src, {0, 0, src.Width(), src.Height()}, src.Transparent() ? 1 : 0, src.TransparentColor(), 255,
             SRCCOPY);
}

void TImageCanvas::CopyRect(const TRect& dest, const TBitmap& src, const TRect& srcRect) {
  // Here the bitmap's own transparency is ignored, unlike in Draw and StretchDraw.
  BlitPixels(dest, src, srcRect, 0, 0, 255, SRCCOPY);
}

void TImageCanvas::TransparentBlt(const TRect& dest, const TBitmap& src, const TRect& srcRect, TColor transparent) {
  BlitPixels(dest, src, srcRect, 1, transparent, 255, SRCCOPY);
}

void TImageCanvas::AlphaBlend(const TRect& dest, const TBitmap& src, const TRect& srcRect, std::uint8_t alpha) {
  BlitPixels(dest, src, srcRect, 2, 0, alpha, SRCCOPY);
}

}  // namespace kv::platform
