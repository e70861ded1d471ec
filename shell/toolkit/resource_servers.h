#pragma once
// The toolkit's picture and font servers. Pictures are named like files: ".BMP" is added to a
// name without a point, and a library prefix (empty at the SHELL start) goes before the name
// with a ":"; where the picture comes from is the graphics layer's picture lookup.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

class BMP_Server {
 public:
  explicit BMP_Server(std::string_view prefix = {});
  // 0 x 0 when the picture cannot be found.
  void GetSize(std::string_view name, std::int32_t& width, std::int32_t& height) const;
  void Draw(std::string_view name, std::int32_t x, std::int32_t y) const;
  // Copies of the picture from (x1, y1) rightwards and downwards, inside the rectangle.
  void Tile(std::string_view name, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) const;
  std::string PicturePath(std::string_view name) const;

 private:
  std::string prefix_;
};

class FontManager {
 public:
  // The window manager names its fonts so at its start; nothing further is loaded.
  void LoadFont(std::string_view) {}
  void ReleaseFont(std::string_view) {}
  // 1 ... 17 in the console's font table, 0 when none.
  std::int32_t FontIndex(std::string_view name) const;
};

// Writes the text at the console's cursor.
void WriteShortString(std::string_view text);

}  // namespace kv
