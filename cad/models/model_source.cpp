/*
 * Reads a model's source text into parameters and program body, and turns it back into the lines
 * handed to the translator. The block between the two definition marks is sorted line by line into
 * lists, texts, numbers and plain assignments; all but the assignments become parameters. Each
 * parameter's value also lies in RawValues at its Offset, and packing and unpacking move values
 * between the two forms. Parse first, since unpacking relies on the types and offsets set here or
 * by PackRawValues.
 */
#include "cad/models/model_source.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "cad/base/xb_program_text.h"
#include "core/number_text.h"
#include "core/real48.h"
#include "core/string_helpers.h"
#include "platform/ansi_text.h"

namespace kv::cad {

namespace {

// Rounds a value to what six bytes can hold, so that a number in memory equals the one read back
// from RawValues. A value that can't be encoded becomes 0.
double AsReal48(double v) {
  Real48 r{};
  if (!Real48TryEncode(v, r)) return 0;
  return Real48Decode(r);
}

// Looks for the mark in an upper-cased copy, so the mark itself must be passed in upper case. Only
// its first occurrence is cut out of the value.
bool TakeMark(std::string& value, std::string_view mark) {
  const size_t at = platform::AnsiUpperCase(value).find(mark);
  if (at == std::string::npos) return false;
  value.erase(at, mark.size());
  return true;
}

void AppendReal48(std::vector<uint8_t>& out, double v) {
  Real48 r{};
  Real48TryEncode(v, r);
  const auto* b = reinterpret_cast<const uint8_t*>(&r);
  out.insert(out.end(), b, b + sizeof r);
}

}  // namespace

// Only the name asked for is upper-cased, so an entry is found only when its own name is stored in
// upper case. An entry of the same name but another type is skipped.
std::optional<double> tModelRec::Number(std::string_view name) const {
  const std::string u = platform::AnsiUpperCase(name);
  for (const rModelParam& p : Params)
    if (p.Name == u && p.Type == kElemNumber) return p.Value;
  return std::nullopt;
}

std::optional<std::string> tModelRec::TextOf(std::string_view name) const {
  const std::string u = platform::AnsiUpperCase(name);
  for (const rModelParam& p : Params)
    if (p.Name == u && p.Type == kElemText) return p.Text;
  return std::nullopt;
}

// The origin is added only here, for the text, and Number stays as it was: 100 with the X mark and
// an origin of 50 gives "150". A list whose index lies outside its items gives an empty text.
std::string TModelParam::ValueText(double originX, double originY) const {
  if (Type == kParamList)
    return List.Index >= 0 && static_cast<size_t>(List.Index) < List.Items.size() ? List.Items[List.Index] : std::string();
  if (Type == kParamText) return Text;
  double v = Number;
  if (Mark == kMarkX) v += originX;
  if (Mark == kMarkY) v += originY;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15G", AsReal48(v));
  return buf;
}

// Built once on the first call and shared afterwards, so the returned reference stays valid. The
// assignments give the variables their starting values before KCADInfo and the attribute lines use
// them.
const std::vector<std::string>& ModelPrologue() {
  static const std::vector<std::string> lines = {
      "system kgr",
      "system gps",
      "system dog",
      "positiv off",
      "messages off",
      "psLT____=1; psCol___=15; psF____$=\"\"; psFS____=5; psLN____=1; i=0;",
      "KCADInfo psLT____,psCol___,i,psLN____,i,i,i,psFS____,i,i,psF____$",
      "if psLT____>0 then begin",
      "setLine  psLT____",
      "grCol    psCol___",
      "font     psF____$",
      "fontSize real psFS____",
      "layer  n.psLN____",
      "end"};
  return lines;
}

// Names the parameters in the order of Params, as in "sub(A,B)". MakeModelCall writes values by
// position, so both have to see the same order.
std::string TModelSource::HeaderLine() const {
  if (Params.empty()) return "sub";
  std::string s = "sub(";
  for (size_t i = 0; i < Params.size(); ++i) s += (i ? "," : "") + Params[i].Name;
  return s + ")";
}

// The prologue has to stand directly behind the header, so that its settings are made before the
// body runs. This is also the form of text that ModelObjDigest expects as its input.
std::vector<std::string> TModelSource::TranslationInput() const {
  std::vector<std::string> text{HeaderLine()};
  text.insert(text.end(), ModelPrologue().begin(), ModelPrologue().end());
  text.insert(text.end(), Body.begin(), Body.end());
  return text;
}

// Rebuilds the buffer and each Offset from the current values. A number, the text "abc" and a list
// get the offsets 0, 6 and 10, in 12 bytes altogether. Call it after changing a text, since a new
// length moves all values behind it.
void TModelSource::PackRawValues() {
  RawValues.clear();
  for (TModelParam& p : Params) {
    p.Offset = static_cast<int32_t>(RawValues.size());
    if (p.Type == kParamList) {
      const uint16_t index = static_cast<uint16_t>(p.List.Index);
      RawValues.push_back(static_cast<uint8_t>(index & 0xFF));
      RawValues.push_back(static_cast<uint8_t>(index >> 8));
    } else if (p.Type == kParamText) {
      // The length is stored in one byte, so the parameter's own text is shortened as well and
      // stays equal to the packed one.
      p.Text = p.Text.substr(0, 255);
      RawValues.push_back(static_cast<uint8_t>(p.Text.size()));
      RawValues.insert(RawValues.end(), p.Text.begin(), p.Text.end());
    } else {
      AppendReal48(RawValues, p.Number);
    }
  }
}

bool TModelSource::UnpackRawValues(const uint8_t* raw, size_t size) {
  // Checked whole first: a value half taken would leave the parameters of two states.
  for (const TModelParam& p : Params) {
    const size_t at = static_cast<size_t>(p.Offset);
    const size_t need = p.Type == kParamList ? 2 : p.Type == kParamText ? 1 : 6;
    // The order of these tests matters: raw[at] is read only once the length byte is known to lie
    // inside the buffer.
    if (p.Offset < 0 || at + need > size || (p.Type == kParamText && at + 1 + raw[at] > size)) return false;
  }
  for (TModelParam& p : Params) {
    const uint8_t* at = raw + p.Offset;
    if (p.Type == kParamList) {
      // Read as signed, so the bytes FF FF give -1. An index outside the items is ignored and the
      // list keeps its present choice, while the call still succeeds.
      const int index = static_cast<int16_t>(at[0] | at[1] << 8);
      if (index >= 0 && static_cast<size_t>(index) < p.List.Items.size()) p.List.Index = index;
    } else if (p.Type == kParamText) {
      p.Text.assign(reinterpret_cast<const char*>(at + 1), at[0]);
    } else {
      Real48 r{};
      std::memcpy(&r, at, sizeof r);
      p.Number = Real48Decode(r);
    }
  }
  return true;
}

std::vector<std::string> SplitModelLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(pos));
      break;
    }
    lines.emplace_back(text.substr(pos, end - pos));
    // "\r\n" counts as one line end, a single "\r" or "\n" as one too. "a\r\n\r\nb" gives "a", ""
    // and "b"; a line end at the very end of the text adds no empty line.
    pos = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

