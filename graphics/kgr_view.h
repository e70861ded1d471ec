#pragma once
// TKGRView: the drawing surface. Every primitive goes into the back buffer and, unless the
// screen is locked, onto the window's canvas; the window is repainted from the buffer.
// World coordinates (y up) map to pixels through the world window and the viewport.
//
// The virtual operations keep their order: the CAD editor and the drafting extension
// override them by position, so a new operation goes after the last one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/real48.h"
#include "graphics/arc_geometry.h"
#include "graphics/vector_font_canvas_pen.h"
#include "graphics/wmf_bitmap.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/canvas_control.h"

namespace kv {

class TVectorFont;

// Screen region, then back-buffer region; 0 means no clipping.
struct TClipRegions {
  platform::HRGN screen = nullptr;
  platform::HRGN buffer = nullptr;
};

class TKGRView;
using TCursorMoveEvent = std::function<void(TKGRView& sender, std::int32_t x, std::int32_t y)>;
using TMouseMoveEvent = std::function<void(TKGRView& sender, unsigned shift, std::int32_t x, std::int32_t y)>;

struct TPixelRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const TPixelRect&) const = default;
};

class TKGRView : public platform::TCanvasControl {
 public:
  explicit TKGRView(void* owner = nullptr);
  ~TKGRView() override;

  // After the control was read from a form (or placed and sized by code).
  virtual void Loaded();

