/*
 * Ties a hatch statement to the program lines of its boundary elements. KcadBoundaryLineNumber
 * finds an element's number or inserts a new one into its line, and KcadAppendBoundaryReference
 * adds such a number to the statement. In both, -1 means no number, and appending it leaves the
 * statement unchanged.
 */
#include "cad/tools/hatch_statement.h"

#include <charconv>

#include "platform/ansi_text.h"

namespace kv::cad {

namespace {

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  return s;
}

}  // namespace

int32_t KcadReadStatementNumber(std::string_view text) {
  if (text.empty()) return -1;
  std::string_view s = TrimLeft(text.substr(1));
  if (!s.empty() && (s.front() == '.' || s.front() == '(')) s = TrimLeft(s.substr(1));
  // "n.3, p1" has become "3, p1" here and is cut to "3"; the end check below turns "3a" into -1.
  const size_t end = s.find_first_of(" ,)");
  const std::string_view digits = s.substr(0, end);
  int32_t v = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size()) return -1;
  return v;
}

THatchLineNumber KcadBoundaryLineNumber(int32_t kind, const std::string& line,
                                        const std::function<int32_t(int32_t kind)>& next) {
  THatchLineNumber r;
  const std::string lower = platform::AnsiLowerCase(line);
  // A contour line is never rewritten: without a k after its first 8 characters the number stays
  // -1.
  if (kind == 20) {
    const std::string_view rest = TrimLeft(std::string_view(lower).substr(std::min<size_t>(8, lower.size())));
    if (!rest.empty() && rest.front() == 'k') r.Number = KcadReadStatementNumber(rest);
    return r;
  }
  const std::string_view rest = TrimLeft(std::string_view(lower).substr(std::min<size_t>(4, lower.size())));
  if (rest.empty()) return r;
  if (rest.front() == 'n') {
    r.Number = KcadReadStatementNumber(rest);
    return r;
  }
  r.Number = next ? next(kind) : 0;
  // Both pieces come from line, not lower, so the letter case of the program text survives.
  r.Rewritten = line.substr(0, std::min<size_t>(4, line.size())) + "n." + std::to_string(r.Number) + ", " +
                line.substr(std::min<size_t>(4, line.size()));
  return r;
}

void KcadAppendBoundaryReference(std::string& statement, int32_t kind, int32_t number) {
  if (number < 0) return;
  const char* word = nullptr;
  switch (kind) {
    case 14: word = "cut "; break;
    case 15: word = "crk "; break;
    case 16: word = "arc "; break;
    case 17: word = "box "; break;
    case 20: word = "k."; break;
    default: return;
  }
  // "fill " is exactly 5 characters, so its first reference follows without a comma: "fill cut 3",
  // then "fill cut 3, arc 2".
  if (statement.size() > 5) statement += ", ";
  statement += word + std::to_string(number);
}

}  // namespace kv::cad
