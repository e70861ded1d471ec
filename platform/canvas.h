#pragma once
// The raster canvas the system draws through: GDI semantics on a pixel image. One-pixel
// pens are cosmetic and never antialiased, LineTo leaves out its last pixel, rectangles and
// ellipses exclude their right and bottom edges, arcs run counter-clockwise on the screen
// from the radial through the start point to the radial through the end point (a full
// ellipse when both radials meet), and every pen and brush pixel goes through the raster
// operation of the pen mode. Clip regions are copied into the canvas when selected.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

// 0x00BBGGRR, red in the low byte.
using TColor = std::uint32_t;

constexpr TColor RGB(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(TColor c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(TColor c) { return static_cast<int>((c >> 16) & 0xFF); }

struct TPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const TPoint&) const = default;
};

// Right and bottom are outside the rectangle.
struct TRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t Width() const { return right - left; }
  std::int32_t Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool operator==(const TRect&) const = default;
};

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };

// Binary raster operations of pens and shape fills (pen colour P, destination D).
enum class TPenMode {
  pmCopy,     // P
  pmXor,      // P ^ D
  pmNotXor,   // ~(P ^ D)
  pmNot,      // ~D
  pmBlack,    // 0
  pmWhite,    // 1
  pmMerge,    // P | D
  pmMask,     // P & D
  pmNop,      // D
  pmNotCopy,  // ~P
};

enum class TBrushStyle {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

struct TPen {
  TColor color = 0;
  int width = 1;
  TPenStyle style = TPenStyle::psSolid;
  TPenMode mode = TPenMode::pmCopy;
};

// A solid brush makes the background opaque in its colour (gaps of styled lines, text
// cells); any other style leaves the background transparent.
struct TBrush {
  TColor color = 0xFFFFFF;
  TBrushStyle style = TBrushStyle::bsSolid;
};

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// Height in pixels: negative is the character height, positive the cell height (as in
// the logical fonts the system's forms store).
struct TFont {
  std::string name = "DejaVu Sans";  // UTF-8
  int height = -13;
  unsigned style = 0;
  TColor color = 0;
  bool operator==(const TFont&) const = default;
};

// Region combination modes and results, numbered as the stored callers pass them.
enum TRegionMode { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
enum TRegionKind { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

// A set of pixels made of rectangles. Handles are owned pointers; 0 means "none".
class TRegion {
 public:
  TRegion();
  TRegion(const TRegion& other);
  TRegion& operator=(const TRegion& other);
  ~TRegion();

  static TRegion Rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

  bool IsEmpty() const;
  bool Contains(std::int32_t x, std::int32_t y) const;
  TRect Bounds() const;
  std::vector<TRect> Rects() const;
  TRegionKind Kind() const;
  // this := a <mode> b; RGN_COPY takes a.
  TRegionKind Combine(const TRegion& a, const TRegion& b, int mode);
  bool operator==(const TRegion& other) const;

