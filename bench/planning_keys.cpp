// The key index of the process-planning lists: IndexOfKey over 10^5 items with
// GUID codes, and runs of removals each followed by a lookup (each lookup after a removal
// rebuilds the index), beside a std::unordered_map of the same upper-cased keys that does the
// same work (a vector of the items and a map from upper-cased key to position, rebuilt after a
// removal). Within the same run the index must stay within twice the map's time.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "planning/metadata/common_object.h"
#include "platform/ansi_text.h"

namespace {

using namespace kv::planning;

constexpr int kItems = 100000;
constexpr int kRemovals = 20;

class TItem : public TCommon {
 public:
  using TCommon::TCommon;
};

class TItemList : public TTPMethaList {
 public:
  using TTPMethaList::TTPMethaList;
  KV_LIST_CREATE(TItemList)
  void LoadFromXML(const TXmlElement&) override {}
  void SaveToXML(TXmlWriter&) const override {}
  void LoadFromDB(const std::string&) override {}
};

const std::vector<std::string>& Codes() {
  static const std::vector<std::string> codes = [] {
    std::vector<std::string> c;
    for (int i = 0; i < kItems; ++i) c.push_back(NewGuidCode());
    return c;
  }();
  return codes;
}

// The keys as a caller asks for them: lower case.
const std::vector<std::string>& Asked() {
  static const std::vector<std::string> asked = [] {
    std::vector<std::string> a;
    for (const std::string& c : Codes()) a.push_back(kv::platform::AnsiLowerCase(c));
    return a;
  }();
  return asked;
}

void Fill(TItemList& list) {
  for (const std::string& c : Codes()) {
    auto* item = new TItem(&list, c);
    TTPMethaList::AddItem(&list, item);
  }
}

struct TMapList {
  std::vector<std::string> keys;
  std::unordered_map<std::string, int32_t> index;
  bool valid = false;
  void Build() {
    if (valid) return;
    index.clear();
    index.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) index[kv::platform::AnsiUpperCase(keys[i])] = static_cast<int32_t>(i);
    valid = true;
  }
  int32_t Find(const std::string& key) {
    Build();
    const auto it = index.find(kv::platform::AnsiUpperCase(key));
    return it == index.end() ? -1 : it->second;
  }
};

void BM_IndexOfKey(benchmark::State& state) {
  TItemList list(nullptr, true);
  Fill(list);
  list.IndexOfKey("X");
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.IndexOfKey(Asked()[i]));
    if (++i == Asked().size()) i = 0;
  }
}
BENCHMARK(BM_IndexOfKey);

void BM_UnorderedMapLookup(benchmark::State& state) {
  TMapList map;
  map.keys = Codes();
  map.Build();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.Find(Asked()[i]));
    if (++i == Asked().size()) i = 0;
  }
}
BENCHMARK(BM_UnorderedMapLookup);

void BM_RemoveThenLookup(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TItemList list(nullptr, true);
    Fill(list);
    list.IndexOfKey("X");
    state.ResumeTiming();
    for (int r = 0; r < kRemovals; ++r) {
      list.DeleteItem(list.Count() / 2);
      benchmark::DoNotOptimize(list.IndexOfKey(Asked()[static_cast<size_t>(r)]));
    }
  }
}
BENCHMARK(BM_RemoveThenLookup)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapRemoveThenLookup(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TMapList map;
    map.keys = Codes();
    map.Build();
    state.ResumeTiming();
    for (int r = 0; r < kRemovals; ++r) {
      map.keys.erase(map.keys.begin() + static_cast<long>(map.keys.size() / 2));
      map.valid = false;
      benchmark::DoNotOptimize(map.Find(Asked()[static_cast<size_t>(r)]));
    }
  }
}
BENCHMARK(BM_UnorderedMapRemoveThenLookup)->Unit(benchmark::kMillisecond);

}  // namespace
