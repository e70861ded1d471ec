#pragma once
// The painting layer of the maker's buttons: the skin pictures of the 2006 look (tinted to the
// system's button colour), their three-part stretching, the skin frame and the 7 look's face.
#include <array>

#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace kv {

enum TViewStyle { vsClassic, vsKC2006, vsKC7 };

// The state a skin face is drawn in.
enum TSkinState { skNormal, skHot, skPressed, skDisabled };

inline constexpr int kSkinPictureCount = 15;
inline constexpr int kSkinPictureHeight = 52;
// Widths of the left, centre and right pictures.
inline constexpr int kSkinPartWidth[3] = {49, 39, 48};

// The base colour of the skins for a given button face colour (taken at library start from
// clBtnFace).
platform::TColor SkinBaseColorFor(platform::TColor btnFace);
platform::TColor SkinBaseColor();

// The untinted pictures as the library carries them: index 0..14 = button1_l, button1_c,
// button1_r, ... button5_r.
platform::TBitmap MakeSkinPicture(int index);
// Tints pictures to `btnFace` by the reference value taken from button1_l.
void TintSkinPictures(std::array<platform::TBitmap, kSkinPictureCount>& pictures, platform::TColor btnFace);

// The tinted pictures, loaded at the first need.
const std::array<platform::TBitmap, kSkinPictureCount>& SkinPictures();
// Puts other pictures in place of the loaded ones (tests); they are used untinted.
void ReplaceSkinPictures(const std::array<platform::TBitmap, kSkinPictureCount>& pictures);
// The frame's reference value: pixel (10, 15) of button1_c.
platform::TColor SkinFrameReference();

// Set s = 1, 4, 7, 10 or 13: pictures s, s+1, s+2 as left, centre and right.
void DrawSkinBitmaps(platform::TCanvas& canvas, const platform::TRect& rect, int set,
                     platform::TColor blendColor, int blendFactor);
// Kind 0: cut corners shaded into the outside, 1: a plain rectangle, 2: none.
void DrawSkinButtonFrame(platform::TCanvas& canvas, const platform::TRect& rect, platform::TColor reference,
                         int kind, bool pressed);
void DrawSkinButtonFace(platform::TCanvas& canvas, const platform::TRect& rect, platform::TColor blendColor,
                        bool drawHighlight, int frameKind, int level, bool inside, TSkinState state,
                        int blendFactor);

}  // namespace kv
