/*
 * Converts between calendar parts and a count of days with the time of day as its fraction. Both
 * directions go through days counted from 1 March of year 0, because a year that starts in March
 * has its leap day at the end; kEpochDays then shifts that number to the 1899 epoch.
 */
#include "core/date_time.h"

#include <cmath>

namespace kv {
namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Days from 1 March of year 0 (proleptic Gregorian) to 30 December 1899.
constexpr int64_t kEpochDays = 693899;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days since 1 March of year 0.
int64_t DaysFromCivil(int y, int m, int d) {
  if (m <= 2) --y;
  const int64_t era = y / 400;
  const int64_t yoe = y - era * 400;
  // Months counted from March begin at fixed offsets whatever the year: 1 April gives (153 * 1 +
  // 2) / 5 = 31, 1 January gives 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

// z must not be negative, since the divisions truncate toward zero; DecodeDateTime passes at least
// 306.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  const int64_t era = z / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365: the last day of an era, 146096, becomes 145999
  // and yields year 399, not 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

}  // namespace

bool EncodeDateTime(const TDateTimeParts& p, double& value) {
  value = 0;
  if (p.Year < 1 || p.Year > 9999 || p.Month < 1 || p.Month > 12 || p.Day < 1 ||
      p.Day > DaysInMonth(p.Year, p.Month) || p.Hour < 0 || p.Hour > 23 || p.Minute < 0 ||
      p.Minute > 59 || p.Second < 0 || p.Second > 59)
    return false;
  const int64_t days = DaysFromCivil(p.Year, p.Month, p.Day) - kEpochDays;
  const double time = static_cast<double>(p.Hour * 3600 + p.Minute * 60 + p.Second) / kSecondsPerDay;
  // Before the epoch the fraction still counts forward from midnight.
  value = days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
  return true;
}

bool DecodeDateTime(double value, TDateTimeParts& parts) {
  if (!std::isfinite(value) || value < -693593.0 || value >= 2958466.0) return false;
  const double whole = std::trunc(value);
  int64_t days = static_cast<int64_t>(whole);
  int64_t seconds = std::llround(std::fabs(value - whole) * kSecondsPerDay);
  if (seconds >= kSecondsPerDay) {
    seconds -= kSecondsPerDay;
    days += value >= 0 ? 1 : -1;
  }
  CivilFromDays(days + kEpochDays, parts.Year, parts.Month, parts.Day);
  // Rounding up just before the end of 9999 can carry into year 10000; parts already hold the new
  // date then.
  if (parts.Year < 1 || parts.Year > 9999) return false;
  parts.Hour = static_cast<int>(seconds / 3600);
  parts.Minute = static_cast<int>(seconds / 60 % 60);
  parts.Second = static_cast<int>(seconds % 60);
  return true;
}

}  // namespace kv
