/*
 * Paints the bar's background into a bitmap and lets the mouse drag bands between rows, along a
 * row or wider by their right edge. The bitmap is rebuilt when the size or a background property
 * changes; painting copies it and draws the grabbers on top, sampling its pixels for the 2006
 * style. A press picks one band and stores a grip distance, moves turn the pointer into a new row,
 * offset or width, and the release forgets the band. Final placing of the bands is left to whoever
 * handles OnBandChanged, so each change of a band ends by calling it.
 */
#include "launcher/kt_control_bar.h"

#include <algorithm>

#include "platform/colors.h"

namespace kv::launcher {

using platform::TColor;
using platform::TRect;

namespace {

// The picture is blended through one work bitmap that every bar shares.
platform::TBitmap& WorkBitmap() {
  // Made on first use and resized by each user, so its pixels mean something only within one
  // PaintBackground call.
  static platform::TBitmap work;
  return work;
}

// Resolves a system colour to plain RGB at the time of the call; a result that is stored does not
// follow later changes of the system colours.
TColor Sys(TColor c) { return platform::ColorToRGB(c); }

// 2006 dots: light factors for the first and last group, dark ones between; [row][column].
constexpr double kLight[3][3] = {{1.02, 0.93, 0.96}, {0.93, 0.9, 0.93}, {0.96, 0.93, 0.96}};
constexpr double kDark[3][3] = {{1.1, 0.88, 0.93}, {0.88, 0.8, 0.88}, {0.95, 0.88, 0.93}};

}  // namespace

TKtControlBar::TKtControlBar()
    : startColor_(ColorScale(platform::clInfoBk, 1.08)), endColor_(Sys(platform::cl3DLight)) {}

// The step count drops at the limits: a width of 100 gives 100 steps, 101 gives 50, 200 gives 100
// and 201 gives 67.
int TKtControlBar::FallbackSteps(int width) {
  if (width <= 100) return width;
  if (width <= 200) return width / 2;
  return width / 3;
}

// For a control at left 20, top 4, sized 100 x 22, the band is left 9, top 2, right 120, bottom
// 29. The right edge is the control's own.
TRect TKtControlBar::BandRect(const platform::TCanvasControl& c) {
  return {c.Left() - kGrabberWidth, c.Top() - 2, c.Left() + c.Width(), c.Top() + c.Height() + 3};
}

// Undoes the margins of BandRect, so the dots span exactly the control's height: the band 9, 2,
// 120, 29 gives 13, 4, 17, 26.
TRect TKtControlBar::GrabberRect(const TRect& band) { return {band.left + 4, band.top + 2, band.left + 8, band.bottom - 3}; }

// With the control's left at 20 and a maximum width of 200 the limit is 20 + 200 + 11 = 231.
int TKtControlBar::BandLimit(const platform::TCanvasControl& c) {
  const int max = c.Constraints().maxWidth;
  return max > 0 ? c.Left() + max + kGrabberWidth : 0;
}

void TKtControlBar::DrawGrabber(platform::TCanvas& canvas, const platform::TBitmap& bg, const TRect& r,
                                TGrabberStyle style) {
  const int x0 = r.left;
  if (style == gsKC4) {
    const int n = r.Height() - 2;
    if (n < 1) return;
    const TColor dots[3][3] = {
        {Sys(platform::clInactiveBorder), Sys(platform::clBtnShadow), Sys(platform::cl3DLight)},
        {Sys(platform::clBtnShadow), Sys(platform::cl3DDkShadow), Sys(platform::clBtnHighlight)},
        {Sys(platform::cl3DLight), Sys(platform::clBtnHighlight), Sys(platform::clBtnHighlight)}};
    // Groups repeat every 4 pixels, and half of what the division leaves over shifts them down to
    // centre the column. A height of 23 gives n = 21, a shift of 0 and 6 groups.
    int y = r.top + (n % 4) / 2;
    for (int g = 0; g < n / 4 + 1; ++g, y += 4)
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) canvas.SetPixel(x0 + col, y + row, dots[row][col]);
    return;
  }
  // Ten pixels of the height are set aside and the dots start 4 below the top. A height of 22
  // gives n = 12, so 4 groups starting at 4, 8, 12 and 16.
  const int n = r.Height() - 10;
  if (n < 1) return;
  const int groups = n / 4 + 1;
  int y = r.top + (n % 4) / 2 + 4;
  for (int g = 0; g < groups; ++g, y += 4) {
    const auto& f = g == 0 || g == groups - 1 ? kLight : kDark;
    // One background pixel from the middle of the group is the base for all nine dots, so the
    // grabber takes on the gradient beneath it. The rectangle must therefore be in the bitmap's
    // own coordinates.
    const TColor base = bg.Pixel(x0 + 2, y + 1);
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) canvas.SetPixel(x0 + 1 + col, y + row, ColorScale(base, f[row][col]));
    // The line between two groups gets two faintly darkened pixels; the last group has no line
    // after it.
    if (g + 1 < groups) {
      const TColor gap = bg.Pixel(x0, y + 3);
      canvas.SetPixel(x0 + 2, y + 3, ColorScale(gap, 0.99));
      canvas.SetPixel(x0 + 3, y + 3, ColorScale(gap, 0.97));
    }
  }
}

