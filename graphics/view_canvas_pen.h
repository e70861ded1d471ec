#pragma once
// The vector-text pen of a drawing surface: world points mapped to pixels by the surface and
// drawn on one canvas.
#include <cstdint>
#include <functional>

#include "graphics/vector_font_pen.h"
#include "platform/canvas.h"

namespace kv {

class TFont2ViewCanvasStub : public TFont2ViewStub {
 public:
  using Mapping = std::function<void(std::int32_t& px, std::int32_t& py, double x, double y)>;
  TFont2ViewCanvasStub(platform::TCanvas& canvas, Mapping map) : canvas_(&canvas), map_(std::move(map)) {}

  void MoveTo(double x, double y) override {
    std::int32_t px, py;
    map_(px, py, x, y);
    canvas_->MoveTo(px, py);
  }
  void LineTo(double x, double y) override {
    std::int32_t px, py;
    map_(px, py, x, y);
    canvas_->LineTo(px, py);
  }
  platform::TCanvas& Canvas() const { return *canvas_; }

 private:
  platform::TCanvas* canvas_;
  Mapping map_;
};

}  // namespace kv
