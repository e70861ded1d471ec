#include "platform/sql_text.h"

#include <algorithm>

#include "platform/ansi_text.h"

namespace kv::platform::db {

namespace {

bool WordChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == '$' ||
         u >= 0x80;
}

// Calls `f(position, depth)` at the start of every word outside quotes and comments; stops
// when it returns true. The position of that word, or npos.
template <class F>
size_t ScanWords(std::string_view s, size_t from, F f) {
  int depth = 0;
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '\'' || c == '"' || c == '`') {
      const size_t end = s.find(c, i + 1);
      i = end == std::string_view::npos ? s.size() : end + 1;
    } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      const size_t end = s.find('\n', i);
      i = end == std::string_view::npos ? s.size() : end + 1;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const size_t end = s.find("*/", i + 2);
      i = end == std::string_view::npos ? s.size() : end + 2;
    } else if (c == '(' || c == '[') {
      ++depth, ++i;
    } else if (c == ')' || c == ']') {
      if (depth > 0) --depth;
      ++i;
    } else if (WordChar(c)) {
      size_t end = i;
      while (end < s.size() && WordChar(s[end])) ++end;
      if (i >= from && f(i, end, depth)) return i;
      i = end;
    } else {
      ++i;
    }
  }
  return std::string_view::npos;
}

}  // namespace

size_t FindTopLevelWord(std::string_view sql, std::string_view word, size_t from) {
  const std::string wanted = AnsiUpperCase(word);
  return ScanWords(sql, from, [&](size_t b, size_t e, int depth) {
    return depth == 0 && e - b == wanted.size() && AnsiUpperCase(sql.substr(b, e - b)) == wanted;
  });
}

std::string QueryBaseTable(std::string_view sql) {
  size_t p = 0;
  while (p < sql.size() && (sql[p] == ' ' || sql[p] == '\t' || sql[p] == '\r' || sql[p] == '\n')) ++p;
  if (FindTopLevelWord(sql, "SELECT") != p) return {};
  for (const char* w : {"JOIN", "GROUP", "DISTINCT", "UNION", "HAVING"})
    if (FindTopLevelWord(sql, w) != std::string_view::npos) return {};
  const size_t from = FindTopLevelWord(sql, "FROM");
  if (from == std::string_view::npos) return {};
  size_t i = from + 4;
  while (i < sql.size() && (sql[i] == ' ' || sql[i] == '\t' || sql[i] == '\r' || sql[i] == '\n')) ++i;
  std::string name;
  if (i < sql.size() && sql[i] == '"') {
    const size_t end = sql.find('"', i + 1);
    if (end == std::string_view::npos) return {};
    name = std::string(sql.substr(i + 1, end - i - 1));
    i = end + 1;
  } else {
    const size_t start = i;
    while (i < sql.size() && WordChar(sql[i])) ++i;
    name = std::string(sql.substr(start, i - start));
  }
  if (name.empty()) return {};
  // What follows the table up to WHERE or ORDER may be an alias, never a second table.
  const size_t tail = sql.find_first_not_of(" \t\r\n", i);
  if (tail != std::string_view::npos && sql[tail] == ',') return {};
  if (tail != std::string_view::npos && sql[tail] == '(') return {};  // a procedure's rows
  for (size_t j = i; j < sql.size() && sql[j] != ';'; ++j)
    if (sql[j] == ',') {
      const size_t where = FindTopLevelWord(sql, "WHERE", i), order = FindTopLevelWord(sql, "ORDER", i);
      const size_t stop = std::min(where, order);
      if (j < stop) return {};
      break;
    }
  return name;
}

}  // namespace kv::platform::db
