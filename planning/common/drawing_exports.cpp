// Marking up a bitmap file: a text or a filled rectangle drawn onto it, saved under a second
// name (which may be the first). A failure answers 0 and leaves the target as it was.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "planning/common/common_exports.h"
#include "planning/common/export_convention.h"
#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "platform/file_write.h"
#include "platform/paths.h"

using namespace kv;
using namespace kv::planning;

namespace {

// A Windows bitmap file; other pictures are refused.
bool LoadBitmapFile(const char* file, platform::TBitmap& bitmap) {
  std::ifstream in(platform::NativePath(InText(file)), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  return bytes.size() > 2 && bytes.compare(0, 2, "BM") == 0 && bitmap.LoadFromBytes(bytes);
}

bool SaveBitmapFile(const platform::TBitmap& bitmap, const char* target) {
  const std::string bytes = bitmap.EncodedAs("BMP");
  if (bytes.empty()) return false;
  platform::TFileReplacement file(InText(target));
  return file.Write(bytes.data(), bytes.size()) && file.Commit();
}

// Windows colour values hold red in the low byte, as the platform's colours do.
platform::TColor ColourOf(int32_t value) { return static_cast<platform::TColor>(value) & 0xFFFFFF; }

// Font sizes in points, on a screen of 96 pixels an inch.
int PixelHeightOf(int32_t points) { return -(points * 96 + 36) / 72; }

}  // namespace

KV_EXPORT int32_t kvDrawText(const char* bitmapFile, const char* targetFile, const char* text, const char* fontName,
                             int32_t fontColour, int32_t backgroundColour, int32_t size, int32_t x, int32_t y) {
  return Guarded<int32_t>(0, [&] {
    platform::TBitmap bitmap;
    if (!LoadBitmapFile(bitmapFile, bitmap)) return 0;
    platform::TCanvas& canvas = bitmap.Canvas();
    canvas.Font() = {platform::ToUtf8(InText(fontName)), PixelHeightOf(size), platform::fsBold, ColourOf(fontColour)};
    canvas.Brush() = {ColourOf(backgroundColour), platform::TBrushStyle::bsSolid};
    if (text && *text) canvas.TextOut(x, y, text);
    return SaveBitmapFile(bitmap, targetFile) ? 1 : 0;
  });
}

KV_EXPORT int32_t kvBMPDrawRect(const char* bitmapFile, const char* targetFile, int32_t colour, int32_t x, int32_t y,
                                int32_t width, int32_t height) {
  return Guarded<int32_t>(0, [&] {
    platform::TBitmap bitmap;
    if (!LoadBitmapFile(bitmapFile, bitmap)) return 0;
    platform::TCanvas& canvas = bitmap.Canvas();
    canvas.Pen() = {ColourOf(colour), 1, platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
    canvas.Brush() = {ColourOf(colour), platform::TBrushStyle::bsSolid};
    // The program's corners kept to the picture and a pixel round it: what lies further off
    // shows nothing, and the canvas's own sums stay within a coordinate.
    const auto clip = [](int64_t v, int32_t extent) {
      return static_cast<int32_t>(std::clamp<int64_t>(v, -1, int64_t{extent} + 1));
    };
    const int32_t w = bitmap.Width(), h = bitmap.Height();
    canvas.Rectangle(clip(x, w), clip(y, h), clip(int64_t{x} + width, w), clip(int64_t{y} + height, h));
    return SaveBitmapFile(bitmap, targetFile) ? 1 : 0;
  });
}
