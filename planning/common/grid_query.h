#pragma once
// The query texts of the grid viewer: sorting and filtering rewrite the caller's query and
// open it again. Field origins (a table qualifier and the field name) enter the text only when
// they are plain identifiers; filter values never do: they are bound parameters ("?").
#include <string>
#include <vector>

namespace kv::planning {

// The qualifier of field `field` in query `query` ("T." for SELECT T.NAME ...), empty when
// there is none.
std::string TableQualifier(const std::string& query, const std::string& field);
// The caller's hidden-fields text hides the field (substring tests, letter case kept).
bool HiddenByText(const std::string& hidden, const std::string& field);
// A name of the form [qualifier.]name, each part letters, digits, "_" or "$", not beginning
// with a digit.
bool IsCheckedOrigin(const std::string& origin);

struct TSortMark {
  std::string Origin;
  bool Up = false;  // the marker shows upward: descending
};
// The query with its ORDER BY (from the first one on) replaced by the marks' clause, none when
// there are no marks. Throws for an origin that is no checked name.
std::string WithOrderBy(const std::string& query, const std::vector<TSortMark>& marks);

struct TColumnFilter {
  std::string Origin;
  std::string Text;  // the filter row's text: "%" and "_" make a pattern
  bool Number = false;
};
struct TFilterCondition {
  std::string Text;                 // "?" for each value
  std::vector<std::string> Values;  // in their places
};
// The condition of the filter row: one comparison a column with a text, joined by AND.
TFilterCondition FilterCondition(const std::vector<TColumnFilter>& filters);
// The query with its filter section removed and, for a condition, inserted again before
// GROUP BY, HAVING, UNION, PLAN or ORDER BY after the WHERE (or at the end).
std::string WithFilter(const std::string& query, const std::string& condition);

}  // namespace kv::planning
