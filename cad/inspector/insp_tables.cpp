/*
 * Produces the inspector's row tables and value lists, either by reading a fixed-size binary
 * record by its number or by parsing readable text into the same structures. Both parsers run on
 * EachLine, which supplies trimmed lines and records the line number, while their callbacks build
 * the records and set the error message. A bracketed head opens a record, and the lines after it
 * fill that record until the next head. InspCheckRowsAgainstRecord then tests a finished row table
 * against the byte layout of an element record, using the same widths that InspValueSize gives.
 */
#include "cad/inspector/insp_tables.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include "graphicsdb/format/dog_records.h"
#include "platform/codepage.h"

namespace kv::cad {

// A text type is 1000 plus its character count, and its value takes one byte more for the length:
// 1020 takes 21 bytes. The single character, 1001, also falls in the text range, so its own case
// must come first; the formula would give 2 instead of 1.
int InspValueSize(int32_t type) {
  switch (type) {
    case itByte: return 1;
    case itInt16:
    case itWord: return 2;
    case itReal: return 6;
    case itChar: return 1;
    default: return InspIsText(type) ? type - 1000 + 1 : 0;
  }
}

// Loops over a table should use this instead of Count, which may come straight from a file: -5
// gives 0 and 500 gives 101, so indexes stay inside the arrays.
int InspRowCount(const TInspRowTable& t) { return std::clamp<int32_t>(t.Count, 0, kInspMaxRows); }
int InspItemCount(const TInspValueList& l) { return std::clamp<int32_t>(l.Count, 0, kInspMaxItems); }

namespace {

template <class T>
T ReadRecord(const std::filesystem::path& file, int n) {
  T record{};
  // T is filled from raw file bytes, so it must match the stored layout exactly. Clearing it first
  // makes a failed or partial read end in zeros, and a caller sees a missing record as one with
  // Count 0.
  std::memset(static_cast<void*>(&record), 0, sizeof record);
  if (n < 0) return record;
  std::ifstream in(file, std::ios::binary);
  if (!in) return record;
  // Records lie back to back without a file header: row table 2 starts at 2 * 3368 = 6736.
  in.seekg(static_cast<std::streamoff>(n) * static_cast<std::streamoff>(sizeof(T)));
  if (!in) return record;
  in.read(reinterpret_cast<char*>(&record), sizeof record);
  // A short last record keeps what it has; the rest stays zero.
  return record;
}

// Carriage returns are trimmed too, because getline leaves them at the end of lines from CRLF
// text. A string of blanks only becomes empty.
std::string Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return std::string(s.substr(a, b - a));
}

// Returns at least one field, and empty fields are kept: "a | 5 |" gives three, the last of them
// empty. The field counts tested by the parsers rely on this.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t bar = line.find('|', from);
    out.push_back(Trim(std::string_view(line).substr(from, bar == std::string::npos ? std::string::npos : bar - from)));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  return out;
}

// The whole string must be a number: "12x" fails, and so do a leading space or plus sign. A minus
// is accepted, so callers check the range themselves. v may have been written even when the result
// is false.
bool Integer(const std::string& s, int& v) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc{} && r.ptr == s.data() + s.size() && !s.empty();
}

// "[n] title": the record's number and its title (UTF-8).
bool RecordHead(const std::string& line, int& n, std::string& title) {
  if (line.empty() || line[0] != '[') return false;
  const size_t close = line.find(']');
  // The text between the brackets is not trimmed, so "[15]" reads as 15 but "[ 15 ]" is refused.
  if (close == std::string::npos || !Integer(line.substr(1, close - 1), n)) return false;
  title = Trim(std::string_view(line).substr(close + 1));
  return true;
}

bool TypeOf(const std::string& s, int32_t& type) {
  if (s == "byte") type = itByte;
  else if (s == "int16") type = itInt16;
  else if (s == "word") type = itWord;
  else if (s == "real") type = itReal;
  else if (s == "char") type = itChar;
  else if (s.rfind("text ", 0) == 0) {
    int n = 0;
    // The length starts at 2 because 1000 + 1 is the code of a single character, which is stored
    // without a length byte. "text 20" becomes 1020.
    if (!Integer(Trim(s.substr(5)), n) || n < 2 || n > 255) return false;
    type = 1000 + n;
  } else return false;
  return true;
}

