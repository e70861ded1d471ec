/*
 * Holds a bitmap as 32-bit pixels together with the canvas that draws on them, and treats an image
 * of a single colour as a special case that needs no pixel work. Resizing, assigning and loading
 * follow one order: replace the image, update the stored width and height, then tell the canvas
 * through ImageChanged. The canvas is given the image's address once, so the image object is
 * overwritten in place and stays where it is.
 */
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "platform/qt_image.h"
#include "platform/qt_image_canvas.h"

namespace kv::platform {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

}  // namespace

void TPixelImage::Reset(int width, int height, std::uint32_t colour) {
  // A new image's memory is not written here: the pages stay untouched until Write.
  image_ = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
  pending_.reset();
  Fill(colour);
}

// An image whose colour is still pending is copied as size and colour alone. Otherwise
// image_.copy() duplicates the pixels, so the two share no memory.
TPixelImage TPixelImage::Copy() const {
  TPixelImage out;
  if (pending_)
    out.Reset(width(), height(), *pending_);
  else
    out.image_ = image_.copy();
  return out;
}

TBitmap::TBitmap() : impl_(std::make_unique<Impl>()) {
  // The image is set up before the canvas that receives its address.
  impl_->image.Reset(0, 0, kWhite);
  impl_->canvas = std::make_unique<TImageCanvas>(&impl_->image);
}

TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

// The default constructor first gives the new bitmap an image and canvas of its own; the
// assignment then fills them, so no canvas is shared between bitmaps.
TBitmap::TBitmap(const TBitmap& other) : TBitmap() { *this = other; }

TBitmap& TBitmap::operator=(const TBitmap& other) {
  if (this == &other) return *this;
  impl_->image = other.impl_->image.Copy();
  impl_->width = other.impl_->width;
  impl_->height = other.impl_->height;
  impl_->canvas->ImageChanged();
  transparent_ = other.transparent_;
  transparentColor_ = other.transparentColor_;
  return *this;
}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const { return impl_->width; }
int TBitmap::Height() const { return impl_->height; }
void TBitmap::SetWidth(int width) { SetSize(width, Height()); }
void TBitmap::SetHeight(int height) { SetSize(Width(), height); }
bool TBitmap::Empty() const { return Width() == 0 || Height() == 0; }

// Keeps the top left part and makes the rest white: going from 100 by 50 to 80 by 60 keeps 80 by
// 50 and adds ten white rows below.
void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == Width() && height == Height()) return;
  TPixelImage next;
  next.Reset(width, height, kWhite);
  const TPixelImage& old = impl_->image;
  const int w = std::min(width, old.width()), h = std::min(height, old.height());
  const std::optional<std::uint32_t> uniform = old.Uniform();
  // A red 10 by 10 image cut to 5 by 5 stays one colour and skips the copy. Widened to 20 by 10 it
  // gets a white part, so its pixels must be copied.
  if (w > 0 && h > 0 && uniform && (*uniform == kWhite || (w == width && h == height))) {
    // Still one colour: the old one where it covers all, else white around white.
    next.Fill(*uniform);
  } else if (w > 0 && h > 0) {
    const QImage& from = old.Pixels();
    QImage& to = next.Pixels();
    for (int y = 0; y < h; ++y)
      std::copy_n(reinterpret_cast<const std::uint32_t*>(from.constScanLine(y)), w,
                  reinterpret_cast<std::uint32_t*>(to.scanLine(y)));
  }
  impl_->image = std::move(next);
  impl_->width = width;
  impl_->height = height;
  impl_->canvas->ImageChanged();
}

TCanvas& TBitmap::Canvas() { return *impl_->canvas; }

TColor TBitmap::Pixel(int x, int y) const {
  const TPixelImage& pixels = impl_->image;
  // Outside the image the answer is 0, the same value as black.
  if (x < 0 || y < 0 || x >= pixels.width() || y >= pixels.height()) return 0;
  // Answered from the one colour, without asking for the pixels.
  if (pixels.Uniform()) return FromQtPixel(*pixels.Uniform());
  return FromQtPixel(reinterpret_cast<const std::uint32_t*>(pixels.Pixels().constScanLine(y))[x]);
}

void TBitmap::SetPixel(int x, int y, TColor color) {
  QImage& img = impl_->image.Pixels();
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
  reinterpret_cast<std::uint32_t*>(img.scanLine(y))[x] = ToQtPixel(color);
}

bool TBitmap::SaveToFile(const std::string& path) const {
  return impl_->image.Pixels().save(QString::fromUtf8(path.c_str()));
}

std::string TBitmap::EncodedAs(const char* format) const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // A format Qt cannot write gives an empty string.
  if (!buffer.open(QIODevice::WriteOnly) || !impl_->image.Pixels().save(&buffer, format)) return {};
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

static bool AdoptImage(TBitmap& b, const QImage& img);

bool TBitmap::LoadFromFile(const std::string& path) {
  QImage img;
  // Decoded into a local image first, so a file that cannot be read leaves the bitmap as it was.
  if (!img.load(QString::fromUtf8(path.c_str()))) return false;
  return AdoptImage(*this, img);
}

bool TBitmap::LoadFromBytes(std::string_view bytes) {
  QImage img;
  if (!img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()))) return false;
  return AdoptImage(*this, img);
}

// The last step of both loaders. The conversion to RGB32 is required because the pixel access here
// treats a scan line as 32-bit values; it drops any alpha channel. The bitmap's transparency
// settings are left alone.
static bool AdoptImage(TBitmap& b, const QImage& img) {
  TBitmap::Impl* impl_ = &b.impl();
  impl_->image.Adopt(img.convertToFormat(QImage::Format_RGB32));
  impl_->width = impl_->image.width();
  impl_->height = impl_->image.height();
  impl_->canvas->ImageChanged();
  return true;
}

}  // namespace kv::platform
