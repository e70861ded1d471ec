// Frames and parameter entries are kept on small free lists when they end, so that calls in
// a running program allocate nothing once the lists hold what its call depth needs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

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
// numbers[0 .. n) := 0. Most frames use a few: a store each costs less than the library's fill.
[[gnu::always_inline]] inline void QelZeroNumbers(double* numbers, size_t n) {
  switch (n) {
    case 4: numbers[3] = 0; [[fallthrough]];
    case 3: numbers[2] = 0; [[fallthrough]];
    case 2: numbers[1] = 0; [[fallthrough]];
    case 1: numbers[0] = 0; [[fallthrough]];
    case 0: return;
    default: std::memset(numbers, 0, n * sizeof *numbers);
  }
}

// Gives back the element and model stores of a frame's variables.
void QelReleaseFrameStores(TFrameStores& s);

// Takes back a frame whose values, data block and parameter list are already released (inline:
// every return gives one back). NumbersAlone: a subroutine's frame that used nothing but its
// numbers, strings (released) and V variables on its own stores, with no data block,
// parameter list or model header (a frame a number CALL entered where nothing but the decoded
// form's statements ran): what such a frame never set is not reset.
template <bool NumbersAlone = false>
[[gnu::always_inline]] inline void QelRecycleFrame(TNextSub* f) {
  // Enough for the call depths programs reach in loops; deeper recursion allocates past it
  // and gives the memory back as it unwinds.
  constexpr size_t kFramesKept = 64;
  TFramePool& pool = FramePool;
  if (!f) return;
  if (pool.Held >= kFramesKept) {
    delete f;
    return;
  }
  // Every field back to its default, field by field (a whole new frame costs more than the
  // call it serves); the stores a call fills first keep their room, the others give theirs
  // back. A field added to the frame or its stores is to be reset here too.
  static_assert(sizeof(TNextSub) == 464 && sizeof(TFrameStores) == 320, "reset the new field below");
  if constexpr (!NumbersAlone) {
    // An inner procedure's frame took its caller's name, which no key tells.
    if (f->Kind != 0) f->NameKey = 0;
    f->Kind = 0;
  }
  f->NumbersOnly = false;
  f->NumberArguments = 0;  // the tags need no reset: only the first NumberArguments are read
  // The name stays: the next call is most often of the same subroutine (see QelNewFrame).
  f->CallerCodeBase = 0;
  f->CallerPc = 0;
  f->CallerLibrary = 0;
  f->ClassIndex = -1;
  if constexpr (!NumbersAlone) {
    f->Params = nullptr;
    f->BodyPc = 0;
    f->ModelId = 0;
  }
  // An inner procedure's frame used its caller's stores; its own were never touched.
  const bool own = NumbersAlone || f->Stores == &f->Own;
  if constexpr (!NumbersAlone) f->Stores = &f->Own;
  if (own) {
    TFrameStores& s = f->Own;
    // The element and model stores, looked at once: most frames have none.
    if (!NumbersAlone && (s.Points.data() || s.Lines.data() || s.Circles.data() || s.Others.data() ||
                          s.FiveValueElements.data() || s.TwoPointElements.data() || s.Exports.data() ||
                          s.Imports.data()))
      QelReleaseFrameStores(s);
    s.Values.clear();
    // Zeroed in place: the next call's numbers then land without growing the store. Every
    // write of a number raises HighestNumber to it, so those above it are zero still.
    const size_t used = static_cast<size_t>(std::max(0, s.HighestNumber - tag::FrameNumberFirst + 1));
    QelZeroNumbers(s.Numbers.data(), std::min(used, s.Numbers.size()));
    s.Strings.clear();
    s.HighestString = tag::FrameStringFirst - 1;
    s.HighestNumber = tag::FrameNumberFirst - 1;
    if constexpr (!NumbersAlone) {
      s.DataBlock = nullptr;
      s.DataBlockSize = 0;
      s.Descriptors.clear();
    }
    s.ReleaseListIndex = 0;
    s.ReleaseCount = 0;
  }
  f->Caller = pool.Free;
  pool.Free = f;
  ++pool.Held;
}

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
