/*
 * Rasterises triangles with integer edge steppers and 16.16 fixed-point gradients. SetTriangle
 * orders the corners and sets up two edges and the gradients; NextLine, called by Draw or by a
 * pass that walks many triangles together, draws one row and steps both edges. DrawRow clips the
 * row, and in a TKgmRaster DrawRowPiece passes it to Span or PatternSpan. These call StartSpan
 * once, then test the depth, colour and step pixel by pixel, sharing Grad, Depth, Level and the
 * colour fields. The perspective kinds take depth from the face plane instead of a gradient.
 */
#include "geometry/solids/render/raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv {

void KgmEdgeInit(TKgmEdgeStepper& e, int y1, int x1, int x2, int y2) {
  e.Done = 0;
  int dy = y2 - y1, dx = x2 - x1;
  e.Y = static_cast<std::int16_t>(y1);
  e.X = static_cast<std::int16_t>(x1);
  e.EndY = static_cast<std::int16_t>(y2);
  e.EndX = static_cast<std::int16_t>(x2);
  e.Err = 0;
  e.Track = 0;
  // A horizontal edge has no rows to step and is done at once, with its step fields left unset.
  if (dy == 0) {
    e.Done = 1;
    return;
  }
  if (dy < 0) {
    dy = -dy;
    dx = x1 - x2;
  }
  e.Step = static_cast<std::int16_t>(dx / dy);
  e.Dy = static_cast<std::int16_t>(dy);
  e.TwoDy = static_cast<std::int16_t>(2 * dy);
  e.TwoRem = static_cast<std::int16_t>(2 * (dx % dy));
}

// Err is 2 * Dy times the distance from X to the true edge, kept within -Dy .. Dy, so X is the
// nearest column. From (0, 0) to (7, 3), Step is 2 and TwoRem 2: row 1 gives X 2 with Err 2, row 2
// gives X 4 with Err 4, corrected to X 5 with Err -2, and row 3 ends at 7.
void KgmEdgeStep(TKgmEdgeStepper& e) {
  if (e.Done) return;
  ++e.Y;
  e.X = static_cast<std::int16_t>(e.X + e.Step);
  e.Err = static_cast<std::int16_t>(e.Err + e.TwoRem);
  // The columns covered in this row start next to those of the row above: on the right side,
  // SpanMax 4 and Step 2 give 5 .. 6 before the correction by Err.
  if (e.Track) {
    if (e.RightSide) {
      e.SpanMin = static_cast<std::int16_t>(e.SpanMax + 1);
      e.SpanMax = static_cast<std::int16_t>(e.SpanMax + e.Step);
    } else {
      e.SpanMax = static_cast<std::int16_t>(e.SpanMin - 1);
      e.SpanMin = static_cast<std::int16_t>(e.SpanMin + e.Step);
    }
  }
  if (e.Err > e.Dy) {
    ++e.X;
    e.Err = static_cast<std::int16_t>(e.Err - e.TwoDy);
    if (e.Track) ++e.SpanMax;
  } else if (e.Err < -e.Dy) {
    --e.X;
    e.Err = static_cast<std::int16_t>(e.Err + e.TwoDy);
    if (e.Track) --e.SpanMin;
  }
  if (e.Track) {
    const std::int16_t x = e.X, spanMin = e.SpanMin, spanMax = e.SpanMax;  // packed: by value
    // Widens the range where needed so that it contains X itself.
    e.SpanMin = std::min(spanMin, x);
    e.SpanMax = std::max(spanMax, x);
  }
  e.Done = e.Y == e.EndY;
  if (e.Done) {
    e.X = e.EndX;
    if (e.Track) (e.RightSide ? e.SpanMax : e.SpanMin) = e.EndX;
  }
}

