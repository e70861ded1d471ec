/*
 * Packs model headers and ends into the byte records of the graphics base, and finds a placed
 * model again among the records read back. Entries come either from typed parameters or from a
 * parameter text, and ModelHeaderRecord lays both out the same way. The two name functions bring
 * differently written aliases to the one stored form that the search compares.
 */
#include "cad/models/model_records.h"

#include <cstdio>

#include "core/real48.h"
#include "core/string_helpers.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"

namespace kv::cad {

namespace {

// Writes the low byte first whatever the machine's own byte order; the caller must have sized the
// string beforehand.
void Put16(std::string& s, size_t at, uint32_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, size_t at, uint32_t v) {
  Put16(s, at, v & 0xFFFF);
  Put16(s, at + 2, v >> 16);
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Passes the number through Real48 before printing, so the text shows the value with that format's
// precision. A value that can't be encoded is printed from the all-zero Real48.
std::string Real48Text(double v) {
  Real48 r{};
  if (!Real48TryEncode(v, r)) r = Real48{};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15G", Real48Decode(r));
  return buf;
}

}  // namespace

std::optional<std::string> ModelHeaderRecord(std::string_view oemName, uint32_t id, uint32_t paramCount,
                                             const std::vector<TModelHeaderEntry>& entries) {
  if (oemName.size() > 255) return std::nullopt;
  size_t textLength = 0;
  for (const TModelHeaderEntry& e : entries) {
    if (e.Text.size() > 255) return std::nullopt;
    textLength += 1 + e.Text.size();
  }
  // Two entries with the texts "5" and "abc" need 271 + 12 + (2 + 4) = 289 bytes. The limit
  // checked next also keeps the length and the offsets within their 16-bit fields.
  const size_t length = kModelHeaderFixed + 6 * entries.size() + textLength;
  if (length > kModelHeaderMax) return std::nullopt;
  std::string r(length, '\0');
  r[0] = static_cast<char>(kModelHeaderCode);
  Put16(r, 1, static_cast<uint32_t>(length));
  r[3] = static_cast<char>(oemName.size());
  // Replaces as many bytes as it inserts, so the fields behind the name keep their places; the
  // unused part of the 255 bytes stays zero.
  r.replace(4, oemName.size(), oemName);
  Put32(r, 259, id);
  Put32(r, 263, paramCount);
  Put16(r, 267, static_cast<uint32_t>(entries.size()));
  Put16(r, 269, static_cast<uint32_t>(textLength));
  // Two cursors run side by side, one over the 6-byte entries and one over the texts. The stored
  // offset counts from the start of the text area, length bytes included: with "5" and "abc" the
  // offsets are 0 and 2.
  size_t entry = kModelHeaderFixed, text = kModelHeaderFixed + 6 * entries.size(), offset = 0;
  for (const TModelHeaderEntry& e : entries) {
    r[entry] = static_cast<char>(e.Param);
    r[entry + 1] = static_cast<char>(e.List);
    Put16(r, entry + 2, e.Selected);
    Put16(r, entry + 4, static_cast<uint32_t>(offset));
    entry += 6;
    r[text] = static_cast<char>(e.Text.size());
    r.replace(text + 1, e.Text.size(), e.Text);
    text += 1 + e.Text.size();
    offset += 1 + e.Text.size();
  }
  return r;
}

std::string ModelEndRecord(uint32_t id) {
  std::string r(7, '\0');
  r[0] = static_cast<char>(kModelEndCode);
  Put16(r, 1, 7);
  Put32(r, 3, id);
  return r;
}

// A list with three items gives four entries, its current value first, all with the same parameter
// index, list number and selected index. The entry count can therefore exceed the parameter count,
// which is why the header stores both.
std::vector<TModelHeaderEntry> ModelHeaderEntries(const std::vector<TModelParam>& params, double originX, double originY) {
  std::vector<TModelHeaderEntry> entries;
  for (size_t i = 0; i < params.size(); ++i) {
    const TModelParam& p = params[i];
    const uint8_t list = p.Type == kParamList ? static_cast<uint8_t>(p.ListNumber) : static_cast<uint8_t>(kNoList);
    const uint16_t selected = p.Type == kParamList ? static_cast<uint16_t>(p.List.Index) : 0;
    entries.push_back({static_cast<uint8_t>(i), list, selected, p.ValueText(originX, originY).substr(0, 255)});
    if (p.Type == kParamList)
      for (const std::string& item : p.List.Items) entries.push_back({static_cast<uint8_t>(i), list, selected, item});
  }
  return entries;
}

// The text 5,"a,b",7 gives count 3 and the entries 0: "7", 1: "a,b", 2: "5". Commas inside quotes
// don't separate, and a quote without its partner takes the rest of the text.
std::vector<TModelHeaderEntry> ModelHeaderEntriesFromText(std::string_view params, uint32_t& count) {
  if (!params.empty() && params.back() == ',') params.remove_suffix(1);
  std::vector<std::string> values;
  while (!params.empty()) {
    while (params.size() > 1 && params.front() == ' ') params.remove_prefix(1);
    // The loop above leaves at least one character, so front() is valid even when only blanks
    // remain; such a remainder is read as a number.
    if (params.front() == '"') {
      const size_t close = params.find('"', 1);
      values.emplace_back(params.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      params = close == std::string_view::npos ? std::string_view() : params.substr(close + 1);
      if (!params.empty() && params.front() == ',') params.remove_prefix(1);
    } else {
      const size_t comma = params.find(',');
      double v = 0;
      int code = 0;
      // Text that is no number, an empty value between two commas included, counts as 0, so the
      // later values keep their positions.
      if (!ValReal(Trim(params.substr(0, comma)), v, code)) v = 0;
      values.push_back(Real48Text(v));
      params = comma == std::string_view::npos ? std::string_view() : params.substr(comma + 1);
    }
  }
  count = static_cast<uint32_t>(values.size());
  std::vector<TModelHeaderEntry> entries;
  for (size_t i = values.size(); i-- > 0;)
    entries.push_back({static_cast<uint8_t>(entries.size()), kNoList, 0, values[i].substr(0, 255)});
  return entries;
}

// The first two characters are dropped unchecked as the opening "{$". "{$LIB$}\door" becomes
// ":LIB\door.s"; without "$}" the whole remainder is taken as the alias.
std::string ModelHeaderNameFromText(std::string_view name) {
  name = name.size() >= 2 ? name.substr(2) : std::string_view();
  const size_t mark = name.find("$}");
  const std::string_view alias = mark == std::string_view::npos ? name : name.substr(0, mark);
  const std::string_view path = mark == std::string_view::npos ? std::string_view() : name.substr(mark + 2);
  std::string s = ":" + std::string(alias) + std::string(path);
  if (s.size() < 2 || platform::AnsiUpperCase(s.substr(s.size() - 2)) != ".S") s += ".s";
  return s;
}

// "{LIB}\door" and "{LIB}door" both become ":LIB\door.s", since a missing backslash is put in.
// Dollar signs inside the braces are kept.
std::string ModelStoredNameOfCall(std::string_view callName) {
  std::string name(callName);
  const size_t close = name.find('}');
  if (!name.empty() && name.front() == '{' && close != std::string::npos) {
    std::string rest = name.substr(close + 1);
    if (rest.empty() || rest.front() != '\\') rest.insert(0, 1, '\\');
    name = ":" + name.substr(1, close - 1) + rest;
  }
  if (name.size() < 2 || platform::AnsiUpperCase(name.substr(name.size() - 2)) != ".S") name += ".s";
  return name;
}

// Both names are converted from OEM before upper-casing, so that letters outside ASCII are
// compared in the code page AnsiUpperCase works on.
std::optional<TModelInstance> FindModelInstance(const std::vector<TSegmentRecord>& records, std::string_view oemName,
                                                int k) {
  const std::string wanted = platform::AnsiUpperCase(platform::OemToAnsi(oemName));
  int depth = 0, seen = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const TSegmentRecord& r = records[i];
    if (r.Code == kModelEndCode) {
      // An end without an open header is passed over; a negative depth would make later outer
      // headers look nested.
      if (depth > 0) --depth;
      continue;
    }
    if (r.Code != kModelHeaderCode) continue;
    // The depth must grow for each header, matching or not, because each end lowers it. The order
    // of the tests below matters too: seen grows only for an outer header with the wanted name, so
    // a model of that name nested in another one isn't counted.
    const bool outer = depth++ == 0;
    if (!outer || platform::AnsiUpperCase(platform::OemToAnsi(r.Name)) != wanted || seen++ != k) continue;
    // Its end: the first end of its id behind it.
    for (size_t j = i + 1; j < records.size(); ++j)
      if (records[j].Code == kModelEndCode && records[j].Id == r.Id) return TModelInstance{i, j, r.Id};
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace kv::cad
