// Dates.
#include "core/date_time.h"
#include "planning/common/common_exports.h"
#include "planning/common/date_texts.h"
#include "planning/common/export_convention.h"
#include "platform/local_clock.h"

using namespace kv;
using namespace kv::planning;

KV_EXPORT void kvGetNow(char** out) { SetOutText(out, DateTimeText(platform::LocalNow())); }

KV_EXPORT void kvDecodeNow(int32_t* year, int32_t* month, int32_t* day) {
  TDateTimeParts p;
  DecodeDateTime(platform::LocalNow(), p);
  if (year) *year = p.Year;
  if (month) *month = p.Month;
  if (day) *day = p.Day;
}

KV_EXPORT int32_t kvCorrectDate(const char* text) { return ReadDateTime(InText(text)) ? 1 : 0; }

KV_EXPORT int32_t kvCompareDates(const char* first, const char* second) {
  const auto a = ReadDateTime(InText(first)), b = ReadDateTime(InText(second));
  if (!a || !b) return -2;
  return *a > *b ? -1 : *a < *b ? 1 : 0;
}
