#pragma once
// TKGRViewWMF: a drawing surface that is never shown. Its primitives are recorded into an
// enhanced metafile written to a file when the recording ends. Pens are black unless colour
// output is on, arcs are flattened finer than on the screen, and dashed lines and arcs are
// cut here with dash lengths in world units, so that the dashes scale with the drawing.
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/kgr_view.h"
#include "platform/metafile_canvas.h"

namespace kv {

class TKGRViewWMF : public TKGRView {
 public:
  explicit TKGRViewWMF(void* owner = nullptr);
  ~TKGRViewWMF() override;

  // A name starts a recording of the given size (a recording still running is written to
  // its own file first); an empty name ends the recording and writes it. False on a write
  // failure and for an end while nothing records.
  bool SwitchToMetafile(const std::string& name, std::int32_t height, std::int32_t width);
  bool SaveRecording();
  void DrawArcFlattened(double cx, double cy, double x1, double y1, double x2, double y2, double r);

  platform::TMetafile* Metafile() const { return metafile.get(); }
  platform::TMetafileCanvas* RecordingCanvas() const { return recordingCanvas.get(); }

  void UpdateViewportPixels() override;
  void UpdateTransform() override;
  void SetTextDirection(double angle) override;
  void SetTextHeight(double height) override;
  void SetTextSlant(double angle) override;
  void DrawCurveSegment(bool first, TExtPoint (&points)[2], double cx, double cy, double r, double eps) override;
  void SetViewport(double left, double bottom, double right, double top) override;
  void SetTextPos(double x, double y) override;
  void SetPenColorIndex(std::int32_t index) override;
  void SetPenWidth(std::int32_t width) override;
  void SetXorMode() override;
  void SetCopyMode() override;
  void HSpanIndex(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t index, std::uint8_t shade) override;
  void HSpanRGB(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                std::uint8_t shade) override;
  void PixelLineRaw(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
  void PixelFillRectIndexRaw(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                             std::uint8_t index) override;
  void PixelFillRectIndex(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                          std::uint8_t index) override;
  void PixelFillRectMixed(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t index1,
                          std::uint8_t index2, std::uint8_t index3) override;
  void PutPixel(std::int32_t x, std::int32_t y) override;
  void PixelLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
  void PixelCircle(std::int32_t cx, std::int32_t cy, std::int32_t r) override;
  void PixelArc(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3, std::int32_t y3,
                std::int32_t x4, std::int32_t y4) override;
  void PixelEllipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
  void SetLineStyle(std::int32_t lineType) override;
  void SystemTextOutAt(std::string_view text, std::int32_t x, std::int32_t y, platform::TColor back,
                       platform::TColor color) override;
  void SystemTextOutColored(std::string_view text, std::int32_t x, std::int32_t y, platform::TColor back,
                            platform::TColor color) override;
  void InvertTextBar(std::int32_t x, std::int32_t y, std::int32_t width, platform::TColor color) override;
  void ViewFontTextOut(std::string_view text, std::int32_t x, std::int32_t y, platform::TColor color) override;
  void DrawSegment(double x1, double y1, double x2, double y2) override;
  void DrawCircle(double x, double y, double r) override;
  void DrawArc(double cx, double cy, double x1, double y1, double x2, double y2, double r) override;
  void VectorTextOut(std::string_view text) override;
  void ReinitBuffers() override;
  void RebindBufferPen() override;

  // --- state, in its order ---
  std::string fileName;
  // This surface's own pen widths per line type 1..4 (the screen surface's table is not used).
  std::int32_t metafilePenWidths[4] = {4, 2, 2, 2};
  double dashScale = 1.0;  // dash lengths are divided by it
  std::unique_ptr<platform::TMetafile> metafile;
  std::unique_ptr<platform::TMetafileCanvas> recordingCanvas;
  std::uint8_t dashStyle = 0;  // 0 solid, 1 dash, 3 dash-dot

 private:
  void MakePens();
  void SpanColor(std::int32_t x1, std::int32_t x2, std::int32_t y, platform::TColor color);
  void FillClamped(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, platform::TColor color);
  void ArcPiece(double cx, double cy, double r, double t, double e, double b);
};

}  // namespace kv
