#pragma once
// Triangle rasterisers: the edges walked from the top vertex down, the vertex attributes
// interpolated by 16.16 plane gradients, the depth buffer tested and updated, and runs of equal
// colour sent to the span output. The kinds differ in their attributes, their pixel colour and
// how a row is cut into runs.
//
// A vertex is a row of int16: pixel x, pixel y, then the kind's attributes (the layout of
// `TGm3ScreenVertex` for the perspective kinds).
#include <cstdint>
#include <vector>

#include "geometry/solids/render/shade_view.h"
#include "geometry/solids/render/span_output.h"
#include "geometry/solids/render/texture.h"

namespace kv {

#pragma pack(push, 1)
struct TKgmEdgeStepper {
  std::int16_t Y, X, Step, EndY, EndX, TwoDy, TwoRem, Dy, Err;
  std::uint8_t Done, RightSide, Track;
  std::int16_t SpanMin, SpanMax;
};
struct TKgmGradient {
  std::int16_t GX, GY;
  std::int32_t DADX, DADY, Value;
};
#pragma pack(pop)
static_assert(sizeof(TKgmGradient) == 16);

void KgmEdgeInit(TKgmEdgeStepper& edge, int y1, int x1, int x2, int y2);
void KgmEdgeStep(TKgmEdgeStepper& edge);
// nx, ny: the negated numerators of the plane gradient; any overflow gives a flat attribute.
void KgmGradientInit(TKgmGradient& g, double nx, double ny, double den, int x0, int y0, int a0);
void KgmGradientMoveTo(TKgmGradient& g, int x, int y);
inline std::uint16_t KgmFixedToInt(std::int32_t v) { return static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) >> 16); }

// What one shaded picture's rasters draw into.
struct TKgmRenderTarget {
  const TKgmViewSetup& Setup;
  const TGm3ShadeView& View;
  TKgmDepthBuffer& Depth;
  const TKgmIntensityTable& Intensities;
  TKgmSpanState& State;
  TKgmSpanSink& Sink;
};

// The triangle walk every raster shares: vertices sorted from the top, the two edges stepped
// row by row, each row clipped to the shading view and handed to the kind's span.
class TKgmTriangleWalk {
 public:
  TKgmTriangleWalk(const TKgmViewSetup& setup, const TGm3ShadeView& view, int attrCount)
      : Grad(static_cast<std::size_t>(attrCount)), setup(setup), view(view) {}
  virtual ~TKgmTriangleWalk() = default;
  TKgmTriangleWalk(const TKgmTriangleWalk&) = delete;
  TKgmTriangleWalk& operator=(const TKgmTriangleWalk&) = delete;

  void SetTriangle(const std::int16_t* p1, const std::int16_t* p2, const std::int16_t* p3);
  virtual void Draw();
  virtual void NextLine();

  bool Done = true;
  std::int16_t VX[3] = {}, VY[3] = {};
  std::int32_t Area = 0;
  TKgmEdgeStepper EdgeA{}, EdgeB{};
  std::int16_t Switches = 0;
  std::vector<TKgmGradient> Grad;

 protected:
  void TriangleInit(int x1, int y1, int x2, int y2, int x3, int y3);
  // One gradient per attribute from the vertices as passed; false when they span no area.
  bool InitGradients(const std::int16_t* p1, const std::int16_t* p2, const std::int16_t* p3);
  void SwapVertices(int i, int j);
  virtual void DrawRow();
  virtual void DrawRowPiece(int x, int y, int e) { Span(x, y, e); }
  virtual void Span(int x1, int y, int x2) = 0;
  virtual bool Visible();
  // The hidden-line kinds draw the view's left column, the shading kinds start right of it.
  virtual bool IncludesMinX() const { return false; }

  const TKgmViewSetup& setup;
  const TGm3ShadeView& view;
};

class TKgmRaster : public TKgmTriangleWalk, public TKgmRasterColour {
 public:
  TKgmRaster(TKgmRenderTarget& target, int attrCount, std::uint8_t colourByte);

  std::int16_t Depth = 0;
  std::uint8_t Level = 0;

