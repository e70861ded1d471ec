/*
 * Maps a graphics record's address back to the program line that drew it, and keeps the lines'
 * positions within the whole text in step with their lengths.
 */
#include "cad/views/kigi_line_data.h"

namespace kv::cad {

void tDebLineData::Reset() {
  const int32_t offset = TextOffset;
  *this = tDebLineData{};
  TextOffset = offset;
}

bool tDebLineData::Contains(int32_t page, int32_t offset) const {
  if (page == 0 && offset == 0) return false;
  if (FirstPage == page && FirstOffset == offset) return true;
  // From here the test needs both ends of the range. With 2/100 to 4/50, page 3 matches at any
  // offset, page 2 from 100 on and page 4 up to 50.
  if (!HasLast() || FirstPage < 0) return false;
  if (page > FirstPage && page < LastPage) return true;
  if (page == FirstPage && page == LastPage) return offset >= FirstOffset && offset <= LastOffset;
  if (page == FirstPage && LastPage > page) return offset >= FirstOffset;
  if (page == LastPage && FirstPage < page) return offset <= LastOffset;
  return false;
}

int32_t FindLineOfRecord(const std::vector<tDebLineData>& data, int32_t page, int32_t offset) {
  // No address (a new element) is no line's, though lines that drew nothing have none either.
  if (page < 0) return -1;
  for (size_t i = 0; i < data.size(); ++i)
    if (data[i].Contains(page, offset)) return static_cast<int32_t>(i);
  return -1;
}

// Lengths 5 and 3 give offsets 0 and 7, and 12 for a third line; data beyond the last line counts
// as empty text.
void UpdateTextOffsets(std::vector<tDebLineData>& data, const std::vector<std::string>& lines) {
  int32_t at = 0;
  for (size_t i = 0; i < data.size(); ++i) {
    data[i].TextOffset = at;
    at += static_cast<int32_t>(i < lines.size() ? lines[i].size() : 0) + 2;
  }
}

}  // namespace kv::cad
