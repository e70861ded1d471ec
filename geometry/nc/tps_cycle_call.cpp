#include "geometry/nc/tps_cycle_call.h"

#include "geometry/nc/tps_state.h"
#include "runtime/api/api.h"

namespace kv {

void TpsCallCycle() {
  TTpsState& s = Tps();
  if (!s.OptionCycle || !(s.CycleParameters[0] > 0)) return;
  double values[kTpsCycleParameters];
  for (int i = 0; i < kTpsCycleParameters; ++i) values[i] = s.CycleParameters[i];
  values[0] = -values[0];
  // The program may run TPS statements of its own; the state stays this one.
  QelRunSubWithNumbers(kTpsCycleSubroutine, values, kTpsCycleParameters);
}

}  // namespace kv
