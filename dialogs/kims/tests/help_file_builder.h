/*
 * Packs topics into one byte string laid out as header, name index, topic table, links and texts.
 * The sizes of the leading parts are worked out first, because the table stores text positions
 * counted from the start of the file.
 */
#pragma once
// Builds help files (.HLP) for the tests: topics with their names, lines and links.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/kims/kims_help_file.h"

namespace kv::test {

struct THelpTopicText {
  std::string Name;  // empty: not in the name index
  std::vector<std::string> Lines;
  std::vector<THelpLink> Links;
};

inline std::string BuildHelpFile(const std::vector<THelpTopicText>& topics) {
  auto u16 = [](unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; };
  auto u32 = [&](std::uint32_t v) { return u16(v & 0xFFFF) + u16(v >> 16); };
  std::vector<std::pair<std::string, int>> names;
  for (size_t t = 0; t < topics.size(); ++t)
    if (!topics[t].Name.empty()) names.push_back({topics[t].Name, static_cast<int>(t + 1)});
  // Entries go by name, but each keeps its topic's number in input order, counted from 1.
  std::sort(names.begin(), names.end());
  std::string index;
  for (const auto& [name, number] : names) {
    // Length, 8 name bytes and a 2-byte number make 11 bytes; longer names are cut.
    std::string entry(1, static_cast<char>(std::min<size_t>(name.size(), 8)));
    entry += name.substr(0, 8);
    entry.resize(9, '\0');
    index += entry + u16(static_cast<unsigned>(number));
  }
  index += std::string(11, '\0');  // the last entry, which the search never reaches
  const unsigned indexEnd = static_cast<unsigned>(11 + index.size());
  const unsigned tableSize = static_cast<unsigned>(6 * (topics.size() + 2));
  unsigned linkCount = 0;
  for (const auto& t : topics) linkCount += static_cast<unsigned>(t.Links.size());
  // One named topic without links: the index ends at 11 + 22 = 33, the table takes 18, so texts
  // start at 51.
  std::uint32_t textAt = indexEnd + tableSize + 5 * linkCount;
  std::string table = u16(1) + u32(tableSize), links, texts;
  unsigned link = 1;
  for (const auto& t : topics) {
    table += u16(link) + u32(textAt);
    std::string text;
    for (size_t k = 0; k < t.Lines.size(); ++k) text += t.Lines[k] + (k + 1 < t.Lines.size() ? "\r" : "");
    text += '\0';
    texts += text;
    textAt += static_cast<std::uint32_t>(text.size());
    for (const THelpLink& l : t.Links) {
      links += static_cast<char>(l.Column);
      links += static_cast<char>(l.Line);
      links += static_cast<char>(l.Length);
      links += u16(static_cast<unsigned>(l.Target));
      ++link;
    }
  }
  // A closing row holds the end of the last topic's links and text.
  table += u16(link) + u32(textAt);
  std::string header(9, '\0');
  return header + u16(indexEnd) + index + table + links + texts;
}

}  // namespace kv::test
