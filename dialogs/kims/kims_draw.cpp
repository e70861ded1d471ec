/*
 * Draws frames, bevels, lines and cell texts for dialogs. The cell functions turn 1-based cells
 * into pixel rectangles with KimsCellRect and share their drawing with the pixel versions through
 * FramePx; nearly all shapes are built from one-pixel outlines by Edge. Pixel drawing goes through
 * OnView, which restores the pen, while titles are written afterwards as console text, since a
 * fill would cover them. Only KimsFillCells and KimsTextFrame choose between the text and the
 * graphic screen themselves.
 */
#include "dialogs/kims/kims_draw.h"

#include <algorithm>
#include <string>

#include "dialogs/kims/kims_state.h"
#include "graphics/kgr_view.h"
#include "shell/console/console_output.h"
#include "shell/console/console_state.h"

namespace kv {

namespace {

// A rectangle outline: `topLeft` on the left and top sides, `bottomRight` on the others.
void Edge(TKGRView& v, const TKimsRect& r, std::uint8_t topLeft, std::uint8_t bottomRight) {
  // The right and bottom sides come last, so at the corner they share with the top side their
  // colour wins.
  v.SetPenColorIndex(topLeft);
  v.PixelLine(r.X1, r.Y2, r.X1, r.Y1);
  v.PixelLine(r.X1, r.Y1, r.X2, r.Y1);
  v.SetPenColorIndex(bottomRight);
  v.PixelLine(r.X2, r.Y1, r.X2, r.Y2);
  v.PixelLine(r.X2, r.Y2, r.X1, r.Y2);
}

// A negative `by` grows the rectangle: {8, 8, 71, 71} by -4 gives {4, 4, 75, 75}.
TKimsRect Inset(const TKimsRect& r, int by) { return {r.X1 + by, r.Y1 + by, r.X2 - by, r.Y2 - by}; }

// Runs a drawing on the console's view with its pen colour kept.
template <typename F>
void OnView(F draw) {
  TKGRView* v = ApICurrentView();
  // Without a current view nothing is drawn, and no error is reported.
  if (!v) return;
  const std::uint8_t pen = v->penColorIndex;
  draw(*v);
  v->SetPenColorIndex(pen);
}

// The body: filled, or only the band of the bevel painted, in the background.
void Body(TKGRView& v, const TKimsRect& r, bool fill, int bevel, std::uint8_t back) {
  if (fill) {
    v.PixelFillRectIndex(r.X1, r.Y1, r.X2, r.Y2, back);
    return;
  }
  // Runs to `bevel` inclusive, because the inner edge of the standard and ridge frames lies
  // exactly `bevel` pixels in: a bevel of 4 paints 5 rings.
  for (int k = 0; k <= bevel; ++k) Edge(v, Inset(r, k), back, back);
}

// Draws `count` one-pixel outlines, each a pixel further in than the last; a count of 0 draws
// nothing.
void Nested(TKGRView& v, const TKimsRect& r, int count, std::uint8_t topLeft, std::uint8_t bottomRight) {
  for (int k = 0; k < count; ++k) Edge(v, Inset(r, k), topLeft, bottomRight);
}

// The title centred on the top cell row of a pixel rectangle, when it fits.
void TitleOn(const TKimsRect& r, std::string_view title, std::uint8_t attribute, bool onlyWhenItFits) {
  // The cell sizes are divisors below, so a zero size must leave here.
  if (title.empty() || ApICellWidth == 0 || ApICellHeight == 0) return;
  const int cells = (r.X2 - r.X1 + 1) / ApICellWidth;
  if (onlyWhenItFits && cells < static_cast<int>(title.size())) return;
  // A title that is too long is cut to the width; the lower bound of 0 covers a rectangle with
  // negative width.
  const int shown = std::min<int>(static_cast<int>(title.size()), std::max(cells, 0));
  // With cells 8 pixels wide, a rectangle from X 80 to 239 holds 20 cells, so a title of 6 starts
  // at column 80 / 8 + 1 + 7 = 18. An X1 inside a cell is rounded down to that cell.
  const int column = r.X1 / ApICellWidth + 1 + (cells - shown) / 2;
  KimsWriteCells(title.substr(0, static_cast<size_t>(shown)), column, r.Y1 / ApICellHeight + 1, attribute);
}

enum TFrameKind { fkStandard, fkRaised, fkSunken, fkRidge };

// Common body of the standard, raised, sunken and ridge frames. Order matters: the body first, as
// it would paint over the edges, then the edges, then the title. The background is the high half
// of the attribute.
void FramePx(TFrameKind kind, const TKimsRect& r, std::string_view title, bool fill, int bevel,
             std::uint8_t attribute, bool titleOnlyWhenItFits) {
  OnView([&](TKGRView& v) {
    const TKimsEdges e = KimsEdgeColors(attribute);
    Body(v, r, fill, bevel, attribute >> 4);
    switch (kind) {
      case fkStandard:
        Edge(v, r, e.Light, 0);
        Edge(v, Inset(r, bevel), e.Dark, e.Light);
        break;
      case fkRidge:
        Edge(v, r, e.Dark, e.Light);
        Edge(v, Inset(r, bevel), e.Light, e.Dark);
        break;
      case fkRaised: Nested(v, r, bevel, e.Light, e.Dark); break;
      case fkSunken: Nested(v, r, bevel, e.Dark, e.Light); break;
    }
  });
  TitleOn(r, title, attribute, titleOnlyWhenItFits);
}

}  // namespace

// Bright backgrounds get white and their own dark shade, the others their bright shade and black:
// 9 gives {15, 1}, 1 gives {9, 0}. Bits above the low four are ignored.
TKimsEdges KimsEdgeColorsIndex(int background) {
  background &= 15;
  if (background >= 8) return {15, static_cast<std::uint8_t>(background - 8)};
  return {static_cast<std::uint8_t>(background + 8), 0};
}

bool KimsOnGraphicScreen() { return ApIScreenMode == kGraphicScreen; }

// The -1 makes the far corner inclusive. With cells of 8 by 16, column 3, row 2, width 10, height
// 4 gives {16, 16, 95, 79}.
TKimsRect KimsCellRect(int column, int row, int width, int height) {
  const int cw = ApICellWidth, ch = ApICellHeight;
  return {(column - 1) * cw, (row - 1) * ch, (column - 1 + width) * cw - 1, (row - 1 + height) * ch - 1};
}

void KimsFillCells(int column, int row, int width, int height, std::uint8_t attribute) {
  // Must come before the string is built: a negative width cast to size_t would become a huge
  // length.
  if (width <= 0 || height <= 0) return;
  if (!KimsOnGraphicScreen()) {
    const std::string blanks(static_cast<size_t>(width), ' ');
    for (int r = row; r < row + height; ++r) ApIWriteAt(blanks, column, r, attribute);
    return;
  }
  const TKimsRect p = KimsCellRect(column, row, width, height);
  OnView([&](TKGRView& v) { v.PixelFillRectIndex(p.X1, p.Y1, p.X2, p.Y2, attribute >> 4); });
}

void KimsWriteCells(std::string_view text, int column, int row, std::uint8_t attribute) {
  if (!text.empty()) ApIWriteAt(text, column, row, attribute);
}

// Like the other three cell frames below, draws nothing for an empty size and cuts a long title to
// the width, where the pixel versions leave it out.
void KimsFrameStandard(int column, int row, int width, int height, std::string_view title, bool fill, int bevel,
                       std::uint8_t attribute) {
  if (width > 0 && height > 0)
    FramePx(fkStandard, KimsCellRect(column, row, width, height), title, fill, bevel, attribute, false);
}
void KimsFrameRaised(int column, int row, int width, int height, std::string_view title, bool fill, int bevel,
                     std::uint8_t attribute) {
  if (width > 0 && height > 0)
    FramePx(fkRaised, KimsCellRect(column, row, width, height), title, fill, bevel, attribute, false);
}
void KimsFrameSunken(int column, int row, int width, int height, std::string_view title, bool fill, int bevel,
                     std::uint8_t attribute) {
  if (width > 0 && height > 0)
    FramePx(fkSunken, KimsCellRect(column, row, width, height), title, fill, bevel, attribute, false);
}
void KimsFrameRidge(int column, int row, int width, int height, std::string_view title, bool fill, int bevel,
                    std::uint8_t attribute) {
  if (width > 0 && height > 0)
    FramePx(fkRidge, KimsCellRect(column, row, width, height), title, fill, bevel, attribute, false);
}

void KimsFrameTitleBand(int column, int row, int width, int height, std::string_view title, bool fill, int bevel,
                        std::uint8_t attribute) {
  if (width <= 0 || height <= 0) return;
  const TKimsRect r = KimsCellRect(column, row, width, height);
  OnView([&](TKGRView& v) {
    const TKimsEdges e = KimsEdgeColors(attribute);
    Body(v, r, fill, bevel, attribute >> 4);
    Edge(v, r, e.Light, e.Dark);
    // With cells 16 high and Y from 0 to 79, the inner rectangle runs from 16 to 64; the group box
    // ends it one pixel higher, at 63.
    Edge(v, {r.X1 + bevel, r.Y1 + ApICellHeight, r.X2 - bevel, r.Y2 - ApICellHeight + 1}, e.Dark, e.Light);
  });
  TitleOn(r, title, attribute, false);
}

// The outline lies `bevel` pixels outside the inner cells, so the rest of the surrounding cell
// ring keeps its old content. With cells 8 wide, column 1, width 10 and bevel 4, the inner part
// spans X 8 to 71 and the outline 4 to 75. A bevel larger than a cell would leave the given area.
void KimsFrameOuter(int column, int row, int width, int height, std::string_view title, bool fill, int bevel,
                    std::uint8_t attribute) {
  // Fewer than 3 cells would leave nothing inside the one-cell ring.
  if (width < 3 || height < 3) return;
  const TKimsRect inner = KimsCellRect(column + 1, row + 1, width - 2, height - 2);
  const TKimsRect outer = Inset(inner, -bevel);
  OnView([&](TKGRView& v) {
    const TKimsEdges e = KimsEdgeColors(attribute);
    Body(v, outer, fill, bevel, attribute >> 4);
    Edge(v, inner, e.Dark, e.Light);
    Edge(v, outer, e.Light, 0);
  });
  TitleOn(inner, title, attribute, false);
}

void KimsFrameOuterTitled(int column, int row, int width, int height, std::string_view title, bool fill,
                          int bevel, std::uint8_t attribute) {
  KimsFrameOuter(column, row, width, height, title, fill, bevel, attribute);
  // KimsFrameOuter returns silently on such sizes, so the separator needs its own check.
  if (width < 3 || height < 3) return;
  const TKimsRect inner = KimsCellRect(column + 1, row + 1, width - 2, height - 2);
  OnView([&](TKGRView& v) {
    const TKimsEdges e = KimsEdgeColors(attribute);
    const int y = inner.Y1 + ApICellHeight;
    v.SetPenColorIndex(e.Light);
    v.PixelLine(inner.X1, y, inner.X2, y);
    v.SetPenColorIndex(e.Dark);
    v.PixelLine(inner.X1, y + bevel, inner.X2, y + bevel);
  });
}

void KimsFrameStandardPx(const TKimsRect& r, std::string_view title, bool fill, int bevel, std::uint8_t attribute) {
  FramePx(fkStandard, r, title, fill, bevel, attribute, true);
}
void KimsFrameRaisedPx(const TKimsRect& r, std::string_view title, bool fill, int bevel, std::uint8_t attribute) {
  FramePx(fkRaised, r, title, fill, bevel, attribute, true);
}
void KimsFrameSunkenPx(const TKimsRect& r, std::string_view title, bool fill, int bevel, std::uint8_t attribute) {
  FramePx(fkSunken, r, title, fill, bevel, attribute, true);
}

void KimsFrameGroupPx(const TKimsRect& r, std::string_view title, bool fill, int bevel, std::uint8_t attribute) {
  OnView([&](TKGRView& v) {
    const TKimsEdges e = KimsEdgeColors(attribute);
    // Without a fill the background stays untouched, unlike in the other frames, where Body still
    // paints the bevel band.
    if (fill) v.PixelFillRectIndex(r.X1, r.Y1, r.X2, r.Y2, attribute >> 4);
    Edge(v, r, e.Light, e.Dark);
    Edge(v, {r.X1 + bevel, r.Y1 + ApICellHeight, r.X2 - bevel, r.Y2 - ApICellHeight}, e.Dark, e.Light);
  });
  TitleOn(r, title, attribute, true);
}

// The thickness comes from `width` alone: Y2 is not used for a horizontal line, nor X2 for a
// vertical one. At width 1 both edges fall on the same pixels and the second colour remains; a
// band between them exists from width 3 on.
void KimsLine3DPx(const TKimsRect& r, bool horizontal, int style, int width, std::uint8_t attribute) {
  OnView([&](TKGRView& v) {
    const TKimsEdges e = KimsEdgeColors(attribute);
    const std::uint8_t first = style == 2 ? e.Dark : e.Light, second = style == 2 ? e.Light : e.Dark;
    const int last = std::max(width, 1) - 1;
    if (horizontal) {
      if (last > 1) v.PixelFillRectIndex(r.X1, r.Y1 + 1, r.X2, r.Y1 + last - 1, attribute >> 4);
      v.SetPenColorIndex(first);
      v.PixelLine(r.X1, r.Y1, r.X2, r.Y1);
      v.SetPenColorIndex(second);
      v.PixelLine(r.X1, r.Y1 + last, r.X2, r.Y1 + last);
    } else {
      if (last > 1) v.PixelFillRectIndex(r.X1 + 1, r.Y1, r.X1 + last - 1, r.Y2, attribute >> 4);
      v.SetPenColorIndex(first);
      v.PixelLine(r.X1, r.Y1, r.X1, r.Y2);
      v.SetPenColorIndex(second);
      v.PixelLine(r.X1 + last, r.Y1, r.X1 + last, r.Y2);
    }
  });
}

namespace {

// Common body of the two button faces. `rgb` changes only the fill; the edge colours still come
// from the background index.
void Bevel(const TKimsRect& r, bool fill, int bevel, std::uint8_t background, int rgb, bool sunken) {
  OnView([&](TKGRView& v) {
    TKimsEdges e = KimsEdgeColorsIndex(background);
    // For background 7 the dark edge would be 0, the same as the black outline drawn from bevel 2
    // on, and the two would merge.
    if ((background & 15) == 7 && bevel > 1) e.Dark = 8;
    if (fill) {
      if (rgb >= 0) v.PixelFillRect(r.X1, r.Y1, r.X2, r.Y2, static_cast<platform::TColor>(rgb));
      else v.PixelFillRectIndex(r.X1, r.Y1, r.X2, r.Y2, background & 15);
    }
    TKimsRect face = r;
    if (bevel >= 2) {
      Edge(v, face, 0, 0);
      // The edges start inside the outline, so a raised bevel of 3 takes 4 pixels on each side and
      // a sunken one 3.
      face = Inset(face, 1);
    }
    if (sunken) Nested(v, face, std::min(bevel, 2), e.Dark, e.Light);
    else Nested(v, face, bevel, e.Light, e.Dark);
  });
}

}  // namespace

void KimsBevelRaisedPx(const TKimsRect& r, bool fill, int bevel, std::uint8_t background, int rgb) {
  Bevel(r, fill, bevel, background, rgb, false);
}
void KimsBevelSunkenPx(const TKimsRect& r, bool fill, int bevel, std::uint8_t background, int rgb) {
  Bevel(r, fill, bevel, background, rgb, true);
}

void KimsTextFrame(int column, int row, int width, int height, int style, std::string_view title, bool fill,
                   std::uint8_t attribute) {
  // `style` has no effect here; it only selects characters on the text screen.
  if (KimsOnGraphicScreen()) return KimsFrameStandard(column, row, width, height, title, fill, 4, attribute);
  // Keeps width - 2 positive before it becomes a size_t; a height of 2 gives just the top and
  // bottom lines.
  if (width < 3 || height < 2) return;
  const auto& c = KimsFrameChars(style);
  const size_t inner = static_cast<size_t>(width - 2);
  // Of the frame characters, 0 to 2 make the top line, 3 and 4 the left and right sides, and 5 to
  // 7 the bottom line.
  auto ch = [&](int i, size_t n = 1) { return std::string(n, static_cast<char>(c[i])); };
  ApIWriteBoxAt(ch(0) + ch(1, inner) + ch(2), column, row, attribute);
  if (!title.empty()) {
    const size_t shown = std::min(title.size(), inner);
    // Written over the finished top line. For width 41 and a title of 11, inner is 39 and the
    // title starts 14 cells after the corner; an odd spare cell goes to the right.
    ApIWriteAt(title.substr(0, shown), column + 1 + static_cast<int>((inner - shown) / 2), row, attribute);
  }
  for (int r = row + 1; r < row + height - 1; ++r) {
    if (fill) {
      ApIWriteBoxAt(ch(3), column, r, attribute);
      ApIWriteAt(std::string(inner, ' '), column + 1, r, attribute);
      ApIWriteBoxAt(ch(4), column + width - 1, r, attribute);
    } else {
      ApIWriteBoxAt(ch(3), column, r, attribute);
      ApIWriteBoxAt(ch(4), column + width - 1, r, attribute);
    }
  }
  ApIWriteBoxAt(ch(5) + ch(6, inner) + ch(7), column, row + height - 1, attribute);
}

}  // namespace kv
