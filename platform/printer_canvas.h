#pragma once
// The printer's canvas: one document of pages written as PDF at the printer's resolution.
// A page is vector output, so what a screen does with raster operations (XOR, inversion) is
// done here against white paper through an image band.
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace kv::platform {

// The page as the printer describes it.
struct TPrinterPage {
  double paperWidthMm = 210;
  double paperHeightMm = 297;
  double marginMm = 0;  // unprintable border on every side
  int dpi = 600;
  bool landscape = false;
};

// Device capabilities in the units the drawing code asks for (pixels and whole millimetres).
struct TPrinterCaps {
  int logPixelsX = 0, logPixelsY = 0;          // LOGPIXELSX/Y
  int physicalWidth = 0, physicalHeight = 0;   // PHYSICALWIDTH/HEIGHT, pixels
  int physicalOffsetX = 0, physicalOffsetY = 0;  // PHYSICALOFFSETX/Y, pixels
  int horzRes = 0, vertRes = 0;                // HORZRES/VERTRES, printable pixels
  int horzSize = 0, vertSize = 0;              // HORZSIZE/VERTSIZE, printable mm
};

TPrinterCaps PrinterCapsOf(const TPrinterPage& page);

// A page recorded for a printer that prints it later (a spooler, a PDF printer): its drawing
// stays vector and is played back where the page is finally written.
struct TRecordedPage {
  std::shared_ptr<void> Picture;
};
using TRecordedPages = std::vector<std::shared_ptr<const TRecordedPage>>;

// Writes recorded pages of one layout into one PDF file; false (with `error`) when it cannot.
bool WriteRecordedPages(const std::string& pdfPath, const TPrinterPage& page, const TRecordedPages& pages,
                        std::string* error = nullptr);

class TPrinterCanvas final : public TCanvas {
  // Defined in class_anchors.cpp: the vtable and type information stay in libkv_base.so,
  // outside the Qt module (see TImageCanvas).
  virtual void ClassAnchor();

 public:
  TPrinterCanvas();
  ~TPrinterCanvas() override;
  TPrinterCanvas(const TPrinterCanvas&) = delete;
  TPrinterCanvas& operator=(const TPrinterCanvas&) = delete;

  // Opens `pdfPath` (UTF-8) for a document; false (with `error`) when it cannot be written.
  bool BeginDoc(const std::string& pdfPath, const TPrinterPage& page, std::string* error = nullptr);
  bool NewPage();
  // Finishes the file; false when no document was begun or it was aborted.
  bool EndDoc();
  // Drops the document: the partial file is removed.
  void Abort();
  // The document's pages recorded instead of written (NewPage starts the next one); EndRecording
  // gives them, in order.
  bool BeginRecording(const TPrinterPage& page);
  TRecordedPages EndRecording();
  bool Printing() const;
  bool Aborted() const { return aborted_; }
  const TPrinterCaps& Caps() const { return caps_; }

  // The printable area, in printer pixels.
  int Width() const override;
  int Height() const override;

  void LineTo(std::int32_t x, std::int32_t y) override;
  void Polyline(const std::vector<TPoint>& points) override;
  void Polygon(const std::vector<TPoint>& points) override;
  void SetPixel(std::int32_t x, std::int32_t y, TColor color) override;
  // Paper cannot be read back: white.
  TColor GetPixel(std::int32_t x, std::int32_t y) const override;
  void FillRect(const TRect& rect) override;
  void InvertRect(const TRect& rect) override;
  void FrameRect(const TRect& rect) override;
  void Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override;
  void Ellipse(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override;
  void RoundRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t cornerW,
                 std::int32_t cornerH) override;
  void Arc(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3, std::int32_t y3,
           std::int32_t x4, std::int32_t y4) override;
  void Chord(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3, std::int32_t y3,
             std::int32_t x4, std::int32_t y4) override;
  void Pie(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3, std::int32_t y3,
           std::int32_t x4, std::int32_t y4) override;
  void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override;
  void TextRect(const TRect& rect, std::int32_t x, std::int32_t y, std::string_view text) override;
  int TextWidth(std::string_view text) const override;
  int TextHeight(std::string_view text) const override;
  TRegionKind SelectClipRgn(const TRegion* region) override;
  int GetClipRgn(TRegion& out) const override;
  bool HasClipRgn() const override;
  TRegionKind IntersectClipRect(std::int32_t left, std::int32_t top, std::int32_t right,
                                std::int32_t bottom) override;
  TRegionKind ExcludeClipRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override;
  void Draw(std::int32_t x, std::int32_t y, const TBitmap& bitmap) override;
  // SRCINVERT and the other raster operations act as over white paper.
  void BitBlt(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, const TBitmap& src, std::int32_t sx,
              std::int32_t sy, std::uint32_t rop) override;
  void StretchDraw(const TRect& dest, const TBitmap& src) override;
  void CopyRect(const TRect& dest, const TBitmap& src, const TRect& srcRect) override;
  void TransparentBlt(const TRect& dest, const TBitmap& src, const TRect& srcRect, TColor transparent) override;
  void AlphaBlend(const TRect& dest, const TBitmap& src, const TRect& srcRect, std::uint8_t alpha) override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  TPrinterCaps caps_;
  bool aborted_ = false;
};

}  // namespace kv::platform
