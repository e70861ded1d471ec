// Throughput of the 6-byte real conversions and of the line-circle and circle-circle
// intersections that the graphics database's crossing and snapping run per element pair.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/plane_geometry.h"
#include "core/real48.h"
#include "geometry/kernel/plane/intersections.h"

namespace {

using kv::Real48;

// A xorshift generator with a fixed start, which must not be zero or it would give only zeros. The
// top 53 bits make a fraction in [-0.5, 0.5), and the scale runs from 2^-30 to 2^29, so both signs
// and many exponents occur. With s % 60 = 40 the scale is 2^10 and the value lies in [-512, 512).
std::vector<double> Values(size_t n) {
  std::vector<double> v(n);
  uint64_t s = 0x2545F4914F6CDD1Dull;
  for (auto& x : v) {
    s ^= s << 13, s ^= s >> 7, s ^= s << 17;
    x = std::ldexp(static_cast<double>(s >> 11) * 0x1p-53 - 0.5, static_cast<int>(s % 60) - 30);
  }
  return v;
}

void BM_Real48Encode(benchmark::State& state) {
  const auto values = Values(4096);
  for (auto _ : state) {
    for (double v : values) benchmark::DoNotOptimize(kv::Real48Encode(v));
  }
  state.SetItemsProcessed(state.iterations() * values.size());
}
BENCHMARK(BM_Real48Encode);

void BM_Real48EncodeExt(benchmark::State& state) {
  const auto values = Values(4096);
  for (auto _ : state) {
    for (double v : values) benchmark::DoNotOptimize(kv::Real48EncodeExt(v));
  }
  state.SetItemsProcessed(state.iterations() * values.size());
}
BENCHMARK(BM_Real48EncodeExt);

// The values are encoded before the loop, so only decoding is timed.
void BM_Real48Decode(benchmark::State& state) {
  std::vector<Real48> stored;
  for (double v : Values(4096)) stored.push_back(kv::Real48Encode(v));
  for (auto _ : state) {
    for (const Real48& r : stored) benchmark::DoNotOptimize(kv::Real48Decode(r));
  }
  state.SetItemsProcessed(state.iterations() * stored.size());
}
BENCHMARK(BM_Real48Decode);

// The line is a*x + b*y + c = 0, then come the circle's centre and radius. The cases are filled by
// position, so the order of the fields matters.
struct LineCircle {
  Real48 a, b, c, xc, yc, r;
};

void BM_LineCircleIntersect(benchmark::State& state) {
  std::vector<LineCircle> cases;
  const auto v = Values(4 * 1024);
  for (size_t i = 0; i < 1024; ++i) {
    // Four values a case: angle, offset and the centre's two coordinates. (-sin, cos) has length
    // 1, so the line is normalised whatever the angle. With a radius of 1 and offsets of widely
    // varying size, many lines miss their circle.
    const double angle = v[4 * i] * 10, off = v[4 * i + 1];
    cases.push_back({kv::Real48Encode(-std::sin(angle)), kv::Real48Encode(std::cos(angle)),
                     kv::Real48Encode(off), kv::Real48Encode(v[4 * i + 2]),
                     kv::Real48Encode(v[4 * i + 3]), kv::Real48Encode(1.0)});
  }
  for (auto _ : state) {
    for (const auto& c : cases) {
      double x, y;
      kv::LineCircleIntersect(c.a, c.b, c.c, c.xc, c.yc, c.r, 1, x, y);
      benchmark::DoNotOptimize(x);
      benchmark::DoNotOptimize(y);
    }
  }
  state.SetItemsProcessed(state.iterations() * cases.size());
}
BENCHMARK(BM_LineCircleIntersect);

struct CircleCircle {
  Real48 x1, y1, r1, x2, y2, r2;
};

// Both outcomes are timed, circles that cross and circles that lie apart, since the second
// centre's y offset varies so widely.
void BM_CircleCircleIntersect(benchmark::State& state) {
  std::vector<CircleCircle> cases;
  const auto v = Values(4 * 1024);
  for (size_t i = 0; i < 1024; ++i) {
    // The second centre is 1 to the right and d = v[4 * i + 2] up, at a distance of sqrt(1 + d*d).
    // The radii add to 1.75: d = 1 gives 1.41 and the circles cross, d = 2 gives 2.24 and they are
    // apart. The distance is at least 1, above the radii's difference of 0.25, so neither lies
    // inside the other.
    cases.push_back({kv::Real48Encode(v[4 * i]), kv::Real48Encode(v[4 * i + 1]),
                     kv::Real48Encode(1.0), kv::Real48Encode(v[4 * i] + 1),
                     kv::Real48Encode(v[4 * i + 1] + v[4 * i + 2]), kv::Real48Encode(0.75)});
  }
  for (auto _ : state) {
    for (const auto& c : cases) {
      double x, y;
      kv::CircleCircleIntersect(c.x1, c.y1, c.r1, c.x2, c.y2, c.r2, 1, x, y);
      benchmark::DoNotOptimize(x);
      benchmark::DoNotOptimize(y);
    }
  }
  state.SetItemsProcessed(state.iterations() * cases.size());
}
BENCHMARK(BM_CircleCircleIntersect);

}  // namespace
