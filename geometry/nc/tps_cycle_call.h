#pragma once
// With the PARTNO option CYCLE, an active cycle (first parameter above 0) is carried out by
// the program: its subroutine "tps_cycl" receives the seven cycle parameters at every point,
// the first one negated.
namespace kv {

inline constexpr const char* kTpsCycleSubroutine = "tps_cycl";

void TpsCallCycle();

}  // namespace kv
