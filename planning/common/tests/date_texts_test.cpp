// Date texts in the formats of several locales: written, read back, and the texts each one
// refuses; the database's form stays whatever the locale.
#include "planning/common/date_texts.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/date_time.h"

namespace kv::planning {
namespace {

using platform::TDateTimeFormats;

const TDateTimeFormats& Formats(const std::string& name) {
  static const TDateTimeFormats ru = *platform::DateTimeFormatsOf("%d.%m.%Y", "%T");
  static const TDateTimeFormats us = *platform::DateTimeFormatsOf("%m/%d/%Y", "%r");
  static const TDateTimeFormats gb = *platform::DateTimeFormatsOf("%d/%m/%y", "%T");
  static const TDateTimeFormats iso = *platform::DateTimeFormatsOf("%F", "%R");
  if (name == "ru") return ru;
  if (name == "us") return us;
  if (name == "gb") return gb;
  if (name == "iso") return iso;
  return platform::SystemDateTimeFormats();
}

double Value(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  double v = 0;
  EXPECT_TRUE(EncodeDateTime({year, month, day, hour, minute, second}, v));
  return v;
}

// "yyyy-mm-dd hh:nn:ss" of a value, "none" for nothing.
std::string Iso(std::optional<double> value) {
  TDateTimeParts p;
  if (!value || !DecodeDateTime(*value, p)) return "none";
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second);
  return text;
}

TEST(DateTexts, WrittenInEachLocalesFormatsAndReadBack) {
  struct Case {
    const char* formats;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {"system", Value(2010, 2, 1), "01.02.2010"},
      {"system", Value(2010, 2, 1, 9, 5, 7), "01.02.2010 9:05:07"},
      {"ru", Value(2010, 2, 1, 9, 5, 7), "01.02.2010 09:05:07"},
      {"us", Value(2010, 2, 1, 21, 5, 7), "02/01/2010 09:05:07 PM"},
      {"us", Value(2010, 2, 1, 0, 30), "02/01/2010 12:30:00 AM"},
      {"us", Value(2010, 2, 1, 12), "02/01/2010 12:00:00 PM"},
      {"us", Value(2010, 2, 1), "02/01/2010"},
      {"gb", Value(2010, 2, 1, 21, 5, 7), "01/02/10 21:05:07"},
      {"iso", Value(2010, 2, 1, 21, 5), "2010-02-01 21:05"},
  };
  for (const Case& c : cases) {
    const TDateTimeFormats& f = Formats(c.formats);
    EXPECT_EQ(DateTimeText(c.value, f), c.text) << c.formats;
    EXPECT_EQ(Iso(ReadDateTime(c.text, f)), Iso(c.value)) << c.formats << " " << c.text;
  }
}

TEST(DateTexts, ReadAsAPersonTypesThemOrRefused) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"system", "1.2.10", "2010-02-01 00:00:00"},
      {"system", "  01.02.2010  12:30 ", "2010-02-01 12:30:00"},
      {"system", "1.2.49", "2049-02-01 00:00:00"},
      {"system", "1.2.50", "1950-02-01 00:00:00"},
      {"system", "29.02.2012", "2012-02-29 00:00:00"},
      {"system", "29.02.2011", "none"},
      {"system", "01.02.2010 24:00", "none"},
      {"system", "01.02.2010 12", "none"},
      {"system", "02/01/2010", "none"},
      {"system", "01.02.2010 9:05 PM", "none"},  // no half-day marks on this clock
      {"system", "01.02.20100", "none"},
      {"system", "", "none"},
      {"us", "2/1/2010 9:05 PM", "2010-02-01 21:05:00"},
      {"us", "02/01/2010 09:05:07 pm", "2010-02-01 21:05:07"},
      {"us", "2/1/2010 12:00AM", "2010-02-01 00:00:00"},
      {"us", "2/1/2010 21:05", "2010-02-01 21:05:00"},  // no mark: the hours as they stand
      {"us", "2/1/2010 13:00 PM", "none"},
      {"us", "13/01/2010", "none"},
      {"us", "01.02.2010", "none"},
      {"iso", "2010-2-1", "2010-02-01 00:00:00"},
      {"iso", "2010-02-01 7:30", "2010-02-01 07:30:00"},
  };
  for (const auto& [formats, text, iso] : cases) EXPECT_EQ(Iso(ReadDateTime(text, Formats(formats))), iso) << formats << " '" << text << "'";
}

TEST(DateTexts, TheDatabasesFormIsFixed) {
  EXPECT_EQ(DateTimeText(Value(2010, 2, 1, 9, 5, 7), DatabaseDateTimeFormats()), "01.02.2010 09:05:07");
  EXPECT_EQ(Iso(ReadDateTime("29.12.2026 23:59:58", DatabaseDateTimeFormats())), "2026-12-29 23:59:58");
}

}  // namespace
}  // namespace kv::planning
