#pragma once
// The short description of a record that the editor's drawing panel shows (qelGetObjInfo):
// kind, defining points relative to the segment's base point, sizes, texts and font, lines
// ending in CR LF, texts in 1251. Each kind describes its own records (TDogKind::Describe)
// with the numbers, points and font line made here.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

inline constexpr std::string_view kDogCrLf = "\r\n";

// Fixed notation with three decimals and "." as the decimal point, the integer digits grouped
// by `thousands` (may be empty); then trailing zeros and a trailing point are dropped; "0"
// when nothing is left.
std::string DogInfoNumber(double x, std::string_view thousands);
// Radians as degrees, minutes and seconds: 30°, 12°30', 1°0'5".
std::string DogInfoAngle(double radians);
// The description of the record at (page, offset) of the selected base; empty for codes
// without one or an address that holds no record. The store's position stays.
std::string DogRecordInfo(int32_t page, int32_t offset, std::string_view thousands);

// What a description shows numbers and points in.
struct TDogInfo {
  double BaseX = 0, BaseY = 0;  // the segment's base point
  std::string_view Thousands;

  std::string Number(double v) const { return DogInfoNumber(v, Thousands); }
  std::string Point(double x, double y) const { return Number(x - BaseX) + "; " + Number(y - BaseY); }
  // "Шрифт: " and the font of the slot (1..10; nothing for another) with its slant and the
  // height.
  std::string FontLine(int slot, double height) const;
  // "Размер: " and a linear or radial dimension's texts (as stored) about its value and
  // deviations, each number shown when above 0.001 in size; then the font line.
  std::string DimensionLines(std::string_view text1, double value, double upper, double lower,
                             std::string_view text2, int slot, double height) const;
};

}  // namespace kv
