#pragma once
// KigiRecordStream: the element records the run-time and the CAD editor exchange. Each entry
// is an int16 kind followed by the record of that kind, packed, little-endian:
//
//   kind 1  point    24 bytes  | number i16 | 6 pad | X f64 | Y f64 |
//   kind 2  line     32 bytes  | number i16 | 6 pad | v1 f64 | v2 f64 | v3 f64 |
//   kind 3  circle   32 bytes  | number i16 | 6 pad | X f64 | Y f64 | R f64 |
//   kind 12 contour  16 bytes  | number i16 | 6 pad | first i32 | last i32 |
//                              followed, where geometry travels, by last - first + 1
//                              TGpsElement records of 44 bytes
//   kind 100 number  16 bytes  | code i16 | value real48 | address i32 | element type i32 |
//
// Requests add a prompt after the records of kinds 1, 2, 3 and 12: a length byte and that
// many Windows-1251 characters. The address of a number request is a token of the request
// (a pointer does not fit 32 bits); the answer must bring back a code and token the request
// sent.
#include <bit>
#include <cstddef>
#include <cstdint>

namespace kv::kigi {

inline constexpr int16_t kPoint = 1, kLine = 2, kCircle = 3, kContour = 12, kNumber = 100;
// The statements' cells between an element and its prompt (";"), and the N of a number request.
inline constexpr int16_t kSeparator = 85, kWordN = 11;

#pragma pack(push, 1)
struct TKigiPointRec {
  int16_t Number;
  uint8_t Pad[6];
  double X, Y;
};
struct TKigiLineRec {
  int16_t Number;
  uint8_t Pad[6];
  double Values[3];
};
struct TKigiCircleRec {
  int16_t Number;
  uint8_t Pad[6];
  double X, Y, R;
};
struct TKigiContourRec {
  int16_t Number;
  uint8_t Pad[6];
  int32_t First, Last;
};
struct TKigiVarRec {
  int16_t Code;
  uint8_t Value[6];  // 6-byte real
  int32_t Address;
  int32_t ElementType;
};
#pragma pack(pop)
static_assert(sizeof(TKigiPointRec) == 24 && offsetof(TKigiPointRec, X) == 8);
static_assert(sizeof(TKigiLineRec) == 32 && sizeof(TKigiCircleRec) == 32 && offsetof(TKigiCircleRec, R) == 24);
static_assert(sizeof(TKigiContourRec) == 16 && offsetof(TKigiContourRec, First) == 8);
static_assert(sizeof(TKigiVarRec) == 16 && offsetof(TKigiVarRec, Address) == 8);
static_assert(std::endian::native == std::endian::little, "the stream is little-endian");

}  // namespace kv::kigi
