/*
 * Turns one typed line into a table entry or a stored named value. The text is rewritten in place
 * stage by stage, measurements first, then parameter and variable names, then brackets, so that
 * the parser meets plain numbers and references. ParseDefinition splits the left side and the
 * operands into tokens and fills the operand list that Geo2dDefine computes; a text it refuses is
 * tried as an assignment. The steps share Geo2dCoreBlock.Error, through which NextToken reports a
 * bad letter, so it has to be cleared before parsing.
 */
#include "cad/editor/kigi_interpreter.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "cad/base/geo2d_analytic.h"
#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_definition.h"
#include "cad/base/geo2d_table_queries.h"
#include "cad/base/geo2d_tables.h"
#include "cad/editor/kigi_tables.h"
#include "core/plane_geometry.h"

namespace kv::cad {

namespace {

constexpr int32_t kHighestNumber = 32767;  // element numbers are 16-bit in the program's records
constexpr const char* kMeasures[] = {"M[", "X[", "Y[", "A[", "R[", "N["};

// Delimiters end an operand token; the boundaries below decide where a name may be substituted.
// The equals sign is no boundary, so in "P1=A,3" the name A stays, while in "P1=X(A)" it is
// replaced.
bool IsDelimiter(char c) { return c == ',' || c == ';' || c == '=' || c == '[' || c == ']'; }
bool IsBoundary(char c) { return c == '(' || c == ')' || c == '*' || c == '+' || c == '-' || c == '/'; }

std::string InterpreterUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// The entry when it is in use and not above the top.
const void* UsedEntry(int kind, int32_t n) {
  const TDMA* t = Geo2dTableOf(kind);
  if (!t || n < 0 || n > t->Last) return nullptr;
  return Geo2dDefinedEntry(*t, n);
}

// "P12", "L3", "C7", "K11": kind and number of an entry in use.
bool ElementRef(std::string_view text, int& kind, int32_t& number) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.size() < 2) return false;
  switch (text[0]) {
    case 'P': kind = kGeo2dPoint; break;
    case 'L': kind = kGeo2dLine; break;
    case 'C': kind = kGeo2dCircle; break;
    case 'K': kind = kGeo2dContour; break;
    default: return false;
  }
  // The whole rest has to be the number: "P12A" stops before the end and is refused, and so is the
  // number of an entry not in use.
  const auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), number);
  return ec == std::errc() && end == text.data() + text.size() && UsedEntry(kind, number);
}

// No null test here: Measure may call these because ElementRef has already found the entry in use.
const TGeo2dPointEntry& PointOf(int32_t n) { return *static_cast<const TGeo2dPointEntry*>(UsedEntry(kGeo2dPoint, n)); }
const TGeo2dElementEntry& ElementOf(int kind, int32_t n) {
  return *static_cast<const TGeo2dElementEntry*>(UsedEntry(kind, n));
}

// The value of a measurement over one or two references.
std::optional<double> Measure(char which, int k1, int32_t n1, int k2, int32_t n2) {
  // First kind times ten plus the second, with 0 for a missing second: "X[C4]" gives 30, the
  // centre's abscissa, and a line with a circle gives 23, for which there is no measurement.
  const int pair = k1 * 10 + k2;
  const auto point = [](int32_t n) { return PointOf(n); };
  switch (which) {
    case 'M':
      switch (pair) {
        case 11: return Geo2dDistance(point(n1).X, point(n1).Y, point(n2).X, point(n2).Y);
        case 12:
        case 21: {
          const int32_t p = k1 == 1 ? n1 : n2, l = k1 == 1 ? n2 : n1;
          const auto& e = ElementOf(kGeo2dLine, l);
          return PointLineDistance(e.V[0], e.V[1], e.V[2], point(p).X, point(p).Y);
        }
        case 13:
        case 31: {
          const int32_t p = k1 == 1 ? n1 : n2, c = k1 == 1 ? n2 : n1;
          const auto& e = ElementOf(kGeo2dCircle, c);
          // Signed: a point 3 from the centre of a circle of radius 5 gives -2, so inside is
          // negative.
          return Geo2dDistance(point(p).X, point(p).Y, e.V[0], e.V[1]) - e.V[2];
        }
        case 22: {
          const auto &a = ElementOf(kGeo2dLine, n1), &b = ElementOf(kGeo2dLine, n2);
          return Geo2dParallelLinesDistance(a.V[0], a.V[1], a.V[2], b.V[0], b.V[1], b.V[2]);
        }
        case 33: {
          const auto &a = ElementOf(kGeo2dCircle, n1), &b = ElementOf(kGeo2dCircle, n2);
          return Geo2dDistance(a.V[0], a.V[1], b.V[0], b.V[1]) - a.V[2] - b.V[2];
        }
        case 121: return Geo2dContourSignedDistance(n1, point(n2).X, point(n2).Y);
        default: return std::nullopt;
      }
    case 'X':
    case 'Y': {
      const bool x = which == 'X';
      if (pair == 10) return x ? point(n1).X : point(n1).Y;
      if (pair == 11) return std::fabs(x ? point(n1).X - point(n2).X : point(n1).Y - point(n2).Y);
      if (pair == 30) return ElementOf(kGeo2dCircle, n1).V[x ? 0 : 1];
      return std::nullopt;
    }
    case 'A':
      if (pair == 11) return Geo2dVectorAngleDeg(point(n1).X, point(n1).Y, point(n2).X, point(n2).Y);
      if (pair == 20) return Geo2dLineAngleDeg(n1);
      return std::nullopt;
    case 'R':
      if (pair == 30) return ElementOf(kGeo2dCircle, n1).V[2];
      return std::nullopt;
    default: return std::nullopt;  // "N[": no element search of the contour yet
  }
}

