#include "planning/common/grid_query.h"

#include <stdexcept>

#include "platform/ansi_text.h"

namespace kv::planning {

namespace {

std::string Upper(const std::string& s) { return platform::AnsiUpperCase(s); }

// The qualifier ending at `dot` (the dot's index): from after the nearest blank before it.
std::string BackToBlank(const std::string& text, size_t dot) {
  size_t start = dot;
  while (start > 0 && text[start - 1] != ' ') --start;
  return text.substr(start, dot - start) + ".";
}

bool IdentifierPart(const std::string& s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  for (unsigned char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c >= 0xC0))
      return false;
  return true;
}

}  // namespace

std::string TableQualifier(const std::string& query, const std::string& field) {
  const std::string q = Upper(query), f = Upper(field);
  if (f.empty() || q.compare(0, 7, "SELECT ") != 0) return {};
  const size_t from = q.find("FROM");
  const std::string list = from == std::string::npos ? q : q.substr(0, from + 1);
  const size_t at = list.find(f);
  if (at != std::string::npos && at > 0 && list[at - 1] == '.') return BackToBlank(list, at - 1);
  const size_t dotted = query.find("." + field);
  if (dotted != std::string::npos) return BackToBlank(query, dotted);
  return {};
}

bool HiddenByText(const std::string& hidden, const std::string& field) {
  return hidden.find(field + ",") != std::string::npos || hidden.find("," + field) != std::string::npos ||
         hidden.find(", " + field) != std::string::npos || hidden == field;
}

bool IsCheckedOrigin(const std::string& origin) {
  const size_t dot = origin.find('.');
  if (dot == std::string::npos) return IdentifierPart(origin);
  return IdentifierPart(origin.substr(0, dot)) && IdentifierPart(origin.substr(dot + 1));
}

std::string WithOrderBy(const std::string& query, const std::vector<TSortMark>& marks) {
  std::string clause;
  for (const TSortMark& m : marks) {
    if (!IsCheckedOrigin(m.Origin)) throw std::runtime_error("not a field name: " + m.Origin);
    clause += m.Origin + (m.Up ? " DESC , " : ", ");
  }
  if (!clause.empty()) clause = " ORDER BY " + clause.substr(0, clause.size() - 2);
  std::string text = query;
  const size_t order = Upper(text).find("ORDER BY");
  if (order != std::string::npos) text = text.substr(0, order);
  return text + clause;
}

TFilterCondition FilterCondition(const std::vector<TColumnFilter>& filters) {
  TFilterCondition c;
  for (const TColumnFilter& f : filters) {
    if (f.Text.empty()) continue;
    if (!IsCheckedOrigin(f.Origin)) throw std::runtime_error("not a field name: " + f.Origin);
    const bool pattern = !f.Number && f.Text.find_first_of("%_") != std::string::npos;
    if (!c.Text.empty()) c.Text += " AND ";
    c.Text += "(" + f.Origin + (pattern ? " LIKE ?" : " = ?") + ")";
    c.Values.push_back(f.Text);
  }
  return c;
}

std::string WithFilter(const std::string& query, const std::string& condition) {
  static const std::string kOpen = "/*<FILTER>*/", kClose = "/*</FILTER>*/";
  std::string text = query;
  {
    const std::string u = Upper(text);
    const size_t a = u.find(kOpen), b = u.find(kClose);
    if (a != std::string::npos && b != std::string::npos && b >= a) text.erase(a, b + kClose.size() - a);
  }
  if (condition.empty()) return text;
  const std::string u = Upper(text);
  const size_t whereAt = u.find("WHERE");
  const size_t w = whereAt == std::string::npos ? 0 : whereAt + 1;  // 1-based, 0 for none
  size_t p = text.size();
  for (const char* word : {"GROUP BY", "HAVING", "UNION", "PLAN", "ORDER BY"}) {
    const size_t at = u.find(word);
    if (at != std::string::npos && at + 1 > w && at < p) p = at;
  }
  const std::string inserted = kOpen + (w != 0 ? "AND " : "WHERE ") + condition + kClose;
  return text.insert(p, inserted);
}

}  // namespace kv::planning
