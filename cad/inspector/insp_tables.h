#pragma once
// The inspector's two stored layouts: a row table (one record of DogInsp.SET, also the form a
// model's declaration takes) and a value list (one record of DogSets.SET, also a model's list).
//
// TInspRowTable, 3368 bytes:
//   0 -  | 1 Title[21] | 22 -- | 24 Count | 28 Names[101][21] | 2149 --- | 2152 Offset[101]
//   2556 Shown[101] | 2657 Marker[101] | 2758 -- | 2760 Type[101] | 3164 List[101]
//   3265 Mode[101] | 3366 --
// TInspValueList, 43056 bytes:
//   0 Count | 4 Texts[1025][21] | 21529 Codes[1025][21] | 43054 Current (int16, 0-based)
//
// A row's value lies at Offset[i] of the 4096-byte value buffer; its Type says how wide it is:
// 1 byte, 2 int16, 3 uint16, 4 6-byte real, 1001 one character, 1002..1255 a short string of
// (Type - 1000) characters.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/short_string.h"

namespace kv::cad {

inline constexpr int kInspMaxRows = 101;
inline constexpr int kInspMaxItems = 1025;
inline constexpr int kInspBufferSize = 4096;
inline constexpr uint8_t kInspNoList = 255;

enum TInspValueType : int32_t { itByte = 1, itInt16 = 2, itWord = 3, itReal = 4, itChar = 1001 };
enum TInspMode : uint8_t { imPlain = 0, imAngle = 1, imTenths = 2, imX = 201, imY = 202, imModelAngle = 203 };

inline bool InspIsText(int32_t type) { return type >= 1001 && type <= 1255; }
inline bool InspIsNumeric(int32_t type) { return type >= 1 && type <= 4; }
// Bytes the value takes in the buffer; 0 for a type that is none.
int InspValueSize(int32_t type);

#pragma pack(push, 1)
struct TInspRowTable {
  uint8_t Reserved0;
  TShortStr<20> Title;
  uint8_t Reserved1[2];
  int32_t Count;
  TShortStr<20> Names[kInspMaxRows];
  uint8_t Reserved2[3];
  int32_t Offset[kInspMaxRows];
  uint8_t Shown[kInspMaxRows];
  uint8_t Marker[kInspMaxRows];
  uint8_t Reserved3[2];
  int32_t Type[kInspMaxRows];
  uint8_t List[kInspMaxRows];
  uint8_t Mode[kInspMaxRows];
  uint8_t Reserved4[2];
};
static_assert(sizeof(TInspRowTable) == 3368 && offsetof(TInspRowTable, Count) == 24 &&
              offsetof(TInspRowTable, Names) == 28 && offsetof(TInspRowTable, Offset) == 2152 &&
              offsetof(TInspRowTable, Shown) == 2556 && offsetof(TInspRowTable, Marker) == 2657 &&
              offsetof(TInspRowTable, Type) == 2760 && offsetof(TInspRowTable, List) == 3164 &&
              offsetof(TInspRowTable, Mode) == 3265);

struct TInspValueList {
  int32_t Count;
  TShortStr<20> Texts[kInspMaxItems];
  TShortStr<20> Codes[kInspMaxItems];
  int16_t Current;
};
static_assert(sizeof(TInspValueList) == 43056 && offsetof(TInspValueList, Codes) == 21529 &&
              offsetof(TInspValueList, Current) == 43054);
#pragma pack(pop)

// The row count of a table kept inside 0..101 (a file may hold anything).
int InspRowCount(const TInspRowTable& t);
int InspItemCount(const TInspValueList& l);

// Record `n` of a file of fixed-size records: zero-filled when the file is missing or short.
TInspRowTable InspReadRowTable(const std::filesystem::path& file, int n);
TInspValueList InspReadValueList(const std::filesystem::path& file, int n);

// The readable text of the two files (UTF-8), as the build turns it into records.
//
//   [15] Окружность                 a record: its number and title
//   Слой      | 5  | byte           a row: name | offset | type [| mode] [| list n]
//   X центра  | 12 | real | x
//
// Types: byte, int16, word, real, char, text N (N 2..255); modes: plain, angle, tenths, x, y,
// a. A list file has records of items instead: `text | code`.
struct TInspTextError {
  int Line = 0;
  std::string Message;
};
// Rows of each record number; a message with its line for text that does not read.
bool InspParseRowText(const std::string& text, std::vector<std::pair<int, TInspRowTable>>& out, TInspTextError& error);
bool InspParseListText(const std::string& text, std::vector<std::pair<int, TInspValueList>>& out,
                       TInspTextError& error);
// Each row of the record of element code `code` must lie inside that record's length and start
// on a byte no other row takes; empty when it does.
std::string InspCheckRowsAgainstRecord(int code, const TInspRowTable& rows);

}  // namespace kv::cad