// The tokens of a definition's operand list.
struct TToken {
  // 0 ends the operand list, 99 is a bare number still to be placed, 1 to 12 are letters, and 13
  // and 14 are the axes LX and LY.
  int kind = 0;
  int32_t number = 0;
  double value = 0;
  int sign = 1;
};

// Reads the token at pos and moves pos past it and the commas or equals signs behind it, so the
// call after the head starts at the first operand. The sign is kept apart from the magnitude:
// "-X5" and "X-5" both come back as value 5 with sign -1.
TToken NextToken(const std::string& text, size_t& pos) {
  TToken t;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == ';')) ++pos;
  if (pos >= text.size()) return t;
  size_t end = pos;
  while (end < text.size() && !IsDelimiter(text[end])) ++end;
  std::string_view token(text.data() + pos, end - pos);
  pos = end;
  while (pos < text.size() && (text[pos] == ',' || text[pos] == '=')) ++pos;
  while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
  if (!token.empty() && token.front() == '-') {
    t.sign = -1;
    token.remove_prefix(1);
  }
  if (token.empty()) return {};
  const char c = token[0];
  if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+') t.kind = 99;
  else if (token.substr(0, 2) == "LX") t.kind = 13;
  else if (token.substr(0, 2) == "LY") t.kind = 14;
  else if (token.substr(0, 2) == "AN") return {};
  else {
    // The position in this string picks the code below it, so the two must stay in step: X is the
    // fifth letter and gets 5.
    const char* kinds = "PLCOXYAMRDNK";
    const int codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const char* at = std::strchr(kinds, c);
    // strchr also matches the terminating zero, hence the second test. Kind 0 merely ends the
    // list, so the error field is what tells the interpreter that the letter was unknown.
    if (!at || !*at) {
      Geo2dCoreBlock.Error = kKigiUnknownLetter;
      return {};
    }
    t.kind = codes[at - kinds];
  }
  const size_t start = token.find_first_of("+-0123456789.");
  std::string digits;
  if (start != std::string_view::npos) {
    size_t i = start;
    if (token[i] == '+' || token[i] == '-') digits += token[i++];
    while (i < token.size() && (std::isdigit(static_cast<unsigned char>(token[i])) || token[i] == '.')) digits += token[i++];
  }
  if (!digits.empty() && digits != "+" && digits != "-") {
    // from_chars accepts a leading minus but no plus.
    const char* b = digits.data() + (digits[0] == '+' ? 1 : 0);
    const auto [e, ec] = std::from_chars(b, digits.data() + digits.size(), t.value);
    if (ec != std::errc()) return {};
    (void)e;
  }
  const bool whole = t.kind <= 4 || t.kind == 11 || t.kind == 12;
  if (whole) {
    if (std::fabs(t.value) > 2147483647.0) return {};
    t.number = static_cast<int32_t>(t.value);
  }
  if (t.value < 0 && t.sign == 1) {
    t.value = -t.value;
    t.number = -t.number;
    t.sign = -1;
  }
  return t;
}

// A reference kind (and its stack form) or a value kind.
bool IsRef(int kind) { return (kind >= 1 && kind <= 4) || kind == 12; }

// cls and number come from the left side; form stays 0 except for a contour whose first operand is
// neither of kind 4 nor a contour.
struct TParsed {
  int16_t cls = 0;
  int32_t number = 0, form = 0;
  std::vector<Geo2dOperand> operands;
};

