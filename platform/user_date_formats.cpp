/*
 * Builds the user's date and time formats by breaking strftime patterns into typed parts and
 * literal text. UserDateTimeFormats chooses the locale from the environment, takes its patterns
 * and half-day marks from the C library and hands them to DateTimeFormatsOf. That function runs
 * one TPatternReader over each pattern and accepts the result only if a text written by it can be
 * read back without doubt. A locale that is absent, unreadable or refused ends in
 * SystemDateTimeFormats.
 */
#include "platform/user_date_formats.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>

#include "platform/codepage.h"
#include "platform/leak_suppressions.h"

namespace kv::platform {

namespace {

// Read leaves text after the last field in literal, so the caller must call Flush once the
// outermost Read returns. Nested reads do not flush, which lets text on both sides of a composite
// such as %T join into one part.
struct TPatternReader {
  std::string_view twelveHourPattern;
  std::vector<TDateTimePart> parts;
  std::string literal;  // UTF-8, not yet a part
  bool twelve = false;

  // Converts a whole run of text at once; Read gathers it byte by byte, so converting any earlier
  // could split a UTF-8 character.
  void Flush() {
    if (literal.empty()) return;
    parts.push_back({TDateTimePart::Text, 0, FromUtf8(literal)});
    literal.clear();
  }
  void Add(TDateTimePart::TKind kind, int width) {
    Flush();
    parts.push_back({kind, width, {}});
  }
  // False at a conversion whose text cannot be read back.
  bool Read(std::string_view pattern, int depth) {
    if (depth > 3) return false;  // %r naming itself
    for (size_t i = 0; i < pattern.size(); ++i) {
      if (pattern[i] != '%') {
        literal += pattern[i];
        continue;
      }
      // Of the flags only '-' and '_' matter: they drop the zero padding, so %d gives width 2 and
      // %-d width 0. Width digits and the E and O modifiers are passed over, so %Od reads as %d.
      bool unpadded = false;
      while (++i < pattern.size() && std::strchr("-_0^#", pattern[i])) unpadded |= pattern[i] == '-' || pattern[i] == '_';
      while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') ++i;
      while (i < pattern.size() && (pattern[i] == 'E' || pattern[i] == 'O')) ++i;
      // The pattern ended inside a conversion.
      if (i >= pattern.size()) return false;
      const int two = unpadded ? 0 : 2;
      switch (pattern[i]) {
        case 'd': Add(TDateTimePart::Day, two); break;
        case 'e': Add(TDateTimePart::Day, 0); break;
        case 'm': Add(TDateTimePart::Month, two); break;
        case 'y': Add(TDateTimePart::Year, 2); break;
        case 'Y': Add(TDateTimePart::Year, 4); break;
        case 'H': Add(TDateTimePart::Hour, two); break;
        case 'k': Add(TDateTimePart::Hour, 0); break;
        case 'I': Add(TDateTimePart::Hour, two), twelve = true; break;
        case 'l': Add(TDateTimePart::Hour, 0), twelve = true; break;
        case 'M': Add(TDateTimePart::Minute, two); break;
        case 'S': Add(TDateTimePart::Second, two); break;
        case 'p': case 'P': Add(TDateTimePart::HalfDay, 0); break;
        // Composites are read by recursion into the same part list, one level deeper.
        case 'D': if (!Read("%m/%d/%y", depth + 1)) return false; break;
        case 'F': if (!Read("%Y-%m-%d", depth + 1)) return false; break;
        case 'T': if (!Read("%H:%M:%S", depth + 1)) return false; break;
        case 'R': if (!Read("%H:%M", depth + 1)) return false; break;
        case 'r': if (!Read(twelveHourPattern, depth + 1)) return false; break;
        case 'n': case 't': literal += ' '; break;
        case '%': literal += '%'; break;
        default: return false;
      }
    }
    return true;
  }
};

int Count(const std::vector<TDateTimePart>& parts, TDateTimePart::TKind kind) {
  int n = 0;
  for (const TDateTimePart& p : parts) n += p.Kind == kind;
  return n;
}

// "C.UTF-8" falls under the "C." prefix; an unset or empty name counts as no region too.
bool NamesNoRegion(const char* name) {
  if (!name || !*name) return true;
  return std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 || std::strncmp(name, "C.", 2) == 0;
}

// The cast matters where char is signed: bytes from 0x80 up would be negative there and pass the
// comparison.
bool Ascii(const char* text) {
  for (; *text; ++text)
    if (static_cast<unsigned char>(*text) >= 0x80) return false;
  return true;
}

}  // namespace

std::optional<TDateTimeFormats> DateTimeFormatsOf(std::string_view datePattern, std::string_view timePattern,
                                                  std::string_view twelveHourPattern, std::string_view am,
                                                  std::string_view pm) {
  TPatternReader date{twelveHourPattern, {}, {}, false}, time{twelveHourPattern, {}, {}, false};
  if (!date.Read(datePattern, 0) || !time.Read(timePattern, 0)) return std::nullopt;
  date.Flush();
  time.Flush();
  using K = TDateTimePart;
  // The date needs exactly one day, month and year, in whatever order, and the time none of them;
  // a repeated field could be read back with two different values.
  for (K::TKind k : {K::Day, K::Month, K::Year})
    if (Count(date.parts, k) != 1 || Count(time.parts, k) != 0) return std::nullopt;
  // Seconds may be missing from the time, so "%H:%M" is accepted; hour and minute are required
  // just below.
  for (K::TKind k : {K::Hour, K::Minute, K::Second, K::HalfDay})
    if (Count(date.parts, k) != 0 || Count(time.parts, k) > 1) return std::nullopt;
  if (Count(time.parts, K::Hour) != 1 || Count(time.parts, K::Minute) != 1) return std::nullopt;
  TDateTimeFormats f;
  f.TwelveHours = time.twelve;
  f.AM = FromUtf8(am);
  f.PM = FromUtf8(pm);
  // A half-day mark beside a 24-hour field is refused.
  if (!f.TwelveHours && Count(time.parts, K::HalfDay) != 0) return std::nullopt;
  // A twelve-hour clock is read back only by its marks.
  if (f.TwelveHours && (Count(time.parts, K::HalfDay) != 1 || f.AM.empty() || f.PM.empty() || f.AM == f.PM))
    return std::nullopt;
  f.ShortDate = std::move(date.parts);
  f.LongTime = std::move(time.parts);
  return f;
}

const TDateTimeFormats& SystemDateTimeFormats() {
  // The optional is dereferenced unchecked because these two constant patterns pass every test
  // above; a change to them must keep that true.
  static const TDateTimeFormats formats = *DateTimeFormatsOf("%d.%m.%Y", "%-H:%M:%S");
  return formats;
}

TDateTimeFormats UserDateTimeFormats() {
  // The order in which the C library itself resolves LC_TIME, with an empty variable counting as
  // unset. The name only serves to detect a regionless locale; newlocale reads the environment
  // again.
  const char* name = std::getenv("LC_ALL");
  if (!name || !*name) name = std::getenv("LC_TIME");
  if (!name || !*name) name = std::getenv("LANG");
  if (NamesNoRegion(name)) return SystemDateTimeFormats();
  locale_t loc = static_cast<locale_t>(0);
  {
    // The C library keeps a locale's data, and the search path it was found on, for the process.
    UntrackedAllocations untracked;
    // LC_CTYPE is needed besides LC_TIME because the CODESET asked for below belongs to it.
    loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  }
  if (loc == static_cast<locale_t>(0)) return SystemDateTimeFormats();
  const char* texts[] = {nl_langinfo_l(D_FMT, loc), nl_langinfo_l(T_FMT, loc), nl_langinfo_l(T_FMT_AMPM, loc),
                         nl_langinfo_l(AM_STR, loc), nl_langinfo_l(PM_STR, loc)};
  // Texts of another code page than UTF-8 are taken only when they are plain ASCII.
  bool readable = std::strcmp(nl_langinfo_l(CODESET, loc), "UTF-8") == 0;
  if (!readable) {
    readable = true;
    for (const char* t : texts) readable &= Ascii(t);
  }
  std::optional<TDateTimeFormats> f;
  if (readable) f = DateTimeFormatsOf(texts[0], texts[1], texts[2], texts[3], texts[4]);
  // The texts belong to the locale, so it may be freed only after the parts have been built from
  // them.
  freelocale(loc);
  return f ? *f : SystemDateTimeFormats();
}

}  // namespace kv::platform
