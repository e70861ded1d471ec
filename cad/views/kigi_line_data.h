#pragma once
// What the debugger knows of each line of the drawing's program after a run: the element it
// defined, the graphics records it drew (first and last address), whether it ran without
// error, and the drawing attributes in effect for it.
#include <cstdint>
#include <string>
#include <vector>

namespace kv::cad {

struct tDebLineData {
  int32_t ElemKind = 0;    // 7 point, 8 line, 9 circle, 10 contour; 0 none
  int32_t DrawCode = 0;    // graphics record code, or the code of an interactive insertion
  int32_t ElemNumber = 0;  // above 10; -1 after a run-time error on the line
  uint8_t Valid = 1;
  int32_t FirstPage = -1, FirstOffset = -1;
  int32_t LastPage = -1, LastOffset = -1;  // -1 while the line drew at most one record
  int32_t TextOffset = 0;                  // of the line's first character in the whole text
  uint8_t LineType = 0, Colour = 0, Layer = 0, FontRow = 0;
  double FontSize = 3.5;

  // Everything but the text offset back to a line that ran cleanly and drew nothing.
  void Reset();
  bool HasLast() const { return LastPage >= 0; }
  // The record at (page, offset) is the first one or lies in the range first .. last.
  bool Contains(int32_t page, int32_t offset) const;
};

// The first line whose data holds (page, offset), -1 for none; (0, 0) is never found.
int32_t FindLineOfRecord(const std::vector<tDebLineData>& data, int32_t page, int32_t offset);

// Each line's text offset from the line before it (its offset + its length + 2).
void UpdateTextOffsets(std::vector<tDebLineData>& data, const std::vector<std::string>& lines);

}  // namespace kv::cad
