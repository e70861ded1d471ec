#pragma once
// The model's parameter table: one row a parameter (name, value, expression or list, the
// connection to the control point, visibility, title), evaluated top down so that an
// expression sees the rows above it; and the values a playback of one row steps through.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::cad {

enum TParamColumn { pcName = 0, pcValue = 1, pcExpression = 2, pcRole = 3, pcVisible = 4, pcTitle = 5, pcCount = 6 };

struct TParamRow {
  std::string Cells[pcCount];
  std::string& operator[](int c) { return Cells[c]; }
  const std::string& operator[](int c) const { return Cells[c]; }
};

// The table as the grid holds it: the header row is not kept, the last row is the empty
// input row (visibility "1").
class TParamTable {
 public:
  TParamTable() { Clear(); }
  void Clear();
  // Data rows are 0 .. DataCount() - 1; the input row follows them.
  int DataCount() const { return static_cast<int>(Rows.size()) - 1; }
  TParamRow& Row(int i) { return Rows[static_cast<size_t>(i)]; }
  const TParamRow& Row(int i) const { return Rows[static_cast<size_t>(i)]; }
  // A data row appended before the input row.
  TParamRow& Add(std::string_view name, std::string_view value, std::string_view expression = {});

  // The values computed again: a named input row becomes a data row first; a list takes its
  // chosen item, an expression of a numeric parameter its value with the rows above put in
  // (empty when it does not evaluate); other rows keep theirs.
  void EvaluateRows();

  // The name valid and not given to another data row; an empty name is not checked.
  bool NameIsValid(int row) const;

  std::vector<TParamRow> Rows;
};

// Replaces every occurrence of the names of rows 0 .. row - 1 that stands between the
// delimiters ( ) * + - / (the text is wrapped in brackets first) by the row's value; an
// occurrence inside a longer word stays.
std::string ParamSubstitute(const TParamTable& table, std::string_view text, int row);

// A list expression: items separated by ",", then optionally ";" and the 1-based item chosen.
struct TParamList {
  std::vector<std::string> Items;  // each at most 20 characters, at most 256 of them
  int Index = 0;                    // 0-based; 0 when not given
};
TParamList ParseParamList(std::string_view text);

// A name made of a Latin letter followed by Latin letters, digits or "_".
bool IsParamName(std::string_view name);

// The row a playback may step through, with its range, or nothing: a named data row without
// expression, min < max, a step other than 0 and max - min greater than the step.
struct TParamPlayRange {
  double Min = 0, Max = 0, Step = 0;
};
std::optional<TParamPlayRange> ValidatePlayRow(const TParamTable& table, int row, std::string_view minText,
                                              std::string_view maxText, std::string_view stepText);
// The values one pass plays: up from min below max, or down from max above min, spaced by
// the step from the start value.
std::vector<double> PlayValues(const TParamPlayRange& range, bool up);

}  // namespace kv::cad
