/*
 * Runs callbacks at intervals, keyed by owner and id, on the real clock or on one moved by hand.
 * Under the real clock a QTimer per entry calls Fire; under the manual clock no QTimer exists and
 * AdvanceManualClock calls it in order of due time. Switching clocks clears all timers, so the two
 * kinds do not mix.
 */
#include <QElapsedTimer>
#include <QTimer>
#include <map>
#include <memory>
#include <utility>

#include "platform/application.h"
#include "platform/timer.h"

namespace kv::platform {
namespace {

using Key = std::pair<TTimerOwner, std::uintptr_t>;

struct Timer {
  int interval = 1;
  std::int64_t due = 0;
  std::uint64_t serial = 0;  // tells a restarted timer from the one a handler saw
  TTimerProc proc;
  std::unique_ptr<QTimer> qt;  // real clock only
};

struct State {
  std::map<Key, Timer> timers;
  bool manual = false;
  std::int64_t manualNow = 0;
  QElapsedTimer real;
  std::uint64_t serial = 0;
};

State& S() {
  static State s;
  return s;
}

// Works from the key, not a reference, because the timer may be gone by now. The due time moves on
// before the callback, so a restart inside the handler keeps its own value.
void Fire(const Key& key) {
  auto it = S().timers.find(key);
  if (it == S().timers.end()) return;
  it->second.due += it->second.interval;
  // The handler may kill or restart this timer, or any other.
  TTimerProc proc = it->second.proc;
  if (proc) proc();
}

void StartQt(const Key& key, Timer& t) {
  EnsureApplication();
  t.qt = std::make_unique<QTimer>();
  t.qt->setInterval(t.interval);
  QObject::connect(t.qt.get(), &QTimer::timeout, [key] { Fire(key); });
  t.qt->start();
}

}  // namespace

std::int64_t TimerClockNow() {
  State& s = S();
  if (s.manual) return s.manualNow;
  // Real time counts from the first call, not from program start.
  if (!s.real.isValid()) s.real.start();
  return s.real.elapsed();
}

void SetTimer(TTimerOwner owner, std::uintptr_t id, int intervalMs, TTimerProc proc) {
  State& s = S();
  const Key key{owner, id};
  // Finds or creates the entry, so setting a live timer again restarts it in place with a new due
  // time and serial.
  Timer& t = s.timers[key];
  t.qt.reset();
  t.interval = intervalMs < 1 ? 1 : intervalMs;
  t.due = TimerClockNow() + t.interval;
  t.serial = ++s.serial;
  t.proc = std::move(proc);
  if (!s.manual) StartQt(key, t);
}

bool KillTimer(TTimerOwner owner, std::uintptr_t id) {
  return S().timers.erase(Key{owner, id}) > 0;
}

void KillTimers(TTimerOwner owner) {
  auto& timers = S().timers;
  for (auto it = timers.begin(); it != timers.end();)
    it = it->first.first == owner ? timers.erase(it) : std::next(it);
}

bool TimerActive(TTimerOwner owner, std::uintptr_t id) {
  return S().timers.count(Key{owner, id}) > 0;
}

void UseManualClock() {
  State& s = S();
  s.manual = true;
  s.manualNow = 0;
  s.timers.clear();
}

void UseRealClock() {
  State& s = S();
  s.manual = false;
  s.timers.clear();
}

// Each pass searches again, so timers started or killed by a handler count at once. A 10 ms timer
// set at 0 and advanced by 35 fires at 10, 20 and 30; the clock stops at 35 with the next due at
// 40.
void AdvanceManualClock(std::int64_t ms) {
  State& s = S();
  if (!s.manual) return;
  const std::int64_t end = s.manualNow + (ms > 0 ? ms : 0);
  for (;;) {
    // The earliest due timer; ties go to the one started first.
    const Key* next = nullptr;
    const Timer* best = nullptr;
    for (const auto& [key, t] : s.timers) {
      if (t.due > end) continue;
      if (!best || t.due < best->due || (t.due == best->due && t.serial < best->serial)) {
        best = &t;
        next = &key;
      }
    }
    if (!next) break;
    // The clock stands at the due time while the handler runs, so a timer it sets is measured from
    // there.
    s.manualNow = best->due;
    // Copied, since the handler may erase the map entry that next points into.
    const Key key = *next;
    Fire(key);
  }
  s.manualNow = end;
}

}  // namespace kv::platform
