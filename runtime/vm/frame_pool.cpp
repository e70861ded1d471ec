#include "runtime/vm/frame_pool.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Enough for the call depths programs reach in loops; deeper recursion allocates past it
// and gives the memory back as it unwinds.
constexpr size_t kFramesKept = 64;

// Zeroes the first n numbers in place: most frames use a few, which a call of memset would
// cost more than.
[[gnu::optimize("no-tree-loop-distribute-patterns")]] void ZeroNumbers(double* numbers, size_t n) {
  for (size_t i = 0; i < n; ++i) numbers[i] = 0.0;
}

}  // namespace

TFramePool FramePool;
TParamEntryPool ParamEntryPool;

void QelRecycleFrame(TNextSub* f) {
  if (!f) return;
  TFramePool& pool = FramePool;
  if (pool.Held >= kFramesKept) {
    delete f;
    return;
  }
  // Every field back to its default, field by field (a whole new frame costs more than the
  // call it serves); the stores a call fills first keep their room, the others give theirs
  // back. A field added to the frame or its stores is to be reset here too.
  static_assert(sizeof(TNextSub) == 464 && sizeof(TFrameStores) == 320, "reset the new field below");
  // An inner procedure's frame took its caller's name, which no key tells.
  if (f->Kind != 0) f->NameKey = 0;
  f->Kind = 0;
  f->NumbersOnly = false;
  f->NumberArguments = 0;  // the tags need no reset: only the first NumberArguments are read
  // The name stays: the next call is most often of the same subroutine (see QelNewFrame).
  f->CallerCodeBase = 0;
  f->CallerPc = 0;
  f->CallerLibrary = 0;
  f->ClassIndex = -1;
  f->Params = nullptr;
  f->BodyPc = 0;
  f->ModelId = 0;
  // An inner procedure's frame used its caller's stores; its own were never touched.
  const bool own = f->Stores == &f->Own;
  f->Stores = &f->Own;
  if (own) {
    auto release = [](auto& v) {
      if (v.data()) std::remove_reference_t<decltype(v)>().swap(v);
    };
    TFrameStores& s = f->Own;
    // The element and model stores, looked at once: most frames have none.
    if (s.Points.data() || s.Lines.data() || s.Circles.data() || s.Others.data() || s.FiveValueElements.data() ||
        s.TwoPointElements.data() || s.Exports.data() || s.Imports.data()) {
      release(s.Points);
      release(s.Lines);
      release(s.Circles);
      release(s.Others);
      release(s.FiveValueElements);
      release(s.TwoPointElements);
      release(s.Exports);
      release(s.Imports);
    }
    s.Values.clear();
    // Zeroed in place: the next call's numbers then land without growing the store. Every
    // write of a number raises HighestNumber to it, so those above it are zero still.
    const size_t used = static_cast<size_t>(std::max(0, s.HighestNumber - tag::FrameNumberFirst + 1));
    ZeroNumbers(s.Numbers.data(), std::min(used, s.Numbers.size()));
    s.Strings.clear();
    s.HighestString = tag::FrameStringFirst - 1;
    s.HighestNumber = tag::FrameNumberFirst - 1;
    s.DataBlock = nullptr;
    s.DataBlockSize = 0;
    s.Descriptors.clear();
    s.ReleaseListIndex = 0;
    s.ReleaseCount = 0;
  }
  f->Caller = pool.Free;
  pool.Free = f;
  ++pool.Held;
}

void QelDrainFramePools() {
  TFramePool& frames = FramePool;
  while (frames.Free) {
    TNextSub* next = frames.Free->Caller;
    delete frames.Free;
    frames.Free = next;
  }
  frames.Held = 0;
  TParamEntryPool& pool = ParamEntryPool;
  while (pool.Free) {
    TParamEntry* next = pool.Free->Next;
    delete pool.Free;
    pool.Free = next;
  }
  pool.Held = 0;
}

}  // namespace kv
