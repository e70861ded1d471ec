#pragma once
// The short description of a record that the editor's drawing panel shows (qelGetObjInfo):
// kind, defining points relative to the segment's base point, sizes, texts and font, lines
// ending in CR LF, texts in 1251.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// Fixed notation with three decimals and "." as the decimal point, the integer digits grouped
// by `thousands` (may be empty); then trailing zeros and a trailing point are dropped; "0"
// when nothing is left.
std::string DogInfoNumber(double x, std::string_view thousands);
// Radians as degrees, minutes and seconds: 30°, 12°30', 1°0'5".
std::string DogInfoAngle(double radians);
// The description of the record at (page, offset) of the selected base; empty for codes
// without one or an address that holds no record. The store's position stays.
std::string DogRecordInfo(int32_t page, int32_t offset, std::string_view thousands);

}  // namespace kv
