#pragma once
// System colours: a colour value with the top byte 0x80 names a system colour by its index
// (clBtnFace = 0x8000000F); ColorToRGB turns it into the RGB value of the standard scheme.
#include <cstdint>

#include "platform/canvas.h"

namespace kv::platform {

enum : TColor {
  clScrollBar = 0x80000000,
  clBackground = 0x80000001,
  clActiveCaption = 0x80000002,
  clInactiveCaption = 0x80000003,
  clMenu = 0x80000004,
  clWindow = 0x80000005,
  clWindowFrame = 0x80000006,
  clMenuText = 0x80000007,
  clWindowText = 0x80000008,
  clCaptionText = 0x80000009,
  clActiveBorder = 0x8000000A,
  clInactiveBorder = 0x8000000B,
  clAppWorkSpace = 0x8000000C,
  clHighlight = 0x8000000D,
  clHighlightText = 0x8000000E,
  clBtnFace = 0x8000000F,
  clBtnShadow = 0x80000010,
  clGrayText = 0x80000011,
  clBtnText = 0x80000012,
  clInactiveCaptionText = 0x80000013,
  clBtnHighlight = 0x80000014,
  cl3DDkShadow = 0x80000015,
  cl3DLight = 0x80000016,
  clInfoText = 0x80000017,
  clInfoBk = 0x80000018,
  clHotLight = 0x8000001A,
  clGradientActiveCaption = 0x8000001B,
  clGradientInactiveCaption = 0x8000001C,
  clMenuHighlight = 0x8000001D,
  clMenuBar = 0x8000001E,
};

constexpr TColor clBlack = 0x000000, clWhite = 0xFFFFFF, clNone = 0x1FFFFFFF;

// RGB of system colour `index` (0..30); black for an unknown index.
TColor GetSysColor(int index);
// A system colour becomes its RGB value; an RGB value loses its top byte.
TColor ColorToRGB(TColor color);

}  // namespace kv::platform
