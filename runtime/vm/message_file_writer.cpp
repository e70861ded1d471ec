#include "runtime/vm/message_file_writer.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "platform/codepage.h"

namespace kv {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Windows-1251 of the text; throws when a character has no place in the code page.
std::string CheckedAnsi(std::string_view utf8, const std::string& where) {
  std::string ansi = platform::FromUtf8(utf8);
  if (platform::ToUtf8(ansi) != utf8) throw MessageTableError(where + ": not Windows-1251 text");
  return ansi;
}

void PutI32(std::string& out, size_t at, int32_t v) { std::memcpy(out.data() + at, &v, 4); }

void PutShort(std::string& out, const std::string& text) {
  out += static_cast<char>(text.size());
  out += text;
  out.append(80 - text.size(), '\0');
}

bool IsIdentifier(std::string_view s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  for (const char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// Splits "<Name> = <text>" into its name and text; an empty name for a text alone.
std::string_view TakeName(std::string_view& rest) {
  const size_t equals = rest.find('=');
  if (equals == std::string_view::npos) return {};
  const std::string_view name = Trim(rest.substr(0, equals));
  if (!IsIdentifier(name)) return {};
  rest = Trim(rest.substr(equals + 1));
  return name;
}

}  // namespace

TMessageTable ParseMessageTable(std::string_view utf8, TMessageNames* names) {
  TMessageTable table;
  std::map<int, std::string>* section = nullptr;
  std::string sectionName;
  TMessageNames allNames;
  int lineNo = 0;
  while (!utf8.empty()) {
    const size_t end = utf8.find('\n');
    const std::string_view raw = utf8.substr(0, end);
    utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
    ++lineNo;
    const std::string where = "line " + std::to_string(lineNo);
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) throw MessageTableError(where + ": bad section");
      const std::string name = CheckedAnsi(line.substr(1, line.size() - 2), where);
      if (name.size() > 80) throw MessageTableError(where + ": module name over 80 bytes");
      if (table.count(name)) throw MessageTableError(where + ": module given twice");
      section = &table[name];
      sectionName = name;
      continue;
    }
    if (!section) throw MessageTableError(where + ": message before the first module");
    int number = -1;
    const auto [p, ec] = std::from_chars(line.data(), line.data() + line.size(), number);
    if (ec != std::errc() || number < 0 || number > 65535 ||
        (p != line.data() + line.size() && *p != ' ' && *p != '\t'))
      throw MessageTableError(where + ": a line is <number> <text>");
    std::string_view rest = Trim(std::string_view(p, line.data() + line.size() - p));
    const std::string_view name = TakeName(rest);
    const std::string text = CheckedAnsi(rest, where);
    if (text.size() > 80) throw MessageTableError(where + ": text over 80 bytes");
    std::map<int, std::string>& named = allNames[sectionName];
    // A name without a text names an error the file has no message for.
    if (named.count(number) || (!(text.empty() && !name.empty()) && !section->emplace(number, text).second))
      throw MessageTableError(where + ": number " + std::to_string(number) + " given twice");
    if (!name.empty()) {
      for (const auto& [n, other] : named)
        if (other == name) throw MessageTableError(where + ": name " + std::string(name) + " given twice");
      named.emplace(number, name);
    }
  }
  if (names) *names = std::move(allNames);
  return table;
}

std::string WriteMessageFile(const TMessageTable& table) {
  std::string out = "ERR20";
  out.append(11, '\0');
  struct Block {
    const std::string* name;
    int32_t offset, size;
  };
  std::vector<Block> blocks;
  // std::map orders names bytewise, shorter prefixes first: the reader's order.
  for (const auto& [name, messages] : table) {
    // A module whose errors have names only (no message texts) has no block: its reader finds
    // no message either way.
    if (messages.empty()) continue;
    const int32_t offset = static_cast<int32_t>(out.size());
    const int count = messages.rbegin()->first + 1;
    for (int n = 0; n < count; ++n) {
      const auto it = messages.find(n);
      PutShort(out, it == messages.end() ? std::string() : it->second);
    }
    blocks.push_back({&name, offset, static_cast<int32_t>(out.size()) - offset});
  }
  const size_t indexAt = out.size();
  for (const Block& b : blocks) {
    PutShort(out, *b.name);
    out.append(3, '\0');
    const size_t at = out.size();
    out.append(8, '\0');
    PutI32(out, at, b.offset);
    PutI32(out, at + 4, b.size);
  }
  PutI32(out, 8, static_cast<int32_t>(blocks.size()) - 1);
  PutI32(out, 12, static_cast<int32_t>(indexAt));
  return out;
}

std::string WriteErrorNamesHeader(const std::string& module, const std::map<int, std::string>& texts,
                                  const TMessageNames& names) {
  if (!IsIdentifier(module)) throw MessageTableError("module " + module + ": no identifier");
  std::string space = module;
  for (char& c : space)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  static const std::map<int, std::string> none;
  const auto found = names.find(module);
  const std::map<int, std::string>& named = found == names.end() ? none : found->second;
  std::string out = "#pragma once\n// Written by errbuild from the message table: the error numbers of " + module +
                    ".\nnamespace kv::err::" + space + " {\n";
  for (const auto& [number, text] : texts)
    if (!named.count(number))
      throw MessageTableError("module " + module + ": message " + std::to_string(number) + " has no name");
  for (const auto& [number, name] : named) {
    const auto text = texts.find(number);
    out += "inline constexpr int " + name + " = " + std::to_string(number) + ";" +
           (text == texts.end() ? std::string("  // no message") : "  // " + platform::ToUtf8(text->second)) + "\n";
  }
  out += "}  // namespace kv::err::" + space + "\n";
  return out;
}

std::string WriteErrorReference(const TMessageTable& table, const TMessageNames& names) {
  std::string out =
      "# Run-time and translator messages\n\n"
      "Written by errbuild from `runtime/messages/qel_err.txt`, the table `QEL.ERR` is made of; "
      "do not edit. A program tests an error by its number (`ERROR`); the code raises it by its name "
      "(`err::<module>::<Name>`).\n";
  static const std::map<int, std::string> none;
  for (const auto& [module, texts] : table) {
    const auto found = names.find(module);
    const std::map<int, std::string>& named = found == names.end() ? none : found->second;
    std::map<int, std::pair<std::string, std::string>> rows;  // number -> name, text
    for (const auto& [number, name] : named) rows[number].first = name;
    for (const auto& [number, text] : texts) rows[number].second = platform::ToUtf8(text);
    out += "\n## " + module + "\n\n| number | name | message |\n|---|---|---|\n";
    for (const auto& [number, row] : rows) {
      std::string text = row.second;
      for (size_t at = 0; (at = text.find('|', at)) != std::string::npos; at += 2) text.replace(at, 1, "\\|");
      out += "| " + std::to_string(number) + " | " + (row.first.empty() ? "" : "`" + row.first + "`") + " | " +
             text + " |\n";
    }
  }
  return out;
}

}  // namespace kv
