// Connection texts, connection strings and filter texts from outside bytes: the classifier
// and the parsers take any text, and a parsed connection string keeps its values when each is
// quoted back into a new one.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/kbde/kbde_connection.h"
#include "platform/database_aliases.h"
#include "platform/dataset_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace db = kv::platform::db;
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)kv::kbde::KbdeClassifyConnectionText(text);
  try {
    const db::TConnectionPairs pairs = db::ParseConnectionString(text);
    std::string again;
    for (const auto& [k, v] : pairs) {
      if (k.find_first_of("=;") != std::string::npos || k.empty()) continue;
      again += k + "=" + db::QuoteConnectionValue(v) + ";";
    }
    const db::TConnectionPairs back = db::ParseConnectionString(again);
    size_t j = 0;
    for (const auto& [k, v] : pairs) {
      if (k.find_first_of("=;") != std::string::npos || k.empty()) continue;
      if (j >= back.size() || back[j].second != v) std::abort();
      ++j;
    }
  } catch (const db::TDbError&) {
  }
  try {
    db::TFilter filter(text);
    (void)filter.Matches(
        [](const std::string& name, bool& numeric) {
          numeric = name.size() % 2 == 0;
          return numeric ? db::TDbValue::Of(static_cast<double>(name.size())) : db::TDbValue::Of(name);
        },
        true, true);
  } catch (const db::TDbError&) {
  }
  return 0;
}
