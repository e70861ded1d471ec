/*
 * Builds one-line call statements from a name and values, and takes such lines apart again. On the
 * way out, a parameter's value becomes either a checked number or a quoted literal; on the way
 * back, ReadLiteral undoes the quoting, so text survives the round trip while bare arguments stay
 * as written. The last two functions deal with the attribute lines behind a call: one writes them,
 * the other counts how many are already there, and both depend on the same order of lines.
 */
#include "cad/models/model_call.h"

#include <charconv>

#include "cad/base/xb_program_text.h"
#include "core/number_text.h"
#include "core/string_helpers.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "platform/ansi_text.h"

namespace kv::cad {

namespace {

// The first "$" of the name is its last character.
bool QuotedByName(std::string_view name) { return !name.empty() && name.find('$') == name.size() - 1; }

// The number test runs on the trimmed value, so " 12 " is written as 12. Anything else, an empty
// value or "A+1" included, goes untrimmed through xbtext::Name and reaches the program as text.
std::string Bare(std::string_view value) {
  const std::string_view v = TrimBlanks(value);
  if (!v.empty() && IsNumberText(v)) return std::string(v);
  return xbtext::Name(value);  // no number: a literal, never code
}

// A literal made of "..." and chr(n) pieces joined by "+"; nothing when it is not one.
std::optional<std::string> ReadLiteral(std::string_view s) {
  std::string out;
  s = TrimBlanks(s);
  while (!s.empty()) {
    if (s.front() == '"') {
      const size_t close = s.find('"', 1);
      if (close == std::string_view::npos) return std::nullopt;
      out.append(s.substr(1, close - 1));
      s = TrimBlanks(s.substr(close + 1));
    } else if (s.size() > 5 && platform::AnsiUpperCase(s.substr(0, 4)) == "CHR(") {
      // The size test above needs at least one character besides "chr(" and ")", so "chr()" falls
      // to the refusal below, while "chr( )" gets here and is refused by the empty check.
      const size_t close = s.find(')');
      if (close == std::string_view::npos) return std::nullopt;
      const std::string_view n = TrimBlanks(s.substr(4, close - 4));
      int v = 0;
      for (const char c : n) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        // Testing after each digit keeps v from overflowing however long the number is: "300" goes
        // 3, 30, 300 and is refused at the third digit.
        if (v > 255) return std::nullopt;
      }
      if (n.empty()) return std::nullopt;
      out += static_cast<char>(v);
      s = TrimBlanks(s.substr(close + 1));
    } else {
      return std::nullopt;
    }
    if (s.empty()) break;
    if (s.front() != '+') return std::nullopt;
    s = TrimBlanks(s.substr(1));
  }
  return out;
}

}  // namespace

// The name is put between the quotes unchanged, so a quote in it would end the literal early and a
// line break would split the statement. The cast to unsigned matters where char is signed: letters
// above 127 would otherwise be negative and be refused. An empty name is refused too.
bool ModelCallNameIsSafe(std::string_view name) {
  for (const char c : name)
    if (c == '"' || static_cast<unsigned char>(c) < 32) return false;
  return !name.empty();
}

std::optional<std::string> MakeModelCall(std::string_view name, const std::vector<TModelParam>& params, double originX,
                                         double originY) {
  if (!ModelCallNameIsSafe(name)) return std::nullopt;
  std::string s = "call \"" + std::string(name) + "\"";
  if (params.empty()) return s;
  s += "(";
  for (size_t i = 0; i < params.size(); ++i) {
    const TModelParam& p = params[i];
    const std::string v = p.ValueText(originX, originY);
    if (i) s += ", ";
    // A name such as "T$" makes its value a literal even when the parameter is a number: 5 is then
    // written quoted. Values are matched to the model's parameters by position, so the order of
    // params must be kept.
    s += QuotedByName(p.Name) || p.Type == kParamText ? xbtext::Name(v) : Bare(v);
  }
  return s + ")";
}

