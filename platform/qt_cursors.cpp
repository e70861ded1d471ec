#include <QBitmap>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <map>

#include "platform/application.h"
#include "platform/cursors.h"
#include "platform/qt_widgets.h"

namespace kv::platform {
namespace {

struct TEntry {
  TCursorImage info;
  QCursor cursor;
};

std::map<int, TEntry>& Table() {
  static std::map<int, TEntry> table;
  return table;
}

std::uint32_t U32(std::string_view b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
         static_cast<std::uint8_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}
std::uint16_t U16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}

// Layout of a cursor file, little-endian:
//   +0 u16 0, +2 u16 2 (cursor), +4 u16 image count (>= 1)
//   +6 entry: u8 width (0 = 256), u8 height, u8 colours, u8 0, u16 hot x, u16 hot y,
//             u32 image bytes, u32 image offset
//   image: BITMAPINFOHEADER (40 bytes; height counts colour and mask), 32-bit BGRA rows
//          bottom up, then the 1-bit AND mask rows bottom up, each padded to 4 bytes.
bool Parse(std::string_view b, TCursorImage& info, QImage* image) {
  if (b.size() < 22 || U16(b, 0) != 0 || U16(b, 2) != 2 || U16(b, 4) == 0) return false;
  const int w = static_cast<std::uint8_t>(b[6]) ? static_cast<std::uint8_t>(b[6]) : 256;
  const int h = static_cast<std::uint8_t>(b[7]) ? static_cast<std::uint8_t>(b[7]) : 256;
  const std::uint32_t size = U32(b, 14), offset = U32(b, 18);
  if (offset > b.size() || size > b.size() - offset || size < 40) return false;
  const std::string_view dib = b.substr(offset, size);
  if (U32(dib, 0) != 40 || static_cast<int>(U32(dib, 4)) != w || static_cast<int>(U32(dib, 8)) != 2 * h ||
      U16(dib, 12) != 1 || U16(dib, 14) != 32 || U32(dib, 16) != 0)
    return false;
  const std::size_t colourBytes = static_cast<std::size_t>(w) * h * 4;
  const std::size_t maskStride = ((static_cast<std::size_t>(w) + 31) / 32) * 4;
  if (dib.size() < 40 + colourBytes + maskStride * h) return false;
  info = {w, h, U16(b, 10), U16(b, 12)};
  if (info.HotX >= w || info.HotY >= h) return false;
  if (!image) return true;
  *image = QImage(w, h, QImage::Format_ARGB32);
  bool anyAlpha = false;
  for (std::size_t i = 0; i < colourBytes; i += 4) anyAlpha |= dib[40 + i + 3] != 0;
  for (int y = 0; y < h; ++y) {
    const std::size_t row = 40 + static_cast<std::size_t>(h - 1 - y) * w * 4;
    const std::size_t maskRow = 40 + colourBytes + static_cast<std::size_t>(h - 1 - y) * maskStride;
    for (int x = 0; x < w; ++x) {
      const auto px = [&](int k) { return static_cast<std::uint8_t>(dib[row + x * 4 + k]); };
      const bool masked = (static_cast<std::uint8_t>(dib[maskRow + x / 8]) >> (7 - x % 8)) & 1;
      const int alpha = anyAlpha ? px(3) : (masked ? 0 : 255);
      image->setPixel(x, y, qRgba(px(2), px(1), px(0), alpha));
    }
  }
  return true;
}

}  // namespace

bool ReadCursorFile(std::string_view bytes, TCursorImage* info) {
  TCursorImage i;
  if (!Parse(bytes, i, nullptr)) return false;
  if (info) *info = i;
  return true;
}

bool SetScreenCursor(int index, std::string_view bytes) {
  if (index < 1 || index > 32767) return false;
  TCursorImage info;
  QImage image;
  if (!Parse(bytes, info, &image)) return false;
  EnsureApplication();
  Table()[index] = {info, QCursor(QPixmap::fromImage(image), info.HotX, info.HotY)};
  return true;
}

bool ScreenCursorInfo(int index, TCursorImage* info) {
  const auto it = Table().find(index);
  if (it == Table().end()) return false;
  if (info) *info = it->second.info;
  return true;
}

void ClearScreenCursors() { Table().clear(); }

QCursor QtCursorOf(int cursor) {
  switch (cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSize: return Qt::SizeFDiagCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crDrag: return Qt::DragMoveCursor;
    case crNoDrop: return Qt::ForbiddenCursor;
    case kHourGlassCursor: return Qt::WaitCursor;
    default: break;
  }
  if (cursor > 0)
    if (const auto it = Table().find(cursor); it != Table().end()) return it->second.cursor;
  return Qt::ArrowCursor;
}

}  // namespace kv::platform
