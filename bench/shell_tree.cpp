// Trees of the TREE module: 100,000 nodes built, 10,000 matches found one by one with the
// search that skips what it found, the tree saved and loaded as XML, and xmllint --noout
// reading the same file in the same run (the peer the load is held against).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/scratch_folder.h"
#include "shell/tree/kv_tree_list.h"

namespace {

constexpr int kNodes = 100'000;
constexpr int kMatches = 10'000;

void Quiet(int32_t, std::string_view) {}

// 1,000 groups of 99 leaves under the root; every tenth leaf holds 7.
kv::TKvTree* Build(kv::TKvTreeList& list) {
  kv::TKvTree* t = list.NewTree(1, kv::TKvTreeDataType{kv::kTreeInteger, 0, 0, nullptr, nullptr});
  int made = 1;
  for (int g = 0; made < kNodes; ++g) {
    const int32_t group = g;
    const kv::TNodeID parent = t->AddLastChild(1, &group, kv::kTreeInteger)->NodeID;
    ++made;
    for (int k = 0; k < 99 && made < kNodes; ++k, ++made) {
      const int32_t v = made % 10 == 0 ? 7 : 1;
      t->AddLastChild(parent, &v, kv::kTreeInteger);
    }
  }
  return t;
}

const std::string& File() {
  static const std::string file = kv::platform::ScratchPath("bench-tree.xml").string();
  return file;
}

void BM_Build(benchmark::State& state) {
  for (auto _ : state) {
    kv::TKvTreeList list(&Quiet);
    benchmark::DoNotOptimize(Build(list));
  }
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

void BM_FindNext10000(benchmark::State& state) {
  kv::TKvTreeList list(&Quiet);
  kv::TKvTree* t = Build(list);
  const std::vector<kv::TTreeSearchPair> key{{"DATA", false, 7, ""}};
  for (auto _ : state) {
    t->ResetSearch();
    int found = 0;
    while (found < kMatches && t->FindNext(key) != 0) ++found;
    if (found != kMatches) state.SkipWithError("too few matches");
  }
}
BENCHMARK(BM_FindNext10000)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
  kv::TKvTreeList list(&Quiet);
  kv::TKvTree* t = Build(list);
  for (auto _ : state)
    if (!t->SaveToXml(File())) state.SkipWithError("not saved");
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  kv::TKvTreeList list(&Quiet);
  if (!Build(list)->SaveToXml(File())) state.SkipWithError("not saved");
  kv::TKvTree* t = list.NewTree(2, kv::TKvTreeDataType{kv::kTreeInteger, 0, 0, nullptr, nullptr});
  for (auto _ : state)
    if (!t->LoadFromXml(File())) state.SkipWithError("not loaded");
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

// The peer: xmllint parsing the same file (its process start included).
void BM_XmllintNoout(benchmark::State& state) {
  kv::TKvTreeList list(&Quiet);
  if (!Build(list)->SaveToXml(File())) state.SkipWithError("not saved");
  std::string program = "xmllint", option = "--noout", file = File();
  char* argv[] = {program.data(), option.data(), file.data(), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, "xmllint", nullptr, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) != pid ||
        status != 0)
      state.SkipWithError("xmllint failed");
  }
}
BENCHMARK(BM_XmllintNoout)->Unit(benchmark::kMillisecond);

}  // namespace
