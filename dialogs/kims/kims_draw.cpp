#include "dialogs/kims/kims_draw.h"

#include <algorithm>
#include <string>

#include "dialogs/kims/kims_state.h"
#include "graphics/kgr_view.h"
#include "shell/console/console_output.h"
#include "shell/console/console_state.h"

namespace kv {

namespace {

struct TCellPixels {
  int x1, y1, x2, y2;
};

TCellPixels CellPixels(int column, int row, int width, int height) {
  const int cw = ApICellWidth, ch = ApICellHeight;
  return {(column - 1) * cw, (row - 1) * ch, (column - 1 + width) * cw - 1, (row - 1 + height) * ch - 1};
}

// A rectangle outline: `topLeft` on the left and top sides, `bottomRight` on the others.
void Edge(TKGRView& v, const TCellPixels& r, std::uint8_t topLeft, std::uint8_t bottomRight) {
  v.SetPenColorIndex(topLeft);
  v.PixelLine(r.x1, r.y2, r.x1, r.y1);
  v.PixelLine(r.x1, r.y1, r.x2, r.y1);
  v.SetPenColorIndex(bottomRight);
  v.PixelLine(r.x2, r.y1, r.x2, r.y2);
  v.PixelLine(r.x2, r.y2, r.x1, r.y2);
}

TCellPixels Inset(const TCellPixels& r, int by) { return {r.x1 + by, r.y1 + by, r.x2 - by, r.y2 - by}; }

}  // namespace

TKimsEdges KimsEdgeColorsIndex(int background) {
  background &= 15;
  if (background >= 8) return {15, static_cast<std::uint8_t>(background - 8)};
  return {static_cast<std::uint8_t>(background + 8), 0};
}

bool KimsOnGraphicScreen() { return ApIScreenMode == kGraphicScreen; }

void KimsFillCells(int column, int row, int width, int height, std::uint8_t attribute) {
  if (width <= 0 || height <= 0) return;
  if (!KimsOnGraphicScreen()) {
    const std::string blanks(static_cast<size_t>(width), ' ');
    for (int r = row; r < row + height; ++r) ApIWriteAt(blanks, column, r, attribute);
    return;
  }
  TKGRView* v = ApICurrentView();
  if (!v) return;
  const TCellPixels p = CellPixels(column, row, width, height);
  v->PixelFillRectIndex(p.x1, p.y1, p.x2, p.y2, attribute >> 4);
}

void KimsWriteCells(std::string_view text, int column, int row, std::uint8_t attribute) {
  if (!text.empty()) ApIWriteAt(text, column, row, attribute);
}

void KimsFrameStandard(int column, int row, int width, int height, std::string_view title, bool fill, int bevel,
                       std::uint8_t attribute) {
  TKGRView* v = ApICurrentView();
  if (!v || width <= 0 || height <= 0) return;
  const std::uint8_t pen = v->penColorIndex;
  const TCellPixels outer = CellPixels(column, row, width, height);
  const TKimsEdges edges = KimsEdgeColors(attribute);
  const std::uint8_t back = attribute >> 4;
  if (fill) {
    v->PixelFillRectIndex(outer.x1, outer.y1, outer.x2, outer.y2, back);
  } else {
    for (int k = 0; k <= bevel; ++k) Edge(*v, Inset(outer, k), back, back);
  }
  Edge(*v, outer, edges.Light, 0);
  Edge(*v, Inset(outer, bevel), edges.Dark, edges.Light);
  v->SetPenColorIndex(pen);
  if (!title.empty()) {
    const int shown = std::min<int>(static_cast<int>(title.size()), width);
    KimsWriteCells(title.substr(0, static_cast<size_t>(shown)), column + (width - shown) / 2, row, attribute);
  }
}

void KimsTextFrame(int column, int row, int width, int height, int style, std::string_view title, bool fill,
                   std::uint8_t attribute) {
  if (KimsOnGraphicScreen()) return KimsFrameStandard(column, row, width, height, title, fill, 4, attribute);
  if (width < 3 || height < 2) return;
  const auto& c = KimsFrameChars(style);
  const size_t inner = static_cast<size_t>(width - 2);
  std::string top(inner, static_cast<char>(c[1]));
  if (!title.empty()) {
    const size_t shown = std::min(title.size(), inner);
    top.replace((inner - shown) / 2, shown, title.substr(0, shown));
  }
  ApIWriteAt(static_cast<char>(c[0]) + top + static_cast<char>(c[2]), column, row, attribute);
  const std::string middle = static_cast<char>(c[3]) + std::string(inner, ' ') + static_cast<char>(c[4]);
  for (int r = row + 1; r < row + height - 1; ++r) {
    if (fill) {
      ApIWriteAt(middle, column, r, attribute);
    } else {
      ApIWriteAt(std::string(1, static_cast<char>(c[3])), column, r, attribute);
      ApIWriteAt(std::string(1, static_cast<char>(c[4])), column + width - 1, r, attribute);
    }
  }
  ApIWriteAt(static_cast<char>(c[5]) + std::string(inner, static_cast<char>(c[6])) + static_cast<char>(c[7]), column,
             row + height - 1, attribute);
}

}  // namespace kv
