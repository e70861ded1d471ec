// The user's date formats: strftime patterns of many locales read into parts, those that
// cannot be read back refused, and the formats of real locales (compiled for the test with
// localedef) read from the environment, the C locale giving the system's own.
#include "platform/user_date_formats.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

// The parts as a pattern: d/dd, m/mm, yy/yyyy, h/hh, nn, ss, ampm and the literal texts.
std::string Shape(const std::vector<TDateTimePart>& parts) {
  std::string out;
  for (const TDateTimePart& p : parts) {
    const bool two = p.Width == 2;
    switch (p.Kind) {
      case TDateTimePart::Text: out += p.Literal; break;
      case TDateTimePart::Day: out += two ? "dd" : "d"; break;
      case TDateTimePart::Month: out += two ? "mm" : "m"; break;
      case TDateTimePart::Year: out += two ? "yy" : "yyyy"; break;
      case TDateTimePart::Hour: out += two ? "hh" : "h"; break;
      case TDateTimePart::Minute: out += "nn"; break;
      case TDateTimePart::Second: out += "ss"; break;
      case TDateTimePart::HalfDay: out += "ampm"; break;
    }
  }
  return out;
}

TEST(UserDateFormats, PatternsOfLocalesReadIntoParts) {
  struct Case {
    const char *date, *time, *twelve, *shortDate, *longTime;
    bool twelveHours;
  };
  const Case cases[] = {
      {"%d.%m.%Y", "%T", "%I:%M:%S %p", "dd.mm.yyyy", "hh:nn:ss", false},       // ru_RU, de_DE
      {"%m/%d/%Y", "%r", "%I:%M:%S %p", "mm/dd/yyyy", "hh:nn:ss ampm", true},   // en_US
      {"%d/%m/%y", "%T", "", "dd/mm/yy", "hh:nn:ss", false},                    // en_GB
      {"%F", "%R", "", "yyyy-mm-dd", "hh:nn", false},                            // ISO
      {"%D", "%l:%M:%S %p", "", "mm/dd/yy", "h:nn:ss ampm", true},
      {"%e.%-m.%Y", "%-H.%M.%S", "", "d.m.yyyy", "h.nn.ss", false},
      {"%Y. %m. %d.", "%H:%M:%S", "", "yyyy. mm. dd.", "hh:nn:ss", false},       // hu_HU
      {"%d.%m.%Y%n", "%k:%M", "", "dd.mm.yyyy ", "h:nn", false},
  };
  for (const Case& c : cases) {
    const auto f = DateTimeFormatsOf(c.date, c.time, c.twelve);
    ASSERT_TRUE(f) << c.date << " " << c.time;
    EXPECT_EQ(Shape(f->ShortDate), c.shortDate) << c.date;
    EXPECT_EQ(Shape(f->LongTime), c.longTime) << c.time;
    EXPECT_EQ(f->TwelveHours, c.twelveHours) << c.time;
  }
  EXPECT_EQ(DateTimeFormatsOf("%d.%m.%Y", "%T", "", "\xD0\xB4\xD0\xBF", "AM")->AM, "\xE4\xEF") << "UTF-8 marks in 1251";
}

TEST(UserDateFormats, PatternsThatCannotBeReadBackAreRefused) {
  const std::pair<const char*, const char*> refused[] = {
      {"%d %b %Y", "%T"},        // a month's name
      {"%d.%m.%Y", "%T %Z"},     // a time zone
      {"%d.%m", "%T"},           // no year
      {"%d.%m.%Y.%d", "%T"},     // the day twice
      {"%d.%m.%Y %H", "%T"},     // an hour in the date
      {"%d.%m.%Y", "%S"},        // no hour
      {"%d.%m.%Y", "%I:%M"},     // twelve hours without their marks
      {"%d.%m.%Y", "%H:%M %p"},  // marks on a day of twenty-four hours
      {"%d.%m.%Y", "%r"},        // the twelve-hour pattern naming itself
      {"%d.%m.%", "%T"},
  };
  for (const auto& [date, time] : refused) EXPECT_FALSE(DateTimeFormatsOf(date, time, "%r")) << date << " " << time;
  EXPECT_FALSE(DateTimeFormatsOf("%m/%d/%Y", "%r", "%I:%M:%S %p", "", "")) << "twelve hours with empty marks";
  EXPECT_EQ(Shape(SystemDateTimeFormats().ShortDate), "dd.mm.yyyy");
  EXPECT_EQ(Shape(SystemDateTimeFormats().LongTime), "h:nn:ss");
}

// The environment's variable set for one scope.
class TScopedVariable {
 public:
  TScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~TScopedVariable() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(UserDateFormats, ReadFromTheLocaleOfTheEnvironment) {
  kv::test::TempDir locales;
  for (const char* name : {"ru_RU", "en_US"}) {
    int code = 0;
    const std::string out = kv::test::CommandOutput(std::string("localedef -i ") + name + " -f UTF-8 '" +
                                                        (locales.path() / (std::string(name) + ".UTF-8")).string() +
                                                        "' 2>&1",
                                                    code);
    if (code != 0 || !std::filesystem::exists(locales.path() / (std::string(name) + ".UTF-8")))
      GTEST_SKIP() << "the locale " << name << " cannot be compiled here: " << out;
  }
  TScopedVariable path("LOCPATH", locales.path().string());
  TScopedVariable all("LC_ALL", "");
  {
    TScopedVariable time("LC_TIME", "ru_RU.UTF-8");
    const TDateTimeFormats f = UserDateTimeFormats();
    EXPECT_EQ(Shape(f.ShortDate), "dd.mm.yyyy");
    EXPECT_EQ(Shape(f.LongTime), "hh:nn:ss");
  }
  {
    TScopedVariable time("LC_TIME", "en_US.UTF-8");
    const TDateTimeFormats f = UserDateTimeFormats();
    EXPECT_EQ(Shape(f.ShortDate), "mm/dd/yyyy");
    EXPECT_EQ(Shape(f.LongTime), "hh:nn:ss ampm");
    EXPECT_EQ(f.AM + "|" + f.PM, "AM|PM");
    TScopedVariable overriding("LC_ALL", "C");  // LC_ALL before LC_TIME
    EXPECT_EQ(Shape(UserDateTimeFormats().ShortDate), "dd.mm.yyyy");
  }
  TScopedVariable time("LC_TIME", "xx_NOWHERE.UTF-8");
  EXPECT_EQ(Shape(UserDateTimeFormats().ShortDate), "dd.mm.yyyy") << "a locale that does not exist";
}

}  // namespace
}  // namespace kv::platform
