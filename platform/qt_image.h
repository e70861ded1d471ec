#pragma once
// Inside the platform layer only: the Qt objects behind bitmaps, regions and canvases.
#include <QImage>
#include <QRegion>
#include <QString>
#include <memory>
#include <optional>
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

// The Format_RGB32 pixels of a bitmap. While every pixel has one colour (a new bitmap, or
// one just filled whole) only that colour is kept, and the pixels are written when they are
// first read or drawn on: the screen-sized buffers a run sets up and clears take no memory
// pages until something is drawn in them.
class TPixelImage {
 public:
  // width x height pixels of one colour (a Qt pixel); null while either side is 0.
  void Reset(int width, int height, std::uint32_t colour);
  // Every pixel `colour`, the picture is given up.
  void Fill(std::uint32_t colour) {
    if (!image_.isNull()) pending_ = colour;
  }
  void Adopt(QImage image) {
    image_ = std::move(image);
    pending_.reset();
  }
  // Its own pixels, never shared with this one.
  TPixelImage Copy() const;
  // The colour of every pixel while they have one colour that is not yet written.
  const std::optional<std::uint32_t>& Uniform() const { return pending_; }

  int width() const { return image_.width(); }
  int height() const { return image_.height(); }
  bool isNull() const { return image_.isNull(); }
  QImage& Pixels() {
    Write();
    return image_;
  }
  const QImage& Pixels() const {
    Write();
    return image_;
  }

 private:
  void Write() const {
    if (!pending_) return;
    image_.fill(*pending_);
    pending_.reset();
  }
  // Writing the pending colour changes no pixel anyone could have seen.
  mutable QImage image_;
  mutable std::optional<std::uint32_t> pending_;
};

struct TBitmap::Impl {
  TPixelImage image;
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
