#pragma once
// Gradient painters shared by the drawing surface and the maker's panels: bands of colours
// between two colours over a gradient rectangle, drawn where they meet the paint rectangle.
#include "platform/canvas.h"

namespace kv {

// Components scaled and limited to 1..255 (a component never becomes 0).
platform::TColor ColorScale(platform::TColor color, double factor);
// w1 * c1 + w2 * c2 per component, limited to 255; the top byte from c2.
platform::TColor ColorBlend(platform::TColor c1, platform::TColor c2, double w1, double w2);

// Like ColorBlend, but a component above 255 spills its excess into the others.
platform::TColor ColorBlendSpill(platform::TColor c1, platform::TColor c2, double w1, double w2);

enum TKtGradientDirection {
  gdHorizontal,
  gdVertical,
  gdVertical_1,
  gdVertical_2,
  gdMACStyle,
  gdKT2006,
  gdQIPStyle,
  gdVeltaStyle,
  gdVistaStyle,
  gdBarStyle,
  gdFlatStyle
};

// Steps of -1 or more than the size give one band per pixel; 0 gives one band.
void DrawGradientHorizontal(platform::TCanvas& canvas, platform::TColor c1, platform::TColor c2,
                            const platform::TRect& paint, const platform::TRect& gradient, int steps);
void DrawGradientVertical(platform::TCanvas& canvas, platform::TColor c1, platform::TColor c2,
                          const platform::TRect& paint, const platform::TRect& gradient, int steps);

void DrawGradientQip(platform::TCanvas& canvas, platform::TColor c1, platform::TColor c2,
                     const platform::TRect& paint, const platform::TRect& gradient);
void DrawGradientMac(platform::TCanvas& canvas, platform::TColor c1, platform::TColor c2,
                     const platform::TRect& paint, const platform::TRect& gradient);
void DrawGradientKt2006(platform::TCanvas& canvas, platform::TColor c1, platform::TColor c2,
                        const platform::TRect& paint, const platform::TRect& gradient);
void DrawGradientVelta(platform::TCanvas& canvas, platform::TColor c1, platform::TColor c2,
                       const platform::TRect& paint, const platform::TRect& gradient);
void DrawGradientVista(platform::TCanvas& canvas, platform::TColor c1, platform::TColor c2,
                       const platform::TRect& paint, const platform::TRect& gradient);
void DrawGradientBar(platform::TCanvas& canvas, platform::TColor c1, platform::TColor c2,
                     const platform::TRect& paint, const platform::TRect& gradient);
void DrawGradientFlat(platform::TCanvas& canvas, platform::TColor c1, platform::TColor c2,
                      const platform::TRect& paint, const platform::TRect& gradient);
// The KT2006 rings bent around a caption tab cut out of the body's top-left corner: the tab
// ends at column tabRight and row tabBottom, whose frame lines lie on them; `inner` is the
// body the rings of DrawGradientKt2006 fill.
void DrawCaptionTab(platform::TCanvas& canvas, platform::TColor c1, platform::TColor c2,
                    const platform::TRect& inner, int tabRight, int tabBottom);
// Styles gdKT2006 .. gdFlatStyle; nothing for the others.
void DrawGradientStyle(platform::TCanvas& canvas, platform::TColor c1, platform::TColor c2, int style,
                       const platform::TRect& paint, const platform::TRect& gradient);
// A glassy highlight blended over the rectangle with opacity 180.
void DrawGlassOverlay(platform::TCanvas& canvas, const platform::TRect& rect, platform::TColor color);

}  // namespace kv
