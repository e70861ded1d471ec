/*
 * Paints button skins from computed colours: fifteen small pictures are made, tinted to the
 * system's button colour and kept in one static store, then stretched in threes over a button.
 * SkinPictures fills that store at first use, unless ReplaceSkinPictures has filled it before.
 * DrawSkinBitmaps and SkinFrameReference both read the store, so replaced pictures change the face
 * and the frame colours together. DrawSkinButtonFace goes another way and computes its gradients
 * from SkinBaseColor in a bitmap of its own. The frame goes on after the face, because it mixes
 * its corners with pixels already on the canvas.
 */
#include "graphics/kt_skin.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "graphics/gradient_painters.h"
#include "platform/canvas_control.h"
#include "platform/colors.h"

namespace kv {

using platform::TBitmap;
using platform::TCanvas;
using platform::TColor;
using platform::TRect;

namespace {

std::optional<std::array<TBitmap, kSkinPictureCount>>& Pictures() {
  static std::optional<std::array<TBitmap, kSkinPictureCount>> pictures;
  return pictures;
}

// t is the share of b: 0 gives a, 1 gives b.
TColor Mix(TColor a, TColor b, double t) { return ColorBlend(a, b, 1.0 - t, t); }

void SkinPen(TCanvas& c, TColor color) {
  c.Pen() = {platform::ColorToRGB(color), 1, platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
}

void HLine(TCanvas& c, int x0, int x1, int y, TColor color) {  // x1 exclusive
  if (x1 <= x0) return;
  SkinPen(c, color);
  c.MoveTo(x0, y);
  c.LineTo(x1, y);
}

// Rows a..b inclusive, c1 at a and c2 at b.
void VGradient(TCanvas& c, TColor c1, TColor c2, int left, int right, int a, int b) {
  // Low buttons do ask for empty ranges: a face of height 2 wants rows 1 to 0 for its upper half
  // and gets nothing.
  if (b < a || right <= left) return;
  DrawGradientVertical(c, c1, c2, TRect{left, a, right, b + 1}, TRect{left, a, right, b}, -1);
}

// Columns a..b inclusive on one row.
void HGradient(TCanvas& c, TColor c1, TColor c2, int y, int a, int b) {
  if (b < a) return;
  // A single column would divide by zero, so it simply takes c1.
  for (int x = a; x <= b; ++x) c.SetPixel(x, y, Mix(c1, c2, b == a ? 0.0 : double(x - a) / (b - a)));
}

}  // namespace

// Pulls extreme face colours towards a middle range. The dark test comes first, so one channel
// below 160 is enough to lighten a colour even if another is above 208. A channel of 100 becomes
// about 154 (100 * 0.65 + 255 * 0.35).
TColor SkinBaseColorFor(TColor btnFace) {
  const TColor c = platform::ColorToRGB(btnFace);
  const int r = platform::GetRValue(c), g = platform::GetGValue(c), b = platform::GetBValue(c);
  if (r < 160 || g < 160 || b < 160) return ColorBlend(c, 0xFFFFFF, 0.65, 0.35);
  if (r > 208 || g > 208 || b > 208) return ColorBlend(c, 0x7B725E, 0.9, 0.1);
  return c;
}

TColor SkinBaseColor() {
  // The first call fixes the value for the rest of the run.
  static const TColor base = SkinBaseColorFor(platform::clBtnFace);
  return base;
}

TBitmap MakeSkinPicture(int index) {
  // An index out of range takes the nearest picture. Index 7 gives set 2 and part 1, a centre
  // piece 39 wide.
  index = std::clamp(index, 0, kSkinPictureCount - 1);
  const int set = index / 3, part = index % 3;
  const int w = kSkinPartWidth[part], h = kSkinPictureHeight;
  TBitmap bmp(w, h);
  TCanvas& c = bmp.Canvas();
  // A light face over a grey one; hover warms the lower half step by step, pressed darkens
  // and turns the gradient over.
  const TColor top = platform::RGB(250, 249, 245), mid = platform::RGB(236, 233, 222),
               low = platform::RGB(214, 208, 190), edge = platform::RGB(150, 144, 124);
  const TColor glow = platform::RGB(251, 216, 120);
  if (set == 4) {
    VGradient(c, ColorScale(low, 0.9), mid, 0, w, 0, h / 2);
    VGradient(c, mid, top, 0, w, h / 2 + 1, h - 1);
  } else {
    VGradient(c, top, mid, 0, w, 0, h / 2);
    // Sets 1, 2 and 3 give 0.25, 0.5 and 0.75. The gradient starts at half that share, so set 2
    // runs from 25% glow at the middle to 50% at the bottom.
    const double warm = set == 0 ? 0.0 : set * 0.25;
    VGradient(c, Mix(mid, glow, warm * 0.5), Mix(low, glow, warm), 0, w, h / 2 + 1, h - 1);
  }
  HLine(c, 0, w, 0, edge);
  HLine(c, 0, w, h - 1, ColorScale(edge, 0.85));
  // Only the outer parts get a side edge; on the centre part it would show as a line where the
  // stretched pieces meet.
  if (part == 0) {
    SkinPen(c, edge);
    c.MoveTo(0, 0);
    c.LineTo(0, h);
  } else if (part == 2) {
    SkinPen(c, ColorScale(edge, 0.85));
    c.MoveTo(w - 1, 0);
    c.LineTo(w - 1, h);
  }
  return bmp;
}

// Treats each pixel's 24-bit value as one number and scales btnFace by its ratio to the reference
// pixel. A pixel equal to the reference becomes btnFace itself, a larger value a lighter shade, a
// smaller one a darker shade.
void TintSkinPictures(std::array<TBitmap, kSkinPictureCount>& pictures, TColor btnFace) {
  // The reference pixel of button1_l lies higher with visual themes on.
  const int refY = platform::ThemesEnabled() ? 22 : 33;
  // Read before the loop, which overwrites this very pixel along with the rest of pictures[0].
  const double ref = static_cast<double>(pictures[0].Pixel(6, refY) & 0xFFFFFF);
  // A black reference would divide by zero; the pictures then stay untinted.
  if (ref <= 0) return;
  for (auto& p : pictures)
    for (int y = 0; y < p.Height(); ++y)
      for (int x = 0; x < p.Width(); ++x)
        p.SetPixel(x, y, ColorScale(btnFace, std::fabs(static_cast<double>(p.Pixel(x, y) & 0xFFFFFF) / ref)));
}

const std::array<TBitmap, kSkinPictureCount>& SkinPictures() {
  auto& pictures = Pictures();
  if (!pictures) {
    // Built in a local array and moved in when complete, so the store never holds a half-made or
    // untinted set.
    std::array<TBitmap, kSkinPictureCount> made;
    for (int i = 0; i < kSkinPictureCount; ++i) made[static_cast<std::size_t>(i)] = MakeSkinPicture(i);
    TintSkinPictures(made, platform::clBtnFace);
    pictures = std::move(made);
  }
  return *pictures;
}

void ReplaceSkinPictures(const std::array<TBitmap, kSkinPictureCount>& pictures) { Pictures() = pictures; }

TColor SkinFrameReference() { return SkinPictures()[1].Pixel(10, 15); }

// Sets count from 1 while the array counts from 0, so set 4 uses pictures 3, 4 and 5. Another set
// number, or an empty rectangle, draws nothing.
void DrawSkinBitmaps(TCanvas& canvas, const TRect& rect, int set, TColor blendColor, int blendFactor) {
  if (set != 1 && set != 4 && set != 7 && set != 10 && set != 13) return;
  if (rect.IsEmpty()) return;
  const auto& pics = SkinPictures();
  const int w = rect.Width(), h = rect.Height();
  TRect parts[3];
  // Wide buttons keep square ends: 100 by 30 gives ends of 30 and a centre of 40. Narrower ones
  // are split in thirds: 50 by 30 gives 16, 18 and 16. Below a width of 3 the ends are empty and
  // the centre takes it all.
  if (w > 2 * h) {
    parts[0] = {rect.left, rect.top, rect.left + h, rect.bottom};
    parts[2] = {rect.right - h, rect.top, rect.right, rect.bottom};
  } else {
    parts[0] = {rect.left, rect.top, rect.left + w / 3, rect.bottom};
    parts[2] = {rect.right - w / 3, rect.top, rect.right, rect.bottom};
  }
  parts[1] = {parts[0].right, rect.top, parts[2].left, rect.bottom};
  const int f = std::clamp(blendFactor, 0, 255);
  for (int i = 0; i < 3; ++i) {
    const TBitmap& pic = pics[static_cast<std::size_t>(set - 1 + i)];
    if (parts[i].IsEmpty()) continue;
    if (f > 0) {
      // Blended on a copy, because pic belongs to the shared store and a blend there would add up
      // from paint to paint.
      TBitmap work = pic;
      TBitmap solid(pic.Width(), pic.Height());
      solid.Canvas().Brush().color = platform::ColorToRGB(blendColor);
      solid.Canvas().Brush().style = platform::TBrushStyle::bsSolid;
      solid.Canvas().FillRect({0, 0, pic.Width(), pic.Height()});
      const TRect all{0, 0, pic.Width(), pic.Height()};
      work.Canvas().AlphaBlend(all, solid, all, static_cast<std::uint8_t>(f));
      canvas.StretchDraw(parts[i], work);
    } else {
      canvas.StretchDraw(parts[i], pic);
    }
  }
}

void DrawSkinButtonFrame(TCanvas& c, const TRect& r, TColor reference, int kind, bool pressed) {
  if (kind == 2 || r.Width() < 4 || r.Height() < 4) return;
  // The reference is used as a plain number that turns fixed edge values into factors for
  // clBtnFace. With 0xFF0000, as DrawSkinButtonFace passes, the left edge gets about 0.71 and the
  // bottom edge about 0.48.
  double ref = static_cast<double>(platform::ColorToRGB(reference));
  if (ref <= 0) ref = 1;
  const TColor left = ColorScale(platform::clBtnFace, 0xB5B09F / ref);
  const TColor top = ColorScale(platform::clBtnFace, 0xA19A85 / ref);
  const TColor right = ColorScale(platform::clBtnFace, 0x867E5A / ref);
  const TColor bottom = ColorScale(platform::clBtnFace, 0x79715B / ref);
  // rr and b are the last column and row inside the rectangle, while r.right and r.bottom lie just
  // outside it.
  const int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
  if (kind == 1) {
    HLine(c, l, rr, t, top);
    // One pixel longer than the top line, to take in the bottom right corner that the vertical
    // lines stop short of.
    HLine(c, l, rr + 1, b, bottom);
    SkinPen(c, left);
    c.MoveTo(l, t);
    c.LineTo(l, b);
    SkinPen(c, right);
    c.MoveTo(rr, t);
    c.LineTo(rr, b);
    return;
  }
  // Corner pixels first read what lies outside, so take them before the edges cover it.
  struct Corner {
    int x, y, dx, dy;  // the corner and the direction into the button
    TColor h, v;       // edge colours of its horizontal and vertical edge
  } corners[4] = {{l, t, 1, 1, top, left}, {rr, t, -1, 1, top, right}, {l, b, 1, -1, bottom, left},
                  {rr, b, -1, -1, bottom, right}};
  TColor outside[4];
  for (int i = 0; i < 4; ++i) outside[i] = c.GetPixel(corners[i].x, corners[i].y);
  HLine(c, l + 2, rr - 1, t, top);
  HLine(c, l + 2, rr - 1, b, bottom);
  SkinPen(c, left);
  c.MoveTo(l, t + 2);
  c.LineTo(l, b - 1);
  SkinPen(c, right);
  c.MoveTo(rr, t + 2);
  c.LineTo(rr, b - 1);
  // The corner pixel returns to the outside colour, its two neighbours on the edges take 60% of it
  // and the inner diagonal one 30%, which makes the corner look round. This works only if the
  // caller left the corner pixels unpainted.
  for (int i = 0; i < 4; ++i) {
    const Corner& k = corners[i];
    c.SetPixel(k.x, k.y, outside[i]);
    c.SetPixel(k.x + k.dx, k.y, ColorBlend(k.h, outside[i], 0.4, 0.6));
    c.SetPixel(k.x, k.y + k.dy, ColorBlend(k.v, outside[i], 0.4, 0.6));
    c.SetPixel(k.x + k.dx, k.y + k.dy, ColorBlend(Mix(k.h, k.v, 0.5), outside[i], 0.7, 0.3));
  }
  if (pressed) return;
  // Inner corner pixels darkened: top left, bottom right, top right.
  struct Shade {
    int x, y, dx, dy;
    double f[3];
  } shades[3] = {{l, t, 1, 1, {0.91, 0.9, 0.8}}, {rr, b, -1, -1, {0.91, 0.9, 0.83}}, {rr, t, -1, 1, {0.91, 0.9, 0.85}}};
  for (const auto& s : shades) {
    // For each corner: two steps in and one down, one in and two down, then two both ways. The
    // present pixel is scaled, so the face must be painted already.
    const int px[3][2] = {{s.x + 2 * s.dx, s.y + s.dy}, {s.x + s.dx, s.y + 2 * s.dy}, {s.x + 2 * s.dx, s.y + 2 * s.dy}};
    for (int i = 0; i < 3; ++i) c.SetPixel(px[i][0], px[i][1], ColorScale(c.GetPixel(px[i][0], px[i][1]), s.f[i]));
  }
}

void DrawSkinButtonFace(TCanvas& canvas, const TRect& rect, TColor blendColor, bool drawHighlight, int frameKind,
                        int level, bool inside, TSkinState state, int blendFactor) {
  const int w = rect.Width(), h = rect.Height();
  if (w <= 0 || h <= 0) return;
  TBitmap face(w, h);
  TCanvas& c = face.Canvas();
  c.CopyRect({0, 0, w, h}, [&] {
    // What the face covers: the corners show it through the frame.
    TBitmap under(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) under.SetPixel(x, y, canvas.GetPixel(rect.left + x, rect.top + y));
    return under;
  }(), {0, 0, w, h});

  const int f = std::clamp(blendFactor, 0, 255);
  TColor o = SkinBaseColor();
  // Divided by 256, so even a factor of 255 leaves a trace of the base colour.
  if (f > 0) o = ColorBlend(o, blendColor, 1.0 - f / 256.0, f / 256.0);
  const TColor r = ColorScale(o, 1.3), t = ColorScale(o, 1.2), u = ColorScale(o, 1.02), v = ColorScale(o, 1.05);
  const bool pressed = state == skPressed;
  // Callers pass level 1 for a button at rest, so a glow needs at least the first hover step.
  const bool glow = drawHighlight && inside && level > 1;
  if (pressed) {
    // h / 5 is cut to a whole number first: at height 22 the upper part ends at row 12, not 13.
    // Row 0 is left to the frame.
    VGradient(c, ColorScale(v, 0.8), ColorScale(u, 1.1), 0, w, 1, h / 5 * 3);
    VGradient(c, ColorScale(u, 1.2), r, 0, w, h / 5 * 3 + 1, h - 1);
  } else {
    VGradient(c, r, t, 0, w, 1, h / 2 - 1);
    HLine(c, 0, w, h / 2, ColorBlend(t, u, 0.5, 0.5));
    // With the mouse inside the glow takes the lower face; without a glow it stays plain.
    if (!glow) VGradient(c, u, v, 0, w, h / 2 + 1, h - 2);
    const TColor window = platform::ColorToRGB(platform::clWindow);
    const TColor dim = ColorScale(platform::clBtnFace, 0.97);
    // Each fade is at most 20 columns. At width 30 it is 13, so the two cover columns 2 to 14 and
    // 15 to 27 and meet in the middle; at width 5 or less there is none.
    const int fade = w <= 50 ? w / 2 - 2 : 20;
    HLine(c, 2, w - 2, h - 2, window);
    if (fade > 0) {
      HGradient(c, window, dim, h - 2, 2, 2 + fade - 1);
      HGradient(c, dim, window, h - 2, w - 2 - fade, w - 3);
    }
  }
  if (glow && !pressed) {
    TColor e = 0xDFCFB6, g1 = 0xEED276, g2 = 0xFBE956;
    // The glow grows with the level: 20% below 7, 50% below 10 and the full colours from 10 on.
    if (level < 7) {
      e = ColorBlend(v, e, 0.8, 0.2), g1 = ColorBlend(v, g1, 0.8, 0.2), g2 = ColorBlend(v, g2, 0.8, 0.2);
    } else if (level < 10) {
      e = ColorBlend(v, e, 0.5, 0.5), g1 = ColorBlend(v, g1, 0.5, 0.5), g2 = ColorBlend(v, g2, 0.5, 0.5);
    }
    // At height 22 the glow fills rows 12 to 15 and 16 to 19, leaving the light line in row 20 as
    // it is.
    const int a = h / 2 + 1, b = h - 3, m = a + (b - a) / 2;
    VGradient(c, e, g1, 0, w, a, m);
    VGradient(c, g1, g2, 0, w, m + 1, b);
  }
  DrawSkinButtonFrame(c, {0, 0, w, h}, 0xFF0000, frameKind, pressed);
  // Has to follow the frame, which paints the same bottom row.
  if (glow) HLine(c, 3, w - 3, h - 1, ColorScale(0xFBE956, 0.7));
  if (frameKind != 1 && !pressed && h > 6) {
    const int spans[2][2] = {{2, 5}, {6, h / 2}};
    for (const auto& s : spans) {
      if (s[1] <= s[0]) continue;
      // Both end colours are read before the loop writes over them. Below height 14 the second
      // span is empty and skipped.
      const TColor from = c.GetPixel(0, s[0]), to = c.GetPixel(0, s[1]);
      for (int y = s[0]; y <= s[1]; ++y) c.SetPixel(0, y, Mix(from, to, double(y - s[0]) / (s[1] - s[0])));
    }
  }
  canvas.Draw(rect.left, rect.top, face);
}

}  // namespace kv
