#pragma once
// The records a model's drawing stands between in the graphics base.
//
// Header (code 31), little-endian:
//   0       code 31
//   1..2    record length = 271 + 6 * entries + text length
//   3..258  model name: length byte + up to 255 bytes (OEM code page), ":" alias path
//   259..262 model id
//   263..266 parameter count
//   267..268 entry count
//   269..270 text length
//   271..   entries of 6 bytes: parameter index, list number (255 none), selected index (16 bit),
//           offset of the entry's text in the text area (16 bit)
//   then    the text area: one length-prefixed text per entry
// End (code 32): code, length 7 (16 bit), model id (32 bit).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad/models/model_source.h"

namespace kv::cad {

inline constexpr uint8_t kModelHeaderCode = 31, kModelEndCode = 32;
inline constexpr size_t kModelHeaderFixed = 271;
// A page of the base holds 4096 bytes: a longer header is not written.
inline constexpr size_t kModelHeaderMax = 3999;

struct TModelHeaderEntry {
  uint8_t Param = 0, List = kNoList;
  uint16_t Selected = 0;
  std::string Text;
};

// The record's bytes; nothing when the name is longer than 255 bytes, a text longer than 255
// or the record longer than 3999 bytes.
std::optional<std::string> ModelHeaderRecord(std::string_view oemName, uint32_t id, uint32_t paramCount,
                                             const std::vector<TModelHeaderEntry>& entries);
std::string ModelEndRecord(uint32_t id);

// The library's own entries: one a parameter, a list's value followed by each of its items.
std::vector<TModelHeaderEntry> ModelHeaderEntries(const std::vector<TModelParam>& params, double originX, double originY);

// kcadModelHeader's parameter text: quoted texts and numbers separated by ","; the entries
// from the last parameter to the first with the indexes 0, 1, ...
std::vector<TModelHeaderEntry> ModelHeaderEntriesFromText(std::string_view params, uint32_t& count);
// kcadModelHeader's name "{$alias$}path" as ":" alias path, ".s" added when missing (not yet in
// the OEM code page).
std::string ModelHeaderNameFromText(std::string_view name);

// The stored name of a call's "{alias}\path": ":alias\path" with ".s" added when missing (not yet
// in the OEM code page); a name without braces stays as it is, with ".s".
std::string ModelStoredNameOfCall(std::string_view callName);

// A record of a segment as the instance search reads it: a header's id and stored name (OEM),
// an end's id.
struct TSegmentRecord {
  int32_t Page = 0, Offset = 0;
  uint8_t Code = 0;
  uint32_t Id = 0;
  std::string Name;
};
// The records of one placed model: its header and its end (indexes into the records).
struct TModelInstance {
  size_t Header = 0, End = 0;
  uint32_t Id = 0;
};
// The `k`-th (from 0) placed model of that stored name, counted among the headers that stand
// outside every other model's records; names compared as the file system of the library does
// not (in any case). Nothing when there are not that many or its end is missing.
std::optional<TModelInstance> FindModelInstance(const std::vector<TSegmentRecord>& records, std::string_view oemName,
                                                int k);

}  // namespace kv::cad
