/*
 * Computes local time as a day number with a fraction, or asks the replacement clock when one is
 * set.
 */
#include "platform/local_clock.h"

#include <chrono>
#include <ctime>

namespace kv::platform {
namespace {

std::function<double()>& Clock() {
  static std::function<double()> clock;
  return clock;
}

// Days from 1899-12-30 to the civil date.
long DaysFromEpoch(int y, int m, int d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day comes last.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 era is 4 and doe 135080: 584388 + 135080 - 719468 is 0, which leaves 25569.
  return era * 146097 + doe - 719468 + 25569;  // 1970-01-01 is day 25569
}

}  // namespace

double LocalNow() {
  if (Clock()) return Clock()();
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // 18:00 makes 64800 seconds, a fraction of 0.75.
  const double seconds = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + ms / 1000.0;
  return static_cast<double>(DaysFromEpoch(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday)) + seconds / 86400.0;
}

std::function<double()> SetLocalClock(std::function<double()> clock) {
  std::function<double()> previous = std::move(Clock());
  Clock() = std::move(clock);
  return previous;
}

}  // namespace kv::platform
