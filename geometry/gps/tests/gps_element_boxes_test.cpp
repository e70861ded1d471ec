#include "geometry/gps/gps_element_boxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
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
