#pragma once
// The hatch statement of a model page: "stroke a(45), step 2", "strokeU a(0), 1.5, \"BRICK\""
// or "fill ", followed by the numbers of its boundary elements ("cut 3, arc 2", "k.5"). A
// boundary element whose statement has no number of its own gets one: "cut p1, p2" becomes
// "cut n.3, p1, p2".
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kv::cad {

// The number after the first character of `text` ("n.3, ..." or "k5"): that character
// removed, blanks, a "." or "(" and blanks again, then the digits up to a blank, "," or ")";
// -1 when they are no decimal integer.
int32_t KcadReadStatementNumber(std::string_view text);

// What a boundary element's program line gives the statement: its number (-1 none) and, when
// it had none, the line rewritten with the number `next` gives for its kind.
struct THatchLineNumber {
  int32_t Number = -1;
  std::optional<std::string> Rewritten;
};
THatchLineNumber KcadBoundaryLineNumber(int32_t kind, const std::string& line,
                                        const std::function<int32_t(int32_t kind)>& next);

// The statement with the element's reference appended: ", " after a head longer than 5
// characters, then "cut ", "crk ", "arc ", "box " or "k." and the number.
void KcadAppendBoundaryReference(std::string& statement, int32_t kind, int32_t number);

}  // namespace kv::cad
