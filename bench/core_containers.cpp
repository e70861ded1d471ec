// The containers: TDMA access and growth, sorted-array insert and find at a million items,
// TVMA page access over a 100 MB page file in the temporary folder.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/dma.h"
#include "core/dma_compare.h"
#include "core/dma_isort.h"
#include "core/dma_sort.h"
#include "core/vma.h"

namespace {

constexpr int32_t kMillion = 1000000;

// Keys cover the whole 32-bit range, so about half are negative. The fixed seed gives the same
// keys in every run. Duplicates are possible: a million draws from 2^32 values make roughly 116
// equal pairs on average.
std::vector<int32_t> RandomKeys(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<int32_t> keys(n);
  for (auto& k : keys) k = static_cast<int32_t>(rng());
  return keys;
}

// The array is filled before the loop, so only ItemPtr and the addition are timed. The sum needs
// 64 bits: 0 + 1 + ... + 999,999 is 499,999,500,000.
void BM_DmaItemAccess(benchmark::State& state) {
  kv::TDMA a(4, kMillion, 1024, true);
  for (int32_t i = 0; i < kMillion; ++i) a.PutItem(i, &i);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t i = 0; i < kMillion; ++i) sum += *static_cast<const int32_t*>(a.ItemPtr(i));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_DmaItemAccess);

// Appending a million 16-byte items; the step sets how many reallocations that takes.
void BM_DmaGrowth(benchmark::State& state) {
  // The step is a 16-bit value, so an argument above 65,535 would be cut down. Growing by the step
  // each time, a million items take 15,625 enlargements at 64, about 977 at 1024 and 62 at 16384.
  const uint16_t step = static_cast<uint16_t>(state.range(0));
  uint8_t item[16] = {};
  for (auto _ : state) {
    kv::TDMA a(16, 0, step, false);
    for (int32_t i = 0; i < kMillion; ++i) std::memcpy(a.AppendPtr(), item, sizeof item);
    benchmark::DoNotOptimize(a.Data);
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_DmaGrowth)->Arg(64)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond);

// A sorted array of a million {key, payload} items.
void FillSorted(kv::TDMASort& a, const std::vector<int32_t>& keys) {
  // Items go in by index in the order of the keys, with the index as payload, and one Sort at the
  // end puts them in order. Add and Find need that order, and Sort needs the compare function, so
  // callers set it first.
  for (int32_t i = 0; i < static_cast<int32_t>(keys.size()); ++i) {
    const int32_t item[2] = {keys[i], i};
    a.PutItem(i, item);
  }
  a.Sort();
}

