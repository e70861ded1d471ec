/*
 * Draws a slider and turns mouse presses and drags into positions. MouseDown and MouseMove send
 * the point through PositionAt to SetPosition, which clamps it and asks for a repaint; Paint then
 * places the thumb through ThumbCentre, the reverse mapping. Both mappings leave the same margin
 * at each end, so they must change together. While the left button is down, a vertical bar can
 * also keep a hint with its position, which MouseUp hides.
 */
#include "cad/base/kt_track_bar.h"

#include <algorithm>

#include "cad/base/parent_background.h"
#include "cad/base/rubber_band.h"
#include "platform/bitmap.h"
#include "platform/colors.h"

namespace kv::cad {

using platform::TBitmap;
using platform::TCanvas;

namespace {
constexpr int kChannelMargin = 10;  // from the ends of the bar to the channel's ends
}

TCustomKTTrackBar::TCustomKTTrackBar() { SetOpaque(true); }

TCustomKTTrackBar::~TCustomKTTrackBar() = default;

void TCustomKTTrackBar::SetPosition(int value) {
  // std::clamp needs a low bound that is not above the high one, so a Max below Min counts as Min
  // and the position becomes Min.
  value = std::clamp(value, Min, std::max(Min, Max));
  if (value == position_) return;
  position_ = value;
  Invalidate();
}

// Half the length is added before the division to round to the nearest step. With Min 0, Max 10
// and a length of 100, a point 37 along gives (370 + 50) / 100 = 4. Points off the ends clamp to
// the first or last step, and a bar too short for a channel gives Min.
int TCustomKTTrackBar::PositionAt(int x, int y) const {
  const int length = (Orientation == trVertical ? Height() : Width()) - 2 * kChannelMargin;
  const int at = (Orientation == trVertical ? y : x) - kChannelMargin;
  if (length <= 0 || Max <= Min) return Min;
  const int span = Max - Min;
  return Min + std::clamp((at * span + length / 2) / length, 0, span);
}

// Position 4 of 0 to 10 on a length of 100 lands at 10 + 4 * 100 / 10 = 50. An empty range puts
// the thumb at the channel's start, which also avoids a division by zero.
int TCustomKTTrackBar::ThumbCentre() const {
  const int length = (Orientation == trVertical ? Height() : Width()) - 2 * kChannelMargin;
  if (Max <= Min) return kChannelMargin;
  return kChannelMargin + (position_ - Min) * length / (Max - Min);
}

void TCustomKTTrackBar::MouseDown(platform::TMouseButton button, unsigned, int x, int y) {
  if (button != platform::mbLeft) return;
  SetPosition(PositionAt(x, y));
  if (ShowTrackHint) {
    lastX_ = x, lastY_ = y;
    UpdateTrackHint(x, y);
  }
}

void TCustomKTTrackBar::MouseMove(unsigned shift, int x, int y) {
  if (!(shift & platform::ssLeft)) return;
  SetPosition(PositionAt(x, y));
  if (ShowTrackHint && x != lastX_ && y != lastY_) {
    lastX_ = x, lastY_ = y;
    UpdateTrackHint(x, y);
  }
}

void TCustomKTTrackBar::MouseUp(platform::TMouseButton button, unsigned, int, int) {
  if (button == platform::mbLeft) HideTrackHint();
}

void TCustomKTTrackBar::UpdateTrackHint(int, int y) {
  std::string text = std::to_string(position_);
  bool show = true;
  if (OnTrackHint) OnTrackHint(text, show);
  if (!show || text.empty()) return;
  hintMade_ = true;
  if (Orientation != trVertical) return;  // a horizontal bar shows no hint
  const platform::TPoint origin = ClientToScreen(*this);
  hintPos_ = {origin.x + Width() + 5, origin.y + y};
  lastX_ = hintPos_.x, lastY_ = hintPos_.y;
  hintText_ = text;
  hintVisible_ = true;
}

void TCustomKTTrackBar::PaintNative(TCanvas& c) const {
  const bool vertical = Orientation == trVertical;
  const int w = Width(), h = Height();
  const int mid = vertical ? w / 2 : h / 2, end = (vertical ? h : w) - kChannelMargin;
  // The channel: a sunken groove.
  auto line = [&c](platform::TColor color, int x0, int y0, int x1, int y1) {
    c.Pen().color = platform::ColorToRGB(color);
    c.MoveTo(x0, y0);
    c.LineTo(x1, y1);
  };
  if (vertical) {
    line(platform::clBtnShadow, mid - 2, kChannelMargin, mid - 2, end);
    line(platform::clBtnHighlight, mid + 2, kChannelMargin, mid + 2, end);
  } else {
    line(platform::clBtnShadow, kChannelMargin, mid - 2, end, mid - 2);
    line(platform::clBtnHighlight, kChannelMargin, mid + 2, end, mid + 2);
  }
  const int t = ThumbCentre();
  const platform::TRect thumb = vertical ? platform::TRect{mid - 9, t - 5, mid + 9, t + 5}
                                         : platform::TRect{t - 5, mid - 9, t + 5, mid + 9};
  c.Brush().style = platform::TBrushStyle::bsSolid;
  c.Brush().color = platform::ColorToRGB(platform::clBtnFace);
  c.Pen().color = platform::ColorToRGB(platform::cl3DDkShadow);
  c.Rectangle(thumb.left, thumb.top, thumb.right, thumb.bottom);
  line(platform::clBtnHighlight, thumb.left + 1, thumb.bottom - 2, thumb.left + 1, thumb.top + 1);
  line(platform::clBtnHighlight, thumb.left + 1, thumb.top + 1, thumb.right - 1, thumb.top + 1);
}

void TCustomKTTrackBar::Paint() {
  TBitmap native(Width(), Height());
  native.Canvas().Brush().color = platform::ColorToRGB(platform::clBtnFace);
  native.Canvas().FillRect(ClientRect());
  PaintNative(native.Canvas());
  if (platform::ThemesEnabled()) {
    Canvas().Draw(0, 0, native);
    return;
  }
  // The native face colour drops out, so the bar stands on its parent's background.
  native.SetTransparent(true);
  // Pixel (1, 1) still has the face colour filled in above: the channel starts 10 in from the end,
  // and the thumb reaches only 5 either way from a centre within the channel.
  native.SetTransparentColor(native.Pixel(1, 1));
  TBitmap result = ParentBackground(*this);
  result.Canvas().Draw(0, 0, native);
  Canvas().Draw(0, 0, result);
}

}  // namespace kv::cad
