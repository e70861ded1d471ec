#pragma once
// TKGRViewPr: the drawing surface that puts a drawing on paper. Every device operation goes
// straight to the printer's canvas (no screen image, no back buffer); line types get pen
// widths in printer pixels and dash patterns in paper millimetres, curves are flattened to
// the print tolerance, and a cancel flag stops all output.
#include <cstdint>
#include <memory>

#include "graphics/kgr_view.h"

namespace kv::cad {

// The process-wide print settings the drawing reads; the print job copies them from the
// print setup before it draws.
struct TPrintPatterns {
  double Dash_0 = 5;       // mm of a dash of line type 3
  double Dash_1 = 1.5;     // mm of its gap
  double DashDot_0 = 1.5;  // mm of the long dash of line type 4
  double DashDot_1 = 1.5;  // mm of each of its gaps
  double DashDot_2 = 1.0;  // mm of its short dash
  double kIterpolate = 1.0;  // printer pixels a chord may stray from its curve
};

// Shortest pattern length and smallest tolerance taken from a settings file: a zero or
// negative value would never end a dashed line or a flattening.
inline constexpr double kMinPatternMm = 0.1;
inline constexpr double kMinInterpolate = 0.01;
// Values out of range raised to the smallest allowed (NaN included).
TPrintPatterns ClampedPatterns(const TPrintPatterns& p);

TPrintPatterns& PrintPatterns();

class TKGRViewPr : public TKGRView {
 public:
  // `printer` is the page's canvas; the surface draws on its whole size (the printable area).
  explicit TKGRViewPr(platform::TCanvas& printer);
  ~TKGRViewPr() override;

  std::int32_t LineWidths[4] = {1, 1, 1, 1};
  double PaperScale = 1;
  bool ColorOutput = false;
  bool OutputCancelled = false;

  void SetLineWidths(std::int32_t main, std::int32_t thin, std::int32_t dashed, std::int32_t dashDotted);
  platform::TCanvas& Printer() { return printer_; }
  // The printable area in printer pixels.
  int PageWidth() const { return printer_.Width(); }
  int PageHeight() const { return printer_.Height(); }

  bool IsPrinterView() const override { return true; }
  bool PrintCancelled() const override { return OutputCancelled; }

  double GetAspect() override;
  void UpdateViewportPixels() override;
  void UpdateTransform() override;
  void SetTextDirection(double angle) override;
  void SetTextHeight(double height) override;
  void SetTextSlant(double angle) override;
  void DrawCurveSegment(bool first, TExtPoint (&points)[2], double cx, double cy, double r, double eps) override;
  void DrawBitmap(platform::TBitmap& bitmap, std::int32_t x, std::int32_t y) override;
  void SetViewport(double left, double bottom, double right, double top) override;
  void SetTextPos(double x, double y) override;
  void SetPenColorIndex(std::int32_t index) override;
  void SetPenWidth(std::int32_t width) override;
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

  // Deepest halving of one curve piece: a tolerance far below a pixel ends there.
  static constexpr int kMaxFlattenDepth = 24;

 private:
  void Flatten(bool first, const TExtPoint& a, const TExtPoint& b, double cx, double cy, double r, double eps,
               double tolerance, int depth);
  // The arc from angle a0 to a1 (a0 < a1) through the solid path.
  void SolidArc(double cx, double cy, double r, double a0, double a1);
  void HSpanColor(std::int32_t x1, std::int32_t x2, std::int32_t y, platform::TColor color);
  void FillRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, platform::TColor color, bool clip);

  platform::TCanvas& printer_;
  std::unique_ptr<TFont2ViewCanvasStub> printerPen_;
};

}  // namespace kv::cad
