#pragma once
// The date and time formats of the user's locale (the environment's LC_TIME), as the parts a
// date text is written and read by: the short date and the long time, with the half-day
// marks of a twelve-hour clock. A locale that names no region (C, POSIX) and one whose formats
// cannot be read back (month names, eras, time zones) give the system's own: dd.mm.yyyy and
// h:mm:ss.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

struct TDateTimePart {
  enum TKind { Text, Day, Month, Year, Hour, Minute, Second, HalfDay };
  TKind Kind = Text;
  // Digits written: 2 pads with a zero, 0 writes as many as the number has; a year of width 2
  // is written by its last two digits.
  int Width = 0;
  std::string Literal;  // Text: Windows-1251
};

struct TDateTimeFormats {
  std::vector<TDateTimePart> ShortDate;
  std::vector<TDateTimePart> LongTime;
  bool TwelveHours = false;
  std::string AM, PM;  // Windows-1251
};

// The formats of strftime patterns (the locale's date, time and twelve-hour time patterns, its
// half-day marks; UTF-8): nothing when a pattern holds what cannot be read back, or lacks a
// day, month, year, hour or minute.
std::optional<TDateTimeFormats> DateTimeFormatsOf(std::string_view datePattern, std::string_view timePattern,
                                                  std::string_view twelveHourPattern = "%I:%M:%S %p",
                                                  std::string_view am = "AM", std::string_view pm = "PM");
// The system's own formats: dd.mm.yyyy and h:mm:ss.
const TDateTimeFormats& SystemDateTimeFormats();
// The user's formats, read from the environment's locale at each call.
TDateTimeFormats UserDateTimeFormats();

}  // namespace kv::platform
