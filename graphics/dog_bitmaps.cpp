/*
 * Finds a picture by name, first among the running program's resources and then on disk, to draw
 * it on GR, plain or stretched, or to measure it; a separate path writes part of a buffer to a BMP
 * file. Drawing and measuring both load through DogLoadPicture and so share its search order.
 * Drawing without a view does nothing, and saving reports failure by throwing DogFileError.
 */
#include "graphics/dog_bitmaps.h"

#include <fstream>
#include <string>
#include <vector>

#include "core/stream.h"
#include "core/string_helpers.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphics/wmf_bitmap.h"
#include "platform/paths.h"
#include "runtime/image/kvx.h"
#include "runtime/vm/interpreter_state.h"

namespace kv {

namespace {

// Larger resource pictures are taken as damaged.
constexpr uint32_t kMaxResourcePicture = 64u << 20;

// Writes the low byte first, as BMP files need, and drops anything above 16 bits; Put32 relies on
// this order for its two halves.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A bitmap resource holds a BMP file.
class TResourcePicture final : public TStreamLoadable {
 public:
  explicit TResourcePicture(platform::TBitmap& bitmap) : bitmap_(bitmap) {}
  bool LoadFromStream(TStream& stream) override {
    uint8_t head[14];
    if (stream.Read(head, sizeof head) != sizeof head || head[0] != 'B' || head[1] != 'M') return false;
    // Bytes 2 to 5 hold the size of the whole file, low byte first: 36 04 00 00 is 1078. It is
    // checked before the allocation, since a damaged header could ask for almost 4 GB, and a size
    // below 14 would make rest wrap round.
    const uint32_t size = head[2] | head[3] << 8 | head[4] << 16 | static_cast<uint32_t>(head[5]) << 24;
    if (size < sizeof head || size > kMaxResourcePicture) return false;
    std::string data(size, '\0');
    std::copy(head, head + sizeof head, data.begin());
    const size_t rest = size - sizeof head;
    if (stream.Read(data.data() + sizeof head, rest) != rest) return false;
    return bitmap_.LoadFromBytes(data);
  }

