#pragma once
// The segment browsers LOOKSEGM, LOOKBASE and SELSEGM: a segment shown full-screen with
// zooming, and the framed list window of the base's segments with a preview of the selected
// one. They run their own input loops over the KGR console's keyboard and mouse and leave
// the base position, the view and the display mode as they found them.
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

struct TBrowserColours {
  uint8_t ListBack = 7, ListText = 0, SelectionBack = 1, SelectionText = 15, PreviewBack = 1;
};

// The two edge colours of the window's 3-D frames, from the list attribute (back * 16 + text).
void BrowserEdgeColours(uint8_t attribute, uint8_t& light, uint8_t& dark);

// One row of the list window: the segment, its indentation depth (root 1) and its path.
struct TBrowserRow {
  int32_t Segment = 0;
  int Depth = 1;
  std::string Text;  // name and comment (Windows-1251)
  std::string Path;  // "\" or "\NAME\NAME" (Windows-1251)
};
// The rows of the current base's segment tree, root first.
std::vector<TBrowserRow> BrowserRows();

// Pixel rectangles of the list window on a display of the size with text cells of the size.
struct TBrowserRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Contains(int32_t x, int32_t y) const { return x >= Left && x <= Right && y >= Top && y <= Bottom; }
};
struct TBrowserLayout {
  int32_t CellWidth = 8, CellHeight = 16;
  TBrowserRect Window, List, Preview;
  int32_t HeaderY = 0, SeparatorY = 0;
  int VisibleRows = 1;
  int RowChars = 1;  // characters of a list row
  // The first pixel line of list row n (0 the first visible).
  int32_t RowTop(int n) const { return List.Top + 5 + n * CellHeight; }
};
TBrowserLayout BrowserLayoutFor(int32_t width, int32_t height, int32_t columns, int32_t rows, int rowCount);

// The texts' visibility threshold while no browser runs.
inline constexpr double kBrowserTextThreshold = 3;

}  // namespace kv