// The array is made anew in each iteration, since sorting an already sorted one would measure
// something else. Its growth while filling is therefore part of the time.
void BM_DmaSortSortMillion(benchmark::State& state) {
  const auto keys = RandomKeys(kMillion, 1);
  for (auto _ : state) {
    kv::TDMASort a(8, 16, 4096, 4, 0);
    a.SetCompareFunc(&kv::DmaCompareIntegers);
    FillSorted(a, keys);
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_DmaSortSortMillion)->Unit(benchmark::kMillisecond);

// Each Add moves the tail of the array: cost at a size of about a million items.
void BM_DmaSortAddAtMillion(benchmark::State& state) {
  kv::TDMASort a(8, 16, 4096, 4, 0);
  a.SetCompareFunc(&kv::DmaCompareIntegers);
  FillSorted(a, RandomKeys(kMillion, 2));
  // A power of two, so that masking with 0xFFFF wraps the index without a division.
  const auto keys = RandomKeys(1 << 16, 3);
  size_t n = 0;
  for (auto _ : state) {
    const int32_t item[2] = {keys[n++ & 0xFFFF], 0};
    benchmark::DoNotOptimize(a.Add(item));
  }
  state.SetItemsProcessed(state.iterations());
}
// The fixed count keeps the size near a million: 2000 adds make at most 1,002,000 items, 0.2%
// more, and no key of the 65,536 is used twice by position.
BENCHMARK(BM_DmaSortAddAtMillion)->Iterations(2000);

// Every key looked up is in the array, so only successful searches are timed. The keys are taken
// in their random order, which makes successive searches land far apart.
void BM_DmaSortFindAtMillion(benchmark::State& state) {
  kv::TDMASort a(8, 16, 4096, 4, 0);
  a.SetCompareFunc(&kv::DmaCompareIntegers);
  const auto keys = RandomKeys(kMillion, 4);
  FillSorted(a, keys);
  size_t n = 0;
  for (auto _ : state) {
    int32_t index;
    // Find gets a pointer to a bare 4-byte key, not to an 8-byte item.
    benchmark::DoNotOptimize(a.Find(&keys[n++ % kMillion], index));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DmaSortFindAtMillion);

// The counterpart of FillSorted for TDMAISort: items are copied in unsorted through ItemPtr, and
// nothing may search or insert until Resort has run.
void FillISorted(kv::TDMAISort& a, const std::vector<int32_t>& keys) {
  for (int32_t i = 0; i < static_cast<int32_t>(keys.size()); ++i) {
    const int32_t item[2] = {keys[i], i};
    std::memcpy(a.ItemPtr(i), item, sizeof item);
  }
  a.Resort();
}

// Uses a new array in each iteration, for the same reason as BM_DmaSortSortMillion, so filling it
// is timed as well.
void BM_DmaISortResortMillion(benchmark::State& state) {
  const auto keys = RandomKeys(kMillion, 5);
  for (auto _ : state) {
    kv::TDMAISort a(8, 16, 4096, 4, 0);
    a.SetCompareFunc(&kv::DmaCompareIntegers);
    FillISorted(a, keys);
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_DmaISortResortMillion)->Unit(benchmark::kMillisecond);

void BM_DmaISortInsertAtMillion(benchmark::State& state) {
  kv::TDMAISort a(8, 16, 4096, 4, 0);
  a.SetCompareFunc(&kv::DmaCompareIntegers);
  FillISorted(a, RandomKeys(kMillion, 6));
  const auto keys = RandomKeys(1 << 16, 7);
  size_t n = 0;
  for (auto _ : state) {
    const int32_t item[2] = {keys[n++ & 0xFFFF], 0};
    benchmark::DoNotOptimize(a.Insert(item));
  }
  state.SetItemsProcessed(state.iterations());
}
// Held to 2000 inserts for the same reason as the TDMASort case: the array must stay at about a
// million items.
BENCHMARK(BM_DmaISortInsertAtMillion)->Iterations(2000);

// As in the TDMASort case, every search succeeds, and the keys come in random order.
void BM_DmaISortFindAtMillion(benchmark::State& state) {
  kv::TDMAISort a(8, 16, 4096, 4, 0);
  a.SetCompareFunc(&kv::DmaCompareIntegers);
  const auto keys = RandomKeys(kMillion, 8);
  FillISorted(a, keys);
  size_t n = 0;
  for (auto _ : state) {
    int32_t pos;
    benchmark::DoNotOptimize(a.Find(&keys[n++ % kMillion], pos));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DmaISortFindAtMillion);

// 100 MB page file of 64-byte records in 4 KB pages, made once and removed at the end.
constexpr uint16_t kRecSize = 64;
// A page holds 4096 / 64 = 64 whole records.
constexpr uint16_t kPageBytes = 4096;
// 104,857,600 / 64 = 1,638,400 records, which fill 25,600 pages exactly.
constexpr int32_t kRecords = 100 * 1024 * 1024 / kRecSize;

// Owns a randomly named temporary folder for as long as it lives. The destructor uses the
// error_code form of remove_all, so a failed removal is ignored instead of throwing out of a
// destructor.
class PageFile {
 public:
  PageFile() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("kv_bench_vma_" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "pages.vma").string();
  }
  ~PageFile() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::filesystem::path dir_;
  std::string path_;
};

// Made on the first call and destroyed at program exit, so all the TVMA benchmarks work on the
// same path.
PageFile& File() {
  static PageFile file;
  return file;
}

// Writes the file the later TVMA benchmarks open. The library runs benchmarks in the order of
// registration, so this one must stay registered before them.
void BM_VmaSequentialWrite(benchmark::State& state) {
  std::vector<uint8_t> chunk(kPageBytes * 16, 0x5A);
  // 65,536 / 64 = 1024 records a chunk. 1,638,400 is 1600 times that, so the last chunk ends
  // exactly at kRecords; a chunk size that did not divide it would write past the end.
  const int32_t perChunk = static_cast<int32_t>(chunk.size() / kRecSize);
  for (auto _ : state) {
    kv::TVMA a(kRecSize, kPageBytes, 64, File().path());
    for (int32_t i = 0; i < kRecords; i += perChunk) a.WriteRecords(i, chunk.data(), perChunk);
    a.DestroySave();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kRecords} * kRecSize);
}
BENCHMARK(BM_VmaSequentialWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_VmaSequentialRead(benchmark::State& state) {
  std::vector<uint8_t> record(kRecSize);
  for (auto _ : state) {
    // Reopened in each iteration, so no page is in the object's memory at the start, though the
    // system's file cache may still hold the file. Reading one record at a time, 64 calls in a row
    // fall in one page.
    auto a = kv::TVMA::CreateReadOnly(kRecSize, kPageBytes, 64, File().path());
    for (int32_t i = 0; i < kRecords; ++i) a->ReadRecords(i, record.data(), 1);
    a->DestroySave();
    benchmark::DoNotOptimize(record.data());
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kRecords} * kRecSize);
}
BENCHMARK(BM_VmaSequentialRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// Random records with 64 pages (256 KB) in memory: nearly every access is a page fault.
void BM_VmaRandomRead(benchmark::State& state) {
  // Opened once, outside the timed loop. Of 25,600 pages 64 fit in memory, so a random record is
  // found there about once in 400 reads.
  auto a = kv::TVMA::CreateReadOnly(kRecSize, kPageBytes, 64, File().path());
  std::mt19937 rng(9);
  uint8_t record[kRecSize];
  for (auto _ : state) {
    a->ReadRecords(static_cast<int32_t>(rng() % kRecords), record, 1);
    benchmark::DoNotOptimize(record);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VmaRandomRead);

// Random writes: every fault also writes back the modified page it evicts.
void BM_VmaRandomWrite(benchmark::State& state) {
  auto a = kv::TVMA::CreateOpen(kRecSize, kPageBytes, 64, File().path());
  std::mt19937 rng(10);
  uint8_t record[kRecSize] = {};
  for (auto _ : state) a->WriteRecords(static_cast<int32_t>(rng() % kRecords), record, 1);
  // Comes after the loop, so closing is not counted in the time per write.
  a->DestroySave();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VmaRandomWrite);

}  // namespace
