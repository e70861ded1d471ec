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
// A pixel rectangle, corners included.
struct TKimsRect {
  int X1, Y1, X2, Y2;
};
TKimsRect KimsCellRect(int column, int row, int width, int height);

// Graphic screen, cells (same parameters as the standard frame): `bevel` nested edges light
// on the left and top (raised) or dark there (sunken); the title band (a raised outline and a
// sunken rectangle from below the first row to above the last); the outer frames whose ring
// of cells is a margin (with a separator under the first inner row when titled); the ridge
// (outer edge sunken, inner raised).
void KimsFrameRaised(int column, int row, int width, int height, std::string_view title, bool fill, int bevel,
                     std::uint8_t attribute);
void KimsFrameSunken(int column, int row, int width, int height, std::string_view title, bool fill, int bevel,
                     std::uint8_t attribute);
void KimsFrameTitleBand(int column, int row, int width, int height, std::string_view title, bool fill, int bevel,
                        std::uint8_t attribute);
void KimsFrameOuterTitled(int column, int row, int width, int height, std::string_view title, bool fill,
                          int bevel, std::uint8_t attribute);
void KimsFrameOuter(int column, int row, int width, int height, std::string_view title, bool fill, int bevel,
                    std::uint8_t attribute);
void KimsFrameRidge(int column, int row, int width, int height, std::string_view title, bool fill, int bevel,
                    std::uint8_t attribute);
// The same frames on a pixel rectangle; the title is centred only where it fits.
void KimsFrameStandardPx(const TKimsRect& r, std::string_view title, bool fill, int bevel, std::uint8_t attribute);
void KimsFrameRaisedPx(const TKimsRect& r, std::string_view title, bool fill, int bevel, std::uint8_t attribute);
void KimsFrameSunkenPx(const TKimsRect& r, std::string_view title, bool fill, int bevel, std::uint8_t attribute);
// A group box: a raised outline and a sunken rectangle `bevel` pixels in from the sides and a
// cell height in from the top and bottom.
void KimsFrameGroupPx(const TKimsRect& r, std::string_view title, bool fill, int bevel, std::uint8_t attribute);
// A 3-D line `width` pixels wide along the rectangle's long side: style 1 light edge first,
// 2 dark first, the band between in the background.
void KimsLine3DPx(const TKimsRect& r, bool horizontal, int style, int width, std::uint8_t attribute);
// Button faces: an optional fill (`rgb` when not negative, else the background index), a black
// outline from a bevel of 2 on, then the nested edges (sunken: at most 2 pixels).
void KimsBevelRaisedPx(const TKimsRect& r, bool fill, int bevel, std::uint8_t background, int rgb = -1);
void KimsBevelSunkenPx(const TKimsRect& r, bool fill, int bevel, std::uint8_t background, int rgb = -1);

// A framed box: the standard frame with bevel 4 on the graphic screen; on the text screen a
// box of the style's frame characters (at least 3 columns) with the title centred in its top
// line and, when filling, blanks inside.
void KimsTextFrame(int column, int row, int width, int height, int style, std::string_view title, bool fill,
                   std::uint8_t attribute);

}  // namespace kv
