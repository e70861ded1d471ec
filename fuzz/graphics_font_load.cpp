// Font files come from outside: both stroke-font readers get every input, with every code
// drawn, measured and sized, so any bad offset, count or run shows up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/chr_font.h"
#include "graphics/fnt_font.h"

namespace {

class NullPen : public kv::TFont2ViewStub {
 public:
  void MoveTo(double x, double y) override { sum += x + y; }
  void LineTo(double x, double y) override { sum += x - y; }
  double sum = 0;
};

void Exercise(kv::TVectorFont& font, const std::string& text) {
  NullPen pen;
  pen.slant = 15;
  pen.direction = 0.5;
  font.DrawText(text, pen);
  kv::Real48 w, h;
  font.MeasureText(text, pen, w, h);
  font.TextWidth(text, pen);
  for (int c = 0; c < 256; ++c) font.CharWidth(static_cast<uint8_t>(c), pen);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text;
  for (int c = 0; c < 256; ++c) text += static_cast<char>(c);
  const uint8_t* bytes = size ? data : nullptr;

  kv::TFNTFont fnt("FUZZ.FNT", size, bytes);
  Exercise(fnt, text);
  for (int code = 0; code <= 256; ++code) {
    int32_t at = fnt.GetCharIndex(code);
    while (at > 0 && fnt.GetStrokeByte(at) != 0) ++at;
  }

  kv::TBGIFont chr("FUZZ.CHR", size, bytes);
  Exercise(chr, text);
  return 0;
}
