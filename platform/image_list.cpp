/*
 * Stores each picture as a bitmap of the list's size with its own transparent colour, and draws it
 * by index, either as stored or through a grey copy computed at each call.
 */
#include "platform/image_list.h"

#include <cmath>

#include "platform/colors.h"

namespace kv::platform {

namespace {

// Half of each, rounded as the colour blends round.
int Half(int a, int b) { return static_cast<int>(std::nearbyint(0.5 * a + 0.5 * b)); }

}  // namespace

void TImageList::Add(const TBitmap& picture) {
  AddMasked(picture, picture.Pixel(0, height_ - 1));
}

// Every stored bitmap measures width_ by height_, which lets Draw loop over those bounds without
// asking the bitmap.
void TImageList::AddMasked(const TBitmap& picture, TColor mask) {
  TBitmap b(width_, height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) b.SetPixel(x, y, picture.Pixel(x, y));
  b.SetTransparent(true);
  b.SetTransparentColor(mask);
  images_.push_back(std::move(b));
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) const {
  if (index < 0 || index >= Count()) return;
  const TBitmap& src = images_[static_cast<size_t>(index)];
  if (enabled) {
    canvas.Draw(x, y, src);
    return;
  }
  TBitmap grey = src;
  const TColor face = ColorToRGB(clBtnFace);
  for (int py = 0; py < height_; ++py)
    for (int px = 0; px < width_; ++px) {
      const TColor c = src.Pixel(px, py);
      if (c == src.TransparentColor()) continue;
      // The weights add up to 100, so white stays 255; pure red gives 255 * 30 / 100 = 76. Masked
      // pixels were skipped above, since greying them would make them visible.
      const int l = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
      grey.SetPixel(px, py, RGB(Half(l, GetRValue(face)), Half(l, GetGValue(face)), Half(l, GetBValue(face))));
    }
  canvas.Draw(x, y, grey);
}

}  // namespace kv::platform