 protected:
  void DrawRowPiece(int x, int y, int e) override;
  virtual void StartSpan(int x, int y);
  virtual void PixelColour() {}
  virtual void StepPixel();
  // Every second pixel from column x to e of row y.
  void PatternSpan(int x, int y, int e);
  // Runs of equal visibility and equal level, the level asked of PixelColour per pixel; by
  // colour also of equal colour number, each true-colour pixel alone.
  void RunSpan(int x1, int y, int x2, bool byColour = false);
  void PutSpan(int x1, int x2, int y) {
    KgmPutSpan(target.Sink, target.Intensities, target.State, x1, x2, y, Colour, Level, this);
  }

  TKgmRenderTarget& target;
};

// The pixel-to-picture-plane map of the perspective kinds, from the window's world window and
// viewport and the perspective centre and distance.
struct TKgmPixelPlaneMap {
  float ScaleX, ScaleY, OffsetX, OffsetY, F;
  explicit TKgmPixelPlaneMap(const TKgmViewSetup& setup);
};

class TKgmFlatRaster : public TKgmRaster {
 public:
  TKgmFlatRaster(TKgmRenderTarget& target, std::uint8_t colourByte) : TKgmRaster(target, 1, colourByte) {}
 protected:
  void Span(int x1, int y, int x2) override;
};

class TKgmGouraudRaster : public TKgmRaster {
 public:
  TKgmGouraudRaster(TKgmRenderTarget& target, std::uint8_t colourByte) : TKgmRaster(target, 2, colourByte) {}
 protected:
  void Span(int x1, int y, int x2) override;
  void PixelColour() override { Level = static_cast<std::uint8_t>(KgmFixedToInt(Grad[1].Value)); }
};

// Depth, level, u, v: each visible pixel coloured from the texture and sent alone.
class TKgmTexturedRaster : public TKgmRaster {
 public:
  TKgmTexturedRaster(TKgmRenderTarget& target, const TKgmTexture& texture)
      : TKgmRaster(target, 4, 0), Texture(texture) {}
  const TKgmTexture& Texture;

 protected:
  void Span(int x1, int y, int x2) override;
  void PixelColour() override;
};

// The perspective kinds: depth from the face plane, headlight levels from the face normal
// (flat) or the interpolated normal (Phong).
class TKgmPerspectiveRaster : public TKgmRaster {
 public:
  TKgmPerspectiveRaster(TKgmRenderTarget& target, std::uint8_t colourByte, int attrCount = 0);
  // plane: a, b, c, d of the face in view space (a unit normal).
  void SetTriangle(const std::int16_t* p1, const double plane[4], const std::int16_t* p2, const std::int16_t* p3);

  float ScaleX, ScaleY, OffsetX, OffsetY, F;
  float RX = 0, RY = 0, Z = 0, W = 0, R2 = 0;
  double PA = 0, PB = 0, PC = 0, PD = 0;

 protected:
  void Span(int x1, int y, int x2) override;
  void StartSpan(int x, int y) override;
  void StepPixel() override;
  void PixelColour() override;
};

class TKgmPhongRaster : public TKgmPerspectiveRaster {
 public:
  TKgmPhongRaster(TKgmRenderTarget& target, std::uint8_t colourByte, int attrCount = 3)
      : TKgmPerspectiveRaster(target, colourByte, attrCount) {}
 protected:
  void PixelColour() override;
};

// Normal x, y, z, then TexU, TexV (texture coordinates divided by depth): the texel at the
// perspective-correct (u, v).
class TKgmPhongTexturedRaster : public TKgmPhongRaster {
 public:
  TKgmPhongTexturedRaster(TKgmRenderTarget& target, const TKgmTexture& texture)
      : TKgmPhongRaster(target, 0, 5), Texture(texture) {}
  const TKgmTexture& Texture;
  float TexScaleU = 0, TexScaleV = 0;

 protected:
  void Span(int x1, int y, int x2) override { RunSpan(x1, y, x2, true); }
  void PixelColour() override;

 private:
  bool scalesSet = false;
};

}  // namespace kv