// An unknown word returns false and leaves mode unchanged.
bool ModeOf(const std::string& s, uint8_t& mode) {
  static const struct {
    const char* Name;
    uint8_t Mode;
  } kModes[] = {{"plain", imPlain}, {"angle", imAngle}, {"tenths", imTenths}, {"x", imX}, {"y", imY}, {"a", imModelAngle}};
  for (const auto& m : kModes)
    if (s == m.Name) return mode = m.Mode, true;
  return false;
}

// Lines without comments and blank lines, numbered from 1.
template <class F>
bool EachLine(const std::string& text, TInspTextError& error, F&& f) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines count as well, so the number matches what a text editor shows.
    ++number;
    const std::string line = Trim(raw);
    // A '#' starts a comment only as the first character after trimming; further along the line it
    // is part of the data.
    if (line.empty() || line[0] == '#') continue;
    // Set before the callback runs, so a callback that fails needs to supply only the message.
    error.Line = number;
    if (!f(line)) return false;
  }
  return true;
}

}  // namespace

TInspRowTable InspReadRowTable(const std::filesystem::path& file, int n) { return ReadRecord<TInspRowTable>(file, n); }
TInspValueList InspReadValueList(const std::filesystem::path& file, int n) { return ReadRecord<TInspValueList>(file, n); }

// Parsing stops at the first error, and out then still holds the records read up to that point;
// use it only when the result is true.
bool InspParseRowText(const std::string& text, std::vector<std::pair<int, TInspRowTable>>& out, TInspTextError& error) {
  out.clear();
  // Points into out, whose elements may move when it grows. It is therefore taken again right
  // after each emplace_back and not used across one.
  TInspRowTable* current = nullptr;
  auto fail = [&](std::string m) {
    error.Message = std::move(m);
    return false;
  };
  return EachLine(text, error, [&](const std::string& line) {
    int n = 0;
    std::string title;
    if (line[0] == '[') {
      if (!RecordHead(line, n, title) || n < 0 || n > 255) return fail("a record head is \"[number] title\"");
      for (const auto& r : out)
        if (r.first == n) return fail("record " + std::to_string(n) + " is given twice");
      const std::string ansi = platform::FromUtf8(title);
      // The limit applies to the converted text, since that is what gets stored. In UTF-8 a
      // Cyrillic letter takes two bytes, so the ten letters of "Окружность" would already measure
      // 20.
      if (ansi.size() > 20) return fail("a title holds at most 20 characters");
      out.emplace_back(n, TInspRowTable{});
      current = &out.back().second;
      // Clears the reserved bytes and the unused rows as well, so the record has a defined value
      // in every byte.
      std::memset(static_cast<void*>(current), 0, sizeof *current);
      current->Title = ansi;
      return true;
    }
    if (!current) return fail("a row before the first record head");
    const std::vector<std::string> f = Fields(line);
    if (f.size() < 3 || f.size() > 5) return fail("a row is \"name | offset | type [| mode] [| list n]\"");
    const std::string name = platform::FromUtf8(f[0]);
    if (name.empty() || name.size() > 20) return fail("a row name holds 1 to 20 characters");
    int offset = 0;
    int32_t type = 0;
    uint8_t mode = imPlain, list = kInspNoList;
    if (!Integer(f[1], offset) || offset < 0 || offset >= kInspBufferSize) return fail("the offset is not a number in 0..4095");
    if (!TypeOf(f[2], type)) return fail("unknown type \"" + f[2] + "\"");
    // The optional fields are told apart by their wording, not their position, so the mode and the
    // list may come in either order. List 255 is refused because that value marks a row without a
    // list.
    for (size_t k = 3; k < f.size(); ++k) {
      int number = 0;
      if (f[k].rfind("list ", 0) == 0) {
        if (!Integer(Trim(f[k].substr(5)), number) || number < 0 || number > 254) return fail("a list number is 0..254");
        list = static_cast<uint8_t>(number);
      } else if (!ModeOf(f[k], mode)) {
        return fail("unknown mode \"" + f[k] + "\"");
      }
    }
    // What each mode means for the value's type.
    const bool byteMode = type == itByte && (mode == imPlain || mode == imTenths);
    const bool realMode = type == itReal && mode != imTenths;
    if (mode != imPlain && !byteMode && !realMode) return fail("mode \"" + f.back() + "\" does not fit type \"" + f[2] + "\"");
    if (current->Count >= kInspMaxRows) return fail("a record holds at most 101 rows");
    // The limit was tested just before, so the last slot used is 100. The row "X центра | 12 |
    // real | x" is stored with offset 12, type 4, mode 201 and list 255.
    const int i = current->Count++;
    current->Names[i] = name;
    current->Offset[i] = offset;
    current->Type[i] = type;
    current->Mode[i] = mode;
    current->List[i] = list;
    // The cleared record holds 0 here, so both flags are switched on for each row read.
    current->Shown[i] = 1;
    current->Marker[i] = 1;
    return true;
  });
}

