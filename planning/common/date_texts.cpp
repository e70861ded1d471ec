#include "planning/common/date_texts.h"

#include <cstdio>
#include <vector>

#include "core/date_time.h"

namespace kv::planning {

namespace {

// The numbers of `text` split at `separator`; nothing when a part is empty or no number.
std::optional<std::vector<int>> Numbers(std::string_view text, char separator) {
  std::vector<int> numbers;
  int value = 0;
  int digits = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      if (digits == 0) return std::nullopt;
      numbers.push_back(value);
      value = digits = 0;
    } else if (text[i] >= '0' && text[i] <= '9') {
      // No part has more than four digits: a longer run is refused before it can overflow.
      if (++digits > 4) return std::nullopt;
      value = value * 10 + (text[i] - '0');
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

std::string_view DateTrimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::string DateTimeText(double value) {
  TDateTimeParts p;
  if (!DecodeDateTime(value, p)) return {};
  char text[40];
  if (p.Hour == 0 && p.Minute == 0 && p.Second == 0)
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", p.Day, p.Month, p.Year);
  else
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %d:%02d:%02d", p.Day, p.Month, p.Year, p.Hour, p.Minute,
                  p.Second);
  return text;
}

std::optional<double> ReadDateTime(std::string_view text) {
  text = DateTrimmed(text);
  const size_t blank = text.find(' ');
  const auto date = Numbers(text.substr(0, blank), '.');
  if (!date || date->size() != 3) return std::nullopt;
  TDateTimeParts p;
  p.Day = (*date)[0];
  p.Month = (*date)[1];
  p.Year = (*date)[2];
  const size_t yearDigits = text.substr(0, blank).size() - text.substr(0, blank).rfind('.') - 1;
  if (yearDigits <= 2) p.Year += p.Year < 50 ? 2000 : 1900;
  if (blank != std::string_view::npos) {
    const auto time = Numbers(DateTrimmed(text.substr(blank)), ':');
    if (!time || time->size() < 2 || time->size() > 3) return std::nullopt;
    p.Hour = (*time)[0];
    p.Minute = (*time)[1];
    p.Second = time->size() == 3 ? (*time)[2] : 0;
    if (p.Hour > 23 || p.Minute > 59 || p.Second > 59) return std::nullopt;
  }
  double value = 0;
  if (!EncodeDateTime(p, value)) return std::nullopt;
  return value;
}

}  // namespace kv::planning