void KgmGradientInit(TKgmGradient& g, double nx, double ny, double den, int x0, int y0, int a0) {
  g.GX = static_cast<std::int16_t>(x0);
  g.GY = static_cast<std::int16_t>(y0);
  // 32768 is one half in 16.16, so cutting off the fraction later rounds to the nearest whole
  // number. The shift is done unsigned because a0 may be negative.
  g.Value = static_cast<std::int32_t>(static_cast<std::uint32_t>(a0) << 16 | 32768u);
  if (den >= 0) {
    nx = -nx;
    ny = -ny;
  } else {
    den = -den;
  }
  const double dx = std::trunc(nx / den * 65536), dy = std::trunc(ny / den * 65536);
  constexpr double kLimit = 2147483647.0;
  // A den of 0 or a slope too steep for 32 bits leaves the value constant over the triangle, as
  // the casts below would be undefined.
  if (!std::isfinite(dx) || !std::isfinite(dy) || std::fabs(dx) > kLimit || std::fabs(dy) > kLimit) {
    g.DADX = g.DADY = 0;
    return;
  }
  g.DADX = static_cast<std::int32_t>(dx);
  g.DADY = static_cast<std::int32_t>(dy);
}

// Moves relative to the last position, so Value, GX and GY must change together. Code that steps a
// copy of Value leaves the gradient at the start of its span, and the next move is still right.
void KgmGradientMoveTo(TKgmGradient& g, int x, int y) {
  g.Value = static_cast<std::int32_t>(static_cast<std::uint32_t>(g.Value) +
                                      static_cast<std::uint32_t>((x - g.GX) * g.DADX + (y - g.GY) * g.DADY));
  g.GX = static_cast<std::int16_t>(x);
  g.GY = static_cast<std::int16_t>(y);
}

TKgmRaster::TKgmRaster(TKgmRenderTarget& t, int attrCount, std::uint8_t colourByte)
    : TKgmTriangleWalk(t.Setup, t.View, attrCount), target(t) {
  KgmRasterSetColor(t.State, *this, colourByte);
}

// Maps a pixel to x * ScaleX + OffsetX and y * ScaleY + OffsetY in the view plane, relative to the
// centre. ScaleY is negative because rows grow downwards: row Bottom maps to YMin. With Left 0,
// Right 100, XMin -1, XMax 1 and centre 0, column 50 maps to 0.
TKgmPixelPlaneMap::TKgmPixelPlaneMap(const TKgmViewSetup& setup) {
  const TKgmWindowMap& w = setup.Window;
  const TKgmPerspective& p = setup.Perspective;
  ScaleX = static_cast<float>((w.XMax - w.XMin) / (w.Right - w.Left));
  ScaleY = static_cast<float>(-(w.YMax - w.YMin) / (w.Bottom - w.Top));
  // Uses the scale already rounded to float, the same one that is later multiplied by the column.
  OffsetX = static_cast<float>(w.XMin - w.Left * static_cast<double>(ScaleX) - p.CentreX);
  OffsetY = static_cast<float>(w.YMin - w.Bottom * static_cast<double>(ScaleY) - p.CentreY);
  F = static_cast<float>(p.Near);
}

void TKgmTriangleWalk::SwapVertices(int i, int j) {
  std::swap(VX[i], VX[j]);
  std::swap(VY[i], VY[j]);
}

// Compares only the bounding box, so a triangle may pass without touching the window; one that
// just touches the border counts as visible.
bool TKgmTriangleWalk::Visible() {
  const TKgmWindowMap& w = setup.Window;
  const int minX = std::min({VX[0], VX[1], VX[2]}), maxX = std::max({VX[0], VX[1], VX[2]});
  const int minY = std::min({VY[0], VY[1], VY[2]}), maxY = std::max({VY[0], VY[1], VY[2]});
  return !(maxX < w.Left || minX > w.Right || minY > w.Bottom || maxY < w.Top);
}