void TKtControlBar::PaintBackground() {
  const int w = Width(), h = Height();
  background_.SetSize(w, h);
  platform::TCanvas& c = background_.Canvas();
  const TRect all{0, 0, w, h}, grad{0, 0, w, h - 1};
  if (gradient_) {
    switch (gradStyle_) {
      case gdHorizontal:
        DrawGradientHorizontal(c, startColor_, endColor_, all, {0, 0, w - 1, h}, w);
        break;
      case gdVertical:
      case gdVertical_1:
      case gdVertical_2:
        DrawGradientVertical(c, startColor_, endColor_, all, grad, h);
        break;
      case gdMACStyle:
        DrawGradientMac(c, startColor_, endColor_, all, all);
        break;
      case gdKT2006:
        DrawGradientKt2006(c, startColor_, endColor_, all, all);
        break;
      case gdQIPStyle:
        DrawGradientQip(c, startColor_, endColor_, all, all);
        break;
      case gdVeltaStyle:
        DrawGradientVelta(c, startColor_, endColor_, all, all);
        break;
      default:
        break;  // Vista, bar and flat paint nothing
    }
  } else if (platform::ThemesEnabled()) {
    // Preset with the system colour, which stays in force if the theme call leaves the variable
    // alone.
    TColor face = Sys(platform::clBtnFace);
    platform::GetThemeColor(platform::TThemeColor::ButtonFace, face);
    c.Brush().style = platform::TBrushStyle::bsSolid;
    c.Brush().color = face;
    c.FillRect(all);
  } else {
    // Uses fixed colours rather than startColor_ and endColor_, which is why their setters need no
    // repaint while the gradient is off.
    DrawGradientVertical(c, ColorScale(platform::clInfoBk, 1.08), Sys(platform::cl3DLight), all, grad,
                         FallbackSteps(w));
  }
  if (image_.Empty()) return;
  const int pw = image_.Width(), ph = image_.Height();
  // The picture always sits at the right. In a bar of 600 x 52 a picture of 100 x 40 covers 500, 0
  // to 600, 40 at the top, or 500, 12 to 600, 52 at the bottom.
  const TRect place{w - pw, pictAlign_ == al_TopRight ? 0 : h - ph, w, pictAlign_ == al_TopRight ? ph : h};
  platform::TBitmap& work = WorkBitmap();
  work.SetSize(pw, ph);
  // The background under the picture is copied first and the picture laid over it without its
  // left-out colour. Blending the result back then leaves the left-out pixels as they were, since
  // they are mixed with themselves.
  work.Canvas().CopyRect({0, 0, pw, ph}, background_, place);
  work.Canvas().TransparentBlt({0, 0, pw, ph}, image_, {0, 0, pw, ph}, transColor_);
  c.AlphaBlend(place, work, {0, 0, pw, ph}, transValue_);
}

void TKtControlBar::Resize() {
  // The bitmap's size doubles as the record of what was last painted, so an unchanged size costs
  // no repaint unless force_ is set. The controls are invalidated in either case.
  if (Width() > 0 && Height() > 0 && (force_ || Width() != background_.Width() || Height() != background_.Height()))
    PaintBackground();
  for (const TBand& b : Bands)
    if (b.Control) b.Control->Invalidate();
}

