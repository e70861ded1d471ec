// BORDER (a framed box) and BORDERL (a 3-D line) on the text or the graphic screen.
#include <algorithm>
#include <vector>

#include "dialogs/kims/kims_draw.h"
#include "dialogs/kims/kims_module.h"
#include "dialogs/kims/kims_operands.h"
#include "dialogs/kims/kims_state.h"
#include "graphics/kgr_view.h"
#include "shell/console/console_fonts.h"
#include "shell/console/console_state.h"

namespace kv {

namespace {

// The fraction is cut off before the limits apply: 300.7 becomes 300 and then 255, and -3 becomes
// 0.
std::uint8_t ClampByte(double v) { return static_cast<std::uint8_t>(std::clamp(static_cast<int>(v), 0, 255)); }

// Position and size as given: a size of -1 is missing.
struct TPlace {
  // The -1 lies below any minimum passed to FitCells, which turns it into "up to the edge"; the
  // pixel branch tests for it itself.
  int Column = 1, Row = 1, Width = -1, Height = -1;
  bool Pixel = false;
};

// Column and row on the console; a width or height that is missing, too small or past the
// edge is cut to the edge.
void FitCells(TPlace& p, int minWidth, int minHeight) {
  // The position is settled first because the size is measured from it. The last column is refused
  // as a start, which leaves room for two columns. On 80 columns, column 70 with width 20 would
  // end at 89, so the width becomes 11 and the box ends at 80.
  if (p.Column < 1 || p.Column > ApIColumns - 1) p.Column = 1;
  if (p.Row < 1 || p.Row > ApIRows) p.Row = 1;
  if (p.Width < minWidth || p.Column + p.Width - 1 > ApIColumns) p.Width = ApIColumns - p.Column + 1;
  if (p.Height < minHeight || p.Row + p.Height - 1 > ApIRows) p.Height = ApIRows - p.Row + 1;
}

// "X n [size]" or "Y n [size]" at cell i: the position and the size when given. Returns the
// last cell the word took.
int ReadPlaceWord(const TKimsOperands& ops, int i, TPlace& p, int& width, int& height) {
  // The word's first number shares the cell of the word, so the last cell is i + count - 1: "X 5
  // 20" at cell 3 returns 4, and the caller's loop goes on at 5.
  const std::vector<double> n = KimsWordNumbers(ops, i);
  const bool x = ops.TagAt(i) == kimsword::X;
  (x ? p.Column : p.Row) = static_cast<int>(n[0]);
  if (n.size() > 1) (x ? width : height) = static_cast<int>(n[1]);
  return i + static_cast<int>(n.size()) - 1;
}

// Runs a graphic drawing with the view's clipping kept.
template <typename F>
void KeepingClip(F draw) {
  // The drawing may change the viewport freely and leave early: a return inside it ends just the
  // lambda, and the old clipping is still put back. Without a current view nothing is drawn.
  TKGRView* v = ApICurrentView();
  if (!v) return;
  const TPixelRect clip = v->pixelViewport;
  draw(*v);
  v->pixelViewport = clip;
}

}  // namespace

void KimsBorder() {
  const TKimsOperands ops = KimsStatementOperands();
  TPlace p;
  int style = 1, bevel = 4;
  std::string title;
  std::uint8_t attribute = Kims.MenuColours[0];
  bool fill = true;
  std::vector<double> gradient;
  for (int i = ops.First(); i <= ops.Count; ++i) {
    const int t = ops.TagAt(i);
    if (ops.IsTagAt(i, tag::Number)) {
      style = static_cast<int>(ops.NumberAt(i));
      // The operands are taken in order, so an M after the style number overrides this bevel,
      // while an M before it is lost for styles 2 and 3.
      if (style == 2 || style == 3) bevel = 1;
    } else if (ops.IsStringAt(i)) {
      title = ops.TextAt(i);
    } else if (t == kimsword::X || t == kimsword::Y) {
      i = ReadPlaceWord(ops, i, p, p.Width, p.Height);
    } else if (t == kimsword::M) {
      bevel = std::clamp(static_cast<int>(ops.NumberAt(i)), 0, 18);
    } else if (t == kimsword::MenuCol) {
      const std::vector<double> n = KimsWordNumbers(ops, i);
      attribute = KimsAttribute(n[0], n.size() > 1 ? n[1] : 0);
      // The first two numbers always set the attribute; with seven or more the whole list is also
      // kept for the gradient of style 0.
      if (n.size() >= 7) gradient = n;
      i += static_cast<int>(n.size()) - 1;
    } else if (t == kimsword::NoFill) {
      fill = false;
    } else if (t == kimsword::Pixel) {
      p.Pixel = true;
    }
  }
  const bool graphic = KimsOnGraphicScreen();
  // Cell limits make no sense for a box given in pixels, so that case skips them. In cells the
  // title leaves one cell free on either side.
  if (!graphic || !p.Pixel) {
    FitCells(p, 2, 1);
    title = title.substr(0, static_cast<size_t>(std::max(0, p.Width - 2)));
  }
  if (!graphic) {
    // The text screen has styles 1 to 4; 0 and anything above 4 fall back to 1.
    if (style == 0 || style > 4) style = 1;
    // FitCells lets a height of 1 pass, but a text frame needs a top and a bottom row, so such a
    // box is drawn down to the last row: from row 20 of 25 it gets 6 rows.
    if (p.Height < 2) p.Height = ApIRows - p.Row + 1;
    KimsTextFrame(p.Column, p.Row, p.Width, p.Height, style, title, fill, attribute);
    return;
  }
  KeepingClip([&](TKGRView& v) {
    if (p.Pixel) {
      if (p.Width < 0) p.Width = ApIWindowWidth;
      if (p.Height < 0) p.Height = ApIWindowHeight;
      // The corners belong to the box: column 10 with width 100 covers pixels 10 to 109.
      const TKimsRect r{p.Column, p.Row, p.Column + p.Width - 1, p.Row + p.Height - 1};
      ApISelectFont(Kims.ConsoleFont);
      // The gradient fills whatever the viewport is, so the viewport is narrowed to the box first;
      // KeepingClip undoes that. Neither frame nor title is drawn. Style 0 without seven numbers
      // gets the standard frame below.
      if (style == 0 && gradient.size() >= 7) {
        v.pixelViewport = {r.X1, r.Y1, r.X2, r.Y2};
        v.FillViewportGradient(ClampByte(gradient[0]), ClampByte(gradient[1]), ClampByte(gradient[2]),
                               ClampByte(gradient[3]), ClampByte(gradient[4]), ClampByte(gradient[5]),
                               ClampByte(gradient[6]));
        return;
      }
      switch (style) {
        case 2: KimsFrameRaisedPx(r, title, fill, bevel, attribute); break;
        case 3: KimsFrameSunkenPx(r, title, fill, bevel, attribute); break;
        case 4: KimsFrameGroupPx(r, title, fill, bevel, attribute); break;
        default: KimsFrameStandardPx(r, title, fill, bevel, attribute); break;
      }
      return;
    }
    if (style == 0 || style > 7) style = 1;
    // Styles 5 and 7 stay clear of the bottom row. With 25 rows, row 5 and height 21 would reach
    // row 25, so the height becomes 20 and the box ends at 24.
    if ((style == 5 || style == 7) && (p.Row + p.Height - 1 >= ApIRows || p.Height < 3))
      p.Height = ApIRows - p.Row;
    if ((style == 4 || style == 6) && p.Height < 2) p.Height = ApIRows - p.Row + 1;
    using TFrame = void (*)(int, int, int, int, std::string_view, bool, int, std::uint8_t);
    // The position in this table is the style number less one, so reordering it changes what
    // existing statements draw.
    static constexpr TFrame kFrames[] = {KimsFrameStandard,    KimsFrameRaised, KimsFrameSunken, KimsFrameTitleBand,
                                         KimsFrameOuterTitled, KimsFrameOuter,  KimsFrameRidge};
    kFrames[style - 1](p.Column, p.Row, p.Width, p.Height, title, fill, bevel, attribute);
  });
}

void KimsBorderLine() {
  const TKimsOperands ops = KimsStatementOperands();
  TPlace p;
  int style = 1, width = 1, across = -1, down = -1;
  std::uint8_t attribute = Kims.MenuColours[0];
  for (int i = ops.First(); i <= ops.Count; ++i) {
    const int t = ops.TagAt(i);
    if (ops.IsTagAt(i, tag::Number)) {
      // Any number other than 2 means style 1.
      style = static_cast<int>(ops.NumberAt(i)) == 2 ? 2 : 1;
    } else if (t == kimsword::X || t == kimsword::Y) {
      i = ReadPlaceWord(ops, i, p, across, down);
    } else if (t == kimsword::M) {
      // M is the line's thickness in pixels here, not a bevel.
      width = std::clamp(static_cast<int>(ops.NumberAt(i)), 1, 12);
    } else if (t == kimsword::MenuCol) {
      const std::vector<double> n = KimsWordNumbers(ops, i);
      attribute = KimsAttribute(n[0], n.size() > 1 ? n[1] : 0);
      i += static_cast<int>(n.size()) - 1;
    } else if (t == kimsword::Pixel) {
      p.Pixel = true;
    }
  }
  // Both lengths, or neither: a horizontal line.
  const bool horizontal = across >= 0 || down < 0;
  // A line is vertical when a size was given with Y and none with X.
  int length = horizontal ? across : down;
  const bool graphic = KimsOnGraphicScreen();
  if (graphic && p.Pixel) {
    if (length < 0) length = horizontal ? ApIWindowWidth : ApIWindowHeight;
    // The length runs along the line and the width across it: a horizontal line at 10, 5 of length
    // 100 and width 3 covers 10 to 109 by 5 to 7.
    const TKimsRect r = horizontal ? TKimsRect{p.Column, p.Row, p.Column + length - 1, p.Row + width - 1}
                                   : TKimsRect{p.Column, p.Row, p.Column + width - 1, p.Row + length - 1};
    KeepingClip([&](TKGRView&) { KimsLine3DPx(r, horizontal, style, width, attribute); });
    return;
  }
  if (p.Column < 1 || p.Column > ApIColumns - 1) p.Column = 1;
  if (p.Row < 1 || p.Row > ApIRows) p.Row = 1;
  // The start cell counts too: from column 71 of 80 there is room for 10.
  const int room = horizontal ? ApIColumns - p.Column + 1 : ApIRows - p.Row + 1;
  if (length < 0 || length > room) length = room;
  // On the text screen the line is a strip one cell thick; style and width have no effect.
  if (!graphic) {
    if (horizontal) KimsFillCells(p.Column, p.Row, length, 1, attribute);
    else KimsFillCells(p.Column, p.Row, 1, length, attribute);
    return;
  }
  // The length comes from whole cells, but the thickness is counted in pixels from their top or
  // left edge.
  const TKimsRect cells = horizontal ? KimsCellRect(p.Column, p.Row, length, 1) : KimsCellRect(p.Column, p.Row, 1, length);
  const TKimsRect r = horizontal ? TKimsRect{cells.X1, cells.Y1, cells.X2, cells.Y1 + width - 1}
                                 : TKimsRect{cells.X1, cells.Y1, cells.X1 + width - 1, cells.Y2};
  KeepingClip([&](TKGRView&) { KimsLine3DPx(r, horizontal, style, width, attribute); });
}

}  // namespace kv
