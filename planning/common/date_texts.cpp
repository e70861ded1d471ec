#include "planning/common/date_texts.h"

#include <cctype>
#include <cstdio>

#include "core/date_time.h"

namespace kv::planning {

namespace {

using platform::TDateTimeFormats;
using platform::TDateTimePart;

// The user's formats, read once: the locale stays for the run.
const TDateTimeFormats& UserFormats() {
  static const TDateTimeFormats formats = platform::UserDateTimeFormats();
  return formats;
}

void Write(std::string& out, const std::vector<TDateTimePart>& parts, const TDateTimeParts& p,
           const TDateTimeFormats& f) {
  for (const TDateTimePart& part : parts) {
    int n = 0;
    switch (part.Kind) {
      case TDateTimePart::Text: out += part.Literal; continue;
      case TDateTimePart::HalfDay: out += p.Hour < 12 ? f.AM : f.PM; continue;
      case TDateTimePart::Day: n = p.Day; break;
      case TDateTimePart::Month: n = p.Month; break;
      case TDateTimePart::Year: n = part.Width == 2 ? p.Year % 100 : p.Year; break;
      case TDateTimePart::Hour: n = f.TwelveHours ? (p.Hour % 12 == 0 ? 12 : p.Hour % 12) : p.Hour; break;
      case TDateTimePart::Minute: n = p.Minute; break;
      case TDateTimePart::Second: n = p.Second; break;
    }
    char digits[16];
    std::snprintf(digits, sizeof digits, "%0*d", part.Width, n);
    out += digits;
  }
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Reads the parts from the front of `text`; false when it does not follow them. A time may end
// after its minutes (its seconds and the separator before them left out).
class TReader {
 public:
  TReader(std::string_view text, const TDateTimeFormats& f) : text_(text), f_(f) {}
  void SkipBlanks() {
    while (!text_.empty() && text_.front() == ' ') text_.remove_prefix(1);
  }
  bool AtEnd() const { return text_.empty(); }

  bool Date(TDateTimeParts& p) {
    for (const TDateTimePart& part : f_.ShortDate) {
      if (part.Kind == TDateTimePart::Text) {
        if (!Literal(part.Literal)) return false;
        continue;
      }
      const int most = part.Kind == TDateTimePart::Year ? 4 : 2;
      int digits = 0;
      const std::optional<int> n = Number(most, digits);
      if (!n) return false;
      if (part.Kind == TDateTimePart::Day) p.Day = *n;
      if (part.Kind == TDateTimePart::Month) p.Month = *n;
      if (part.Kind == TDateTimePart::Year) p.Year = digits <= 2 ? *n + (*n < 50 ? 2000 : 1900) : *n;
    }
    return true;
  }

  bool Time(TDateTimeParts& p) {
    bool minutes = false, half = false, pm = false;
    for (const TDateTimePart& part : f_.LongTime) {
      if (minutes && EndOfTime()) break;  // no seconds
      if (part.Kind == TDateTimePart::Text) {
        if (!Literal(part.Literal)) return false;
        continue;
      }
      if (part.Kind == TDateTimePart::HalfDay) {
        if (!HalfDay(pm)) return false;
        half = true;
        continue;
      }
      int digits = 0;
      const std::optional<int> n = Number(2, digits);
      if (!n) return false;
      if (part.Kind == TDateTimePart::Hour) p.Hour = *n;
      if (part.Kind == TDateTimePart::Minute) p.Minute = *n, minutes = true;
      if (part.Kind == TDateTimePart::Second) p.Second = *n;
    }
    if (!minutes) return false;
    if (!half && f_.TwelveHours) half = HalfDay(pm);  // the mark after a time without seconds
    if (half) {
      if (p.Hour < 1 || p.Hour > 12) return false;
      p.Hour = p.Hour % 12 + (pm ? 12 : 0);
    }
    return p.Hour <= 23 && p.Minute <= 59 && p.Second <= 59;
  }

 private:
  bool Literal(std::string_view literal) {
    // Blanks in the format match any run of blanks, also none at the ends.
    if (literal.find_first_not_of(' ') == std::string_view::npos) {
      SkipBlanks();
      return true;
    }
    if (!SameLetters(text_.substr(0, literal.size()), literal)) return false;
    text_.remove_prefix(literal.size());
    return true;
  }
  std::optional<int> Number(int most, int& digits) {
    int value = 0;
    digits = 0;
    while (digits < most && !text_.empty() && text_.front() >= '0' && text_.front() <= '9') {
      value = value * 10 + (text_.front() - '0');
      text_.remove_prefix(1);
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
  }
  bool HalfDay(bool& pm) {
    if (!f_.TwelveHours) return false;
    SkipBlanks();
    for (const auto& [mark, later] : {std::pair{&f_.AM, false}, std::pair{&f_.PM, true}})
      if (SameLetters(text_.substr(0, mark->size()), *mark)) {
        text_.remove_prefix(mark->size());
        pm = later;
        return true;
      }
    return false;
  }
  bool EndOfTime() const {
    std::string_view rest = text_;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest.empty()) return true;
    if (!f_.TwelveHours) return false;
    return SameLetters(rest.substr(0, f_.AM.size()), f_.AM) || SameLetters(rest.substr(0, f_.PM.size()), f_.PM);
  }
  std::string_view text_;
  const TDateTimeFormats& f_;
};

}  // namespace

std::string DateTimeText(double value, const TDateTimeFormats& formats) {
  TDateTimeParts p;
  if (!DecodeDateTime(value, p)) return {};
  std::string out;
  Write(out, formats.ShortDate, p, formats);
  if (p.Hour != 0 || p.Minute != 0 || p.Second != 0) {
    out += ' ';
    Write(out, formats.LongTime, p, formats);
  }
  return out;
}

std::optional<double> ReadDateTime(std::string_view text, const TDateTimeFormats& formats) {
  TReader in(text, formats);
  TDateTimeParts p;
  in.SkipBlanks();
  if (!in.Date(p)) return std::nullopt;
  in.SkipBlanks();
  if (!in.AtEnd() && !in.Time(p)) return std::nullopt;
  in.SkipBlanks();
  if (!in.AtEnd()) return std::nullopt;
  double value = 0;
  if (!EncodeDateTime(p, value)) return std::nullopt;
  return value;
}

std::string DateTimeText(double value) { return DateTimeText(value, UserFormats()); }

std::optional<double> ReadDateTime(std::string_view text) { return ReadDateTime(text, UserFormats()); }

const TDateTimeFormats& DatabaseDateTimeFormats() {
  static const TDateTimeFormats formats = *platform::DateTimeFormatsOf("%d.%m.%Y", "%H:%M:%S");
  return formats;
}

}  // namespace kv::planning
