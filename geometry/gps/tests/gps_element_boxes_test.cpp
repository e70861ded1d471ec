#include "geometry/gps/gps_element_boxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

namespace kv {
namespace {

using TPairs = std::vector<std::pair<size_t, size_t>>;

// A random walk of lines with arcs here and there, so boxes meet near and far along it.
std::vector<TGpsElement> Walk(size_t n, unsigned seed, double step) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> turn(-1.5, 1.5), unit(0, 1);
  std::vector<TGpsElement> k(n + 1);
  double x = 0, y = 0, a = 0;
  for (size_t i = 0; i <= n; ++i) {
    TGpsElement& e = k[i];
    e.X = x;
    e.Y = y;
    e.Kind = i == n ? 1 : (unit(random) < 0.2 ? 3 : 2);
    e.P1 = x + 0.5;
    e.P2 = y;
    e.P3 = 0.5 + unit(random);
    a += turn(random);
    x += step * std::cos(a);
    y += step * std::sin(a);
  }
  return k;
}

TPairs BruteForce(const std::vector<TGpsElement>& a, const std::vector<TGpsElement>& b, bool self, size_t gap) {
  TPairs out;
  for (size_t i = 0; i + 1 < a.size(); ++i)
    for (size_t j = self ? i + gap : 0; j + 1 < b.size(); ++j)
      if (GpsElementBox(a[i], a[i + 1]).Meets(GpsElementBox(b[j], b[j + 1]))) out.push_back({i, j});
  return out;
}

TEST(GpsElementBoxes, TreeJoinsFindEveryPairABruteForceFinds) {
  for (const size_t n : {1, 2, 5, 17, 64, 300}) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      const std::vector<TGpsElement> a = Walk(n, seed, 1.0), b = Walk(n + seed, seed + 10, 0.7);
      TPairs pairs;
      for (const size_t run : {TGpsElementBoxes::kSelfRun, TGpsElementBoxes::kPairRun}) {
        TGpsElementBoxes(a, run).Pairs(TGpsElementBoxes(b, TGpsElementBoxes::kPairRun), pairs);
        EXPECT_EQ(pairs, BruteForce(a, b, false, 0)) << n << " " << seed << " run " << run;
        for (const size_t gap : {1, 2, 5}) {
          TGpsElementBoxes(a, run).SelfPairs(gap, pairs);
          EXPECT_EQ(pairs, BruteForce(a, a, true, gap)) << n << " " << seed << " gap " << gap << " run " << run;
        }
      }
    }
  }
}

TEST(GpsElementBoxes, BoxesMadeAsTheRecordsComeInAreThoseMadeAtOnce) {
  for (const size_t n : {1, 4, 5, 17, 300}) {
    const std::vector<TGpsElement> a = Walk(n, 7, 1.0), b = Walk(n, 8, 0.7);
    TPairs whole, pieces;
    TGpsElementBoxes(a).Pairs(TGpsElementBoxes(b), whole);
    for (const size_t step : {1, 3, 8}) {
      // Each stretch handed over alone, in a buffer that then reads as zeros, and the records
      // zeros until the boxes are finished: a box made of records outside its stretch is wrong.
      std::vector<TGpsElement> coming(a.size(), TGpsElement{});
      TGpsElementBoxes grown;
      grown.Begin(coming, TGpsElementBoxes::kPairRun);
      std::vector<TGpsElement> buffer;
      for (size_t ready = step; ready < a.size() + step; ready += step) {
        const size_t first = grown.FirstWanted(), last = std::min(ready, a.size());
        buffer.assign(a.begin() + static_cast<std::ptrdiff_t>(first), a.begin() + static_cast<std::ptrdiff_t>(last));
        grown.Add(buffer.data(), first, last);
        std::fill(buffer.begin(), buffer.end(), TGpsElement{});
      }
      grown.Finish();
      std::copy(a.begin(), a.end(), coming.begin());  // the elements' own boxes read them
      grown.Pairs(TGpsElementBoxes(b), pieces);
      EXPECT_EQ(pieces, whole) << n << " step " << step;
    }
  }
}

