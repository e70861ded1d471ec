#pragma once
// Inside the platform layer only: the Qt objects behind bitmaps, regions and canvases.
#include <QImage>
#include <QRegion>
#include <QString>
#include <memory>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace kv::platform {

struct TRegion::Impl {
  QRegion region;
};

class TImageCanvas;

// The application, and the font database read (once): what is read there lives as long as the
// process. Whatever makes or measures fonts calls it first.
void EnsureFontDatabase();

struct TBitmap::Impl {
  QImage image;  // Format_RGB32; null while either side is 0
  int width = 0, height = 0;
  std::unique_ptr<TImageCanvas> canvas;
};

// A raster face served by a fixed-width outline family drawn at `pixelSize`, one character in
// each cell of cellWidth x cellHeight.
struct TRasterFace {
  QString family;
  int cellHeight = 0;
  int cellWidth = 0;
  int pixelSize = 0;
};
// nullptr when `name` is no raster face that could be registered; the face's sizes are
// measured the first time it is asked for.
const TRasterFace* FindRasterFace(std::string_view name);

inline std::uint32_t ToQtPixel(TColor c) {
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline TColor FromQtPixel(std::uint32_t p) {
  return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

}  // namespace kv::platform
