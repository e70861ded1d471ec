#pragma once
// Dates as text in the system's regional formats: the short date dd.mm.yyyy and the long
// time h:mm:ss, the time left out when it is exactly midnight. Reading takes d.m.yy or
// d.m.yyyy (two-digit years 00..49 are 20xx, 50..99 19xx) and an optional h:mm or h:mm:ss.
#include <optional>
#include <string>
#include <string_view>

namespace kv::planning {

std::string DateTimeText(double value);
// The date-time number, nothing when the text is no date.
std::optional<double> ReadDateTime(std::string_view text);

}  // namespace kv::planning
