#include <QImage>
#include <QPainter>
#include <algorithm>

#include "platform/qt_image.h"
#include "platform/qt_image_canvas.h"

namespace kv::platform {

namespace {

QImage NewImage(int w, int h) {
  QImage img(std::max(w, 0), std::max(h, 0), QImage::Format_RGB32);
  img.fill(0xFFFFFFFFu);
  return img;
}

}  // namespace

TBitmap::TBitmap() : impl_(std::make_unique<Impl>()) {
  impl_->image = NewImage(0, 0);
  impl_->canvas = std::make_unique<TImageCanvas>(&impl_->image);
}

TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

TBitmap::TBitmap(const TBitmap& other) : TBitmap() { *this = other; }

TBitmap& TBitmap::operator=(const TBitmap& other) {
  if (this == &other) return *this;
  impl_->image = other.impl_->image.copy();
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

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == Width() && height == Height()) return;
  QImage img = NewImage(width, height);
  const QImage& old = impl_->image;
  const int w = std::min(width, old.width()), h = std::min(height, old.height());
  for (int y = 0; y < h; ++y)
    std::copy_n(reinterpret_cast<const std::uint32_t*>(old.constScanLine(y)), w,
                reinterpret_cast<std::uint32_t*>(img.scanLine(y)));
  impl_->image = std::move(img);
  impl_->width = width;
  impl_->height = height;
  impl_->canvas->ImageChanged();
}

TCanvas& TBitmap::Canvas() { return *impl_->canvas; }

TColor TBitmap::Pixel(int x, int y) const {
  const QImage& img = impl_->image;
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return 0;
  return FromQtPixel(reinterpret_cast<const std::uint32_t*>(img.constScanLine(y))[x]);
}

void TBitmap::SetPixel(int x, int y, TColor color) {
  QImage& img = impl_->image;
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
  reinterpret_cast<std::uint32_t*>(img.scanLine(y))[x] = ToQtPixel(color);
}

bool TBitmap::SaveToFile(const std::string& path) const {
  return impl_->image.save(QString::fromUtf8(path.c_str()));
}

static bool AdoptImage(TBitmap& b, const QImage& img);

bool TBitmap::LoadFromFile(const std::string& path) {
  QImage img;
  if (!img.load(QString::fromUtf8(path.c_str()))) return false;
  return AdoptImage(*this, img);
}

bool TBitmap::LoadFromBytes(std::string_view bytes) {
  QImage img;
  if (!img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()))) return false;
  return AdoptImage(*this, img);
}

static bool AdoptImage(TBitmap& b, const QImage& img) {
  TBitmap::Impl* impl_ = &b.impl();
  impl_->image = img.convertToFormat(QImage::Format_RGB32);
  impl_->width = impl_->image.width();
  impl_->height = impl_->image.height();
  impl_->canvas->ImageChanged();
  return true;
}

}  // namespace kv::platform