  struct Impl;
  Impl& impl() { return *impl_; }
  const Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

using HRGN = TRegion*;
HRGN CreateRectRgn(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
// dest := src1 <mode> src2 (src2 unused with RGN_COPY); RGN_ERROR for a missing handle.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
void DeleteObject(HRGN region);

// Raster faces: fixed-size faces the system names ("KT_SYSTEM16") and the platform serves from
// the outline font files listed in <folder>/faces.txt, one "NAME=file;cell height" a line. A
// font whose name is such a face draws in that file's family with a cell of that height, its
// own height ignored. The folder is looked up on first use: the one given here, else
// $KV_FONT_DIR/raster, "fonts/raster" beside the library holding this code or beside the
// executable, "lib/fonts/raster" beside the executable's folder. Giving a folder reads it anew.
void SetRasterFaceFolder(const std::string& folder);  // a file-system path, UTF-8
// Whether `name` (letter case ignored) is a raster face that could be registered.
bool IsRasterFace(std::string_view name);
// A font resource file registered for this process: a face list as faces.txt is, its font
// files named relative to the list's own folder. Its faces come before the folder's. Returns
// the number of faces it added (0 when the file is missing or names none); removing takes
// them back.
int AddFontResource(const std::string& file);  // a file-system path, UTF-8
bool RemoveFontResource(const std::string& file);

class TBitmap;

// Block transfers: destination D, source S.
enum TRasterOp : std::uint32_t {
  SRCCOPY = 0x00CC0020,     // S
  SRCINVERT = 0x00660046,   // S ^ D
  SRCAND = 0x008800C6,      // S & D
  SRCPAINT = 0x00EE0086,    // S | D
  NOTSRCCOPY = 0x00330008,  // ~S
  DSTINVERT = 0x00550009,   // ~D
  BLACKNESS = 0x00000042,
  WHITENESS = 0x00FF0062,
};

class TCanvas {
 public:
  virtual ~TCanvas();

  TPen& Pen() { return pen_; }
  TBrush& Brush() { return brush_; }
  TFont& Font() { return font_; }
  const TPen& Pen() const { return pen_; }
  const TBrush& Brush() const { return brush_; }
  const TFont& Font() const { return font_; }

  TPoint PenPos() const { return pos_; }
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  void MoveTo(std::int32_t x, std::int32_t y);
  virtual void LineTo(std::int32_t x, std::int32_t y) = 0;
  virtual void Polyline(const std::vector<TPoint>& points) = 0;
  virtual void Polygon(const std::vector<TPoint>& points) = 0;
  virtual void SetPixel(std::int32_t x, std::int32_t y, TColor color) = 0;
  virtual TColor GetPixel(std::int32_t x, std::int32_t y) const = 0;

  // Brush only, no raster operation.
  virtual void FillRect(const TRect& rect) = 0;
  virtual void InvertRect(const TRect& rect) = 0;
  // One-pixel frame in the brush colour.
  virtual void FrameRect(const TRect& rect) = 0;
  virtual void Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) = 0;
  virtual void Ellipse(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) = 0;
  virtual void RoundRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                         std::int32_t cornerW, std::int32_t cornerH) = 0;
  virtual void Arc(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                   std::int32_t y3, std::int32_t x4, std::int32_t y4) = 0;
  virtual void Chord(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                     std::int32_t y3, std::int32_t x4, std::int32_t y4) = 0;
  virtual void Pie(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                   std::int32_t y3, std::int32_t x4, std::int32_t y4) = 0;

  // Text is Windows-1251. The cell is filled with the brush colour when the brush is solid.
  virtual void TextOut(std::int32_t x, std::int32_t y, std::string_view text) = 0;
  virtual void TextRect(const TRect& rect, std::int32_t x, std::int32_t y, std::string_view text) = 0;
  virtual int TextWidth(std::string_view text) const = 0;
  virtual int TextHeight(std::string_view text) const = 0;

  // Clipping. SelectClipRgn copies the region (0 removes clipping).
  virtual TRegionKind SelectClipRgn(const TRegion* region) = 0;
  // 1 and a copy in `out` when the canvas has a clip region, 0 when it has none.
  virtual int GetClipRgn(TRegion& out) const = 0;
  virtual bool HasClipRgn() const = 0;
  virtual TRegionKind IntersectClipRect(std::int32_t left, std::int32_t top, std::int32_t right,
                                        std::int32_t bottom) = 0;
  virtual TRegionKind ExcludeClipRect(std::int32_t left, std::int32_t top, std::int32_t right,
                                      std::int32_t bottom) = 0;

  // Blits from a bitmap. Draw leaves out the bitmap's transparent colour when it is marked
  // transparent.
  virtual void Draw(std::int32_t x, std::int32_t y, const TBitmap& bitmap) = 0;
  virtual void BitBlt(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, const TBitmap& src,
                      std::int32_t sx, std::int32_t sy, std::uint32_t rop) = 0;
  virtual void StretchDraw(const TRect& dest, const TBitmap& src) = 0;
  virtual void CopyRect(const TRect& dest, const TBitmap& src, const TRect& srcRect) = 0;
  virtual void TransparentBlt(const TRect& dest, const TBitmap& src, const TRect& srcRect,
                              TColor transparent) = 0;
  // Constant opacity 0..255 over the whole source.
  virtual void AlphaBlend(const TRect& dest, const TBitmap& src, const TRect& srcRect,
                          std::uint8_t alpha) = 0;

 protected:
  TPen pen_;
  TBrush brush_;
  TFont font_;
  TPoint pos_;
  int styleStep_ = 0;  // position in the dash pattern, kept across LineTo
};

}  // namespace kv::platform
