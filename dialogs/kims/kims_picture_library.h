#pragma once
// Picture libraries (.FRL): stored character-screen pictures for FRAME.
//
//   entry    uint16 size (head included; 0 ends the library), string[8] name (length byte and
//            8 bytes, upper case), 1 reserved byte, the picture record
//   record   int16 offset of the top-left cell in an 80-column screen of 2 bytes a cell
//            (bit 0: compressed), int16 size with this 5-byte head, uint8 row length in bytes
//            (bit 0 a flag), then (character, attribute) pairs row by row; a compressed record
//            holds all characters, then all attributes, each as codes: a non-zero byte is one
//            value, 0 n v is v repeated n times (n x 256 times for n = 1, 2, 3), 0 0 ends
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

inline constexpr int kFrlScreenBytes = 4000;  // an 80 x 25 screen

struct TKimsPicture {
  int Offset = 0;     // (row - 1) * 160 + (column - 1) * 2
  int RowLength = 0;  // bytes of a row, 2 a cell
  std::string Cells;  // (character, attribute) pairs
  int Width() const { return RowLength / 2; }
  int Height() const { return RowLength > 0 ? static_cast<int>(Cells.size()) / RowLength : 0; }
};

// Error numbers of FRAME.
inline constexpr int kFrlNoLibrary = 48, kFrlNoPicture = 49, kFrlOperands = 50;

// The picture named `name` (when not empty) or numbered `number` (1-based) of a library's
// bytes; 0, or kFrlNoPicture when the chain ends before it or the record is damaged.
int KimsFindPicture(std::string_view library, std::string_view name, int number, TKimsPicture& picture);

// Expands one compressed stream of `count` bytes at most; false when it would not fit.
bool KimsExpandStream(std::string_view codes, size_t& used, std::string& out, size_t limit);

void KimsFrameStatement();

}  // namespace kv