void TKgmTriangleWalk::TriangleInit(int x1, int y1, int x2, int y2, int x3, int y3) {
  VX[0] = static_cast<std::int16_t>(x1);
  VY[0] = static_cast<std::int16_t>(y1);
  VX[1] = static_cast<std::int16_t>(x2);
  VY[1] = static_cast<std::int16_t>(y2);
  VX[2] = static_cast<std::int16_t>(x3);
  VY[2] = static_cast<std::int16_t>(y3);
  Done = !Visible();
  if (Done) return;
  if (VY[1] < VY[0]) SwapVertices(0, 1);
  if (VY[2] < VY[0]) SwapVertices(0, 2);
  // Corner 0 is now the topmost. Rows grow downwards, so a negative area means corner 1 is on the
  // left: (0, 0), (-1, 1), (1, 1) gives -2. The swap for positive areas makes EdgeA the left edge
  // and EdgeB the right one.
  Area = (VX[1] - VX[0]) * (VY[2] - VY[0]) - (VY[1] - VY[0]) * (VX[2] - VX[0]);
  Done = Area == 0;
  if (Done) return;
  if (Area > 0) SwapVertices(1, 2);
  KgmEdgeInit(EdgeA, VY[0], VX[0], VX[1], VY[1]);
  KgmEdgeInit(EdgeB, VY[0], VX[0], VX[2], VY[2]);
  Switches = 0;
}

void TKgmTriangleWalk::SetTriangle(const std::int16_t* p1, const std::int16_t* p2, const std::int16_t* p3) {
  TriangleInit(p1[0], p1[1], p2[0], p2[1], p3[0], p3[1]);
  if (Done) return;
  Done = !InitGradients(p1, p2, p3);
}

// The corners are taken as passed in, since their order does not change the plane through them.
// For depths 10, 18, 10 at (0, 0), (4, 0), (0, 4), den is 16 and nx 32, so DADX is 2 per column in
// 16.16.
bool TKgmTriangleWalk::InitGradients(const std::int16_t* p1, const std::int16_t* p2, const std::int16_t* p3) {
  const double x1 = p1[0], y1 = p1[1], x2 = p2[0], y2 = p2[1], x3 = p3[0], y3 = p3[1];
  const double den = (x2 - x1) * (y3 - y1) - (y2 - y1) * (x3 - x1);
  if (den == 0) return false;
  for (std::size_t k = 0; k < Grad.size(); ++k) {
    const double a1 = p1[2 + k], a2 = p2[2 + k], a3 = p3[2 + k];
    const double nx = (a2 - a1) * (y3 - y1) - (y2 - y1) * (a3 - a1);
    const double ny = (x2 - x1) * (a3 - a1) - (a2 - a1) * (x3 - x1);
    KgmGradientInit(Grad[k], -nx, -ny, den, p1[0], p1[1], p1[2 + k]);
  }
  return true;
}

void TKgmTriangleWalk::Draw() {
  while (!Done && EdgeA.Y <= view.MaxY) NextLine();
}

// An edge that ends at the middle corner is restarted towards the bottom one, and the next end
// finishes the triangle. With corners (0, 0), (-4, 2), (4, 6), EdgeA restarts in row 2 and row 6
// is the last. A flat top makes its restart in the first call; at a flat bottom both edges end
// together, yet that row is still drawn at full width.
void TKgmTriangleWalk::NextLine() {
  while (EdgeA.Done || EdgeB.Done) {
    if (Switches > 0) {
      ++Switches;
      break;
    }
    if (EdgeA.Done) {
      ++Switches;
      KgmEdgeInit(EdgeA, VY[1], VX[1], VX[2], VY[2]);
    }
    if (EdgeB.Done) {
      ++Switches;
      KgmEdgeInit(EdgeB, VY[2], VX[2], VX[1], VY[1]);
    }
  }
  DrawRow();
  // DrawRow may already have set Done at the bottom of the view, and that must stay.
  if (!Done) Done = Switches > 1;
  if (!Done) {
    // Both edges step together, so DrawRow can take the row from EdgeA alone.
    KgmEdgeStep(EdgeA);
    KgmEdgeStep(EdgeB);
  }
}

