#include "platform/user_locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

#include "platform/codepage.h"

namespace kv::platform {

std::string UserThousandsSeparator() {
  locale_t loc = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return {};
  std::string sep = nl_langinfo_l(THOUSEP, loc);
  const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, loc), "UTF-8") == 0;
  freelocale(loc);
  if (!utf8) return sep;
  // The narrow no-break space of some locales has no 1251 form: the no-break space stands in.
  if (sep == "\u202F") return "\xA0";
  return FromUtf8(sep);
}

}  // namespace kv::platform
