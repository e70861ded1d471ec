// A tessellated sphere of about 10^5 triangles drawn flat, Gouraud- and Phong-shaded with the
// depth test into a 1600 x 1200 picture by the solid renderer, the first two beside Mesa's llvmpipe (OSMesa)
// drawing the same triangles with depth test and the same shading into a buffer of the same
// size. The counters are fill rates: the pixels the picture covers per second
// (both), and the pixels the renderer wrote, overdraw included. Run with LP_NUM_THREADS=1 for
// llvmpipe on one thread as the renderer draws (on the UI thread).
#include <benchmark/benchmark.h>
#include <GL/gl.h>
#include <GL/osmesa.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/solids/render/raster.h"

namespace kv {
namespace {

constexpr int kWidth = 1600, kHeight = 1200;

struct TSphereVertex {
  float x, y, z;  // pixels, z larger nearer (0..3000)
  float level;    // 0..124
};

// Latitude and longitude bands; 224 x 224 x 2 triangles.
std::vector<TSphereVertex> Sphere(int bands = 224) {
  std::vector<TSphereVertex> grid;
  for (int i = 0; i <= bands; ++i) {
    const double theta = std::numbers::pi * i / bands;
    for (int j = 0; j <= bands; ++j) {
      const double phi = 2 * std::numbers::pi * j / bands;
      const double nx = std::sin(theta) * std::cos(phi), ny = std::cos(theta), nz = std::sin(theta) * std::sin(phi);
      const double light = std::max(0.0, nx * 0.3 + ny * 0.4 + nz * 0.866);
      grid.push_back({static_cast<float>(800 + 550 * nx), static_cast<float>(600 - 550 * ny),
                      static_cast<float>(1500 + 1400 * nz), static_cast<float>(4 + 120 * light)});
    }
  }
  std::vector<TSphereVertex> triangles;
  auto at = [&](int i, int j) { return grid[static_cast<std::size_t>(i) * (bands + 1) + j]; };
  for (int i = 0; i < bands; ++i)
    for (int j = 0; j < bands; ++j) {
      triangles.insert(triangles.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      triangles.insert(triangles.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return triangles;
}

const std::vector<TSphereVertex>& Triangles() {
  static const std::vector<TSphereVertex> t = Sphere();
  return t;
}

template <class Raster>
void Renderer(benchmark::State& state) {
  const auto& tri = Triangles();
  TKgmViewSetup setup;
  setup.Window.Right = kWidth - 1;
  setup.Window.Bottom = kHeight - 1;
  TGm3ShadeView view;
  Gm3ShadeViewInit(view);
  view.MinX = -1;
  view.MaxX = kWidth - 1;
  view.MinY = 0;
  view.MaxY = kHeight - 1;
  TKgmIntensityTable intensities;
  std::int64_t pixels = 0, covered = 0, frames = 0;
  for (auto _ : state) {
    TKgmPixelBuffer picture(kWidth, kHeight, 0);
    TKgmDepthBuffer depth(0, 0, kWidth - 1, kHeight - 1);
    TKgmSpanState spans;
    TKgmRenderTarget target{setup, view, depth, intensities, spans, picture};
    Raster raster(target, 12);
    for (std::size_t k = 0; k < tri.size(); k += 3) {
      std::int16_t v[3][4];
      for (int i = 0; i < 3; ++i) {
        const TSphereVertex& p = tri[k + i];
        v[i][0] = static_cast<std::int16_t>(std::lround(p.x));
        v[i][1] = static_cast<std::int16_t>(std::lround(p.y));
        v[i][2] = static_cast<std::int16_t>(std::lround(p.z));
        v[i][3] = static_cast<std::int16_t>(std::lround(p.level));
      }
      raster.Level = static_cast<std::uint8_t>(v[0][3]);
      raster.SetTriangle(v[0], v[1], v[2]);
      raster.Draw();
    }
    pixels += picture.Written();
    benchmark::DoNotOptimize(picture.Data());
    covered = 0;
    for (int i = 0; i < kWidth * kHeight; ++i) covered += picture.Data()[i] != 0;
    ++frames;
  }
  state.counters["written_px_per_s"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
  state.counters["covered_px_per_s"] =
      benchmark::Counter(static_cast<double>(covered * frames), benchmark::Counter::kIsRate);
}

// Phong shading is a perspective kind: the sphere 4000 units in front of an eye 2000 from the
// picture plane (so it keeps its pixel size), each triangle with its face plane and vertex
// normals.
void RendererPhong(benchmark::State& state) {
  const auto& tri = Triangles();
  TKgmViewSetup setup;
  // The world window one unit a pixel about the centre: the rays the rasters cast.
  setup.Window.Right = kWidth - 1;
  setup.Window.Bottom = kHeight - 1;
  setup.Window.XMin = -800;
  setup.Window.XMax = 799;
  setup.Window.YMin = -600;
  setup.Window.YMax = 599;
  setup.Perspective.On = true;
  setup.Perspective.Near = -2000;
  setup.Perspective.ViewDistance = 2000;
  TGm3ShadeView view;
  Gm3ShadeViewInit(view);
  view.MinX = -1;
  view.MaxX = kWidth - 1;
  view.MinY = 0;
  view.MaxY = kHeight - 1;
  view.MinDepth = Real48Encode(-4600.0 / 2000);
  view.MaxDepth = Real48Encode(-3400.0 / 2000);
  view.DepthScale = Real48Encode(3000 / (1200.0 / 2000));
  TKgmIntensityTable intensities;
  // View-space corners: pixel offsets from the centre scaled back to depth z.
  auto viewPoint = [](const TSphereVertex& p) {
    const double z = -4000 - 600 * (p.z - 1500) / 1400;
    const double s = -z / 2000;
    return std::array<double, 3>{(p.x - 800) * s, (600 - p.y) * s, z};
  };
  std::int64_t pixels = 0;
  for (auto _ : state) {
    TKgmPixelBuffer picture(kWidth, kHeight, 0);
    TKgmDepthBuffer depth(0, 0, kWidth - 1, kHeight - 1);
    TKgmSpanState spans;
    TKgmRenderTarget target{setup, view, depth, intensities, spans, picture};
    TKgmPhongRaster raster(target, 12);
    for (std::size_t k = 0; k < tri.size(); k += 3) {
      std::int16_t v[3][5];
      std::array<double, 3> q[3];
      for (int i = 0; i < 3; ++i) {
        const TSphereVertex& p = tri[k + i];
        q[i] = viewPoint(p);
        v[i][0] = static_cast<std::int16_t>(std::lround(p.x));
        v[i][1] = static_cast<std::int16_t>(std::lround(p.y));
        const double len = std::hypot(q[i][0], q[i][1], q[i][2] + 4000);
        for (int c = 0; c < 3; ++c) v[i][2 + c] = static_cast<std::int16_t>(std::lround(1000 * (q[i][c] + (c == 2 ? 4000 : 0)) / len));
      }
      const double ux = q[1][0] - q[0][0], uy = q[1][1] - q[0][1], uz = q[1][2] - q[0][2];
      const double wx = q[2][0] - q[0][0], wy = q[2][1] - q[0][1], wz = q[2][2] - q[0][2];
      double n[3] = {uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx};
      const double len = std::hypot(n[0], n[1], n[2]);
      if (len == 0) continue;
      const double plane[4] = {n[0] / len, n[1] / len, n[2] / len,
                               -(n[0] * q[0][0] + n[1] * q[0][1] + n[2] * q[0][2]) / len};
      raster.SetTriangle(v[0], plane, v[1], v[2]);
      raster.Draw();
    }
    pixels += picture.Written();
    benchmark::DoNotOptimize(picture.Data());
  }
  state.counters["written_px_per_s"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
}

void RendererFlat(benchmark::State& state) { Renderer<TKgmFlatRaster>(state); }
void RendererGouraud(benchmark::State& state) { Renderer<TKgmGouraudRaster>(state); }

// The same triangles through llvmpipe: orthographic pixels, depth test, flat or smooth colour.
void Llvmpipe(benchmark::State& state, bool smooth) {
  const auto& tri = Triangles();
  std::vector<unsigned char> buffer(static_cast<std::size_t>(kWidth) * kHeight * 4);
  OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
  if (context == nullptr || !OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, kWidth, kHeight)) {
    state.SkipWithError("no OSMesa context");
    return;
  }
  std::vector<float> positions, colours;
  for (const TSphereVertex& p : tri) {
    positions.insert(positions.end(), {p.x, p.y, p.z});
    const float c = p.level / 124.0f;
    colours.insert(colours.end(), {c, c * 0.2f, c * 0.2f});
  }
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kWidth, kHeight, 0, -3001, 1);  // z larger nearer, as the renderer's depths
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glShadeModel(smooth ? GL_SMOOTH : GL_FLAT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, positions.data());
  glColorPointer(3, GL_FLOAT, 0, colours.data());
  std::int64_t frames = 0;
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(tri.size()));
    glFinish();
    ++frames;
  }
  // llvmpipe tells no count of its writes: the pixels the picture covers, as for the renderer.
  std::int64_t covered = 0;
  for (std::size_t i = 0; i < buffer.size(); i += 4) covered += buffer[i] != 0 || buffer[i + 1] != 0;
  state.counters["covered_px_per_s"] =
      benchmark::Counter(static_cast<double>(covered * frames), benchmark::Counter::kIsRate);
  OSMesaDestroyContext(context);
}

void LlvmpipeFlat(benchmark::State& state) { Llvmpipe(state, false); }
void LlvmpipeGouraud(benchmark::State& state) { Llvmpipe(state, true); }

BENCHMARK(RendererFlat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RendererGouraud)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RendererPhong)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LlvmpipeFlat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LlvmpipeGouraud)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kv