std::optional<std::string> MakeBlockCall(std::string_view pathBelowBlocks, double x, double y) {
  // Leading separators are dropped so that exactly one backslash follows the alias:
  // "\walls\door.S" becomes "{$BLOCKS$}\walls\door".
  std::string path(pathBelowBlocks);
  while (!path.empty() && (path.front() == '\\' || path.front() == '/')) path.erase(0, 1);
  if (path.size() >= 2 && platform::AnsiUpperCase(path.substr(path.size() - 2)) == ".S") path.resize(path.size() - 2);
  const std::string name = "{$BLOCKS$}\\" + path;
  if (!ModelCallNameIsSafe(name)) return std::nullopt;
  std::string s = "call \"" + name + "\"(" + XbFloatToText(x) + ", " + XbFloatToText(y);
  for (int i = 0; i < 19; ++i) s += ", 0";
  return s + ")";
}

std::optional<TModelCallLine> ParseModelCall(std::string_view line) {
  line = TrimBlanks(line);
  // Exactly one blank may stand between the word and the quote, since the name is taken from index
  // 6 on.
  if (line.size() < 6 || platform::AnsiUpperCase(line.substr(0, 6)) != "CALL \"") return std::nullopt;
  const size_t close = line.find('"', 6);
  if (close == std::string_view::npos) return std::nullopt;
  TModelCallLine call;
  call.Name = std::string(line.substr(6, close - 6));
  std::string_view rest = TrimBlanks(line.substr(close + 1));
  if (rest.empty()) return call;
  // A lone "(" fails the second test, so at least two characters remain and the size - 2 below
  // can't wrap around.
  if (rest.front() != '(' || rest.back() != ')') return std::nullopt;
  rest = rest.substr(1, rest.size() - 2);
  // Split at the commas outside quotes.
  std::vector<std::string_view> parts;
  size_t start = 0;
  bool quoted = false;
  // The index runs one past the end so that the last piece is stored as well. For 1, "a,b" the
  // comma inside the quotes is passed over and two pieces result.
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && rest[i] == '"') quoted = !quoted;
    if (i == rest.size() || (rest[i] == ',' && !quoted)) {
      parts.push_back(rest.substr(start, i - start));
      start = i + 1;
    }
  }
  if (quoted) return std::nullopt;
  for (std::string_view p : parts) {
    p = TrimBlanks(p);
    // Only a piece that begins with a quote is decoded: "a"+chr(34)+"b" gives the text a"b. Others
    // are kept as trimmed source text and are not evaluated.
    if (!p.empty() && p.front() == '"') {
      auto text = ReadLiteral(p);
      if (!text) return std::nullopt;
      call.Args.push_back({true, std::move(*text)});
    } else {
      call.Args.push_back({false, std::string(p)});
    }
  }
  return call;
}

std::vector<std::string> ModelAttributeHeader(const tModelSetup& setup, std::string_view fontAngle) {
  char size[32];
  // std::to_chars writes no terminating zero, so the text is built from the end pointer. It also
  // ignores the locale, which keeps the decimal separator a point.
  const auto end = std::to_chars(size, size + sizeof size, setup.FontSize).ptr;
  std::string font = "font " + xbtext::Name(setup.FontName);
  if (!fontAngle.empty() && fontAngle != "0") font += ", ang " + std::string(fontAngle);
  return {"layer n." + std::to_string(setup.Layer), "setLine " + std::to_string(setup.LineStyle),
          "grCol " + std::to_string(setup.Color), font, "fontSize real " + std::string(size, end)};
}

// Counts from the line after callLine (an index from 0) and stops at the first line that doesn't
// fit: layer, setLine, then something else gives 2. The blank closing each head keeps "FONT " from
// matching a "fontSize" line. A negative callLine, or one at the end of the text, gives 0.
int ModelAttributeHeaderLength(const std::vector<std::string>& lines, int32_t callLine) {
  static const char* const kHeads[] = {"LAYER ", "SETLINE ", "GRCOL ", "FONT ", "FONTSIZE "};
  int n = 0;
  for (; n < 5; ++n) {
    const size_t at = static_cast<size_t>(callLine) + 1 + static_cast<size_t>(n);
    if (callLine < 0 || at >= lines.size()) break;
    const std::string line = platform::AnsiUpperCase(TrimBlanks(lines[at]));
    if (line.rfind(kHeads[n], 0) != 0) break;
  }
  return n;
}

}  // namespace kv::cad
