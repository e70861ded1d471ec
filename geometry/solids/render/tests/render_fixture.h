#pragma once
// A small scene for the renderer's tests: a 64 x 48 window mapped one world unit to a pixel,
// a shading view over all of it, and a sink that logs every span.
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "geometry/solids/render/raster.h"

namespace kv::test {

struct TLoggedSpan {
  int x1, x2, y;
  bool rgb;
  int hue, level;
  int r, g, b;
};

class TSpanLog : public TKgmSpanSink {
 public:
  void HSpanIndex(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t hue, std::uint8_t level) override {
    spans.push_back({x1, x2, y, false, hue, level, 0, 0, 0});
  }
  void HSpanRGB(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                std::uint8_t level) override {
    spans.push_back({x1, x2, y, true, 0, level, r, g, b});
  }
  std::set<std::pair<int, int>> Pixels() const {
    std::set<std::pair<int, int>> out;
    for (const TLoggedSpan& s : spans)
      for (int x = s.x1; x <= s.x2; ++x) out.insert({x, s.y});
    return out;
  }
  std::vector<TLoggedSpan> spans;
};

struct TRenderScene {
  TKgmViewSetup setup;
  TGm3ShadeView view{};
  TKgmIntensityTable intensities;
  TKgmSpanState state;

  TRenderScene() {
    setup.Window.Left = 0;
    setup.Window.Top = 0;
    setup.Window.Right = 63;
    setup.Window.Bottom = 47;
    Gm3ShadeViewInit(view);
    view.MinX = -1;  // column 0 drawable
    view.MaxX = 63;
    view.MinY = 0;
    view.MaxY = 47;
    view.MinDepth = Real48Encode(0);
    view.MaxDepth = Real48Encode(3000);
    view.DepthScale = Real48Encode(1);
  }
};

// A target over a fresh depth buffer of the whole window.
struct TRenderTargetFixture {
  TRenderScene& scene;
  TKgmDepthBuffer depth;
  TKgmRenderTarget target;
  TRenderTargetFixture(TRenderScene& s, TKgmSpanSink& sink)
      : scene(s),
        depth(0, 0, 63, 47),
        target{s.setup, s.view, depth, s.intensities, s.state, sink} {}
};

}  // namespace kv::test
