#pragma once
// Line patterns of the pattern file "hatch.pat" (library folder) and the pattern hatching
// drawer of record 29.
//
//   [NAME]!description        a header: "[", "]" and a "!" behind the "["; NAME at most 8
//   angle,x,y,dx,dy[,dash...] pattern lines up to the first that does not parse
//
// Dashes are in grid units (times the resolution, halves to even): positive drawn, negative a
// gap, 0 a dot; a line without dashes is solid (one dash of 2^30).
#include <cstdint>
#include <string_view>
#include <vector>

namespace kv {

struct TDogPatternLine {
  double Angle = 0;  // radians, the record's angle included
  double X = 0, Y = 0, DX = 0, DY = 0;
  std::vector<int32_t> Dashes;
};

struct TDogPattern {
  std::vector<TDogPatternLine> Lines;
};

// The pattern `name` of the file text, turned by `angle` and scaled by `scale` (above 0.1).
TDogPattern DogParsePattern(std::string_view text, std::string_view name, double angle, double scale,
                            int32_t resolution);
// The pattern a record 29 names, from "hatch.pat"; empty when the file or the name is missing.
TDogPattern DogLoadPattern(int32_t resolution, const uint8_t* record);
void DogFreePattern(TDogPattern& pattern);

// Draws a record 29 at the store's current record and leaves the position on its boundary
// list. A boundary that is broken is not drawn; the record stays.
void DogDrawStrokeU(const uint8_t* record, uint8_t mode, int32_t colour);

}  // namespace kv
