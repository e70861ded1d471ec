/*
 * Stores pictures as bitmaps of one size with a transparent colour and draws them by index. A
 * disabled picture is greyed in a copy at draw time, so the stored one stays as it was.
 */
#include "cad/base/kt_image_list.h"

#include "graphics/gradient_painters.h"
#include "platform/colors.h"

namespace kv::cad {

using platform::TBitmap;
using platform::TColor;

void TKtImageList::Add(const TBitmap& picture) {
  AddMasked(picture, picture.Pixel(0, height_ - 1));
}

void TKtImageList::AddMasked(const TBitmap& picture, TColor mask) {
  TBitmap b(width_, height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) b.SetPixel(x, y, picture.Pixel(x, y));
  b.SetTransparent(true);
  b.SetTransparentColor(mask);
  images_.push_back(std::move(b));
}

void TKtImageList::Draw(platform::TCanvas& canvas, int x, int y, int index, bool enabled) const {
  if (index < 0 || index >= Count()) return;
  const TBitmap& src = images_[static_cast<size_t>(index)];
  if (enabled) {
    canvas.Draw(x, y, src);
    return;
  }
  TBitmap grey = src;
  const TColor face = platform::ColorToRGB(platform::clBtnFace);
  for (int py = 0; py < height_; ++py)
    for (int px = 0; px < width_; ++px) {
      const TColor c = src.Pixel(px, py);
      // Masked pixels stay untouched in the copy, so they still match its transparent colour.
      if (c == src.TransparentColor()) continue;
      // The weights add up to 100, so white stays 255, while pure red becomes 7650 / 100 = 76.
      const int l = (platform::GetRValue(c) * 30 + platform::GetGValue(c) * 59 + platform::GetBValue(c) * 11) / 100;
      grey.SetPixel(px, py, ColorBlend(platform::RGB(l, l, l), face, 0.5, 0.5));
    }
  canvas.Draw(x, y, grey);
}

}  // namespace kv::cad
