#pragma once
// Span shaders: display objects that fill their own horizontal spans (cap fillers) hand each
// row piece to one of these, which interpolates depth (and texture), tests the depth buffer
// and sends runs of equal colour to the span output.
#include <cstdint>
#include <vector>

#include "geometry/solids/render/raster.h"
#include "geometry/solids/render/texture.h"

namespace kv {

class TKgmSpanShader {
 public:
  TKgmSpanShader(TKgmRenderTarget& target, int attrCount) : Grad(static_cast<std::size_t>(attrCount)), target(target) {}
  virtual ~TKgmSpanShader() = default;
  TKgmSpanShader(const TKgmSpanShader&) = delete;
  TKgmSpanShader& operator=(const TKgmSpanShader&) = delete;

  void DrawSpan(int x1, int y, int x2);

  std::int16_t Colour = 0;
  std::int16_t Level = 0;
  bool Visible = false;
  std::vector<TKgmGradient> Grad;
  std::int32_t Column = 0;

 protected:
  virtual void Start(int x, int y);
  virtual void Pixel() = 0;
  virtual void Step();
  // The depth test and write of the current pixel.
  void TestDepth(int depth);

  TKgmRenderTarget& target;
  std::int16_t* row = nullptr;
};

// Gradient 0 is the depth.
class TKgmFlatShader : public TKgmSpanShader {
 public:
  TKgmFlatShader(TKgmRenderTarget& target, int colour, int level) : TKgmSpanShader(target, 1) {
    Colour = static_cast<std::int16_t>(colour);
    Level = static_cast<std::int16_t>(level);
  }
 protected:
  void Pixel() override { TestDepth(KgmFixedToInt(Grad[0].Value)); }
};

// Depth, u, v; a picture texture gives true colours, a checker colour numbers.
class TKgmTexturedShader : public TKgmSpanShader {
 public:
  TKgmTexturedShader(TKgmRenderTarget& target, const TKgmTexture& texture, int level)
      : TKgmSpanShader(target, 3), Texture(texture) {
    Level = static_cast<std::int16_t>(level);
  }
  const TKgmTexture& Texture;

 protected:
  void Pixel() override;
};

// Depth and headlight level from the face plane.
class TKgmPerspShader : public TKgmSpanShader {
 public:
  TKgmPerspShader(TKgmRenderTarget& target, int colour, int attrCount = 0);
  void SetPlane(const double plane[4]);

  float RX = 0, RY = 0, F, Z = 0, ScaleX, ScaleY, OffsetX, OffsetY;
  double PA = 0, PB = 0, PC = 0, PD = 0;
  float W = 0, R2 = 0;

 protected:
  void Start(int x, int y) override;
  void Step() override;
  void Pixel() override;
};

// Gradients TexU, TexV (texture coordinates divided by depth): the texel at the
// perspective-correct (u, v).
class TKgmPerspTexShader : public TKgmPerspShader {
 public:
  TKgmPerspTexShader(TKgmRenderTarget& target, const TKgmTexture& texture)
      : TKgmPerspShader(target, 1, 2), Texture(texture) {}
  const TKgmTexture& Texture;
  float TexScaleU = 0, TexScaleV = 0;

 protected:
  void Pixel() override;

 private:
  bool scalesSet = false;
};

}  // namespace kv
