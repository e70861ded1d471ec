/*
 * Defines the two free lists and their out-of-line work: freeing a frame's element and model
 * buffers, and emptying both lists.
 */
#include "runtime/vm/frame_pool.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace kv {

TFramePool FramePool;
TParamEntryPool ParamEntryPool;

void QelReleaseFrameStores(TFrameStores& s) {
  auto release = [](auto& v) {
    // Swapping with an empty temporary frees the buffer; clear() would keep its capacity.
    if (v.data()) std::remove_reference_t<decltype(v)>().swap(v);
  };
  release(s.Points);
  release(s.Lines);
  release(s.Circles);
  release(s.Others);
  release(s.FiveValueElements);
  release(s.TwoPointElements);
  release(s.Exports);
  release(s.Imports);
}

void QelDrainFramePools() {
  TFramePool& frames = FramePool;
  while (frames.Free) {
    TNextSub* next = frames.Free->Caller;
    delete frames.Free;
    frames.Free = next;
  }
  // A stale count would make recycling delete frames before the list is full.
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