void TKgmTriangleWalk::DrawRow() {
  const TGm3ShadeView& v = view;
  const int y = EdgeA.Y;
  if (y >= v.MinY && y <= v.MaxY) {
    // Rounded up to the first column not left of the true edge. The right end is exclusive, so
    // column X 7 with Err 0 draws up to 6.
    int xl = EdgeA.X + (EdgeA.Err > 0 ? 1 : 0), xr = EdgeB.X + (EdgeB.Err > 0 ? 1 : 0);
    // Kinds that leave out MinX start at MinX + 1 at the earliest.
    if (IncludesMinX()) {
      if (xl < v.MinX) xl = v.MinX;
    } else if (xl <= v.MinX) {
      xl = v.MinX + 1;
    }
    if (xr > v.MaxX) xr = v.MaxX + 1;
    if (xr - 1 >= xl) DrawRowPiece(xl, y, xr - 1);
  }
  if (y >= v.MaxY) Done = true;
}

void TKgmRaster::DrawRowPiece(int x, int y, int e) {
  if (Pattern == 0) {
    Span(x, y, e);
    return;
  }
  // 0: whole row, 1: even columns, 2: odd columns, 3: none; [type - 4][odd row].
  static constexpr std::uint8_t kRule[12][2] = {{0, 1}, {0, 2}, {2, 0}, {1, 0}, {2, 1}, {1, 2},
                                                {2, 1}, {1, 2}, {3, 2}, {3, 1}, {1, 3}, {2, 3}};
  // Type 5, for example, picks {0, 2}: even rows are drawn whole, odd rows only in their odd
  // columns.
  const int type = std::clamp<int>(PatternType, 4, 15);
  const int odd = (y & 1) != 0;
  switch (kRule[type - 4][odd]) {
    case 0: Span(x, y, e); break;
    // Moves to the next column of the wanted parity: for even columns 5 becomes 6, for odd ones 4
    // becomes 5.
    case 1: PatternSpan(x + (x & 1), y, e); break;
    case 2: PatternSpan(x + ((x & 1) ^ 1), y, e); break;
    default: break;
  }
}

void TKgmRaster::PatternSpan(int x, int y, int e) {
  // The shift to the right parity may have passed the end of the piece.
  if (x > e) return;
  target.Depth.LoadRow(x, y, e - x + 1);
  std::int16_t* row = target.Depth.Row();
  StartSpan(x, y);
  PixelColour();
  for (int i = 0; x + i <= e; i += 2) {
    if (row[i] < Depth) {
      PixelColour();
      row[i] = Depth;
      PutSpan(x + i, x + i, y);
    }
    // Two steps, because the loop advances by two columns.
    StepPixel();
    StepPixel();
  }
}

void TKgmRaster::StartSpan(int x, int y) {
  for (TKgmGradient& g : Grad) KgmGradientMoveTo(g, x, y);
  Depth = static_cast<std::int16_t>(KgmFixedToInt(Grad[0].Value));
}

void TKgmRaster::StepPixel() {
  // GX moves along, so that the next KgmGradientMoveTo starts from the column Value belongs to.
  for (TKgmGradient& g : Grad) g.Value = static_cast<std::int32_t>(static_cast<std::uint32_t>(g.Value) + g.DADX), ++g.GX;
  Depth = static_cast<std::int16_t>(KgmFixedToInt(Grad[0].Value));
}

// The colour is the same all over the triangle, so neighbouring pixels that pass the depth test go
// out in one PutSpan.
void TKgmFlatRaster::Span(int x1, int y, int x2) {
  StartSpan(x1, y);
  target.Depth.LoadRow(x1, y, x2 - x1 + 1);
  std::int16_t* row = target.Depth.Row();
  int runStart = -1;
  for (int x = x1; x <= x2; ++x) {
    std::int16_t& d = row[x - x1];
    if (d < Depth) {
      d = Depth;
      if (runStart < 0) runStart = x;
    } else if (runStart >= 0) {
      PutSpan(runStart, x - 1, y);
      runStart = -1;
    }
    StepPixel();
  }
  if (runStart >= 0) PutSpan(runStart, x2, y);
}

