/*
 * Reads a text table of size series, checks it, and writes it into a database table that refuses
 * changes. ReadNormSizeText first parses line by line, then checks each row against the next one's
 * Ra5 value, so the second pass needs all rows loaded. The first fault ends the reading with an
 * empty result and a message naming the line. WriteNormSizeTable does not check the rows again.
 * Zero stands for an empty place throughout, which is why the text may not contain it.
 */
#include "cad/views/kcad_normal_sizes.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/database.h"

namespace kv::cad {

namespace {

// The message for too many rows spells this number out, so both must change together.
constexpr size_t kMaxRows = 35;
constexpr double kEps = 1e-9;

// Compares with a tolerance, so sizes that differ by rounding alone count as the same.
bool Contains(const double* values, size_t n, double v) {
  for (size_t i = 0; i < n; ++i)
    if (std::fabs(values[i] - v) < kEps) return true;
  return false;
}

// A group's values ascending, from `from` (when set) and below `below` (when positive), with
// `n` of them required (or at most `n` when not).
std::string CheckGroup(const double* values, size_t n, bool required, double from, double below) {
  // Returns an empty text when the group is right. `below` is 0 for the last row, which then has
  // no upper limit. With Ra5 2 and a next Ra5 of 3, the values 2 and 2.5 pass, while 3 is refused
  // as belonging to the next row.
  size_t count = 0;
  for (size_t i = 0; i < n; ++i) {
    if (values[i] == 0) {
      // Empty places may stand only at the end: 2, 0, 3 is a fault, 2, 3, 0 is not.
      for (size_t j = i; j < n; ++j)
        if (values[j] != 0) return "a value after an empty place";
      break;
    }
    if (i > 0 && values[i] <= values[i - 1]) return "values not ascending";
    if (values[i] < from - kEps) return "a value below its Ra5 value";
    if (below > 0 && values[i] >= below - kEps) return "a value not below the next Ra5 value";
    ++count;
  }
  if (required && count != n) return "too few values";
  return {};
}

}  // namespace

// The column names, 1 + 2 + 4 + 8 + 8 = 23 of them, in the order in which NormSizeValues lists a
// row's values. The insert binds by position, so a change of order in one needs the same in the
// other.
const std::vector<std::string>& NormSizeFields() {
  static const std::vector<std::string> fields = [] {
    std::vector<std::string> f{"Ra5"};
    for (int i = 1; i <= 2; ++i) f.push_back("Ra10_" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) f.push_back("Ra20_" + std::to_string(i));
    for (int i = 1; i <= 8; ++i) f.push_back("Ra40_" + std::to_string(i));
    for (int i = 1; i <= 8; ++i) f.push_back("RaDop_" + std::to_string(i));
    return f;
  }();
  return fields;
}

std::vector<double> NormSizeValues(const TNormSizeRow& row) {
  std::vector<double> v{row.Ra5};
  v.insert(v.end(), row.Ra10.begin(), row.Ra10.end());
  v.insert(v.end(), row.Ra20.begin(), row.Ra20.end());
  v.insert(v.end(), row.Ra40.begin(), row.Ra40.end());
  v.insert(v.end(), row.RaDop.begin(), row.RaDop.end());
  return v;
}

std::vector<TNormSizeRow> ReadNormSizeText(std::string_view text, std::string& error) {
  std::vector<TNormSizeRow> rows;
  std::vector<int> lineOf;
  // Keeps each row's line number for the second pass, since skipped lines make it differ from the
  // row's index.
  error.clear();
  const auto fail = [&](int line, const std::string& what) {
    error = "line " + std::to_string(line) + ": " + what;
    return std::vector<TNormSizeRow>{};
  };
  std::istringstream in{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // The Ra5 value, then four groups after "|".
    std::vector<std::vector<double>> groups(1);
    // Words are split at blanks, so "|" needs a blank on both sides; "2|3" is refused as a size.
    std::istringstream words(line);
    for (std::string w; words >> w;) {
      if (w == "|") {
        groups.emplace_back();
        continue;
      }
      double v = 0;
      const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
      // The whole word must be a number: "1,5" stops at the comma and is refused. Written as !(v >
      // 0), the test turns away NaN as well as zero and negatives.
      if (r.ec != std::errc() || r.ptr != w.data() + w.size() || !(v > 0)) return fail(number, "not a size: " + w);
      groups.back().push_back(v);
    }
    // Four bars are required even when the last group is empty, as each bar opens a group.
    if (groups.size() != 5 || groups[0].size() != 1) return fail(number, "a Ra5 value and four groups expected");
    TNormSizeRow row;
    row.Ra5 = groups[0][0];
    const auto take = [&](const std::vector<double>& g, double* to, size_t n) {
      if (g.size() > n) return false;
      std::copy(g.begin(), g.end(), to);
      return true;
    };
    if (!take(groups[1], row.Ra10.data(), 2) || !take(groups[2], row.Ra20.data(), 4) ||
        !take(groups[3], row.Ra40.data(), 8) || !take(groups[4], row.RaDop.data(), 8))
      return fail(number, "too many values in a group");
    if (!rows.empty() && row.Ra5 <= rows.back().Ra5) return fail(number, "Ra5 values not ascending");
    rows.push_back(row);
    lineOf.push_back(number);
    // Tested after the row is added, so 35 rows pass and the 36th fails.
    if (rows.size() > kMaxRows) return fail(number, "more than 35 rows");
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const TNormSizeRow& r = rows[i];
    const double next = i + 1 < rows.size() ? rows[i + 1].Ra5 : 0;
    std::string fault;
    // Each assignment is tested at once, so the chain stops at the first fault and keeps its text.
    // The additional sizes alone may be fewer than their eight places.
    if ((fault = CheckGroup(r.Ra10.data(), 2, true, r.Ra5, next)).empty() &&
        (fault = CheckGroup(r.Ra20.data(), 4, true, r.Ra5, next)).empty() &&
        (fault = CheckGroup(r.Ra40.data(), 8, true, r.Ra5, next)).empty())
      fault = CheckGroup(r.RaDop.data(), 8, false, r.Ra5, next);
    if (fault.empty() && (std::fabs(r.Ra10[0] - r.Ra5) > kEps || std::fabs(r.Ra20[0] - r.Ra5) > kEps ||
                          std::fabs(r.Ra40[0] - r.Ra5) > kEps))
      fault = "a series not starting at its Ra5 value";
    // Each series must contain the coarser one: Ra10 within Ra20, Ra20 within Ra40. The additional
    // sizes must be absent from Ra40, their empty places being passed over.
    for (double v : r.Ra10)
      if (fault.empty() && !Contains(r.Ra20.data(), 4, v)) fault = "a Ra10 value missing from Ra20";
    for (double v : r.Ra20)
      if (fault.empty() && !Contains(r.Ra40.data(), 8, v)) fault = "a Ra20 value missing from Ra40";
    for (double v : r.RaDop)
      if (fault.empty() && v != 0 && Contains(r.Ra40.data(), 8, v)) fault = "an additional size that is in Ra40";
    if (!fault.empty()) return fail(lineOf[i], fault);
  }
  if (rows.empty()) error = "no rows";
  return rows;
}

// Replaces the whole table. The triggers are created after the rows are inserted, because they
// would abort these inserts too.
void WriteNormSizeTable(platform::db::TDbConnection& connection, const std::vector<TNormSizeRow>& rows) {
  const auto& fields = NormSizeFields();
  const std::string table = connection.QuoteIdentifier("Rows");
  connection.Execute("drop table if exists " + table);
  std::string create = "create table " + table + " (", insert = "insert into " + table + " values (";
  for (size_t i = 0; i < fields.size(); ++i) {
    create += (i ? ", " : "") + connection.QuoteIdentifier(fields[i]) + " double precision not null";
    insert += i ? ", ?" : "?";
  }
  connection.Execute(create + ")");
  for (const TNormSizeRow& r : rows) {
    std::vector<platform::db::TDbValue> values;
    for (double v : NormSizeValues(r)) values.push_back(platform::db::TDbValue::Of(v));
    connection.Execute(insert + ")", values);
  }
  // The standard's values are not the user's to change.
  for (const char* op : {"insert", "update", "delete"})
    connection.Execute(std::string("create trigger ") + connection.QuoteIdentifier(std::string("Rows_ro_") + op) +
                       " before " + op + " on " + table + " begin select raise(abort, 'read-only table'); end");
}

std::string NormSizeText(double value) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, r.ptr);
}

}  // namespace kv::cad
