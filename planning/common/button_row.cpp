/*
 * Splits a caption text into buttons and measures the captions to find one width that fits them
 * all. The pressed caption is kept apart in a single process-wide string, which outlives the
 * window that set it.
 */
#include "planning/common/button_row.h"

#include <algorithm>

#include "platform/bitmap.h"

namespace kv::planning {

namespace {

// Removes blanks only, so tabs stay; a text of nothing but blanks becomes empty.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

}  // namespace

std::vector<std::string> ButtonCaptions(const std::string& text) {
  std::vector<std::string> captions;
  if (text.empty()) return captions;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    if (comma == std::string::npos) {
      // "OK,,Cancel," gives "OK", "" and "Cancel": the empty middle piece keeps its place, and
      // with it the numbering of the buttons after it.
      const std::string last = Trim(text.substr(start));
      if (!last.empty()) captions.push_back(last);
      break;
    }
    captions.push_back(Trim(text.substr(start, comma - start)));
    start = comma + 1;
  }
  return captions;
}

TButtonRowMetrics ButtonRowMetrics(const std::vector<std::string>& captions, const platform::TFont& font) {
  // The tiny bitmap merely lends a canvas for measuring text, so no window is needed yet.
  platform::TBitmap scratch(8, 8);
  platform::TCanvas& c = scratch.Canvas();
  c.Font() = font;
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const int average = c.TextWidth(letters) / 52;
  // A horizontal dialog unit is a quarter of the average letter width: with an average of 6 the
  // width is 300 / 4 = 75 and the spacing 24 / 4 = 6.
  TButtonRowMetrics m{50 * average / 4, 4 * average / 4};
  int widest = 0;
  for (const std::string& caption : captions) widest = std::max(widest, c.TextWidth(caption));
  if (widest + 12 > m.Width) m.Width = widest + 12;
  return m;
}

std::string& PressedCaption() {
  static std::string caption;
  return caption;
}

}  // namespace kv::planning
