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
std::string Ansi(std::string_view utf8, const std::string& where) {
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

}  // namespace

TMessageTable ParseMessageTable(std::string_view utf8) {
  TMessageTable table;
  std::map<int, std::string>* section = nullptr;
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
      const std::string name = Ansi(line.substr(1, line.size() - 2), where);
      if (name.size() > 80) throw MessageTableError(where + ": module name over 80 bytes");
      if (table.count(name)) throw MessageTableError(where + ": module given twice");
      section = &table[name];
      continue;
    }
    if (!section) throw MessageTableError(where + ": message before the first module");
    int number = -1;
    const auto [p, ec] = std::from_chars(line.data(), line.data() + line.size(), number);
    if (ec != std::errc() || number < 0 || number > 65535 ||
        (p != line.data() + line.size() && *p != ' ' && *p != '\t'))
      throw MessageTableError(where + ": a line is <number> <text>");
    const std::string text = Ansi(Trim(std::string_view(p, line.data() + line.size() - p)), where);
    if (text.size() > 80) throw MessageTableError(where + ": text over 80 bytes");
    if (!section->emplace(number, text).second)
      throw MessageTableError(where + ": number " + std::to_string(number) + " given twice");
  }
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
    const int32_t offset = static_cast<int32_t>(out.size());
    const int count = messages.empty() ? 0 : messages.rbegin()->first + 1;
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

}  // namespace kv
