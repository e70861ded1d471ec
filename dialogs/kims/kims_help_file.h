#pragma once
// Help files (.HLP): topics of text lines with links to other topics, found by name or number.
// Numbers are little-endian; positions are byte offsets from the file's start.
//
//   header       11 bytes; uint16 at 9: IndexEnd, where the topic table begins
//   name index   11 .. IndexEnd: 11-byte entries, string[8] topic name (upper case) and
//                int16 topic number, sorted by name; the header counts as entry 0
//   topic table  at IndexEnd: 6-byte entries, uint16 first link number and uint32 text
//                position; entry 1 holds the table's size in its uint32 (low 16 bits), entry
//                t + 1 describes topic t, a closing entry ends the last topic
//   link table   at IndexEnd + table size: 5-byte entries from 1: uint8 column, uint8 line
//                (both 1-based, within the topic), uint8 length, int16 target topic (0: none)
//   texts        at each topic's position: lines ending in CR (13), the topic ending in 0
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr int kHelpMaxLinks = 500;

struct THelpLink {
  int Column = 0, Line = 0, Length = 0, Target = 0;
};

struct THelpTopic {
  std::string Text;
  std::vector<THelpLink> Links;
};

class THelpFile {
 public:
  // False when the header or the first table entries are missing.
  bool Load(std::string bytes);
  int TopicCount() const { return tableSize_ / 6 - 2; }
  // The topic number of a name (its first 8 characters, upper case); 1 when there is none.
  int FindTopic(std::string_view name) const;
  // False when the topic's table entries, links or text do not lie in the file, or it has
  // more links than the reader holds.
  bool ReadTopic(int topic, THelpTopic& out) const;

 private:
  std::string bytes_;
  int indexEnd_ = 0;
  int tableSize_ = 0;
};

}  // namespace kv
