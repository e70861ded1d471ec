/*
 * Exercises the bracketing root search and the index-based quick sort, both of which reach their
 * data through a callback plus an untyped object pointer. The search takes its tolerance from the
 * shared LengthTol and leaves the far end of its last bracket in RootOtherEnd, so the tests also
 * check what a search leaves in that state, even when it ends in an exception.
 */
#include "geometry/curves/root_finding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

namespace kv {
namespace {

// f(t) = (t - root)^k + offset, counting its calls.
struct Probe {
  double root;
  int power = 1;
  double offset = 0;
  int calls = 0;
  static double Fn(void* object, double t) {
    auto& p = *static_cast<Probe*>(object);
    ++p.calls;
    return std::pow(t - p.root, p.power) + p.offset;
  }
};

double Cubic(void*, double t) { return t * t * t - 2 * t - 5; }  // a root near 2.0945515

TEST(RootFinding, FindsRootsInsideTheBracket) {
  struct Case {
    Probe probe;
    double a, b;
    // Error allowed in t. It has to grow with the power, since a flat function meets the bound on
    // |f| well away from its root.
    double near;
  };
  // Copied, not referenced, because Probe::Fn counts its calls in the probe it is given.
  for (Case c : std::initializer_list<Case>{
           {{0.3}, 0, 1, 1e-9},
           {{0.3}, 1, 0, 1e-9},  // the bracket either way round
           {{-2.5, 3}, -10, 10, 0.01},
           {{1e-3, 5}, -1, 1, 0.07},  // flat: |f| < 1e-6 within 0.063 of the root
       }) {
    const double t = FindRoot(c.a, c.b, &Probe::Fn, &c.probe);
    EXPECT_LE(std::fabs(Probe::Fn(&c.probe, t)), LengthTol) << c.probe.root;
    EXPECT_NEAR(t, c.probe.root, c.near) << c.probe.root;
    EXPECT_GE(t, std::min(c.a, c.b));
    EXPECT_LE(t, std::max(c.a, c.b));
  }
  const double t = FindRoot(2, 3, &Cubic, nullptr);
  EXPECT_NEAR(t, 2.0945514815423265, 1e-6);
  // The other end of the final bracket lies across the root.
  EXPECT_LE(Cubic(nullptr, t) * Cubic(nullptr, RootOtherEnd), 0);
}

TEST(RootFinding, ARootAtTheBracketsEndIsThatEnd) {
  Probe probe{2};
  EXPECT_EQ(FindRoot(2, 5, &Probe::Fn, &probe), 2);
  EXPECT_EQ(FindRoot(-1, 2, &Probe::Fn, &probe), 2);
}

TEST(RootFinding, WithoutASignChangeTheBetterEndComesBack) {
  Probe probe{0, 2, 1};  // t^2 + 1 has no root; its smallest value in [0.5, 3] is at 0.5
  // The ends give 1.25 and 10, so the smaller value picks 0.5.
  EXPECT_EQ(FindRoot(0.5, 3, &Probe::Fn, &probe), 0.5);
  EXPECT_LT(probe.calls, 200);
}

TEST(RootFinding, ToleranceIsReplacedForOneSearch) {
  const double before = LengthTol;
  struct Seen {
    double tol = 0;
    static double Fn(void* object, double t) {
      static_cast<Seen*>(object)->tol = LengthTol;
      return t - 0.123456789;
    }
  } seen;
  const double t = FindRootTol(1e-12, 0, 1, &Seen::Fn, &seen);
  EXPECT_EQ(seen.tol, 1e-12);
  EXPECT_NEAR(t, 0.123456789, 1e-12);
  EXPECT_EQ(LengthTol, before);
  // Captures nothing, so it converts to a plain function pointer. Its exception must still leave
  // LengthTol as it was.
  auto raising = [](void*, double) -> double { throw std::runtime_error("stop"); };
  EXPECT_THROW(FindRootTol(1e-3, 0, 1, raising, nullptr), std::runtime_error);
  EXPECT_EQ(LengthTol, before);
  // An end of the bracket counts as inside.
  EXPECT_TRUE(InBracket(1, 0, 0));
  EXPECT_FALSE(InBracket(0, 1, 0.5));  // hi first
}

struct Items {
  std::vector<int> v;
  int swaps = 0;
  static void Swap(void* object, int32_t i, int32_t j) {
    auto& items = *static_cast<Items*>(object);
    std::swap(items.v[i], items.v[j]);
    ++items.swaps;
  }
  static bool Less(void* object, int32_t i, int32_t j) {
    auto& items = *static_cast<Items*>(object);
    return items.v[i] < items.v[j];
  }
};

TEST(RootFinding, QuickSortSortsInPlace) {
  std::mt19937 random(7);
  // 500 draws from 100 values guarantee duplicates.
  std::vector<int> shuffled(500);
  for (int& x : shuffled) x = static_cast<int>(random() % 100);
  std::vector<int> sorted(200);
  for (int i = 0; i < 200; ++i) sorted[i] = i;
  for (const std::vector<int>& input :
       {shuffled, sorted, std::vector<int>(300, 4), std::vector<int>{2, 1}, std::vector<int>{1}}) {
    Items items{input};
    // The upper position is inclusive, hence size - 1; a single element gives the range 0 to 0.
    QuickSort(0, static_cast<int32_t>(input.size()) - 1, &Items::Swap, &items, &Items::Less, &items);
    std::vector<int> expected = input;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(items.v, expected) << input.size();
  }
  // Only the given positions move.
  Items part{{9, 5, 3, 1, 0}};
  // Positions 1 to 3 hold 5, 3, 1 and become 1, 3, 5.
  QuickSort(1, 3, &Items::Swap, &part, &Items::Less, &part);
  EXPECT_EQ(part.v, (std::vector<int>{9, 1, 3, 5, 0}));
}

}  // namespace
}  // namespace kv