  // --- the virtual operations, in their order ---
  virtual double GetAspect();                                                        // 1
  virtual void UpdateViewportPixels();                                               // 2
  virtual void UpdateTransform();                                                    // 3
  virtual void SetTextDirection(double angle);                                       // 4
  virtual void SetTextHeight(double height);                                         // 5
  virtual void SetTextSlant(double angle);                                           // 6
  virtual void DrawCurveSegment(bool first, TExtPoint (&points)[2], double cx, double cy, double r,
                                double eps);                                         // 7
  virtual void DrawBitmap(platform::TBitmap& bitmap, std::int32_t x, std::int32_t y);  // 8
  virtual void SetWindow(double xMin, double yMin, double xMax, double yMax);          // 9
  virtual void SetWindowKeepAspect(double xMin, double yMin, double xMax, double yMax);  // 10
  virtual void SetViewport(double left, double bottom, double right, double top);      // 11
  virtual void GetViewport(double& left, double& bottom, double& right, double& top);  // 12
  virtual void ShiftWindow(double dx, double dy);                                      // 13
  virtual void ScaleWindow(double kx, double ky);                                      // 14
  virtual void ResetViewport();                                                        // 15
  virtual void ResetDevice();                                                          // 16
  virtual std::int32_t WorldToPixelX(double x);                                        // 17
  virtual std::int32_t WorldToPixelY(double y);                                        // 18
  virtual void WorldToPixel(std::int32_t& px, std::int32_t& py, double x, double y);   // 19
  virtual bool SelectVectorFont(std::string_view name);                                // 20
  virtual void ClearView();                                                            // 21
  virtual void ClearViewport();                                                        // 22
  virtual void FillViewportIndex(std::uint8_t index);                                  // 23
  virtual void FillViewportRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b);        // 24
  virtual void FillViewportGradient(std::uint8_t r1, std::uint8_t g1, std::uint8_t b1, std::uint8_t r2,
                                    std::uint8_t g2, std::uint8_t b2, std::uint8_t style);  // 25
  virtual void SetTextPos(double x, double y);                                         // 26
  virtual void SetPenColorIndex(std::int32_t index);                                   // 27
  virtual void SetBackColorIndex(std::uint8_t index);                                  // 28
  virtual void SetPenWidth(std::int32_t width);                                        // 29
  virtual void SetXorMode();                                                           // 30
  virtual void SetCopyMode();                                                          // 31
  virtual void LockScreen();                                                           // 32
  virtual void UnlockScreen();                                                         // 33
  virtual void GetViewportRect(std::int32_t& left, std::int32_t& top, std::int32_t& right,
                               std::int32_t& bottom);                                  // 34
  virtual void SetViewportRect(std::int32_t left, std::int32_t top, std::int32_t right,
                               std::int32_t bottom);                                   // 35
  virtual bool ClipToViewport();                                                       // 36
  virtual void RestoreClip();                                                          // 37
  virtual void FreeSavedClip();                                                        // 38
  virtual void SaveClip();                                                             // 39
  virtual bool ExcludeClipRect(std::int32_t left, std::int32_t top, std::int32_t right,
                               std::int32_t bottom);                                   // 40
  virtual bool IntersectClipRect(std::int32_t left, std::int32_t top, std::int32_t right,
                                 std::int32_t bottom);                                 // 41
  virtual void GetClipRegions(TClipRegions& pair);                                     // 42
  virtual bool CombineClipRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                               int mode);                                              // 43
  virtual bool CombineSavedClipRect(const TClipRegions& pair, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                    std::int32_t y2, int mode);                        // 44
  virtual void HSpanIndex(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t index,
                          std::uint8_t shade);                                         // 45
  virtual void HSpanRGB(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t r, std::uint8_t g,
                        std::uint8_t b, std::uint8_t shade);                           // 46
  virtual void PixelLineRaw(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);  // 47
  virtual void PixelFillRectIndexRaw(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                     std::uint8_t index);                              // 48
  virtual void PixelFillRectIndex(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                  std::uint8_t index);                                 // 49
  virtual void PixelFillRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                             platform::TColor color);                                  // 50
  virtual void PixelFillRectMixed(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                  std::uint8_t index1, std::uint8_t index2, std::uint8_t index3);  // 51
  virtual void PutPixel(std::int32_t x, std::int32_t y);                               // 52
  virtual void PixelLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);  // 53
  virtual void PixelCircle(std::int32_t cx, std::int32_t cy, std::int32_t r);          // 54
  virtual void PixelArc(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                        std::int32_t y3, std::int32_t x4, std::int32_t y4);            // 55
  virtual void PixelEllipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);  // 56
  virtual void SetLineStyle(std::int32_t lineType);                                    // 57
  virtual void SystemTextOutAt(std::string_view text, std::int32_t x, std::int32_t y, platform::TColor back,
                               platform::TColor color);                                // 58
  virtual void SystemTextOutColored(std::string_view text, std::int32_t x, std::int32_t y,
                                    platform::TColor back, platform::TColor color);    // 59
  virtual void FontTextOut(std::string_view text, std::int32_t x, std::int32_t y, std::int32_t width,
                           platform::TColor back, platform::TColor color, const platform::TFont& font);  // 60
  virtual void InvertTextBar(std::int32_t x, std::int32_t y, std::int32_t width, platform::TColor color);  // 61
  virtual void ViewFontTextOut(std::string_view text, std::int32_t x, std::int32_t y,
                               platform::TColor color);                                // 62
  virtual void MoveTo(double x, double y);                                             // 63
  virtual void LineTo(double x, double y);                                             // 64
  virtual void DrawLineEquation(double a, double b, double c);                         // 65
  virtual void DrawSegment(double x1, double y1, double x2, double y2);                // 66
  virtual void DrawCircle(double x, double y, double r);                               // 67
  virtual void DrawCrossMarker(double x, double y);                                    // 68
  virtual void DrawArc(double cx, double cy, double x1, double y1, double x2, double y2, double r);  // 69
  virtual void VectorTextOut(std::string_view text);                                   // 70
  virtual void MeasureVectorText(std::string_view text, Real48& width, Real48& widthNoSlant,
                                 Real48& height);                                      // 71
  virtual double VectorTextWidth(std::string_view text);                               // 72
  virtual void ReinitBuffers();                                                        // 73
  virtual void PixelToWorld(std::int32_t px, std::int32_t py, double& x, double& y);   // 74
  virtual void ClearViewportBack();                                                    // 75
  virtual void FillViewportColor(platform::TColor color);                              // 76
  virtual void PixelFillRectRaw(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                platform::TColor color);                               // 77
  virtual void PixelFillRectClipped(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                    platform::TColor color);                           // 78
  virtual void SetPenColorRGB(platform::TColor color);                                 // 79
  virtual void SetBackColorRGB(platform::TColor color);                                // 80
  virtual void SetBrushClear();                                                        // 81
  virtual void RebindBufferPen();                                                      // 82

  // --- plain operations ---
  // The editor's printing view answers true (its pen widths and the size of unscaled pictures
  // are in printer pixels), and its cancel flag stops a printing walk.
  virtual bool IsPrinterView() const { return false; }
  virtual bool PrintCancelled() const { return false; }
  // The bitmap whose top left corner lies at pixel (x, y) as the quarter turn puts it: turned
  // a quarter counter-clockwise about the turn centre's pixel, (x, y) its new top left corner.
  platform::TBitmap QuarterTurned(const platform::TBitmap& bitmap, std::int32_t& x, std::int32_t& y);
  void GetWorldWindow(double& xMin, double& xMax, double& yMin, double& yMax) const;
  void GetViewportFractions(double& left, double& right, double& bottom, double& top) const;
  void SetShowCursor(bool value);
  bool ShowCursor() const { return cursorShown; }
  void DrawCursor();
  bool SelectClipRegions(const TClipRegions& pair, bool deleteRegions);
  void RestoreClipRegions(const TClipRegions& pair);
  void SnapToPixelStep(double& xOut, double& yOut, double x, double y, float n);
  double NiceStepForPixels(float n);
  void FillRectGradient(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, platform::TColor c1,
                        platform::TColor c2, std::uint8_t style);
  void SetEraseBackground(bool value) { eraseBackground = value; }
  void DrawSquareMarker(double x, double y);
  void DrawLockMarker(std::int32_t& left, std::int32_t& top, double x, double y, double angle, std::int32_t& right,
                      std::int32_t& bottom);
  void SystemTextOut(std::string_view text, std::int32_t x, std::int32_t y, platform::TColor back,
                     platform::TColor color);
  void SaveRectToBitmap(platform::TBitmap* bitmap, std::int32_t x, std::int32_t y, std::int32_t height,
                        std::int32_t width);
  void RestoreRectFromBitmap(platform::TBitmap* bitmap, std::int32_t x, std::int32_t y, std::int32_t height,
                             std::int32_t width);
  void CopyPixelRect(std::int32_t sx, std::int32_t sy, std::int32_t tx, std::int32_t ty, std::int32_t height,
                     std::int32_t width);
  double GetTextDirection() const { return screenPen->direction; }
  double GetTextHeight() const { return screenPen->height; }
  double GetTextSlant() const { return screenPen->slant; }
  double GetTextPosX() const { return screenPen->posX; }
  double GetTextPosY() const { return screenPen->posY; }
  void SetTextPosX(double x) { screenPen->posX = bufferPen->posX = x; }
  void SetTextPosY(double y) { screenPen->posY = bufferPen->posY = y; }
  std::string GetVectorFontName() const;

  platform::TCanvas& ScreenCanvas() { return Canvas(); }
  platform::TCanvas& BufferCanvas() { return backBuffer->GetCanvas(); }
  TWMFBITMAP& BackBuffer() { return *backBuffer; }
  TFont2ViewCanvasStub& ScreenPen() { return *screenPen; }
  TFont2ViewCanvasStub& BufferPen() { return *bufferPen; }
  TVectorFont* VectorFont() const { return vectorFont; }

  platform::TColor ShadeColor(int index, int step) const { return shadeTable[index & 15][step % 125]; }

  // --- state, in its order; the system's modules read and write several fields ---
  std::uint8_t xorFlag = 0;
  TPixelRect viewportLimit;
  platform::TColor backColor = 0;
  std::uint8_t backIndex = 0;
  platform::TFont viewFont;
  std::int32_t lineType = 0;
  bool screenLocked = false;
  TCursorMoveEvent OnDrawCursor;
  bool cursorShown = false;
  std::int32_t mouseX = 0, mouseY = 0;
  bool eraseBackground = true;
  TVectorFont* vectorFont = nullptr;
  std::int32_t currentX = 0, currentY = 0;
  TPixelRect savedViewport;
  std::unique_ptr<TFont2ViewCanvasStub> screenPen, bufferPen;
  double scaleX = 0, scaleY = 0;
  double offsetX = 0, offsetY = 0;
  double xMin_ = 0, xMax_ = 0, yMin_ = 0, yMax_ = 0;
  double fracLeft = 0, fracRight = 0, fracBottom = 0, fracTop = 0;
  platform::TColor penColor = 0;
  std::uint8_t penColorIndex = 0;
  TPixelRect pixelViewport;
  platform::TColor shadeTable[16][125] = {};
  std::unique_ptr<TWMFBITMAP> backBuffer;
  bool clipped = false;
  platform::HRGN savedClip = nullptr;
  bool screenVisible = true;
  bool quarterTurn = false;
  double pivotX = 0, pivotY = 0;
  bool colorOutput = true;
  bool noTextRejection = false;  // texts are drawn even when they lie off the world window
  bool systemFontChoice = true;
  std::int32_t metafilePenWidths[4] = {4, 2, 2, 2};

  TMouseMoveEvent OnMouseMove;
  // Called once per view when vector text is asked for while no vector font is current;
  // unassigned, a line goes to standard error.
  std::function<void(TKGRView& sender)> OnMissingVectorFont;
  bool missingFontReported = false;

 protected:
  // The current point, the viewports and the world window of a fresh view.
  void ResetWindowState(const TPixelRect& viewport);
  // The rectangle ordered and cut to the pixel viewport; false when nothing of it is inside.
  bool ClampToViewport(std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2) const;
  // The same for a row's span x1..x2 at y.
  bool ClampSpan(std::int32_t& x1, std::int32_t& x2, std::int32_t y) const;
  // Bounding boxes and circles that lie wholly off the surface draw nothing.
  bool BoxOffSurface(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) const;
  bool CircleOffSurface(std::int32_t cx, std::int32_t cy, std::int32_t r) const;
  // A circle whose arc the platform cannot take whole; it is drawn in cut pieces.
  static bool CircleBeyondDrawingLimit(std::int32_t cx, std::int32_t cy, std::int32_t r);
  // Twice the first colour and once each of the others, channel by channel.
  static platform::TColor MixedColor(std::uint8_t index1, std::uint8_t index2, std::uint8_t index3);
  // The colour scaled by (shade + 1) / 64, each channel at most 255.
  static platform::TColor ShadedRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t shade);
  // Curve pieces halved until their flatness times the scale is below `tolerance` pixels.
  void DrawFlattenedSegment(bool first, TExtPoint (&points)[2], double cx, double cy, double r, double eps,
                            long double tolerance);
  // The pixel viewport and the world-to-pixel transform for a surface of this size.
  void ViewportPixelsFor(int width, int height);
  // SetViewport on a surface of this size.
  void SetViewportFor(double left, double bottom, double right, double top, int width, int height);
  void TransformFor(int width, int height);
  // Arcs beyond pixel range: the circle is cut against the circle round the world window and
  // drawn as chains of short lines. r >= 0; the arc runs counter-clockwise from (x1, y1).
  void DrawArcThroughWindow(double cx, double cy, double x1, double y1, double x2, double y2, double r);
  // False (reported once) while no vector font is current.
  bool HaveVectorFont();
  void Paint() override;
  void Resize() override;
  void MouseMove(unsigned shift, int x, int y) override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
  void MouseUp(platform::TMouseButton button, unsigned shift, int x, int y) override;
  bool ClickButton(platform::TMouseButton button) const override;
  bool EraseBackground() override;
  void DoFontChanged() override;

 private:
  // Where a primitive goes: the screen unless locked (and, for clipped operations, unless
  // the viewport clip left nothing of it), always the buffer.
  platform::TCanvas* ScreenTarget(bool clippedOp) {
    return screenLocked || (clippedOp && !screenVisible) ? nullptr : &Canvas();
  }
  template <typename F>
  void OnBoth(bool clippedOp, F&& f) {
    if (platform::TCanvas* s = ScreenTarget(clippedOp)) f(*s);
    f(BufferCanvas());
  }
  void BothPens(const std::function<void(platform::TPen&)>& f);
  void HSpanColor(std::int32_t x1, std::int32_t x2, std::int32_t y, platform::TColor color);
  void DrawSystemText(std::string_view text, std::int32_t x, std::int32_t y, platform::TColor back,
                      platform::TColor color);
  platform::TColor ControlColor() const;
  bool CombineInto(platform::TCanvas& canvas, const platform::TRegion* start, std::int32_t x1, std::int32_t y1,
                   std::int32_t x2, std::int32_t y2, int mode);
};

}  // namespace kv