// Nothing comes back unless a {$DEFVAR} line is followed by an {$ENDDEF} line. Lines before the
// first mark are left out of the model, as are definition lines without "=". Values from external
// take precedence over those in the source.
std::optional<TModelSource> ParseModelSource(const std::vector<std::string>& lines, double baseX, double baseY,
                                             const tModelRec* external) {
  size_t def = lines.size(), end = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string u = platform::AnsiUpperCase(TrimBlanks(lines[i]));
    if (def == lines.size() && u == "{$DEFVAR}") def = i;
    else if (def != lines.size() && u == "{$ENDDEF}") {
      end = i;
      break;
    }
  }
  if (def == lines.size() || end == lines.size()) return std::nullopt;
  TModelSource m;
  int32_t nextList = 2;
  bool firstX = true, firstY = true;
  for (size_t i = def + 1; i < end; ++i) {
    const std::string_view line = TrimBlanks(lines[i]);
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    TModelParam p;
    p.Name = TrimBlanks(line.substr(0, eq));
    std::string value(line.substr(eq + 1));
    std::string caption;
    if (const size_t bang = value.find('!'); bang != std::string::npos) {
      // The caption starts one character after the mark.
      caption = value.size() > bang + 2 ? TrimBlanks(std::string_view(value).substr(bang + 2)) : std::string_view();
      value.resize(bang);
    }
    // The caption is already cut off, so a mark written there has no effect. The marks are removed
    // before the value is classified, or "5{$X}" wouldn't pass as a number. If several position
    // marks are present, the last one tested wins.
    if (TakeMark(value, "{$X}")) p.Mark = kMarkX;
    if (TakeMark(value, "{$Y}")) p.Mark = kMarkY;
    if (TakeMark(value, "{$A}")) p.Mark = kMarkA;
    if (TakeMark(value, "{$H}")) p.Visible = false;
    value = TrimBlanks(value);
    p.Caption = (caption.empty() ? p.Name : std::string(TrimBlanks(caption))).substr(0, 20);
    p.Offset = static_cast<int32_t>(m.RawValues.size());
    if (IsListText(value)) {
      p.Type = kParamList;
      p.Mark = kMarkNone;
      p.List = ParseParamList(value);
      if (external)
        if (const auto n = external->Number(p.Name)) {
          // External list choices count from 1: 3 selects index 2, while 0 gives -1 and leaves the
          // source's own choice in place.
          const long k = std::lround(*n) - 1;
          if (k >= 0) p.List.Index = static_cast<int>(k);
        }
      p.ListNumber = nextList++;
      const uint16_t index = static_cast<uint16_t>(p.List.Index);
      m.RawValues.push_back(static_cast<uint8_t>(index & 0xFF));
      m.RawValues.push_back(static_cast<uint8_t>(index >> 8));
    } else if (IsStringVarName(p.Name) && XbQuoteFreeInside(value)) {
      p.Type = kParamText;
      p.Mark = kMarkNone;
      // The value's own quotes are the source's, not the text's.
      std::string text = value;
      if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
      // An external text replaces the whole value and is taken as it is, without the removal of
      // outer quotes.
      if (external)
        if (auto t = external->TextOf(p.Name)) text = *t;
      p.Text = text.substr(0, 255);
      m.RawValues.push_back(static_cast<uint8_t>(p.Text.size()));
      m.RawValues.insert(m.RawValues.end(), p.Text.begin(), p.Text.end());
    } else if (value.empty() || IsNumberText(value)) {
      p.Type = kParamReal;
      // An external number is final: neither the base point nor the value in the source is added
      // to it.
      if (const auto n = external ? external->Number(p.Name) : std::nullopt) {
        p.Number = AsReal48(*n);
      } else {
        double v = 0;
        if (!value.empty()) {
          int code = 0;
          ValReal(value, v, code);
        }
        v = AsReal48(v);
        // The first X parameter takes the base itself and its own value is dropped; later ones are
        // relative to it. With baseX 100, the values 5 and 20 become 100 and 120. Y works the same
        // way with its own flag.
        if (p.Mark == kMarkX) v = firstX ? baseX : v + baseX, firstX = false;
        if (p.Mark == kMarkY) v = firstY ? baseY : v + baseY, firstY = false;
        p.Number = AsReal48(v);
      }
      AppendReal48(m.RawValues, p.Number);
    } else {
      // What is neither list, text nor number, such as "W=A*2", is an expression for the program.
      // It becomes the body's next statement, ahead of the source's own lines, and takes no place
      // in the parameter list.
      m.Body.push_back(p.Name + "=" + value);
      continue;
    }
    m.Params.push_back(std::move(p));
  }
  for (size_t i = end + 1; i < lines.size(); ++i) m.Body.push_back(lines[i]);
  // Closes the "sub" that HeaderLine opens, so the source itself needn't contain it.
  m.Body.emplace_back("subend");
  return m;
}

}  // namespace kv::cad