// The definition onto operands; false (with the block's error) when the text is none.
bool ParseDefinition(std::string text, TParsed& out) {
  if (const size_t bang = text.find('!'); bang != std::string::npos) text.resize(bang);
  const size_t eq = text.find('=');
  // The left side needs one of these letters and at least one digit, so "A=5*2" fails here and
  // goes on to KigiAssignValue.
  if (eq == std::string::npos || eq < 2 || std::strchr("CKLOP", text[0]) == nullptr) return Geo2dFail(kKigiNotTheirs);
  for (size_t i = 1; i < eq; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return Geo2dFail(kKigiNotTheirs);
  size_t pos = 0;
  const TToken head = NextToken(text, pos);
  out.cls = static_cast<int16_t>(head.kind);
  out.number = head.number;
  if (out.cls >= 1 && out.cls <= 4 && out.number == 0) return Geo2dFail(kKigiNotTheirs);
  std::vector<TToken> tokens;
  for (TToken t = NextToken(text, pos); t.kind != 0; t = NextToken(text, pos)) tokens.push_back(t);
  int previous = 0;
  for (TToken& t : tokens) {
    // "C1=3,4,5" becomes X3, Y4, R5: a bare number is placed by the kind before it, and after an R
    // the sequence starts again at X.
    if (t.kind == 99) t.kind = previous == 5 ? 6 : previous == 6 ? 9 : 5;  // positional numbers
    previous = t.kind;
    Geo2dOperand op;
    if (IsRef(t.kind)) op = {static_cast<int16_t>(t.kind * t.sign), t.number};
    else if (t.kind == 13 || t.kind == 14) op = operands::Axis(t.kind == 13 ? 'X' : 'Y', t.sign < 0);
    else op = {static_cast<int16_t>(t.kind * t.sign), 0, t.value};
    out.operands.push_back(op);
  }
  if (out.cls == kGeo2dContour && !tokens.empty() && tokens[0].kind != 4 && tokens[0].kind != 12) {
    // The first two operands choose the contour's form: "K11=P1,P2" gives 2, "K11=P1,L2" gives 1
    // and "K11=L1,P2" gives 3.
    const int first = tokens[0].kind, second = tokens.size() > 1 ? tokens[1].kind : 0;
    if (first == 1) out.form = second == 1 ? 2 : 1;
    else if (first == 2 || first == 3) out.form = second == 1 ? 3 : 1;
    else if (first == 8) out.form = second == 2 || second == 3 ? 8 : 4;
    else return Geo2dFail(kGeo2dBadOperation);
  }
  return true;
}

}  // namespace

std::vector<TKigiParameter>& KigiParameters() {
  static std::vector<TKigiParameter> rows;
  return rows;
}

TKigiCalculator& KigiCalculator() {
  static TKigiCalculator calc;
  return calc;
}

bool KigiExpandMeasures(std::string& text) {
  for (const char* prefix : kMeasures) {
    // The search restarts from the front after a replacement, because positions shift. With P3 and
    // P4 30 apart, "X(M[P3,P4])" becomes "X(30.000000000000000000)". On failure the text keeps the
    // replacements already made.
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix)) {
      const size_t close = text.find(']', at + 2);
      if (close == std::string::npos) return false;
      const std::string argument = text.substr(at + 2, close - at - 2);
      const size_t comma = argument.find(',');
      int k1 = 0, k2 = 0;
      int32_t n1 = 0, n2 = 0;
      if (!ElementRef(argument.substr(0, comma), k1, n1)) return false;
      if (comma != std::string::npos && !ElementRef(argument.substr(comma + 1), k2, n2)) return false;
      const auto value = Measure(prefix[0], k1, n1, k2, n2);
      if (!value) return false;
      text.replace(at, close - at + 1, Fixed(*value, 18));
    }
  }
  return true;
}

int KigiSubstituteParameters(std::string& text) {
  const size_t eq = text.find('=');
  if (eq == std::string::npos) return 99;
  // Searching starts behind the equals sign, so the defined name is left alone, eq stays valid
  // while the text changes, and text[at - 1] exists.
  const auto substitute = [&text, eq](const std::string& name, const std::string& value) {
    if (name.empty()) return 0;
    // Every occurrence standing alone between boundaries; others are passed over.
    for (size_t at = text.find(name, eq + 1); at != std::string::npos; at = text.find(name, at)) {
      const size_t after = at + name.size();
      const bool alone = IsBoundary(text[at - 1]) && (after >= text.size() || IsBoundary(text[after]));
      if (!alone) {
        ++at;
        continue;
      }
      if (value.empty()) return 99;
      text.replace(at, name.size(), value);
      // Resuming behind the inserted value keeps a value that contains its own name from being
      // expanded for ever.
      at += value.size();
    }
    return 0;
  };
  // Parameters go first, so one with the same name as a variable wins, and a variable name
  // standing alone in a parameter's value is still replaced by the loop below.
  for (const TKigiParameter& p : KigiParameters())
    if (substitute(InterpreterUpper(p.Name), p.Value)) return 99;
  if (KigiVariableTable)
    for (int32_t i = 0; i <= KigiVariableTable->Last; ++i) {
      const auto& v = *static_cast<const TKigiVariable*>(KigiVariableTable->ItemPtr(i));
      if (substitute(v.Name.Str(), v.Value.Str())) return 99;
    }
  return 0;
}

