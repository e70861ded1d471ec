// cursormake: draws the CAD editor's mouse cursors as Windows cursor files.
//
//   cursormake OUTPUT-FOLDER
//
// One 32 x 32 cursor per name of the editor's cursor table, OUTPUT-FOLDER/<name>.cur: a
// cross-hair with its hot spot in the middle and the command's mark beside it (the
// selection, hand and zoom cursors have shapes of their own); the second set ("_2") draws
// the mark on a filled plate.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "shell/console/cad_cursors.h"
#include "tools/common/standard_options.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSize = 32;
enum TInk : std::uint8_t { Clear, Black, White };
using TPicture = std::array<std::array<TInk, kSize>, kSize>;

void Dot(TPicture& p, int x, int y, TInk ink) {
  if (x >= 0 && y >= 0 && x < kSize && y < kSize) p[y][x] = ink;
}

// A black line with a white edge, so the pointer shows on any ground.
void Line(TPicture& p, int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1), steps = std::max(dx, dy);
  for (int i = 0; i <= steps; ++i) {
    const int x = x1 + (steps ? (x2 - x1) * i / steps : 0), y = y1 + (steps ? (y2 - y1) * i / steps : 0);
    for (int ox = -1; ox <= 1; ++ox)
      for (int oy = -1; oy <= 1; ++oy) {
        const int ex = x + ox, ey = y + oy;
        if (ex >= 0 && ey >= 0 && ex < kSize && ey < kSize && p[ey][ex] == Clear) p[ey][ex] = White;
      }
  }
  for (int i = 0; i <= steps; ++i)
    Dot(p, x1 + (steps ? (x2 - x1) * i / steps : 0), y1 + (steps ? (y2 - y1) * i / steps : 0), Black);
}

// A 3 x 5 letter.
void Letter(TPicture& p, char c, int x, int y, TInk ink) {
  static const char* kGlyphs[] = {
      "AXXXX.XXXXX.XX.X", "BXX.X.XXX.X.XXX.", "CXXXX..X..X..XXX", "DXX.X.XX.XX.XXX.", "EXXXX..XXXX..XXX",
      "FXXXX..XXXX..X..", "GXXXX..X.XX.XXXX", "HX.XX.XXXXX.XX.X", "IXXX.X..X..X.XXX", "J..X..X..XX.XXXX",
      "KX.XX.XXX.X.XX.X", "LX..X..X..X..XXX", "MX.XXXXXXX.XX.X", "NXX.X.XX.XX.XX.X", "OXXXX.XX.XX.XXXX",
      "PXXXX.XXXXX..X..", "QXXXX.XX.XXXX..X", "RXXXX.XXX.X.XX.X", "SXXXX..XXX..XXXX", "TXXX.X..X..X..X.",
      "UX.XX.XX.XX.XXXX", "VX.XX.XX.XX.X.X.", "WX.XX.XXXXXXX.X", "XX.XX.X.X.X.XX.X", "YX.XX.X.X..X..X.",
      "ZXXX..X.X.X..XXX",
  };
  for (const char* g : kGlyphs)
    if (g[0] == c)
      for (int i = 0; i < 15 && g[i + 1]; ++i)
        if (g[i + 1] == 'X') Dot(p, x + i % 3, y + i / 3, ink);
}

TPicture Draw(std::string_view name, int& hotX, int& hotY) {
  TPicture p{};
  std::string stem(name.substr(8));  // after "Cursor__"
  const bool second = stem.size() > 2 && stem.substr(stem.size() - 2) == "_2";
  if (second) stem.resize(stem.size() - 2);
  hotX = hotY = 15;
  if (stem == "Select") {
    hotX = hotY = 0;
    for (int i = 0; i < 16; ++i) Line(p, 0, 0, i, 16);
    Line(p, 0, 0, 0, 18);
    Line(p, 0, 0, 12, 12);
    return p;
  }
  if (stem == "Lupa") {
    hotX = hotY = 11;
    for (int a = 0; a < 64; ++a) {
      const double t = a * 6.2831853 / 64;
      Dot(p, 11 + static_cast<int>(8 * std::cos(t)), 11 + static_cast<int>(8 * std::sin(t)), Black);
    }
    Line(p, 17, 17, 27, 27);
    return p;
  }
  // The cross-hair.
  Line(p, 15, 3, 15, 11);
  Line(p, 15, 19, 15, 27);
  Line(p, 3, 15, 11, 15);
  Line(p, 19, 15, 27, 15);
  // The command's mark: its first two letters, on a plate for the second set.
  const TInk ink = second ? White : Black;
  if (second)
    for (int y = 20; y < 29; ++y)
      for (int x = 20; x < 30; ++x) Dot(p, x, y, Black);
  for (std::size_t i = 0; i < 2 && i < stem.size(); ++i)
    Letter(p, static_cast<char>(std::toupper(static_cast<unsigned char>(stem[i]))), 21 + 4 * static_cast<int>(i),
           22, ink);
  return p;
}

void Put16(std::string& b, int v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The cursor file: its directory, one entry, and a 32-bit image with its AND mask.
std::string CursorFile(const TPicture& p, int hotX, int hotY) {
  std::string image;
  Put32(image, 40);
  Put32(image, kSize);
  Put32(image, kSize * 2);
  Put16(image, 1);
  Put16(image, 32);
  for (int i = 0; i < 6; ++i) Put32(image, 0);
  for (int y = kSize - 1; y >= 0; --y)
    for (int x = 0; x < kSize; ++x) {
      const TInk k = p[y][x];
      const std::uint8_t v = k == White ? 0xFF : 0x00;
      image += static_cast<char>(v);
      image += static_cast<char>(v);
      image += static_cast<char>(v);
      image += static_cast<char>(k == Clear ? 0x00 : 0xFF);
    }
  for (int y = kSize - 1; y >= 0; --y)
    for (int byte = 0; byte < kSize / 8; ++byte) {
      std::uint8_t bits = 0;
      for (int b = 0; b < 8; ++b)
        if (p[y][byte * 8 + b] == Clear) bits |= static_cast<std::uint8_t>(0x80 >> b);
      image += static_cast<char>(bits);
    }
  std::string file;
  Put16(file, 0);
  Put16(file, 2);
  Put16(file, 1);
  file += static_cast<char>(kSize);
  file += static_cast<char>(kSize);
  file += '\0';
  file += '\0';
  Put16(file, hotX);
  Put16(file, hotY);
  Put32(file, static_cast<std::uint32_t>(image.size()));
  Put32(file, 22);
  return file + image;
}

}  // namespace

constexpr char kUsage[] =
    "usage: cursormake OUTPUT-FOLDER\n"
    "       cursormake --help | --version\n";

int main(int argc, char** argv) {
  kv::tools::AnswerStandardOptions(argc, argv, "cursormake", kUsage);
  if (argc != 2) {
    kv::tools::ReportWrongUsage("cursormake");
    return 2;
  }
  const fs::path out = argv[1];
  std::error_code ec;
  fs::create_directories(out, ec);
  for (std::size_t i = 0; i < kv::kCadCursorCount; ++i) {
    int hx = 0, hy = 0;
    const TPicture p = Draw(kv::kCadCursors[i].Name, hx, hy);
    std::ofstream f(out / (std::string(kv::kCadCursors[i].Name) + ".cur"), std::ios::binary);
    const std::string bytes = CursorFile(p, hx, hy);
    if (!f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
      std::fprintf(stderr, "cursormake: cannot write %s\n", kv::kCadCursors[i].Name);
      return 1;
    }
  }
  return 0;
}
