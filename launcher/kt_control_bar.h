#pragma once
// The control bar of the main window: bands that hold one control each, over a background
// bitmap painted once per size (a gradient style, the theme's bar background or a plain
// fallback gradient) with an optional translucent picture in a corner, and band grabbers
// drawn as columns of dots.
#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/gradient_painters.h"
#include "graphics/kt_panel.h"
#include "platform/bitmap.h"
#include "platform/canvas_control.h"

namespace kv::launcher {

enum TGrabberStyle { gsKC4, gsKC2006 };

class TKtControlBar : public platform::TCanvasControl {
 public:
  // A band: its control (not owned, placed on the bar), whether it shows a grabber, how far
  // the user has dragged it to the right of its place in the row, the width the user gave
  // its control by dragging the band's right edge (0 while the control keeps its own), and
  // the row it sits in, counted from 0 at the top.
  struct TBand {
    platform::TCanvasControl* Control = nullptr;
    bool Grabber = true;
    int Offset = 0;
    int Size = 0;
    int Row = 0;
  };
  // The grabber strip left of a band's control.
  static constexpr int kGrabberWidth = 11;
  // The strip right of a band's control that sizes the band, and the narrowest a band's
  // control becomes by it (unless its constraints ask for more).
  static constexpr int kEdgeWidth = 3, kSmallestBand = 6;

  TKtControlBar();

  std::vector<TBand> Bands;
  // The height of a row of bands; a band dragged below the last row opens a row of its own.
  int RowSize = 26;
  // Rows that hold a visible band (at least 1).
  int RowCount() const;
  // Rows renumbered so that none is left without a visible band (a band hidden or shown by its
  // program leaves no gap).
  void CloseEmptyRows();
  // A band was dragged along its row or sized by its edge (its control already moved or
  // sized); whoever lays the bands out places them again with their offsets and sizes.
  std::function<void()> OnBandChanged;
  // The base's own picture; while it holds one, the base erases (a fill in Color).
  platform::TBitmap Picture;

  TGrabberStyle GrabberStyle() const { return grabberStyle_; }
  void SetGrabberStyle(TGrabberStyle v);
  TBkgPictAlign BkgPictAlign() const { return pictAlign_; }
  void SetBkgPictAlign(TBkgPictAlign v);
  platform::TColor BkgBMPTransColor() const { return transColor_; }
  void SetBkgBMPTransColor(platform::TColor v);
  const platform::TBitmap& BkgBMPImage() const { return image_; }
  // Takes a copy; a picture that is not empty makes its bottom-left pixel the left-out colour.
  void SetBkgBMPImage(const platform::TBitmap& v);
  uint8_t BkgBMPTransValue() const { return transValue_; }
  void SetBkgBMPTransValue(uint8_t v);
  platform::TColor StartColor() const { return startColor_; }
  void SetStartColor(platform::TColor v);
  platform::TColor EndColor() const { return endColor_; }
  void SetEndColor(platform::TColor v);
  bool Gradient() const { return gradient_; }
  void SetGradient(bool v);
  TKtGradientDirection GradStyle() const { return gradStyle_; }
  void SetGradStyle(TKtGradientDirection v);

  const platform::TBitmap& Background() const { return background_; }
  // Steps of the fallback gradient for a bar of this width.
  static int FallbackSteps(int width);
  // The band of a control: its grabber strip, 2 pixels above and 3 below it.
  static platform::TRect BandRect(const platform::TCanvasControl& control);
  static platform::TRect GrabberRect(const platform::TRect& band);
  // Grabbers into the canvas over `background` (the pixels the 2006 style scales).
  static void DrawGrabber(platform::TCanvas& canvas, const platform::TBitmap& background, const platform::TRect& r,
                          TGrabberStyle style);
  // The widest a band may become when moved: a control with a positive maximum width keeps
  // its band to its left edge + that width + the grabber strip; 0 when free.
  static int BandLimit(const platform::TCanvasControl& control);
  // The widths a band's control may take when its edge is dragged: its constraints, at least
  // kSmallestBand, and never beyond the bar's right edge.
  int SmallestBandWidth(const platform::TCanvasControl& control) const;
  int WidestBandWidth(const platform::TCanvasControl& control) const;

 protected:
  void Paint() override;
  void Resize() override;
  bool EraseBackground() override;
  void MouseMove(unsigned shift, int x, int y) override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
  void MouseUp(platform::TMouseButton button, unsigned shift, int x, int y) override;

 private:
  // The band whose sizing strip, left of its control, holds the point; -1 when none.
  int BandAtGrip(int x, int y) const;
  // The band whose sizing edge, right of its control, holds the point; -1 when none.
  int BandAtEdge(int x, int y) const;
  void PaintBackground();
  void RebuildBackground();
  platform::TBitmap background_;
  platform::TBitmap image_;
  TGrabberStyle grabberStyle_ = gsKC4;
  TBkgPictAlign pictAlign_ = al_TopRight;
  platform::TColor transColor_ = 0;
  uint8_t transValue_ = 0;
  platform::TColor startColor_, endColor_;
  bool gradient_ = false;
  TKtGradientDirection gradStyle_ = gdHorizontal;
  bool force_ = false;
  int dragBand_ = -1, sizeBand_ = -1, grip_ = 0;
};

}  // namespace kv::launcher
