#pragma once
// The table imports' rows, apart from the structure they are written into: the TechnoPro
// text conversion and the merging of its records, and the rows of an AVS table.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/database.h"

namespace kv::planning {

// A parts-list row as both imports write it; -1 stands for no value in the reals.
struct TSpecRow {
  int32_t Item = -1;
  std::string Sheets, Zona, Designat, Descript, Remark;
  int32_t Section = 0;
  double Quantity = -1;
  std::optional<double> Weight = -1.0;  // none: not written (an AVS weight that is empty)
  bool operator==(const TSpecRow&) const = default;
};

// "%%" codes replaced, the rest of the text dropped at a line feed.
std::string TechnoProText(std::string_view text);
// A quantity or weight text, commas read as points; nullopt when it is no number.
std::optional<double> SpecNumber(std::string_view text);

// The rows of TechnoPro's DATA table (records in their order): continuation records merged.
// Throws db::TDbError for a record the rows cannot take (a position that is no number).
std::vector<TSpecRow> TechnoProRows(const platform::db::TDbResult& data);
// The rows of an AVS table up to the first record that fails (a quantity or weight that is no
// number): false then, with the rows before it in `rows`.
bool AvsRows(const platform::db::TDbResult& table, std::vector<TSpecRow>& rows);

// The AVS table named by a file: its base name, checked as an identifier (db::TDbError).
std::string AvsTableName(std::string_view file);

}  // namespace kv::planning
