/*
 * Checks that timers, keyed by an owner's address and a number, fire at their due times, repeat
 * until killed and can be killed or restarted from their own handlers. The fixture puts a manual
 * clock in place for each test and the real one back afterwards, so handlers run inside
 * AdvanceManualClock and the times they record are exact. The last test uses the real clock, where
 * ProcessMessages runs the handlers.
 */
#include "platform/timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/application.h"

namespace kv::platform {
namespace {

class ManualTimers : public ::testing::Test {
 protected:
  void SetUp() override { UseManualClock(); }
  void TearDown() override { UseRealClock(); }
  std::vector<std::string> log;
  int owner = 0;
};

TEST_F(ManualTimers, RepeatsUntilKilledAndFiresAtDueTimes) {
  std::vector<std::int64_t> at;
  SetTimer(&owner, 1, 100, [&] { at.push_back(TimerClockNow()); });
  AdvanceManualClock(99);
  EXPECT_TRUE(at.empty());
  // The clock goes from 99 to 349 in one step, yet each handler call sees its own due time, not
  // 349.
  AdvanceManualClock(250);
  EXPECT_EQ(at, (std::vector<std::int64_t>{100, 200, 300}));
  EXPECT_TRUE(KillTimer(&owner, 1));
  EXPECT_FALSE(KillTimer(&owner, 1));
  AdvanceManualClock(1000);
  EXPECT_EQ(at.size(), 3u);
}

TEST_F(ManualTimers, HandlerRestartingItselfChainsWithinOneAdvance) {
  // The hover fade's pattern: stop, work, start a shorter one.
  std::vector<std::int64_t> at;
  int steps = 0;
  std::function<void()> step = [&] {
    KillTimer(&owner, 7);
    at.push_back(TimerClockNow());
    // The new period counts from the due time being served: set at 100, the next is due at 160,
    // then 220.
    if (++steps < 3) SetTimer(&owner, 7, 60, step);
  };
  SetTimer(&owner, 7, 100, step);
  AdvanceManualClock(1000);
  EXPECT_EQ(at, (std::vector<std::int64_t>{100, 160, 220}));
  EXPECT_FALSE(TimerActive(&owner, 7));
}

TEST_F(ManualTimers, OwnersAndIdsAreSeparateAndOrderIsByDueTime) {
  int other = 0;
  SetTimer(&owner, 1, 30, [&] { log.push_back("a"); KillTimer(&owner, 1); });
  SetTimer(&owner, 2, 10, [&] { log.push_back("b"); KillTimer(&owner, 2); });
  SetTimer(&other, 1, 20, [&] { log.push_back("c"); KillTimer(&other, 1); });
  SetTimer(&other, 2, 50, [&] { log.push_back("d"); });
  // Drops c, due at 20, and d, due at 50; the owner's timer 1 has the same number as c but stays.
  KillTimers(&other);
  EXPECT_TRUE(TimerActive(&owner, 1));
  EXPECT_FALSE(TimerActive(&other, 1));
  AdvanceManualClock(100);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
}

TEST_F(ManualTimers, RestartMovesTheDueTime) {
  std::vector<std::int64_t> at;
  SetTimer(&owner, 1, 100, [&] { at.push_back(TimerClockNow()); KillTimer(&owner, 1); });
  AdvanceManualClock(80);
  // Setting a pending timer again replaces it: now due at 80 + 100 = 180, and nothing fires at
  // 100.
  SetTimer(&owner, 1, 100, [&] { at.push_back(TimerClockNow()); KillTimer(&owner, 1); });
  AdvanceManualClock(150);
  EXPECT_EQ(at, (std::vector<std::int64_t>{180}));
}

TEST(RealTimers, FireThroughTheMessagePump) {
  UseRealClock();
  int owner = 0, fired = 0;
  SetTimer(&owner, 1, 1, [&] {
    ++fired;
    KillTimer(&owner, 1);
  });
  const std::int64_t start = TimerClockNow();
  while (fired == 0 && TimerClockNow() - start < 5000) ProcessMessages();
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(TimerActive(&owner, 1));
}

}  // namespace
}  // namespace kv::platform
