#pragma once
// The normal linear sizes' table "Rows" of the database "gost": one record per value of the
// preferred series Ra5 with the values of the finer series and the additional sizes from it up
// to the next Ra5 value; 0 is no value. Written at build time from our text of the standard's
// values (kcad_normal_sizes text, see cad/views/data/gost_rows.txt), which is checked here.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform::db {
class TDbConnection;
}

namespace kv::cad {

struct TNormSizeRow {
  double Ra5 = 0;
  std::array<double, 2> Ra10{};
  std::array<double, 4> Ra20{};
  std::array<double, 8> Ra40{}, RaDop{};
};

// The field names in the table's order: "Ra5", "Ra10_1", "Ra10_2", "Ra20_1" ... "RaDop_8".
const std::vector<std::string>& NormSizeFields();
// The row's values in that order.
std::vector<double> NormSizeValues(const TNormSizeRow& row);

// The rows of the text; an empty result and `error` (line and fault) when a row is malformed:
// a group with too many values, values not ascending, a finer series not starting at its Ra5
// value or reaching the next, a coarser value missing from a finer series, more than 35 rows.
std::vector<TNormSizeRow> ReadNormSizeText(std::string_view text, std::string& error);

// The table "Rows" made anew in the connection's database with the rows, read-only: the
// database refuses every later change of it.
void WriteNormSizeTable(platform::db::TDbConnection& connection, const std::vector<TNormSizeRow>& rows);

// A value as the grids show it ("0.105", "12", "10.5").
std::string NormSizeText(double value);

}  // namespace kv::cad
