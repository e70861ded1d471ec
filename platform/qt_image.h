#pragma once
// Inside the platform layer only: the Qt objects behind bitmaps, regions and canvases.
#include <QImage>
#include <QRegion>
#include <memory>

#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace kv::platform {

struct TRegion::Impl {
  QRegion region;
};

class TImageCanvas;

struct TBitmap::Impl {
  QImage image;  // Format_RGB32; null while either side is 0
  int width = 0, height = 0;
  std::unique_ptr<TImageCanvas> canvas;
};

inline std::uint32_t ToQtPixel(TColor c) {
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline TColor FromQtPixel(std::uint32_t p) {
  return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

}  // namespace kv::platform
