/*
 * Converts the rows of a TechnoPro or AVS table, already queried by the caller, into TSpecRow
 * records that the caller then writes out. Both converters read fields by name through TColumns,
 * cut texts to 255 bytes and parse quantities and weights with SpecNumber. TechnoProRows decodes
 * %% codes and folds neighbouring source rows into one, while AvsRows keeps one record per row and
 * gives up at the first bad number. In both, -1 marks an item, quantity or weight that was not
 * given.
 */
#include "planning/output/imports.h"

#include <charconv>

#include "core/file_names.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"

namespace kv::planning {

namespace db = platform::db;

namespace {

// Key is what follows the two percent signs in the text, Replacement what the whole code turns
// into.
struct TCode {
  std::string_view Key, Replacement;
};
// In the order they are tried: "S" before "s" matters only for the table's own order.
const TCode kCodes[] = {{"042", "x"}, {"S", " "},          {"s", " "},           {"-", "-"},
                        {"112", "<sym:>>"}, {"125", "*)"}, {"124", "*"},         {"066", "<sym:0>"},
                        {"119", "<sym:|>"}, {"035", "\xB9"}};  // "№"

// Strips spaces and tabs only; a text made of nothing else becomes empty.
std::string Trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

// The fields of a result by name (letter case ignored, as the engine's field lookup).
class TColumns {
 public:
  // Keeps a reference, so the result must outlive this object.
  explicit TColumns(const db::TDbResult& r) : r_(r) {}
  // Returns null when the result has no such column. The row is not checked and must be below
  // Rows().
  const db::TDbValue* Value(size_t row, std::string_view name) const {
    for (size_t i = 0; i < r_.fields.size(); ++i)
      if (platform::AnsiSameText(r_.fields[i].name, name)) return &r_.rows[row][i];
    return nullptr;
  }
  std::string Text(size_t row, std::string_view name) const {
    const db::TDbValue* v = Value(row, name);
    return v ? v->AsText() : std::string();
  }
  // A missing column counts as null, so a table without WEIGHT is read like one whose weights are
  // all null.
  bool Null(size_t row, std::string_view name) const {
    const db::TDbValue* v = Value(row, name);
    return !v || v->IsNull();
  }
  // AsInteger: null is 0, a text must be a whole number.
  int32_t Integer(size_t row, std::string_view name) const {
    const db::TDbValue* v = Value(row, name);
    if (!v || v->IsNull()) return 0;
    if (v->kind == db::TDbValue::Kind::Integer) return static_cast<int32_t>(v->integer);
    // The fraction is dropped towards zero: 2.9 gives 2.
    if (v->kind == db::TDbValue::Kind::Real) return static_cast<int32_t>(v->real);
    const std::string t = Trimmed(v->text);
    int32_t n = 0;
    // " 12 " gives 12, while "12a", a number beyond 32 bits and an empty text that is not null all
    // throw.
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
      throw db::TDbError("\"" + v->text + platform::FromUtf8("\" не является целым числом"));
    return n;
  }
  size_t Rows() const { return r_.rows.size(); }

 private:
  const db::TDbResult& r_;
};

std::string Cut(std::string s) {
  if (s.size() > 255) s.resize(255);
  return s;
}

}  // namespace

// "M12%%04280" becomes "M12x80": the code 042 is replaced and the scan goes on after it.
// Replacements are not scanned again.
std::string TechnoProText(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "%%") == 0) {
      const std::string_view rest = text.substr(i + 2);
      const TCode* hit = nullptr;
      for (const TCode& c : kCodes)
        if (rest.substr(0, c.Key.size()) == c.Key) {
          hit = &c;
          break;
        }
      if (hit) {
        out += hit->Replacement;
        i += 2 + hit->Key.size();
        continue;
      }
    }
    // Only the first line of the text is kept. A %% with no known code also comes through here and
    // is copied one character at a time, so "%%%042" gives "%x": the second percent sign starts a
    // valid code.
    if (text[i] == '\n') break;
    out += text[i++];
  }
  return out;
}

