#pragma once
// The workstation's local time as a date-time number (days since 30 December 1899, the time
// of day as the fraction). Tests put a clock of their own in place.
#include <functional>

namespace kv::platform {

double LocalNow();
// Replaces the clock (an empty function: the workstation's again); returns the previous one.
std::function<double()> SetLocalClock(std::function<double()> clock);

}  // namespace kv::platform
