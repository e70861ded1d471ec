// TechnoPro's field texts from outside bytes, converted as the import does, and a DATA table
// made of them (lines as records: number, description, quantity, weight split at tabs) merged
// into rows. The text never holds a line feed and never grows by more than the longest code;
// the rows are never more than the records, and their texts stay within 255 characters.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "planning/output/imports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string out = kv::planning::TechnoProText(text);
  if (out.find('\n') != std::string::npos) std::abort();
  if (out.size() > 7 * text.size()) std::abort();

  namespace db = kv::platform::db;
  db::TDbResult table;
  for (const char* name : {"@NUMBER", "@DESCRIPTION", "@QUANTITY", "@WEIGHT", "@GROUP"})
    table.fields.push_back({name, db::TFieldType::String, 0});
  size_t start = 0;
  while (start <= text.size() && table.rows.size() < 200) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::vector<db::TDbValue> row;
    size_t at = start;
    for (int f = 0; f < 4; ++f) {
      size_t tab = text.find('\t', at);
      if (tab == std::string::npos || tab > end) tab = end;
      row.push_back(db::TDbValue::Of(text.substr(at, tab - at)));
      at = tab < end ? tab + 1 : end;
    }
    row.push_back(db::TDbValue::Of(int64_t{52}));
    table.rows.push_back(std::move(row));
    start = end + 1;
  }
  const auto rows = kv::planning::TechnoProRows(table);
  if (rows.size() > table.rows.size()) std::abort();
  for (const auto& r : rows) {
    if (r.Section != 2) std::abort();
    if (r.Designat.find('\n') != std::string::npos || r.Designat.size() > 255) std::abort();
  }
  return 0;
}