// Works like InspParseRowText, but the text after a head's number is a comment and is not kept.
// Current stays 0 from the clearing, which is the first item.
bool InspParseListText(const std::string& text, std::vector<std::pair<int, TInspValueList>>& out,
                       TInspTextError& error) {
  out.clear();
  TInspValueList* current = nullptr;
  auto fail = [&](std::string m) {
    error.Message = std::move(m);
    return false;
  };
  return EachLine(text, error, [&](const std::string& line) {
    int n = 0;
    std::string title;
    if (line[0] == '[') {
      if (!RecordHead(line, n, title) || n < 0 || n > 255) return fail("a list head is \"[number] comment\"");
      for (const auto& r : out)
        if (r.first == n) return fail("list " + std::to_string(n) + " is given twice");
      out.emplace_back(n, TInspValueList{});
      current = &out.back().second;
      std::memset(static_cast<void*>(current), 0, sizeof *current);
      return true;
    }
    if (!current) return fail("an item before the first list head");
    const std::vector<std::string> f = Fields(line);
    // Exactly one bar is needed, though either side may be empty: "abc |" is an item with an empty
    // code.
    if (f.size() != 2) return fail("an item is \"text | code\"");
    const std::string itemText = platform::FromUtf8(f[0]), code = platform::FromUtf8(f[1]);
    if (itemText.size() > 20 || code.size() > 20) return fail("an item's text and code hold at most 20 characters");
    if (current->Count >= kInspMaxItems) return fail("a list holds at most 1025 items");
    current->Texts[current->Count] = itemText;
    current->Codes[current->Count] = code;
    ++current->Count;
    return true;
  });
}

// Reports the first problem found, as UTF-8 text, and returns an empty string when there is none.
std::string InspCheckRowsAgainstRecord(int code, const TInspRowTable& rows) {
  if (code < 0 || code >= kDogCodeCount) return "record " + std::to_string(code) + " is no element code";
  int size = kDogRecordSize[code];
  // The reference list's length is its own: its fixed head is what a row can show.
  if (code == kDogRefList) size = static_cast<int>(sizeof(TDogRefListHead));
  const int n = InspRowCount(rows);
  // A code without a fixed size passes as long as it has no rows.
  if (n > 0 && size <= 0) return "code " + std::to_string(code) + " has no fixed record to show";
  // One entry per record byte, holding the row that claimed it or -1 while it is free. The minimum
  // of 1 keeps a size of zero or less from becoming a bad vector length.
  std::vector<int> owner(static_cast<size_t>(std::max(size, 1)), -1);
  for (int i = 0; i < n; ++i) {
    const std::string name = platform::ToUtf8(rows.Names[i].View());
    const int width = InspValueSize(rows.Type[i]);
    const int from = rows.Offset[i];
    if (width <= 0) return "code " + std::to_string(code) + ", row \"" + name + "\": no value type";
    // A 6-byte real at offset 12 covers bytes 12 to 17, so it needs a record of at least 18 bytes.
    if (from < 0 || from + width > size)
      return "code " + std::to_string(code) + ", row \"" + name + "\": bytes " + std::to_string(from) + ".." +
             std::to_string(from + width - 1) + " lie outside the record's " + std::to_string(size) + " bytes";
    // Every byte of a value is claimed, not just its first: a word at 5 and a byte at 6 collide on
    // byte 6.
    for (int b = from; b < from + width; ++b) {
      if (owner[static_cast<size_t>(b)] >= 0)
        return "code " + std::to_string(code) + ", row \"" + name + "\" shares byte " + std::to_string(b) + " with row \"" +
               platform::ToUtf8(rows.Names[owner[static_cast<size_t>(b)]].View()) + "\"";
      owner[static_cast<size_t>(b)] = i;
    }
  }
  return {};
}

}  // namespace kv::cad
