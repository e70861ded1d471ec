#include "runtime/vm/frame_pool.h"

#include <memory>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Enough for the call depths programs reach in loops; deeper recursion allocates past it
// and gives the memory back as it unwinds.
constexpr size_t kFramesKept = 64;
constexpr size_t kEntriesKept = 256;

std::vector<std::unique_ptr<TNextSub>> gFrames;
std::vector<std::unique_ptr<TParamEntry>> gEntries;

}  // namespace

TNextSub* QelNewFrame() {
  if (gFrames.empty()) return new TNextSub();
  TNextSub* f = gFrames.back().release();
  gFrames.pop_back();
  f->Serial = ++LastFrameSerial;
  return f;
}

void QelRecycleFrame(TNextSub* f) {
  if (!f) return;
  if (gFrames.size() >= kFramesKept) {
    delete f;
    return;
  }
  // Every field back to its default; the stores a call fills first keep their room.
  std::vector<double> numbers = std::move(f->Numbers), values = std::move(f->Values);
  std::vector<PHeapStr> strings = std::move(f->Strings);
  numbers.clear();
  values.clear();
  strings.clear();
  *f = TNextSub();
  f->Numbers = std::move(numbers);
  f->Values = std::move(values);
  f->Strings = std::move(strings);
  gFrames.emplace_back(f);
}

TParamEntry* QelNewParamEntry() {
  if (gEntries.empty()) return new TParamEntry();
  TParamEntry* e = gEntries.back().release();
  gEntries.pop_back();
  return e;
}

void QelRecycleParamEntry(TParamEntry* e) {
  if (!e) return;
  if (gEntries.size() >= kEntriesKept) {
    delete e;
    return;
  }
  *e = TParamEntry();
  gEntries.emplace_back(e);
}

void QelDrainFramePools() {
  gFrames.clear();
  gEntries.clear();
  gFrames.shrink_to_fit();
  gEntries.shrink_to_fit();
}

}  // namespace kv
