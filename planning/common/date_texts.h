#pragma once
// Dates as text in the user's regional formats (platform/user_date_formats.h): the short date,
// and for a date and time a blank and the long time, the time left out when it is exactly
// midnight. Reading follows the short date's order and separators, taking one or two digits
// for a day or month and one to four for a year (a year of one or two digits is 2000..2049
// for 0..49, 1950..1999 for 50..99), then optionally the time: hours and minutes, the seconds
// optional, and on a twelve-hour clock its half-day mark (none: the hours as they stand).
#include <optional>
#include <string>
#include <string_view>

#include "platform/user_date_formats.h"

namespace kv::planning {

std::string DateTimeText(double value);
// The date-time number, nothing when the text is no date.
std::optional<double> ReadDateTime(std::string_view text);
// The same in the formats given.
std::string DateTimeText(double value, const platform::TDateTimeFormats& formats);
std::optional<double> ReadDateTime(std::string_view text, const platform::TDateTimeFormats& formats);
// Date-time values as the database layer's texts carry them, whatever the user's locale:
// dd.mm.yyyy hh:mm:ss.
const platform::TDateTimeFormats& DatabaseDateTimeFormats();

}  // namespace kv::planning