int KigiEvaluateBrackets(std::string& text) {
  while (text.find('(') != std::string::npos) {
    if (text.find(')') == std::string::npos) return 99;
    size_t open = text.find('(');
    // Moves on to the last "(" before the first ")", the innermost pair: "((1+2)*3)" becomes
    // "(3*3)" and then "9".
    size_t i = open + 1;
    for (; i < text.size() && text[i] != ')'; ++i)
      if (text[i] == '(') open = i;
    if (i >= text.size()) return 99;
    std::string inner = text.substr(open + 1, i - open - 1);
    if (inner.size() > 255 || !KigiCalculator() || !KigiCalculator()(inner, 255)) return 99;
    text.replace(open, i - open + 1, inner);
  }
  return 0;
}

int KigiAssignValue(const std::string& text) {
  const size_t eq = text.find('=');
  if (eq == std::string::npos || !KigiVariableTable) return kKigiNotTheirs;
  const std::string name = text.substr(0, std::min<size_t>(eq, 255));
  std::string value = text.substr(eq + 1, 255);
  int32_t found = -1;
  // Names are compared by their first 8 characters, as they are stored: THICKNESS1 and THICKNESS2
  // are the same variable.
  for (int32_t i = 0; i <= KigiVariableTable->Last && found < 0; ++i)
    if (static_cast<const TKigiVariable*>(KigiVariableTable->ItemPtr(i))->Name.View() == std::string_view(name).substr(0, 8))
      found = i;
  if (!KigiCalculator() || !KigiCalculator()(value, 255)) {
    if (found >= 0) KigiVariableTable->DeleteItem(found);
    return kKigiNotTheirs;
  }
  auto* v = static_cast<TKigiVariable*>(KigiVariableTable->ItemPtr(found >= 0 ? found : KigiVariableTable->Last + 1));
  v->Name = std::string_view(name).substr(0, 8);
  v->Value = std::string_view(value).substr(0, 20);
  return kKigiCommentOrValue;
}

// Compares the name as given, without upper-casing or shortening it, so a name longer than the 8
// stored characters finds nothing.
std::string KigiNamedValue(std::string_view name) {
  if (KigiVariableTable)
    for (int32_t i = 0; i <= KigiVariableTable->Last; ++i) {
      const auto& v = *static_cast<const TKigiVariable*>(KigiVariableTable->ItemPtr(i));
      if (v.Name.View() == name) return v.Value.Str();
    }
  return {};
}

int16_t KigiInterpretDefinition(std::string_view source) {
  TGeo2dCoreBlock& b = Geo2dCoreBlock;
  std::string text = InterpreterUpper(source);
  // A blank line becomes empty here and ends as 110, since KigiSubstituteParameters requires an
  // equals sign.
  text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
  b.Error = 0;
  if (!text.empty() && text[0] == '!') return b.Error = kKigiCommentOrValue;
  if (!KigiExpandMeasures(text)) return b.Error = kKigiMeasureFailed;
  if (KigiSubstituteParameters(text)) return b.Error = kKigiParameterFailed;
  if (KigiEvaluateBrackets(text)) return b.Error = kKigiBracketFailed;
  TParsed parsed;
  if (!ParseDefinition(text, parsed))
    return b.Error = KigiAssignValue(text) == kKigiCommentOrValue ? kKigiCommentOrValue : kKigiNeitherForm;
  if (b.Error > 0) return b.Error;  // an unknown operand letter
  // A number past the tables' 16-bit range would make that many entries.
  if (parsed.number < 0 || parsed.number > kHighestNumber) return b.Error = kKigiNeitherForm;
  TDMA* table = Geo2dTableOf(parsed.cls);
  uint16_t line = 0;
  // Redefining an existing entry passes on the program line it already carries; a number above the
  // top starts with 0.
  if (table && parsed.number <= table->Last) line = static_cast<const TGeo2dTableHead*>(table->ItemPtr(parsed.number))->Line;
  const Geo2dDefinitionResult r = Geo2dDefine(parsed.cls, parsed.number, parsed.operands, parsed.form, line);
  // Of the processor's errors these two keep their own code; the rest are reported as 102.
  if (r.Error == kGeo2dUndefined || r.Error == kGeo2dTooMany) return b.Error = r.Error;
  if (r.Error) return b.Error = kKigiProcessorFailed;
  return b.Error = 0;
}

}  // namespace kv::cad
