#pragma once
// Date and time as the system keeps them in files: a double counting days since 30 December
// 1899, with the time of day as its fraction (noon of 1 January 1900 is 2.5). Years 1..9999.
#include <cstdint>

namespace kv {

struct TDateTimeParts {
  int Year = 1899;
  int Month = 12;
  int Day = 30;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
};

// False, with value 0, when a part is out of its range (the day counted in its month).
bool EncodeDateTime(const TDateTimeParts& parts, double& value);
// Whole seconds, rounded; false for a value outside the years 1..9999 or not a number.
bool DecodeDateTime(double value, TDateTimeParts& parts);

}  // namespace kv