// Joins visible pixels of equal Level, and with byColour also of equal Colour, into one PutSpan.
// Pixels with RGB values are then never joined.
void TKgmRaster::RunSpan(int x1, int y, int x2, bool byColour) {
  StartSpan(x1, y);
  target.Depth.LoadRow(x1, y, x2 - x1 + 1);
  std::int16_t* row = target.Depth.Row();
  struct Noted {
    std::uint8_t level, colour;
    bool rgb;
    std::uint8_t r, g, b;
  } run{};
  int runStart = -1;
  // When a run ends, the fields may already hold the next pixel's colour. The run's own values are
  // put in for PutSpan and the current ones restored afterwards.
  auto flush = [&](int end) {
    const Noted now{Level, Colour, HasRGB, Red, Green, Blue};
    Level = run.level;
    Colour = run.colour;
    HasRGB = run.rgb;
    Red = run.r;
    Green = run.g;
    Blue = run.b;
    PutSpan(runStart, end, y);
    Level = now.level;
    Colour = now.colour;
    HasRGB = now.rgb;
    Red = now.r;
    Green = now.g;
    Blue = now.b;
    runStart = -1;
  };
  for (int x = x1; x <= x2; ++x) {
    std::int16_t& d = row[x - x1];
    if (d < Depth) {
      d = Depth;
      PixelColour();
      const Noted now{Level, Colour, HasRGB, Red, Green, Blue};
      const bool same = runStart >= 0 && now.level == run.level &&
                        (!byColour || (now.colour == run.colour && !now.rgb && !run.rgb));
      if (runStart >= 0 && !same) flush(x - 1);
      if (runStart < 0) {
        runStart = x;
        run = now;
      }
    } else if (runStart >= 0) {
      flush(x - 1);
    }
    StepPixel();
  }
  if (runStart >= 0) flush(x2);
}

void TKgmGouraudRaster::Span(int x1, int y, int x2) { RunSpan(x1, y, x2); }

// Gradient 0 is the depth, 1 the light level, 2 and 3 the texture position. Colour is looked up
// only when the texture gives no RGB value there.
void TKgmTexturedRaster::PixelColour() {
  Level = static_cast<std::uint8_t>(KgmFixedToInt(Grad[1].Value));
  const std::int32_t u = KgmFixedToInt(Grad[2].Value), v = KgmFixedToInt(Grad[3].Value);
  HasRGB = Texture.RGB(u, v, Red, Green, Blue);
  if (!HasRGB) Colour = static_cast<std::uint8_t>(Texture.Color(u, v));
}

void TKgmTexturedRaster::Span(int x1, int y, int x2) {
  StartSpan(x1, y);
  target.Depth.LoadRow(x1, y, x2 - x1 + 1);
  std::int16_t* row = target.Depth.Row();
  for (int x = x1; x <= x2; ++x) {
    if (row[x - x1] < Depth) {
      row[x - x1] = Depth;
      PixelColour();
      PutSpan(x, x, y);
    }
    StepPixel();
  }
}

TKgmPerspectiveRaster::TKgmPerspectiveRaster(TKgmRenderTarget& t, std::uint8_t colourByte, int attrCount)
    : TKgmRaster(t, attrCount, colourByte) {
  const TKgmPixelPlaneMap map(t.Setup);
  ScaleX = map.ScaleX;
  ScaleY = map.ScaleY;
  OffsetX = map.OffsetX;
  OffsetY = map.OffsetY;
  F = map.F;
}

