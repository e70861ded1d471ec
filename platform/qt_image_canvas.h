#pragma once
// The canvas over a pixel image. Cosmetic lines, shapes and their fills are rasterised
// here pixel by pixel, because Qt's own rules (antialiasing, end pixels, inclusive
// rectangles, arc directions) are not the ones callers expect; wide pens and text go
// through QPainter.
#include <QImage>
#include <QRegion>
#include <vector>

#include "platform/canvas.h"
#include "platform/qt_image.h"

namespace kv::platform {

// Told of the first write after it was armed again: a window that shows the image asks to be
// painted once, however much is drawn before it is.
struct TWriteWatcher {
  virtual ~TWriteWatcher() = default;
  virtual void FirstWrite() = 0;
  bool armed = true;
};

class TImageCanvas final : public TCanvas {
  // Defined in class_anchors.cpp, outside the Qt objects: its vtable and type information are
  // libkv_base.so's (see TCanvasControl). The functions the vtable names that touch Qt are all
  // defined out of line, in the Qt objects.
  virtual void ClassAnchor();

 public:
  explicit TImageCanvas(TPixelImage* image) : image_(image) {}
  ~TImageCanvas() override;

  int Width() const override;
  int Height() const override;

  void LineTo(std::int32_t x, std::int32_t y) override;
  void Polyline(const std::vector<TPoint>& points) override;
  void Polygon(const std::vector<TPoint>& points) override;
  void SetPixel(std::int32_t x, std::int32_t y, TColor color) override;
  TColor GetPixel(std::int32_t x, std::int32_t y) const override;
  void FillRect(const TRect& rect) override;
  void InvertRect(const TRect& rect) override;
  void FrameRect(const TRect& rect) override;
  void Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override;
  void Ellipse(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override;
  void RoundRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                 std::int32_t cornerW, std::int32_t cornerH) override;
  void Arc(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
           std::int32_t y3, std::int32_t x4, std::int32_t y4) override;
  void Chord(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
             std::int32_t y3, std::int32_t x4, std::int32_t y4) override;
  void Pie(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
           std::int32_t y3, std::int32_t x4, std::int32_t y4) override;
  void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override;
  void TextRect(const TRect& rect, std::int32_t x, std::int32_t y, std::string_view text) override;
  int TextWidth(std::string_view text) const override;
  int TextHeight(std::string_view text) const override;
  TRegionKind SelectClipRgn(const TRegion* region) override;
  int GetClipRgn(TRegion& out) const override;
  bool HasClipRgn() const override { return hasClip_; }
  TRegionKind IntersectClipRect(std::int32_t left, std::int32_t top, std::int32_t right,
                                std::int32_t bottom) override;
  TRegionKind ExcludeClipRect(std::int32_t left, std::int32_t top, std::int32_t right,
                              std::int32_t bottom) override;
  void Draw(std::int32_t x, std::int32_t y, const TBitmap& bitmap) override;
  void BitBlt(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, const TBitmap& src,
              std::int32_t sx, std::int32_t sy, std::uint32_t rop) override;
  void StretchDraw(const TRect& dest, const TBitmap& src) override;
  void CopyRect(const TRect& dest, const TBitmap& src, const TRect& srcRect) override;
  void TransparentBlt(const TRect& dest, const TBitmap& src, const TRect& srcRect, TColor transparent) override;
  void AlphaBlend(const TRect& dest, const TBitmap& src, const TRect& srcRect, std::uint8_t alpha) override;

  // The image was resized: the clip stays, the device bounds change.
  void ImageChanged() { UpdateClipCache(); }
  // nullptr stops watching.
  void WatchWrites(TWriteWatcher* watcher) { watcher_ = watcher; }

 private:
  struct PointF {
    double x, y;
  };
  bool Visible(int x, int y) const;
  void Plot(int x, int y, std::uint32_t qtColor, TPenMode mode);
  // The image's rows for a run of plots by one drawing call, taken at its first visible pixel
  // (each taking of the target checks whether the image is shared).
  struct TRows {
    std::uint32_t* bits = nullptr;
    qsizetype stride = 0;  // pixels a row
  };
  void Plot(TRows& rows, int x, int y, std::uint32_t qtColor, TPenMode mode);
  void TakeRows(TRows& rows);
  bool InClipRects(int x, int y) const;
  void Span(int y, int x0, int x1, std::uint32_t qtColor, TPenMode mode);  // x1 exclusive
  void BrushSpan(int y, int x0, int x1);
  // Pixels of a one-pixel line without its last pixel, the dash pattern advancing.
  struct OutPixel {
    int x, y;
    bool gap;  // a gap of a styled pen, drawn in the background when it is opaque
  };
  void CosmeticLine(int x0, int y0, int x1, int y1, std::vector<OutPixel>* collect);
  void WidePolyline(const std::vector<TPoint>& pts, bool closed);
  void Outline(const std::vector<TPoint>& pts, bool closed);
  // Outline of the rounded vertices and the brush over the interior of the exact ones.
  void Shape(const std::vector<PointF>& verts, bool closed, bool fill);
  void Curve(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int kind);
  void UpdateClipCache();
  TRegionKind VisibleKind() const;
  void BlitPixels(const TRect& dest, const TBitmap& src, const TRect& srcRect, int how,
                  TColor key, std::uint8_t alpha, std::uint32_t rop);
  bool BrushOpaque() const { return brush_.style == TBrushStyle::bsSolid; }
  // The pixels, to write them.
  QImage& Target() {
    Touch();
    return image_->Pixels();
  }
  void Touch() {
    if (watcher_ && watcher_->armed) {
      watcher_->armed = false;
      watcher_->FirstWrite();
    }
  }
  bool HatchBit(int x, int y) const;

  TPixelImage* image_;
  TWriteWatcher* watcher_ = nullptr;
  bool hasClip_ = false;
  QRegion clip_;
  std::vector<QRect> clipRects_;  // clip intersected with the device
  QRect clipBounds_;
  // The clip last made by IntersectClipRect on an unclipped canvas, with its cache: a view
  // clips each shape it draws to its viewport and lets go after it.
  struct TRectClip {
    bool valid = false;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    int width = 0, height = 0;  // the device's
    QRegion clip;
    std::vector<QRect> rects;
    QRect bounds;
  } rectClip_;
};

}  // namespace kv::platform
