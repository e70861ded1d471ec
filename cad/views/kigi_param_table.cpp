/*
 * Evaluates the parameter table from top to bottom and works out what a playback steps through.
 * EvaluateRows turns a list into its chosen item through ParseParamList; for an expression it has
 * ParamSubstitute put in the values of the rows above and passes the resulting text to the
 * calculator. The order matters, because a row reads values already computed in the same pass.
 * ValidatePlayRow has to accept a range before PlayValues lists its steps.
 */
#include "cad/views/kigi_param_table.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "cad/base/xb_program_text.h"
#include "cad/editor/kigi_interpreter.h"

namespace kv::cad {

namespace {

constexpr std::string_view kDelimiters = "()*+-/";

bool IsDelimiter(char c) { return kDelimiters.find(c) != std::string_view::npos; }

std::string ParamTableTrim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

// Accepts the text only if all of it is one number: "12mm" and "" give nothing. A leading + is
// skipped by hand, because from_chars does not take one.
std::optional<double> Number(std::string_view text) {
  const std::string t = ParamTableTrim(text);
  double v = 0;
  const char* first = t.data();
  if (!t.empty() && t.front() == '+') ++first;
  const auto [end, ec] = std::from_chars(first, t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size() || first == t.data() + t.size()) return std::nullopt;
  return v;
}

TParamRow InputRow() {
  TParamRow r;
  r[pcVisible] = "1";
  return r;
}

}  // namespace

void TParamTable::Clear() { Rows.assign(1, InputRow()); }

TParamRow& TParamTable::Add(std::string_view name, std::string_view value, std::string_view expression) {
  TParamRow r = InputRow();
  r[pcName] = std::string(name);
  r[pcValue] = std::string(value);
  r[pcExpression] = std::string(expression);
  Rows.insert(Rows.end() - 1, std::move(r));
  // The new row sits just before the input row. The reference holds only until Rows grows again.
  return Rows[Rows.size() - 2];
}

bool IsParamName(std::string_view name) {
  if (name.empty()) return false;
  const auto latin = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!latin(name.front())) return false;
  for (char c : name)
    if (!latin(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  return true;
}

bool TParamTable::NameIsValid(int row) const {
  const std::string& name = Row(row)[pcName];
  if (name.empty()) return true;
  if (!IsParamName(name)) return false;
  for (int i = 0; i < DataCount(); ++i)
    if (i != row && Row(i)[pcName] == name) return false;
  return true;
}

TParamList ParseParamList(std::string_view text) {
  TParamList list;
  std::string_view items = text;
  if (const size_t semi = text.rfind(';'); semi != std::string_view::npos) {
    items = text.substr(0, semi);
    // "a,b,c;2" gives Index 1, the item b. A number outside 1 to 256 leaves Index at 0.
    if (const auto n = Number(text.substr(semi + 1)); n && *n >= 1 && *n <= 256) list.Index = static_cast<int>(*n) - 1;
  }
  while (list.Items.size() < 256) {
    const size_t comma = items.find(',');
    // Without a further comma the min turns npos into 20, so the last item is cut like the others.
    // Even an empty text yields one item, which keeps Items.front() valid for EvaluateRows.
    list.Items.push_back(std::string(items.substr(0, std::min<size_t>(comma, 20))));
    if (comma == std::string_view::npos) break;
    items.remove_prefix(comma + 1);
  }
  return list;
}

std::string ParamSubstitute(const TParamTable& table, std::string_view text, int row) {
  std::string s = "(" + std::string(text) + ")";
  for (int i = 0; i < row && i < table.DataCount(); ++i) {
    const std::string& name = table.Row(i)[pcName];
    if (name.empty()) continue;
    const std::string& value = table.Row(i)[pcValue];
    // Every delimited occurrence, not only a delimited first one: "L1+L" puts L's value in
    // although L first stands inside L1.
    for (size_t at = s.find(name); at != std::string::npos; at = s.find(name, at)) {
      const bool before = at > 0 && IsDelimiter(s[at - 1]);
      const bool after = at + name.size() < s.size() && IsDelimiter(s[at + name.size()]);
      if (before && after) {
        s.replace(at, name.size(), value);
        // Goes on behind the inserted value, so a value that contains the name is not replaced
        // again and the loop ends.
        at += value.size();
      } else {
        at += name.size();
      }
    }
  }
  return s;
}

void TParamTable::EvaluateRows() {
  if (!Rows.back()[pcName].empty()) Rows.push_back(InputRow());
  for (int i = 0; i < DataCount(); ++i) {
    TParamRow& r = Row(i);
    const std::string& e = r[pcExpression];
    if (IsListText(e)) {
      const TParamList list = ParseParamList(e);
      r[pcValue] = list.Index < static_cast<int>(list.Items.size()) ? list.Items[list.Index] : list.Items.front();
    } else if (!e.empty() && !IsStringVarName(r[pcName])) {
      std::string value = ParamSubstitute(*this, e, i);
      const TKigiCalculator& calc = KigiCalculator();
      // A missing calculator or a failed evaluation empties the cell, and the rows below then take
      // in an empty text for this name.
      if (!calc || !calc(value, 255)) value.clear();
      r[pcValue] = value;
    }
  }
}

std::optional<TParamPlayRange> ValidatePlayRow(const TParamTable& table, int row, std::string_view minText,
                                              std::string_view maxText, std::string_view stepText) {
  if (row < 0 || row >= table.DataCount()) return std::nullopt;
  const TParamRow& r = table.Row(row);
  if (r[pcName].empty() || !r[pcExpression].empty()) return std::nullopt;
  const auto lo = Number(minText), hi = Number(maxText), step = Number(stepText);
  if (!lo || !hi || !step) return std::nullopt;
  if (*lo >= *hi || *step == 0 || *hi - *lo <= *step) return std::nullopt;
  return TParamPlayRange{*lo, *hi, *step};
}

// The end value is left out: 0 to 1 by 0.25 gives 0, 0.25, 0.5, 0.75 going up and 1, 0.75, 0.5,
// 0.25 going down. The step's sign is dropped, and a step of 0 would never reach the end, so the
// range must have passed ValidatePlayRow.
std::vector<double> PlayValues(const TParamPlayRange& range, bool up) {
  std::vector<double> values;
  const double step = std::fabs(range.Step);
  if (up) {
    for (double v = range.Min; v < range.Max; v += step) values.push_back(v);
  } else {
    for (double v = range.Max; v > range.Min; v -= step) values.push_back(v);
  }
  return values;
}

}  // namespace kv::cad
