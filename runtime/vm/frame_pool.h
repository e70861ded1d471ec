// Frames and parameter entries are kept on small free lists when they end, so that calls in
// a running program allocate nothing once the lists hold what its call depth needs.
#pragma once

#include "runtime/vm/frames.h"
#include "runtime/vm/variables.h"

namespace kv {

// A frame as `new TNextSub()` makes it (a new serial, every field at its default) but for its
// name, which the caller sets (an earlier frame's may still be there); its number, string and
// V stores keep the room an earlier frame gave them, its numbers zero.
TNextSub* QelNewFrame();
// Takes back a frame whose values, data block and parameter list are already released.
void QelRecycleFrame(TNextSub* f);

// A parameter entry as `new TParamEntry()` makes it.
TParamEntry* QelNewParamEntry();
// Takes back an entry whose string is already released.
void QelRecycleParamEntry(TParamEntry* e);

// Frees what the lists hold (the variables are gone).
void QelDrainFramePools();

}  // namespace kv
