// Picks in a large drawing: 100 element searches (what GETCODE and FindElement run), 100
// nearest-point searches and 100 snaps (DOGFIND's crossings and nearest points) at random
// places among 10^5 and 10^6 short lines scattered over a square, through the pick index and
// by the walk of the whole segment, the index's making apart. No view: the tolerance is 10
// units. Half the picks are on a line, half at random.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "core/real48.h"
#include "graphicsdb/search/dog_find_element.h"
#include "graphicsdb/search/dog_find_point.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/search/dog_pick_index.h"
#include "graphicsdb/search/dog_snap.h"
#include "graphicsdb/store/dog_store.h"

namespace {

namespace fs = std::filesystem;

std::string BaseFile() { return (fs::temp_directory_path() / "kv_bench_picks.dog").string(); }

struct TPick {
  double X, Y;
};

// n lines of up to 20 units in a square whose side gives each about 400 square units.
struct TBase {
  std::vector<TPick> picks;
  explicit TBase(int64_t n) {
    kv::DogCreateNewBase(1, BaseFile());
    kv::DogReadPage(0);
    kv::Dog.Segment = 0;
    kv::DogSegmEnd();
    std::mt19937 rng(81);
    const double side = std::sqrt(static_cast<double>(n) * 400);
    std::uniform_real_distribution<double> at(0, side), step(-20, 20);
    kv::TDogAddress where;
    for (int64_t i = 0; i < n; ++i) {
      kv::TDogCut c{};
      c.Head = {kv::kDogCut, 0, 0, 1, 7, 0, 0, 1};
      const double x = at(rng), y = at(rng);
      c.X1 = kv::Real48Encode(x);
      c.Y1 = kv::Real48Encode(y);
      c.X2 = kv::Real48Encode(x + step(rng));
      c.Y2 = kv::Real48Encode(y + step(rng));
      kv::DogAppendBytes(reinterpret_cast<const uint8_t*>(&c), sizeof c, where);
      if (i % (n / 50) == 0) picks.push_back({x + 0.5, y});
    }
    while (picks.size() < 100) picks.push_back({at(rng), at(rng)});
    kv::DogFlushPage();
  }
  ~TBase() {
    kv::DogCloseBase(1);
    std::error_code ec;
    fs::remove(BaseFile(), ec);
  }
};

enum TSearch { kElement, kNearest, kSnap };

int Pick(TSearch search, const TPick& p) {
  kv::DogFind.FindX = p.X;
  kv::DogFind.FindY = p.Y;
  kv::DogFind.FindCodes = kv::TDogCodeSet::Of({kv::kDogCut, kv::kDogCrk, kv::kDogArc, kv::kDogString});
  double d = 0;
  if (search == kSnap) {
    // DOGFIND's crossings, then nearest points on elements.
    kv::DogSnap.X = p.X;
    kv::DogSnap.Y = p.Y;
    kv::DogSnap.Set[0] = 1 << 2 | 1 << 6;
    return kv::DogSnapSearch() != 0;
  }
  return search == kElement ? kv::DogFindElement(d, false) : kv::FindNearestOnElement();
}

void Picks(benchmark::State& state, TSearch search, bool index) {
  TBase base(state.range(0));
  kv::DogPickIndexOn = index;
  Pick(search, base.picks[0]);  // makes the index
  int found = 0;
  for (auto _ : state)
    for (const TPick& p : base.picks) found += Pick(search, p);
  kv::DogPickIndexOn = true;
  if (found == 0) state.SkipWithError("nothing found");
  state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}

void BM_Picks100Element(benchmark::State& state) { Picks(state, kElement, true); }
void BM_Picks100ElementWalk(benchmark::State& state) { Picks(state, kElement, false); }
void BM_Picks100Nearest(benchmark::State& state) { Picks(state, kNearest, true); }
void BM_Picks100NearestWalk(benchmark::State& state) { Picks(state, kNearest, false); }
BENCHMARK(BM_Picks100Element)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Picks100ElementWalk)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Picks100Nearest)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Picks100NearestWalk)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_Snaps100(benchmark::State& state) { Picks(state, kSnap, true); }
void BM_Snaps100Walk(benchmark::State& state) { Picks(state, kSnap, false); }
BENCHMARK(BM_Snaps100)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snaps100Walk)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The first pick after a change: the index made from the segment, then the pick.
void BM_PickIndexMaking(benchmark::State& state) {
  TBase base(state.range(0));
  for (auto _ : state) {
    ++kv::Dog.Changes;
    Pick(kElement, base.picks[0]);
  }
}
BENCHMARK(BM_PickIndexMaking)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
