#pragma once
// Window timers: a timer is named by its owner and an identifier, fires every interval until
// it is killed, and runs on the user-interface thread through the message pump. The time
// source is replaceable so that a test can step the clock and see exactly which timers fire.
#include <cstdint>
#include <functional>

namespace kv::platform {

using TTimerOwner = const void*;
using TTimerProc = std::function<void()>;

// Starts or restarts the timer (owner, id); an interval below 1 ms counts as 1 ms.
void SetTimer(TTimerOwner owner, std::uintptr_t id, int intervalMs, TTimerProc proc);
// False when no such timer runs.
bool KillTimer(TTimerOwner owner, std::uintptr_t id);
// Kills every timer of the owner (a window being destroyed).
void KillTimers(TTimerOwner owner);
bool TimerActive(TTimerOwner owner, std::uintptr_t id);

// A hand-stepped clock in place of the real one; while it is installed, timers fire only
// from AdvanceManualClock, in the order of their due times.
void UseManualClock();
void UseRealClock();
// Milliseconds since the clock was installed (the real clock: since the first use).
std::int64_t TimerClockNow();
// Moves the manual clock forward by `ms`, firing every timer that falls due on the way at
// its own due time (so a handler that starts a new timer sees it fire in the same call).
void AdvanceManualClock(std::int64_t ms);

}  // namespace kv::platform
