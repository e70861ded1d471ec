/*
 * Turns names, stored texts and numbers into pieces of program text. Text and Name add the outer
 * quotes, while XbOemToLiteral and XbNameLiteral return the inside alone, so a caller using those
 * two directly must supply the quotes itself.
 */
#include "cad/base/xb_program_text.h"

#include "graphicsdb/format/dog_text_codec.h"

namespace kv {

bool IsStringVarName(std::string_view name) { return !name.empty() && name.back() == '$'; }

bool IsListText(std::string_view value) {
  // The search starts at the second character, so "1,2" is a list and ",5" is not.
  return value.size() > 1 && value.find(',', 1) != std::string_view::npos && value.front() != '"';
}

bool XbQuoteFreeInside(std::string_view value) {
  // The size test also keeps size() - 2 from wrapping around on short input.
  return value.size() <= 2 || value.substr(1, value.size() - 2).find('"') == std::string_view::npos;
}

std::string XbOemToLiteral(std::string_view stored) {
  std::string out;
  for (size_t from = 0;;) {
    const size_t quote = stored.find('"', from);
    out += DogTextDecode(stored.substr(from, quote == std::string_view::npos ? quote : quote - from));
    if (quote == std::string_view::npos) return out;
    out += "\"+chr(34)+\"";
    from = quote + 1;
  }
}

std::string XbNameLiteral(std::string_view name) {
  std::string out;
  for (const char ch : name) {
    // Without the cast, bytes above 127 could be negative and pass for control characters.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c < 32) out += "\"+chr(" + std::to_string(c) + ")+\"";
    else out += ch;
  }
  return out;
}

namespace xbtext {

std::string Num(double x) { return XbFloatToText(x); }
std::string Ang(double radians) { return XbAngleToText(radians); }
std::string Int(int64_t v) { return std::to_string(v); }
std::string Pt(double x, double y) { return "p[x(" + Num(x) + "), y(" + Num(y) + ")]"; }
std::string Text(std::string_view stored) { return "\"" + XbOemToLiteral(stored) + "\""; }
std::string Name(std::string_view name) { return "\"" + XbNameLiteral(name) + "\""; }

}  // namespace xbtext

}  // namespace kv