// A regular polygon of n lines of radius r about (cx, cy), closed.
std::vector<TGpsElement> Polygon(size_t n, double cx, double cy, double r) {
  std::vector<TGpsElement> k(n + 1);
  for (size_t i = 0; i <= n; ++i) {
    const double t = 2 * 3.141592653589793 * static_cast<double>(i % n) / static_cast<double>(n);
    k[i].Kind = i == n ? 1 : 2;
    k[i].X = cx + r * std::cos(t);
    k[i].Y = cy + r * std::sin(t);
  }
  return k;
}

// The grid's self join against every pair tried, on contours it joins and on those it leaves
// to the tree: too short, crowded into one cell, one huge arc over small lines, numbers that
// are not. One join for all, so each finds the memory the one before left.
TEST(GpsElementBoxes, GridSelfJoinFindsEveryPairABruteForceFinds) {
  constexpr size_t kShortest = TGpsGridSelfJoin::kGridElements;
  struct TCase {
    const char* Name;
    std::vector<TGpsElement> K;
    int Grid;  // 1 by the grid, 0 by the tree, -1 either
  };
  std::vector<TCase> cases;
  cases.push_back({"polygon 2000", Polygon(2000, 0, 0, 100), 1});
  cases.push_back({"polygon, the shortest", Polygon(kShortest, 5, -3, 1), 1});
  cases.push_back({"polygon, one short", Polygon(kShortest - 1, 5, -3, 1), 0});
  for (const size_t n : {kShortest, kShortest + 1, size_t{1500}})
    for (unsigned seed = 1; seed <= 3; ++seed) cases.push_back({"walk", Walk(n, seed, 1.0), -1});
  // Lines back and forth over one small spot: one cell holds them all.
  std::vector<TGpsElement> spot = Polygon(300, 0, 0, 1);
  for (size_t i = 0; i < spot.size(); ++i) spot[i].X = 1e-4 * static_cast<double>(i % 7), spot[i].Y = 1e-4 * static_cast<double>(i % 5);
  cases.push_back({"one spot", spot, 0});
  // A polygon with one arc whose circle spans a hundred times its size.
  std::vector<TGpsElement> big = Polygon(1000, 0, 0, 1);
  big[500].Kind = 3, big[500].P1 = 0, big[500].P2 = 0, big[500].P3 = 100;
  cases.push_back({"huge arc", big, -1});
  std::vector<TGpsElement> nan = Polygon(1000, 0, 0, 1);
  nan[296].Kind = 3, nan[296].P3 = std::nan("");  // the first of a run
  cases.push_back({"not a number", nan, 0});
  TGpsGridSelfJoin join;
  int byGrid = 0;
  for (const TCase& c : cases) {
    const TPairs all = BruteForce(c.K, c.K, true, 1);
    for (const size_t gap : {1, 2, 5}) {
      TPairs pairs{{1, 2}}, expected;
      std::copy_if(all.begin(), all.end(), std::back_inserter(expected), [&](auto p) { return p.second >= p.first + gap; });
      const bool grid = join.SelfPairs(c.K, gap, pairs);
      EXPECT_EQ(pairs, expected) << c.Name << " " << c.K.size() << " gap " << gap;
      if (c.Grid >= 0) {
        EXPECT_EQ(grid, c.Grid == 1) << c.Name << " " << c.K.size();
      }
      byGrid += grid;
    }
  }
  EXPECT_GT(byGrid, 24);  // most walks too
}

TEST(GpsElementBoxes, NoElementsNoPairs) {
  TPairs pairs{{1, 2}};
  const std::vector<TGpsElement> none, one(1);
  TGpsElementBoxes(none).SelfPairs(2, pairs);
  EXPECT_TRUE(pairs.empty());
  pairs = {{1, 2}};
  TGpsElementBoxes(one).Pairs(TGpsElementBoxes(Walk(4, 1, 1.0)), pairs);
  EXPECT_TRUE(pairs.empty());
}

}  // namespace
}  // namespace kv