// Accepts a decimal comma or point: "1,5" gives 1.5. Empty text, trailing words and two
// separators, as in "1,234.5", give nullopt.
std::optional<double> SpecNumber(std::string_view text) {
  std::string t = Trimmed(text);
  for (char& c : t)
    if (c == ',') c = '.';
  if (t.empty()) return std::nullopt;
  const char* b = t.data();
  // from_chars does not accept a leading plus, so it is skipped here.
  if (*b == '+') ++b;
  double v = 0;
  const auto [end, ec] = std::from_chars(b, t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return v;
}

// Only neighbouring rows are compared, so the result depends on the order of the query. Two rows
// in a row with number "A1" and quantities 2 and 3 become one record with quantity 5.
std::vector<TSpecRow> TechnoProRows(const db::TDbResult& data) {
  const TColumns c(data);
  std::vector<TSpecRow> rows;
  std::string lastNumber, lastDescription;
  // -1 means not given and must not enter the sum: -1 and 3 give 3, 2 and -1 give 2, and -1 twice
  // stays -1.
  const auto merged = [](double stored, double value) {
    if (stored == -1 && value == -1) return -1.0;
    return (stored == -1 ? 0 : stored) + (value == -1 ? 0 : value);
  };
  for (size_t r = 0; r < c.Rows(); ++r) {
    const std::string number = c.Text(r, "@NUMBER");
    bool starts = false;
    if (!number.empty()) {
      starts = number != lastNumber;
      lastNumber = number;
    } else {
      // Without a number the description decides. Clearing lastNumber makes the same number start
      // a new record when it returns after such a row.
      lastNumber.clear();
      const std::string description = c.Text(r, "@DESCRIPTION");
      starts = description != lastDescription;
      if (starts) lastDescription = description;
    }
    if (starts) {
      TSpecRow row;
      const std::string position = c.Text(r, "@POSITION");
      // An empty or zero position is stored as -1. Any other text that is not a whole number
      // throws out of this function, so ImportTechnoPro fails before it has written a row.
      row.Item = c.Null(r, "@POSITION") || position == "0" ? -1 : c.Integer(r, "@POSITION");
      row.Sheets = Cut(TechnoProText(c.Text(r, "@FORMAT")));
      row.Zona = Cut(TechnoProText(c.Text(r, "@ZONE")));
      row.Designat = Cut(TechnoProText(number));
      row.Descript = Cut(TechnoProText(c.Text(r, "@DESCRIPTION")));
      row.Remark = Cut(TechnoProText(c.Text(r, "@REMARKS")));
      // Group 55 becomes section 5; a null group reads as 0 and gives -50.
      row.Section = c.Integer(r, "@GROUP") - 50;
      rows.push_back(std::move(row));
    }
    if (rows.empty()) continue;  // neither a new row nor one to continue
    // A quantity or weight that cannot be read counts as not given here, whereas AvsRows ends the
    // import on it.
    const double quantity = SpecNumber(c.Text(r, "@QUANTITY")).value_or(-1);
    const double weight = SpecNumber(c.Text(r, "@WEIGHT")).value_or(-1);
    TSpecRow& row = rows.back();
    row.Quantity = starts ? quantity : merged(row.Quantity, quantity);
    // The stored weight can be dereferenced because the row that started this record has already
    // set it.
    row.Weight = starts ? weight : merged(*row.Weight, weight);
  }
  return rows;
}

// Appends to rows and returns false at the first bad number, leaving the records before it in
// place; ImportAVS still writes those but returns -1.
bool AvsRows(const db::TDbResult& table, std::vector<TSpecRow>& rows) {
  const TColumns c(table);
  for (size_t r = 0; r < c.Rows(); ++r) {
    TSpecRow row;
    row.Sheets = Cut(c.Text(r, "SHEETS"));
    row.Zona = Cut(c.Text(r, "ZONA"));
    try {
      // A null item becomes -1 but a null section becomes 0.
      row.Item = c.Null(r, "ITEM") ? -1 : c.Integer(r, "ITEM");
      row.Section = c.Integer(r, "SECTION");
    } catch (const db::TDbError&) {
      return false;
    }
    row.Designat = Cut(c.Text(r, "DESIGNAT"));
    row.Descript = Cut(c.Text(r, "DESCRIPT"));
    row.Remark = Cut(c.Text(r, "REMARK"));
    if (c.Null(r, "QUANTITY")) {
      row.Quantity = -1;
    } else {
      // An empty quantity that is not null is no number either and ends the import.
      const std::optional<double> q = SpecNumber(c.Text(r, "QUANTITY"));
      if (!q) return false;
      row.Quantity = *q;
    }
    if (c.Null(r, "WEIGHT")) {
      row.Weight = -1.0;
    } else if (c.Text(r, "WEIGHT").empty()) {
      // An empty weight differs from a null one: the record gets no weight at all, and WriteRow
      // then leaves the WEIGHT field alone.
      row.Weight = std::nullopt;
    } else {
      row.Weight = SpecNumber(c.Text(r, "WEIGHT"));
      if (!row.Weight) return false;
    }
    rows.push_back(std::move(row));
  }
  return true;
}

// Drops the folder and the last extension, so "SPEC.DBF" names the table SPEC; a name without a
// dot is used whole.
std::string AvsTableName(std::string_view file) {
  const std::string name = fname::ExtractFileName(file);
  const size_t dot = name.rfind('.');
  return db::CheckedIdentifier(dot == std::string::npos ? name : name.substr(0, dot));
}

}  // namespace kv::planning
