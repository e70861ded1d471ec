#pragma once
// The pen of a drawing surface: world points go through the surface's world-to-pixel mapping
// onto a canvas it does not own.
#include <cstdint>
#include <functional>

#include "graphics/vector_font_pen.h"

namespace kv::platform {
class TCanvas;
}

namespace kv {

class TFont2ViewCanvasStub : public TFont2ViewStub {
 public:
  using Mapping = std::function<void(double x, double y, int32_t& px, int32_t& py)>;

  TFont2ViewCanvasStub(platform::TCanvas* canvas, Mapping mapping);

  void MoveTo(double x, double y) override;
  // The canvas line leaves out its last pixel; the pen sets it, so strokes join up.
  void LineTo(double x, double y) override;

  void SetDirection(double angle);
  void SetSlant(double angle);
  void SetPos(double x, double y);
  void SetPosX(double x);
  void SetPosY(double y);
  double GetSlant() const { return slant; }

  // (0, 0) without a mapping.
  void MapPoint(double x, double y, int32_t& px, int32_t& py) const;
  platform::TCanvas* Canvas() const { return canvas_; }

 private:
  platform::TCanvas* canvas_;
  Mapping mapping_;
};

}  // namespace kv