 private:
  platform::TBitmap& bitmap_;
};

bool LoadFile(const std::string& pathText, platform::TBitmap& bitmap) {
  if (!platform::FileExists(pathText)) return false;
  return bitmap.LoadFromFile(platform::NativePath(pathText));
}

std::string WithExtension(std::string_view name, std::string_view ext) {
  std::string s(name);
  const size_t slash = s.find_last_of("/\\");
  const size_t dot = s.rfind('.');
  // Only a dot after the last slash starts an extension: "a.bmp" becomes "a.JPG", but
  // "pics.old/logo" keeps its folder name and becomes "pics.old/logo.JPG".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) s.erase(dot);
  return s + std::string(ext);
}

// The picture's bottom-left pixel gives the colour left out.
void MakeTransparent(platform::TBitmap& bitmap) {
  bitmap.SetTransparentColor(bitmap.Pixel(0, bitmap.Height() - 1));
  bitmap.SetTransparent(true);
}

}  // namespace

bool DogLoadResourcePicture(std::string_view name, platform::TBitmap& bitmap) {
  if (name.empty() || !Program) return false;
  TResourcePicture picture(bitmap);
  // The name is looked up in upper case, so the caller's spelling of it does not matter.
  return Program->LoadPicture(StrToUpper(name), picture);
}

bool DogLoadPicture(std::string_view fileName, platform::TBitmap& bitmap) {
  if (DogLoadResourcePicture(fileName, bitmap)) return true;
  if (fileName.empty()) return false;
  // A file that exists but does not load also falls through to the next name.
  return LoadFile(std::string(fileName), bitmap) || LoadFile(WithExtension(fileName, ".JPG"), bitmap) ||
         LoadFile(WithExtension(fileName, ".JPEG"), bitmap);
}

bool DogDrawBitmapFile(std::string_view fileName, int32_t x, int32_t y, uint8_t transparent) {
  TKGRView* view = GR();
  // Having no view counts as done, so false tells the caller only that the picture could not be
  // loaded.
  if (!view) return true;
  platform::TBitmap bitmap;
  if (!DogLoadPicture(fileName, bitmap) || bitmap.Empty()) return false;
  if (transparent) MakeTransparent(bitmap);
  view->DrawBitmap(bitmap, x, y);
  return true;
}

void DogDrawBitmapFileSized(std::string_view fileName, int32_t x, int32_t y, int32_t width, int32_t height,
                            uint8_t transparent) {
  TKGRView* view = GR();
  if (!view || width <= 0 || height <= 0) return;
  platform::TBitmap bitmap;
  if (!DogLoadPicture(fileName, bitmap) || bitmap.Empty()) return;
  platform::TBitmap sized(width, height);
  sized.Canvas().StretchDraw(platform::TRect{0, 0, width, height}, bitmap);
  // The stretched copy's own corner pixel: the source's colour may have blended away.
  if (transparent) MakeTransparent(sized);
  view->DrawBitmap(sized, x, y);
}

void DogGetBitmapSize(std::string_view fileName, int32_t& width, int32_t& height) {
  platform::TBitmap bitmap;
  if (DogLoadPicture(fileName, bitmap)) {
    width = bitmap.Width();
    height = bitmap.Height();
  } else {
    // -1 in both tells a picture that could not be loaded from one with a size.
    width = height = -1;
  }
}

void DogSaveBufferRect(std::string_view fileName, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       TWMFBITMAP& buffer) {
  // Both corners belong to the rectangle, so left 10 and right 19 make 10 columns. The 64-bit
  // arithmetic keeps extreme corners from overflowing.
  const int64_t w = int64_t{right} - left + 1, h = int64_t{bottom} - top + 1;
  if (w <= 0 || h <= 0 || w > 65535 || h > 65535)
    throw DogFileError("empty picture rectangle for " + std::string(fileName));
  const platform::TBitmap& source = buffer.Bitmap();
  // Each BMP row is filled up to a multiple of 4 bytes: 5 pixels take 15 bytes, rounded to 16, so
  // one zero byte follows them.
  const uint32_t rowBytes = static_cast<uint32_t>((w * 3 + 3) & ~int64_t{3});
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(h);
  std::vector<uint8_t> out;
  out.reserve(54 + imageBytes);
  out.push_back('B');
  out.push_back('M');
  // The pixels start at byte 54, after a file header of 14 bytes and an info header of 40.
  Put32(out, 54 + imageBytes);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(w));
  Put32(out, static_cast<uint32_t>(h));  // positive: rows bottom-up
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);  // no compression
  Put32(out, imageBytes);
  Put32(out, 3780);  // 96 dpi
  Put32(out, 3780);
  Put32(out, 0);
  Put32(out, 0);
  // The bitmap's size is asked once: each call goes into the platform's library.
  const int64_t sourceWidth = source.Width(), sourceHeight = source.Height();
  // The bottom row goes first, to match the positive height. Pixels outside the buffer are written
  // as black, so the file keeps the size that was asked for.
  for (int64_t row = h - 1; row >= 0; --row) {
    const int64_t y = top + row;
    for (int64_t col = 0; col < w; ++col) {
      const int64_t x = left + col;
      const bool inside = x >= 0 && y >= 0 && x < sourceWidth && y < sourceHeight;
      const platform::TColor c = inside ? source.Pixel(static_cast<int>(x), static_cast<int>(y)) : 0;
      out.push_back(static_cast<uint8_t>(c >> 16));  // blue
      out.push_back(static_cast<uint8_t>(c >> 8));
      out.push_back(static_cast<uint8_t>(c));
    }
    for (uint32_t pad = static_cast<uint32_t>(w * 3); pad < rowBytes; ++pad) out.push_back(0);
  }
  const std::string path = platform::NativePath(fileName);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  // The flush belongs to the test, because a full disk may show only when the buffered bytes are
  // written out.
  if (!f || !f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size())) ||
      !f.flush())
    throw DogFileError("cannot write the picture file " + std::string(fileName));
}

}  // namespace kv