void TKtControlBar::RebuildBackground() {
  force_ = true;
  // A bar without area keeps its previous bitmap; Resize paints it once there is a size.
  if (Width() > 0 && Height() > 0) PaintBackground();
  Canvas().Draw(0, 0, background_);
  force_ = false;
  Invalidate();
  for (const TBand& b : Bands)
    if (b.Control) b.Control->Invalidate();
}

bool TKtControlBar::EraseBackground() {
  if (!Picture.Empty()) return TCanvasControl::EraseBackground();
  Canvas().Draw(0, 0, background_);
  return true;
}

void TKtControlBar::Paint() {
  platform::TCanvas& c = Canvas();
  if (Picture.Empty()) c.Draw(0, 0, background_);
  for (const TBand& b : Bands)
    if (b.Control && b.Control->Visible() && b.Grabber)
      DrawGrabber(c, background_, GrabberRect(BandRect(*b.Control)), grabberStyle_);
}

int TKtControlBar::BandAtGrip(int x, int y) const {
  // The strip is the 11 pixels before the control: with its left at 20, x from 9 to 19 hits. The
  // first matching band in list order wins.
  for (size_t k = 0; k < Bands.size(); ++k) {
    const TBand& b = Bands[k];
    if (!b.Control || !b.Control->Visible()) continue;
    const TRect r = BandRect(*b.Control);
    if (y >= r.top && y < r.bottom && x < b.Control->Left() && x > b.Control->Left() - 12) return static_cast<int>(k);
  }
  return -1;
}

int TKtControlBar::BandAtEdge(int x, int y) const {
  // A grip wins where the next band's grabber comes close.
  if (BandAtGrip(x, y) >= 0) return -1;
  // With a control from 20 to 120 the edge is x = 120, 121 and 122, outside the control.
  for (size_t k = 0; k < Bands.size(); ++k) {
    const TBand& b = Bands[k];
    if (!b.Control || !b.Control->Visible()) continue;
    const TRect r = BandRect(*b.Control);
    if (y >= r.top && y < r.bottom && x >= r.right && x < r.right + kEdgeWidth) return static_cast<int>(k);
  }
  return -1;
}

int TKtControlBar::SmallestBandWidth(const platform::TCanvasControl& c) const {
  return std::max(kSmallestBand, c.Constraints().minWidth);
}

int TKtControlBar::WidestBandWidth(const platform::TCanvasControl& c) const {
  int widest = Width() - c.Left();
  if (c.Constraints().maxWidth > 0) widest = std::min(widest, c.Constraints().maxWidth);
  // The smallest width wins over the room left in the bar, so the upper limit is never below the
  // lower one, as std::clamp in MouseMove requires.
  return std::max(SmallestBandWidth(c), widest);
}

void TKtControlBar::MouseDown(platform::TMouseButton button, unsigned, int x, int y) {
  if (button != platform::mbLeft) return;
  dragBand_ = BandAtGrip(x, y);
  sizeBand_ = dragBand_ < 0 ? BandAtEdge(x, y) : -1;
  if (dragBand_ >= 0) {
    // Stores the pointer minus the current value, so that x - grip_ later gives the wanted offset,
    // or for sizing the wanted width. Pressing at 122 on a width of 100 stores 22; moving to 140
    // then asks for 118.
    grip_ = x - Bands[static_cast<size_t>(dragBand_)].Offset;
  } else if (sizeBand_ >= 0) {
    grip_ = x - Bands[static_cast<size_t>(sizeBand_)].Control->Width();
  } else {
    return;
  }
  SetCapture();
}

int TKtControlBar::RowCount() const {
  int rows = 1;
  for (const TBand& b : Bands)
    if (b.Control && b.Control->Visible()) rows = std::max(rows, b.Row + 1);
  return rows;
}

void TKtControlBar::CloseEmptyRows() {
  // Collects the rows with a visible band and replaces each row by its position in the sorted
  // list: 0, 2, 5 become 0, 1, 2. A hidden band whose row is not in the list keeps its number.
  std::vector<int> used;
  for (const TBand& b : Bands)
    if (b.Control && b.Control->Visible() && std::find(used.begin(), used.end(), b.Row) == used.end())
      used.push_back(b.Row);
  std::sort(used.begin(), used.end());
  for (TBand& b : Bands) {
    const auto at = std::find(used.begin(), used.end(), b.Row);
    if (at != used.end()) b.Row = static_cast<int>(at - used.begin());
  }
}

