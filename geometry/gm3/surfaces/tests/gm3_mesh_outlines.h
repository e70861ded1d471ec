#pragma once
// Generated simple outlines inside the unit square, counter-clockwise: convex, stars, combs,
// staircases with horizontal edges, and vertices on a few shared levels.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "geometry/gm3/surfaces/tests/gm3_mesh_fixture.h"

namespace kv::test {

inline Polygon ConvexOutline(std::mt19937& rng, int n) {
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  Polygon p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * (i + 0.5 + jitter(rng)) / n;
    p.push_back({0.5 + 0.45 * std::cos(a), 0.5 + 0.45 * std::sin(a)});
  }
  return p;
}

// Radii at rising angles: concave, star-shaped around the centre.
inline Polygon StarOutline(std::mt19937& rng, int n, double cu = 0.5, double cv = 0.5, double scale = 0.45) {
  std::uniform_real_distribution<double> radius(0.2, 1.0), jitter(-0.4, 0.4);
  Polygon p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * (i + 0.5 + jitter(rng)) / n;
    const double r = scale * radius(rng);
    p.push_back({cu + r * std::cos(a), cv + r * std::sin(a)});
  }
  return p;
}

// Teeth pointing up from a base, of random heights; the tips' tops are horizontal edges.
inline Polygon CombOutline(std::mt19937& rng, int teeth, bool slanted) {
  std::uniform_real_distribution<double> height(0.3, 0.95);
  Polygon p{{0.05, 0.05}, {0.95, 0.05}};
  const double w = 0.9 / (2 * teeth);
  for (int t = teeth - 1; t >= 0; --t) {
    const double u0 = 0.05 + 2 * t * w, h = height(rng);
    p.push_back({u0 + 2 * w, 0.2});
    p.push_back({u0 + 2 * w - (slanted ? 0.3 * w : 0), h});
    p.push_back({u0 + w + (slanted ? 0.3 * w : 0), h});
    p.push_back({u0 + w, 0.2});
  }
  p.back() = {0.05, 0.2};
  p.pop_back();
  p.push_back({0.05, 0.2});
  return p;
}

// A star whose vertices lie on `levels` shared v values where a radius allows: many vertices
// exactly on shared scan levels, and horizontal edges where neighbours take the same one. Still
// star-shaped around the centre, so simple.
inline Polygon LevelledOutline(std::mt19937& rng, int n, int levels) {
  std::uniform_real_distribution<double> jitter(-0.4, 0.4);
  std::uniform_int_distribution<int> pick(0, levels);
  Polygon p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * (i + 0.5 + jitter(rng)) / n;
    double r = 0.3;
    for (int attempt = 0; attempt < 8 && std::fabs(std::sin(a)) > 0.05; ++attempt) {
      const double level = 0.05 + 0.9 * pick(rng) / levels;
      const double want = (level - 0.5) / std::sin(a);
      if (want > 0.08 && want < 0.47) {
        r = want;
        break;
      }
    }
    p.push_back({0.5 + r * std::cos(a), 0.5 + r * std::sin(a)});
  }
  return p;
}

}  // namespace kv::test
