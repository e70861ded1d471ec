#pragma once
// The graphics-base records the view panel writes for a hatch and for geometry put into the
// drawing, byte for byte (little-endian, 6-byte reals):
//
//   18 stroke   (20)  0 code | 1 len u16 | 3 0 u16 | 5 layer | 6 colour | 7 0 | 8 angle | 14 step
//   29 strokeU  (29)  0..7 as 18 | 8 angle | 14 pattern (length byte + 8) | 23 scale factor
//   27 fill      (8)  0..7 as 18
//   24 boundary (7n+10, right behind the hatch)
//                     0 24 | 1 len u16 | 3 0 0 0 | 6 n u16 | 8 0 u16 |
//                     per element i at 10+7i: kind | 0 u16 | page u16 | offset u16
//   15 circle   (30)  0 15 | 1 30 | 3 0 u16 | 5 layer | 6 colour | 7 0 | 8 0 u16 | 10 line style |
//                     11 0 | 12 cx | 18 cy | 24 radius
//   20 contour  (13)  0 20 | 1 13 | 3 0 u16 | 5 layer | 6 colour | 7 0 | 8 number u16 |
//                     10 line style | 11 elements u16, then per element (37):
//                     0 kind 1..3 | 1 37 | 3 0 u16 | 5 0 u16 | 7, 13, 19, 25, 31 the five values
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace kv::cad {

using TRecordBytes = std::vector<uint8_t>;

// A boundary element as picked: the record kind the drawing reported and its address.
struct THatchBoundaryEntry {
  int32_t Kind = 0, Page = 0, Offset = 0;
};

// A kind-24 record holds its length in 16 bits and must fit a 4096-byte page.
inline constexpr int32_t kHatchBoundaryMax = 583;

TRecordBytes KcadStrokeRecord(uint8_t layer, uint8_t colour, double angle, double step);
TRecordBytes KcadStrokeURecord(uint8_t layer, uint8_t colour, double angle, std::string_view pattern, double scale);
TRecordBytes KcadFillRecord(uint8_t layer, uint8_t colour);
TRecordBytes KcadBoundaryRecord(const std::vector<THatchBoundaryEntry>& entries);
TRecordBytes KcadCircleRecord(uint8_t layer, uint8_t colour, uint8_t lineStyle, double cx, double cy, double r);
TRecordBytes KcadContourHeadRecord(uint8_t layer, uint8_t colour, uint16_t number, uint8_t lineStyle, uint16_t count);
TRecordBytes KcadContourElementRecord(uint8_t kind, const double values[5]);

// The last hatch settings of "default.ini": [Stroke] Angle (radians) and Step, [UStroke]
// Angle; a missing file or key gives pi/4, 2 and 0.
struct THatchDefaults {
  double StrokeAngle = 0.785398163397448, StrokeStep = 2, UStrokeAngle = 0;
};
THatchDefaults KcadReadHatchDefaults(const std::filesystem::path& file);

// A 6-byte real at `at` of the record, as a double.
double KcadRecordReal(const TRecordBytes& r, size_t at);

}  // namespace kv::cad
