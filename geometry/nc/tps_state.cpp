/*
 * Holds the module's state in one heap object, which a reset replaces whole once the old one's
 * strings, store and file are released.
 */
#include "geometry/nc/tps_state.h"

#include "core/heap_string.h"

namespace kv {

namespace {

std::unique_ptr<TTpsState> gState = std::make_unique<TTpsState>();

// The initial values that are not a type's zero.
void SetInitialValues(TTpsState& s) {
  s.SafePos.Set(kTpsUndefined, kTpsUndefined, kTpsUndefined);
  s.SafePlane.Set(kTpsUndefined);
  s.Feed.Set(30);
  s.LastCuttingFeed.Set(30);
  s.RapidThreshold.Set(800);
  for (TTpsSphere& sphere : s.Spheres) {
    sphere.Centre.Set(kTpsUndefined, kTpsUndefined, kTpsUndefined);
    sphere.Radius.Set(kTpsUndefined);
  }
}

}  // namespace

TTpsState& Tps() { return *gState; }

bool TpsIsUndefined(double v) {
  // Converted once; operands that never passed through a 6-byte real match the unrounded marker
  // instead.
  static const double kHeld = Real48Decode(Real48Encode(kTpsUndefined));
  return v == kTpsUndefined || v == kHeld;
}

void TpsFreeTieTable() {
  for (TTpsTie& tie : gState->Ties)
    for (TOperandCell& c : tie.Cells)
      if (c.Tag == tag::String) {
        PHeapStr s = c.HeapStr();
        HeapStrFree(s);
        c.SetHeapStr(nullptr);
      }
  gState->Ties.clear();
}

void TpsResetState() {
  // Must come before the replacement, because it reaches the strings through gState.
  TpsFreeTieTable();
  gState->Store.reset();
  gState->ClFile.Close();
  // References taken from Tps() earlier dangle from here on, so fetch the state again.
  gState = std::make_unique<TTpsState>();
  SetInitialValues(*gState);
}

}  // namespace kv
