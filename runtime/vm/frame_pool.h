// Frames and parameter entries are kept on small free lists when they end, so that calls in
// a running program allocate nothing once the lists hold what its call depth needs.
#pragma once

#include <cstddef>

#include "runtime/vm/frames.h"
#include "runtime/vm/variables.h"

namespace kv {

// The free frames, chained through their Caller (inline: every call takes one).
struct TFramePool {
  TNextSub* Free = nullptr;
  size_t Held = 0;
};
extern TFramePool FramePool;

// A frame as `new TNextSub()` makes it (a new serial, every field at its default) but for its
// name, which the caller sets (an earlier frame's may still be there); its number, string and
// V stores keep the room an earlier frame gave them, its numbers zero.
[[gnu::always_inline]] inline TNextSub* QelNewFrame() {
  TFramePool& pool = FramePool;
  TNextSub* f = pool.Free;
  if (!f) return new TNextSub();
  pool.Free = f->Caller;
  --pool.Held;
  f->Caller = nullptr;
  f->Serial = ++LastFrameSerial;
  return f;
}
// Takes back a frame whose values, data block and parameter list are already released.
void QelRecycleFrame(TNextSub* f);

// The free entries, chained through their Next (inline: every argument takes one).
struct TParamEntryPool {
  static constexpr size_t Kept = 256;
  TParamEntry* Free = nullptr;
  size_t Held = 0;
};
extern TParamEntryPool ParamEntryPool;

// A parameter entry as `new TParamEntry()` makes it.
inline TParamEntry* QelNewParamEntry() {
  TParamEntryPool& pool = ParamEntryPool;
  TParamEntry* e = pool.Free;
  if (!e) return new TParamEntry();
  pool.Free = e->Next;
  --pool.Held;
  e->Next = nullptr;
  return e;
}

// Takes back an entry whose string is already released.
inline void QelRecycleParamEntry(TParamEntry* e) {
  TParamEntryPool& pool = ParamEntryPool;
  if (!e) return;
  if (pool.Held >= TParamEntryPool::Kept) {
    delete e;
    return;
  }
  *e = TParamEntry();
  e->Next = pool.Free;
  pool.Free = e;
  ++pool.Held;
}

// Frees what the lists hold (the variables are gone).
void QelDrainFramePools();

}  // namespace kv