void TKgmPerspectiveRaster::SetTriangle(const std::int16_t* p1, const double plane[4], const std::int16_t* p2,
                                        const std::int16_t* p3) {
  TKgmTriangleWalk::SetTriangle(p1, p2, p3);
  // Folds the plane so that W is its normal times the ray (RX, RY, F) through the pixel; PD / W
  // then tells how far along that ray the face lies.
  PA = plane[0] * ScaleX;
  PB = plane[1] * ScaleY;
  PC = F * plane[2] + plane[0] * OffsetX + plane[1] * OffsetY;
  PD = plane[3];
}

void TKgmPerspectiveRaster::StartSpan(int x, int y) {
  for (TKgmGradient& g : Grad) KgmGradientMoveTo(g, x, y);
  W = static_cast<float>(x * PA + y * PB + PC);
  Z = static_cast<float>(PD / W);
  Depth = static_cast<std::int16_t>(Gm3DepthToInt(target.View, Z));
  RX = x * ScaleX + OffsetX;
  RY = y * ScaleY + OffsetY;
  // The part of the squared ray length that stays the same along the row.
  R2 = RY * RY + F * F;
}

void TKgmPerspectiveRaster::StepPixel() {
  for (TKgmGradient& g : Grad) g.Value = static_cast<std::int32_t>(static_cast<std::uint32_t>(g.Value) + g.DADX), ++g.GX;
  // W is linear along the row and needs one addition, but Z needs a division for each pixel.
  W = static_cast<float>(W + PA);
  Z = static_cast<float>(PD / W);
  Depth = static_cast<std::int16_t>(Gm3DepthToInt(target.View, Z));
  RX += ScaleX;
}

void TKgmPerspectiveRaster::PixelColour() {
  // W squared over the squared ray length is the squared cosine between ray and normal for a plane
  // with a unit normal. Squaring makes both sides equally bright: cosine 0 gives level 3, 0.5
  // gives 64 and 1 gives 124.
  Level = static_cast<std::uint8_t>(std::lround(std::sqrt(W * W / (RX * RX + R2)) * 121) + 3);
}

// The gradients hold the normal here, not the depth. Its length need not be 1, as dividing by n2
// cancels it; a zero normal gives the darkest level, 3.
void TKgmPhongRaster::PixelColour() {
  const float nx = static_cast<float>(Grad[0].Value), ny = static_cast<float>(Grad[1].Value),
              nz = static_cast<float>(Grad[2].Value);
  const float dot = nx * RX + ny * RY + nz * F;
  const float n2 = nx * nx + ny * ny + nz * nz;
  const float ray = RX * RX + R2;
  const float c = n2 > 0 ? std::sqrt(dot * dot / (ray * n2)) : 0;
  Level = static_cast<std::uint8_t>(std::lround(std::min(c, 1.0f) * 121) + 3);
}

void TKgmPerspectiveRaster::Span(int x1, int y, int x2) { RunSpan(x1, y, x2); }

void TKgmPhongTexturedRaster::PixelColour() {
  // Worked out at the first pixel and kept while scalesSet holds, so the texture and the view's
  // Front must be in place by then.
  if (!scalesSet) {
    const double front = Real48Decode(target.View.Front);
    TexScaleU = static_cast<float>(F * (-Texture.ExtentU / 65536.0) / front);
    TexScaleV = static_cast<float>(F * (-Texture.ExtentV / 65536.0) / front);
    scalesSet = true;
  }
  TKgmPhongRaster::PixelColour();
  // The gradient runs evenly across the picture; multiplying by the pixel's Z makes the texture
  // follow the face into the depth.
  const std::int32_t u = static_cast<std::int32_t>(std::lround(Z * TexScaleU * static_cast<float>(Grad[3].Value)));
  const std::int32_t v = static_cast<std::int32_t>(std::lround(Z * TexScaleV * static_cast<float>(Grad[4].Value)));
  HasRGB = Texture.RGB(u, v, Red, Green, Blue);
  if (!HasRGB) Colour = static_cast<std::uint8_t>(Texture.Color(u, v));
}

}  // namespace kv
