#pragma once
// The drawing family of the KIMS dialogs on both console screens: on the text screen with
// characters and attributes, on the graphic screen with pixel lines in the console's view.
// Cells are 1-based (column, row); on the graphic screen cell (c, r) covers the pixels
// ((c - 1) * cell width ... c * cell width - 1, likewise down).
#include <cstdint>
#include <string_view>

namespace kv {

// The light and dark edge colours of a 3-D edge on background index b.
struct TKimsEdges {
  std::uint8_t Light, Dark;
};
TKimsEdges KimsEdgeColorsIndex(int background);
inline TKimsEdges KimsEdgeColors(std::uint8_t attribute) { return KimsEdgeColorsIndex(attribute >> 4); }

bool KimsOnGraphicScreen();

// A cell rectangle in the attribute's background.
void KimsFillCells(int column, int row, int width, int height, std::uint8_t attribute);
// A text at a cell in the attribute; an empty text draws nothing.
void KimsWriteCells(std::string_view text, int column, int row, std::uint8_t attribute);
// Graphic screen: the standard frame: filled (or only its bevel band painted) in the
// background, the title centred on the top row, a light-over-black outer edge and, `bevel`
// pixels inside, a dark-over-light inner edge.
void KimsFrameStandard(int column, int row, int width, int height, std::string_view title, bool fill, int bevel,
                       std::uint8_t attribute);
// A framed box: the standard frame with bevel 4 on the graphic screen; on the text screen a
// box of the style's frame characters (at least 3 columns) with the title centred in its top
// line and, when filling, blanks inside.
void KimsTextFrame(int column, int row, int width, int height, int style, std::string_view title, bool fill,
                   std::uint8_t attribute);

}  // namespace kv
