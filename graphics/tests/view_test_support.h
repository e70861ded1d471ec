#pragma once
// Small helpers of the view tests: a loaded screen surface, pixel counts and the line
// records of a written metafile.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "graphics/kgr_view.h"
#include "tests/support/temp_dir.h"

namespace kv::test {

inline constexpr std::uint32_t kEmrLineTo = 54;

inline std::unique_ptr<TKGRView> MakeView(int w, int h) {
  auto v = std::make_unique<TKGRView>();
  v->SetSize(w, h);
  v->Loaded();
  return v;
}

// Pixels of colour c inside r.
inline int CountPixels(const platform::TBitmap& b, platform::TColor c, platform::TRect r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += b.Pixel(x, y) == c;
  return n;
}

// Line records in a written enhanced metafile.
inline int LinesInFile(const std::filesystem::path& file) {
  const std::string b = ReadFileBytes(file);
  int n = 0;
  for (std::size_t off = 0; off + 8 <= b.size();) {
    std::uint32_t type, size;
    std::memcpy(&type, b.data() + off, 4);
    std::memcpy(&size, b.data() + off + 4, 4);
    if (size < 8) break;
    n += type == kEmrLineTo;
    off += size;
  }
  return n;
}

}  // namespace kv::test
