#pragma once
// The records of the CL store, one writer a record type. Each appends its record (number
// Count + 1; the text writer takes the number) and fills its fields from the words of the
// CL-file record the statement writes (w[0] = N, w[1] = type, w[2] ... the data words), so a
// statement has nothing to do but call it. Fields are packed after the int32 type:
//
//   int32   the nearest integer of the word (std::lrint)   byte    the same, in 8 bits
//   single  the word as a 4-byte float                       double  the word itself
//   string[k]  a length byte and k characters
//
// All writers return the record (for a caller that fills more), or nullptr when the store
// took none (read mode, an index beyond Count + 1).
#include <cstdint>
#include <string_view>

#include "geometry/nc/tcld.h"

namespace kv {

inline constexpr int kClTextCapacity = 94;  // string[94] of the text records

// The record types whose fields are all words of the CL record: 17, 99, 1001, 1002, 1007,
// 1010, 1012, 1026, 1030, 1031, 1036, 1055, 1056, 1094, 2002, 2003, 2005, 5003, 9005, 14000,
// 15000. The type is w[1]; nullptr for any other.
uint8_t* TcldWriteWords(TCLD& store, const double* w);
// 66: the minor word 72 (ABSMOVE) or 71 (INCR), stored only when the record was appended.
uint8_t* TcldWriteMoveMode(TCLD& store, int32_t index, uint8_t minor);
// 1009: feed (w2), range word (w3), unit word (w4) and the path colour.
uint8_t* TcldWriteFeed(TCLD& store, const double* w, int32_t pathColour);
// 1027: x, y, z (w2 .. w4); then 1079 and 0 when w5 is 1079, else 0 and w5.
uint8_t* TcldWriteOrigin(TCLD& store, const double* w);
// 1054 from its CL record: the switch (N = 3), the drill family (N = 8 or 10) or DEEP and
// BRKCHP (cycle words 153 and 288).
uint8_t* TcldWriteCycle(TCLD& store, const double* w);
// 1079: the function word and up to 256 values.
uint8_t* TcldWriteFunction(TCLD& store, int32_t functionWord, const double* values, int count);
// 1044, 1045, 1046, 1065: the text cut to 94 characters, as record `index`.
uint8_t* TcldWriteText(TCLD& store, int32_t index, int32_t type, std::string_view text);
// 5004 or 5005: one point (increments for 5004).
uint8_t* TcldWritePoint(TCLD& store, int32_t type, double x, double y, double z);
// 1003 (four bytes) and 9002 (one byte), copied unchanged from a technology store.
uint8_t* TcldWriteCopy(TCLD& store, int32_t type, const uint8_t* bytes);

}  // namespace kv