void TKtControlBar::MouseMove(unsigned, int x, int y) {
  if (MouseCaptured() && dragBand_ >= 0 && dragBand_ < static_cast<int>(Bands.size())) {
    TBand& b = Bands[static_cast<size_t>(dragBand_)];
    // Below the last row the band opens a row of its own; over another row it joins that row
    // at its start (the whole row then moves on as the pointer does).
    const int rows = RowCount();
    // A row equal to the row count means a new one. With rows of 26 pixels and two in use, y = 60
    // gives 60 / 26 = 2.
    const int row = RowSize > 0 ? std::clamp(y < 0 ? 0 : y / RowSize, 0, rows) : b.Row;
    // A band alone in the last row stays there when pulled further down: the new row would be
    // renumbered to the old one at once, and each move would reset its offset.
    if (row != b.Row && !(row == rows && b.Row == rows - 1 && [&] {
          for (const TBand& o : Bands)
            if (&o != &b && o.Control && o.Control->Visible() && o.Row == b.Row) return false;
          return true;
        }())) {
      b.Row = row;
      b.Offset = 0;
      // With the offset back at 0, the grip restarts here, so later moves count from this point.
      grip_ = x;
      CloseEmptyRows();
      if (OnBandChanged) OnBandChanged();
      Invalidate();
      return;
    }
    // Along the row: never before its place (the band ahead keeps it), never with its
    // grabber beyond the bar's right edge.
    const int delta =
        std::max(-b.Offset, std::min(std::max(0, x - grip_) - b.Offset, Width() - b.Control->Left()));
    // From an offset of 30, a wanted 50 gives a delta of 20, and a wanted -5 is raised to 0 and
    // gives -30.
    if (delta == 0) return;
    b.Offset += delta;
    b.Control->SetBounds(b.Control->Left() + delta, b.Control->Top(), b.Control->Width(), b.Control->Height());
    if (OnBandChanged) OnBandChanged();
    Invalidate();
    return;
  }
  if (MouseCaptured() && sizeBand_ >= 0 && sizeBand_ < static_cast<int>(Bands.size())) {
    TBand& b = Bands[static_cast<size_t>(sizeBand_)];
    platform::TCanvasControl& c = *b.Control;
    const int width = std::clamp(x - grip_, SmallestBandWidth(c), WidestBandWidth(c));
    // Size is compared too: while it is 0 the control has its own width, and the first move
    // records that width as the user's even if nothing changes on screen.
    if (width == c.Width() && width == b.Size) return;
    b.Size = width;
    c.SetBounds(c.Left(), c.Top(), width, c.Height());
    if (OnBandChanged) OnBandChanged();
    Invalidate();
    return;
  }
  SetCursor(BandAtGrip(x, y) >= 0 || BandAtEdge(x, y) >= 0 ? platform::crSizeWE : platform::crDefault);
}

void TKtControlBar::MouseUp(platform::TMouseButton, unsigned, int, int) {
  dragBand_ = sizeBand_ = -1;
  if (MouseCaptured()) ReleaseCapture();
}

void TKtControlBar::SetGrabberStyle(TGrabberStyle v) {
  grabberStyle_ = v;
  Invalidate();
}

// Each setter returns early on an equal value. The last argument says when a change shows: the
// gradient's colours and style matter only while the gradient is on.
#define KV_BAR_SETTER(Name, field, cond)  \
  void TKtControlBar::Set##Name(decltype(field) v) { \
    if (field == v) return;                \
    field = v;                             \
    if (cond) RebuildBackground();         \
  }
KV_BAR_SETTER(BkgBMPTransColor, transColor_, true)
KV_BAR_SETTER(BkgPictAlign, pictAlign_, true)
KV_BAR_SETTER(BkgBMPTransValue, transValue_, true)
KV_BAR_SETTER(Gradient, gradient_, true)
KV_BAR_SETTER(StartColor, startColor_, gradient_)
KV_BAR_SETTER(EndColor, endColor_, gradient_)
KV_BAR_SETTER(GradStyle, gradStyle_, gradient_)
#undef KV_BAR_SETTER

void TKtControlBar::SetBkgBMPImage(const platform::TBitmap& v) {
  image_ = v;
  // Set directly instead of through its setter, so the background is rebuilt once, below.
  if (!image_.Empty()) transColor_ = image_.Pixel(0, image_.Height() - 1);
  RebuildBackground();
}

}  // namespace kv::launcher
